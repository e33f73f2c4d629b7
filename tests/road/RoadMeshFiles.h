// Closed triangle surfaces (spheres, boxes) written as STL, OBJ or PLY text files, as the
// road's users bring models of their own, and a model moved with the Mesh
// Transform tool's panel.
#pragma once

#include "RoadFixture.h"

#include <QDoubleSpinBox>
#include <QTableWidget>

#include <QFileInfo>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace road {

// A closed surface of triangles.
struct Surface {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> triangles;
    double bounds[6] = {1e30, -1e30, 1e30, -1e30, 1e30, -1e30};
};

// A sphere: two poles and rings of `segments` points.
inline Surface sphere(const std::array<double, 3>& centre, double radius, int rings, int segments)
{
    Surface s;
    const auto add = [&](double theta, double phi) {
        const std::array<double, 3> p{centre[0] + radius * std::sin(theta) * std::cos(phi),
                                      centre[1] + radius * std::sin(theta) * std::sin(phi),
                                      centre[2] + radius * std::cos(theta)};
        for (int a = 0; a < 3; ++a) {
            s.bounds[2 * a] = std::min(s.bounds[2 * a], p[a]);
            s.bounds[2 * a + 1] = std::max(s.bounds[2 * a + 1], p[a]);
        }
        s.points.push_back(p);
    };
    add(0, 0);
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < segments; ++j)
            add(M_PI * i / rings, 2 * M_PI * j / segments);
    add(M_PI, 0);
    const int south = int(s.points.size()) - 1;
    const auto at = [segments](int ring, int j) { return 1 + (ring - 1) * segments + (j % segments); };
    for (int j = 0; j < segments; ++j) {
        s.triangles.push_back({0, at(1, j), at(1, j + 1)});
        s.triangles.push_back({south, at(rings - 1, j + 1), at(rings - 1, j)});
        for (int i = 1; i < rings - 1; ++i) {
            s.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            s.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return s;
}

// A box from corner lo to corner hi, its faces turned outwards.
inline Surface box(const std::array<double, 3>& lo, const std::array<double, 3>& hi)
{
    Surface s;
    for (int i = 0; i < 8; ++i)
        s.points.push_back({(i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]});
    for (int a = 0; a < 3; ++a) {
        s.bounds[2 * a] = lo[std::size_t(a)];
        s.bounds[2 * a + 1] = hi[std::size_t(a)];
    }
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {1, 3, 7, 5}, {0, 4, 6, 2}};
    for (const auto& q : quads) {
        s.triangles.push_back({q[0], q[1], q[2]});
        s.triangles.push_back({q[0], q[2], q[3]});
    }
    return s;
}

// The surface in the file format its name's suffix says (STL, OBJ or PLY, as text).
inline void writeMesh(const QString& path, const Surface& s)
{
    QString text;
    QTextStream out(&text);
    out.setRealNumberPrecision(9);
    const auto xyz = [&](const std::array<double, 3>& p) { out << p[0] << ' ' << p[1] << ' ' << p[2]; };
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("stl")) {
        out << "solid road\n";
        for (const auto& t : s.triangles) {
            out << "facet normal 0 0 0\nouter loop\n";
            for (int k : t) {
                out << "vertex ";
                xyz(s.points[std::size_t(k)]);
                out << '\n';
            }
            out << "endloop\nendfacet\n";
        }
        out << "endsolid road\n";
    } else if (suffix == QLatin1String("obj")) {
        for (const auto& p : s.points) {
            out << "v ";
            xyz(p);
            out << '\n';
        }
        for (const auto& t : s.triangles)
            out << "f " << t[0] + 1 << ' ' << t[1] + 1 << ' ' << t[2] + 1 << '\n';
    } else {
        out << "ply\nformat ascii 1.0\nelement vertex " << s.points.size()
            << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << s.triangles.size()
            << "\nproperty list uchar int vertex_indices\nend_header\n";
        for (const auto& p : s.points) {
            xyz(p);
            out << '\n';
        }
        for (const auto& t : s.triangles)
            out << "3 " << t[0] << ' ' << t[1] << ' ' << t[2] << '\n';
    }
    out.flush();
    mainwindowtest::writeFile(path, text.toUtf8());
}

// Types a value into a table cell as the user does: all selected, typed,
// Enter.
inline void typeInto(QDoubleSpinBox* cell, double value)
{
    ASSERT_TRUE(cell && cell->isVisible());
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, QString::number(value));
    QTest::keyClick(cell, Qt::Key_Enter);
}

// The selected model's world matrix typed into the Mesh Transform tool's
// table (its mesh tools registered), then Apply, overwriting the model
// when asked; the tool closes with it.
inline void moveWithTheTransformTool(Road& r, const double matrix[16])
{
    MainWindow& w = *r.window;
    ToolWidget* panel = r.startTool(37);
    ASSERT_TRUE(panel);
    QTableWidget* table = nullptr;
    ASSERT_TRUE(mainwindowtest::waitFor(
        [&] {
            for (QTableWidget* t : w.findChildren<QTableWidget*>())
                if (t->isVisible() && t->rowCount() == 4 && t->columnCount() == 4 &&
                    qobject_cast<QDoubleSpinBox*>(t->cellWidget(0, 0)))
                    table = t;
            return table != nullptr;
        },
        10000))
        << "the Mesh Transform panel's matrix; tool "
        << (r.activeTool<Tool>() ? r.activeTool<Tool>()->metaObject()->className() : "none");
    const auto cell = [table](int i) { return qobject_cast<QDoubleSpinBox*>(table->cellWidget(i / 4, i % 4)); };
    for (int i = 0; i < 12; ++i)
        if (cell(i) && cell(i)->value() != matrix[i])
            typeInto(cell(i), matrix[i]);
    {
        vorl::test::ModalAnswer answers(20000);
        // "Overwrite" when asked about the selected model, else the new
        // model's creation dialog accepted.
        answers.then([](QWidget* modal) {
            for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>())
                for (auto which : {QDialogButtonBox::Yes, QDialogButtonBox::Ok})
                    if (QAbstractButton* b = box->button(which)) {
                        b->click();
                        return;
                    }
            ADD_FAILURE() << "neither Overwrite nor OK";
        });
        click(Road::applyButtonOf(panel));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }));
        ASSERT_TRUE(r.idle());
    }
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return !r.activeTool<Tool>(); }, 5000)) << "Apply closed the tool";
}

}  // namespace road
