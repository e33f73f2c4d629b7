// Areas measured with the mouse on the axial slice, from the Area tool in
// the tool panel: the number on the panel and the figure kept by Apply are
// the area of the outline drawn, in the slice's plane. Two clicks span a
// rectangle between opposite corners or a circle (ellipse) across its
// diameter; a polygon is its vertices' shoelace area, also
// where it is not convex and the mean of its vertices lies outside it.
#include "FirstUseFrames.h"

#include "tools/measure/ManualAreaMeasurementTool.h"

#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace firstuse;

namespace {

using Voxel = std::array<double, 2>;  // x, y on the axial slice, in voxels

// Millimetres on the slice from voxel coordinates.
constexpr double mm(double voxels)
{
    return voxels * spacing;
}

double shoelace(const std::vector<Voxel>& v)
{
    double twice = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Voxel& a = v[i];
        const Voxel& b = v[(i + 1) % v.size()];
        twice += mm(a[0]) * mm(b[1]) - mm(b[0]) * mm(a[1]);
    }
    return std::abs(twice) / 2;
}

struct AreaCase {
    const char* mode;              // the panel's radio button
    std::vector<Voxel> clicks;     // Shift clicks, in order
    double area;                   // mm²
    const char* shot;
};

// The number a value label of the panel shows ("2500.000 mm²").
double shownNumber(ToolWidget* panel, const char* label)
{
    auto* l = panel->findChild<QLabel*>(QLatin1String(label));
    return l ? l->text().section(QLatin1Char(' '), 0, 0).toDouble() : std::nan("");
}

}  // namespace

TEST(AreaMeasurements, TheShownAndKeptAreaIsThatOfTheOutlineOnTheSlice)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    constexpr double pi = 3.14159265358979323846;
    // 62.5 voxels are 50 mm. The polygon is an L whose vertex mean lies in
    // its notch, outside the outline.
    const std::vector<Voxel> ell = {{30, 40}, {92.5, 40}, {92.5, 60}, {50, 60}, {50, 115}, {30, 115}};
    const AreaCase cases[] = {
        {"radioButtonRectangle", {{30, 50}, {92.5, 112.5}}, 2500, "firstuse-area-rectangle"},
        {"radioButtonEllipse", {{30, 80}, {92.5, 80}}, pi * 50 * 50 / 4, "firstuse-area-ellipse"},
        {"radioButtonPolygon", ell, shoelace(ell), "firstuse-area-polygon"},
    };
    Road r;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    MainWindow& w = *r.window;
    QWidget* widget = w.viewContainer()->renderWidget();
    const auto shiftClick = [&](const Voxel& v, Qt::KeyboardModifiers keys = Qt::ShiftModifier) {
        const QPoint p = r.axialWidgetPoint(v[0], v[1], slice);
        QTest::mouseMove(widget, p);
        QTest::mouseClick(widget, Qt::LeftButton, keys, p);
        QTest::qWait(150);
    };
    std::size_t kept = 0;
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.mode);
        ToolWidget* panel = r.startTool(11);
        auto* tool = r.activeTool<ManualAreaMeasurementTool>();
        ASSERT_TRUE(panel && tool);
        auto* mode = panel->findChild<QRadioButton*>(QLatin1String(c.mode));
        ASSERT_TRUE(mode);
        clickWidget(mode, QPoint(6, mode->height() / 2));
        ASSERT_TRUE(mode->isChecked());
        r.settle();
        const QImage before = r.axialFrame();
        for (const Voxel& v : c.clicks)
            shiftClick(v);
        if (std::string(c.mode) == "radioButtonPolygon")
            shiftClick(c.clicks.back(), Qt::ShiftModifier | Qt::ControlModifier);
        r.settle();
        const QImage drawn = r.axialFrame();
        keep(screenOf(w), c.shot);

        // A pixel reads to a tenth of a millimetre here: the area to 1 %.
        EXPECT_NEAR(shownNumber(panel, "labelAreaValue"), c.area, c.area * 0.01) << "the panel's area";
        const QList<AnnotationsData> figures = tool->annotationData();
        ASSERT_EQ(figures.size(), 1);
        for (const AnnotationsData::Point& p : figures.first().areaPoints)
            EXPECT_NEAR(p[2], world(0, 0, slice)[2], 1e-6) << "a point off the slice's plane";

        // The outline is drawn where it was clicked: the figure's first
        // and second clicks change the slice there.
        for (const Voxel& v : {c.clicks.front(), c.clicks[1]}) {
            const QPoint at = r.axialPixel(int(v[0]), int(v[1]), slice);
            EXPECT_GT(changedPixels(before, drawn, QRect(at, QSize(1, 1)).adjusted(-6, -6, 6, 6)), 4)
                << "nothing drawn at " << v[0] << "," << v[1];
        }
        if (std::string(c.mode) == "radioButtonRectangle") {
            // The square's sides run along the slice's axes, its corners
            // where the clicks were: 50 mm each way.
            EXPECT_NEAR(shownNumber(panel, "labelSideLengthAValue"), 50, 0.5);
            EXPECT_NEAR(shownNumber(panel, "labelSideLengthBValue"), 50, 0.5);
            const QVector<AnnotationsData::Point>& q = figures.first().areaPoints;
            ASSERT_EQ(q.size(), 4);
            // Its points span the clicks' box, whichever points it keeps.
            double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
            for (const AnnotationsData::Point& p : q)
                for (int k = 0; k < 2; ++k) {
                    const double v = (p[std::size_t(k)] - origin[std::size_t(k)]) / spacing;
                    lo[k] = std::min(lo[k], v);
                    hi[k] = std::max(hi[k], v);
                }
            for (int k = 0; k < 2; ++k) {
                EXPECT_NEAR(lo[k], std::min(c.clicks[0][std::size_t(k)], c.clicks[1][std::size_t(k)]), 0.2) << k;
                EXPECT_NEAR(hi[k], std::max(c.clicks[0][std::size_t(k)], c.clicks[1][std::size_t(k)]), 0.2) << k;
            }
            // The side at the second click's y, grabbed at its middle and
            // dragged 25 voxels (20 mm) in: a 50 x 30 mm rectangle.
            const Voxel end = {(c.clicks[0][0] + c.clicks[1][0]) / 2, c.clicks[1][1]};
            const double inward = c.clicks[0][1] > c.clicks[1][1] ? 25 : -25;
            r.axialDrag({end, {end[0], end[1] + inward / 2}, {end[0], end[1] + inward}}, slice, Qt::ShiftModifier);
            r.settle();
            EXPECT_NEAR(shownNumber(panel, "labelAreaValue"), 1500, 15) << "after the drag";
            EXPECT_NEAR(shownNumber(panel, "labelSideLengthBValue"), 30, 0.5);
        }
        // Apply asks for the group the figure goes to; its Ok keeps it.
        r.apply(panel, true);
        r.closeTool();
        ++kept;
        const QList<AnnotationsData> stored = annotations(w);
        ASSERT_EQ(std::size_t(stored.size()), kept) << "Apply keeps the figure";
        EXPECT_GE(stored.last().areaPoints.size(), 4);
    }
}
