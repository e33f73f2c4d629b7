// A 3D model moved, turned or scaled with the Mesh Transform tool stands
// where the user put it: in the 3D view, in every exported file, and in the
// project reopened after a save.

#include "RoadMeshFiles.h"
#include "RoadNewUserFixture.h"

#include "export/MeshExporter.h"
#include "resources/MeshPlacement.h"

#include "resources/KRV_ResourceMesh.h"
#include "tools/meshtools/ui/MeshToolsRegistration.h"


#include <vtkAbstractPolyDataReader.h>
#include <vtkOBJReader.h>
#include <vtkPLYReader.h>
#include <vtkPoints.h>
#include <vtkSTLReader.h>

using namespace road;

namespace {

// Scales x by 1.5, turns a quarter about z and moves by (12, -8, 6) mm.
constexpr double moved[16] = {0, -1, 0, 12, 1.5, 0, 0, -8, 0, 0, 1, 6, 0, 0, 0, 1};

std::array<double, 3> place(const double p[3])
{
    std::array<double, 3> q{};
    for (int r = 0; r < 3; ++r)
        q[std::size_t(r)] = moved[4 * r] * p[0] + moved[4 * r + 1] * p[1] + moved[4 * r + 2] * p[2] + moved[4 * r + 3];
    return q;
}

// The axis-aligned box around the points.
std::array<double, 6> boundsOf(const std::vector<std::array<double, 3>>& points)
{
    std::array<double, 6> b{1e300, -1e300, 1e300, -1e300, 1e300, -1e300};
    for (const auto& p : points)
        for (int a = 0; a < 3; ++a) {
            b[std::size_t(2 * a)] = std::min(b[std::size_t(2 * a)], p[std::size_t(a)]);
            b[std::size_t(2 * a + 1)] = std::max(b[std::size_t(2 * a + 1)], p[std::size_t(a)]);
        }
    return b;
}

std::vector<std::array<double, 3>> pointsOf(vtkPolyData* mesh)
{
    std::vector<std::array<double, 3>> points;
    if (vtkPoints* p = mesh ? mesh->GetPoints() : nullptr)
        for (vtkIdType i = 0; i < p->GetNumberOfPoints(); ++i) {
            std::array<double, 3> q{};
            p->GetPoint(i, q.data());
            points.push_back(q);
        }
    return points;
}

// The world matrix the case record keeps for the structure's first mesh.
krv::MeshWorldMatrix worldMatrixOf(kernel::CRSegmentedStructure* s)
{
    krv::MeshWorldMatrix m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    kernel::InformationTreeNode* entry = meshEntryOf(s);
    if (kernel::ITVec16dAttribute* world = entry ? kernel::getWorldMatrix(entry) : nullptr)
        for (std::size_t k = 0; k < m.size(); ++k)
            m[k] = world->getValue()[k];
    return m;
}

}  // namespace

TEST(MovedMeshRoad, AMovedModelIsShownExportedAndReopenedWhereItStands)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    // The road's window starts without the mesh tools; the program has them,
    // over the tool table's stand-ins.
    ToolRegistry::instance().registerTools({&registerMeshTools});
    MainWindow& w = *r.window;
    MainWindowForm& f = *w.form();
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    maskTheBone(r);
    ASSERT_EQ(structures(w, 1).size(), 1);
    {
        vorl::test::ModalAnswer answers(120000);
        answers.click(QDialogButtonBox::Ok);  // the mesh dialog's Generate
        click(f.structureControlsConvertStructures);
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }, 20000));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return !structures(w, 2).isEmpty(); }, 120000));
        ASSERT_TRUE(r.idle());
    }
    kernel::CRSegmentedStructure* model = structures(w, 2).first();
    auto* resource = resourceOf<KRV_ResourceMesh>(w, meshEntryOf(model));
    ASSERT_TRUE(resource && resource->polyData());
    std::vector<std::array<double, 3>> expected;
    for (const auto& p : pointsOf(resource->polyData()))
        expected.push_back(place(p.data()));
    const std::array<double, 6> expectedBox = boundsOf(expected);
    r.select(2, model);
    r.settle();
    const QImage before = r.frame3D();

    // The matrix typed into the tool's table, then Apply, overwriting the model.
    moveWithTheTransformTool(r, moved);
    ASSERT_FALSE(structures(w, 2).isEmpty());
    model = structures(w, 2).last();
    const krv::MeshWorldMatrix stored = worldMatrixOf(model);
    for (int i = 0; i < 16; ++i)
        ASSERT_NEAR(stored[std::size_t(i)], moved[i], 1e-9) << "world matrix element " << i;
    r.settle();
    const QImage after = r.frame3D();
    keep(after, "n9-moved-model-3d");
    keepScreen(&w, "n9-moved-model");
    EXPECT_GT(changedPixels(before, after), 500) << "the 3D view shows the model moved";

    // Every exported file holds the points where the model stands.
    const QString out = r.dir.filePath("moved");
    ASSERT_TRUE(QDir().mkpath(out));
    r.select(2, model);
    struct Format {
        const char* entry;
        const char* suffix;
        vtkSmartPointer<vtkAbstractPolyDataReader> reader;
    };
    const Format formats[] = {{"Export STL Model", "stl", vtkSmartPointer<vtkSTLReader>::New()},
                              {"Export Wavefront OBJ Model", "obj", vtkSmartPointer<vtkOBJReader>::New()},
                              {"Export PLY", "ply", vtkSmartPointer<vtkPLYReader>::New()}};
    const QString name = QString::fromStdString(kernel::getName(model)->getValue());
    for (const Format& format : formats) {
        SCOPED_TRACE(format.suffix);
        EXPECT_EQ(r.exportTo(f.meshControlsExportStructures, w.meshExporter(), format.entry, out),
                  QStringLiteral("1 files saved"));
        const QString file = QDir(out).filePath(name + "." + format.suffix);
        ASSERT_TRUE(QFileInfo::exists(file));
        format.reader->SetFileName(QFile::encodeName(file).constData());
        format.reader->Update();
        const std::vector<std::array<double, 3>> read = pointsOf(format.reader->GetOutput());
        ASSERT_FALSE(read.empty());
        const std::array<double, 6> box = boundsOf(read);
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(box[std::size_t(k)], expectedBox[std::size_t(k)], 1e-3) << "bound " << k;
        // Points one by one where the reader keeps them all in order.
        if (read.size() == expected.size())
            for (std::size_t i = 0; i < read.size(); i += 97)
                for (int a = 0; a < 3; ++a)
                    ASSERT_NEAR(read[i][std::size_t(a)], expected[i][std::size_t(a)], 1e-3) << "point " << i;
    }

    // Saved and reopened, the model keeps its world matrix.
    const QString project = r.dir.filePath("moved.qvn");
    ASSERT_TRUE(r.save(project));
    {
        FileAnswers files(project);
        QSignalSpy filled(&w, &MainWindow::windowFilled);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Open ..."));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }, 180000) && r.idle());
    }
    ASSERT_FALSE(structures(w, 2).isEmpty());
    const krv::MeshWorldMatrix reopened = worldMatrixOf(structures(w, 2).last());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(reopened[std::size_t(i)], moved[i], 1e-9) << "reopened world matrix element " << i;
    r.settle();
    keepScreen(&w, "n9-moved-model-reopened");
}
