/*
 * Drives the mesh deform tool and its panel without a window: a sphere is handed to the tool
 * through a resource manager and a structure entry, and the checks read the working mesh, the
 * emitted signals and the results. The setup has to be complete before the structure is set,
 * because setting it loads the mesh, derives the radius from the dataset and sends the signals. A
 * drag then runs as begin, move, finish, and the results are read afterwards. Further cases cover
 * a tool without a mesh, a region above the solver's limit, and the values passed back and forth
 * between panel and tool.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <memory>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include "dataset/ImageDatasetPtr.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "support/HeldDataset.h"
#include "MeshToolsTestApp.h"
#include "tools/framework/ToolInfo.h"
#include "tools/meshtools/ui/MeshDeformTool.h"
#include "tools/meshtools/MeshDeformation.h"
#include "tools/meshtools/ui/MeshDeformToolWidget.h"
#include "tools/framework/ToolResult.h"
#include "tools/meshtools/ui/MeshToolsRegistration.h"

namespace {

// The deep copy detaches the mesh from the source, which goes away on return. With 30 x 30
// resolution the sphere has two poles and 28 rings of 30 points, 842 in all, so the fixed vertex
// numbers 50, 100 and 200 used by the tests exist.
vtkSmartPointer<vtkPolyData> deformSphere()
{
    vtkNew<vtkSphereSource> source;
    source->SetRadius(10.0);
    source->SetThetaResolution(30);
    source->SetPhiResolution(30);
    source->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->DeepCopy(source->GetOutput());
    return mesh;
}

// A deform tool opened on a mesh structure over an 80 x 80 x 30 dataset with
// spacing 1 x 1 x 2 (smallest extent 60 mm).
struct DeformFixture {
    // Prepares everything but does not open the tool, so a test can still attach spies or set a
    // world matrix before loading starts. A test may pass its own mesh instead of the sphere.
    explicit DeformFixture(vtkSmartPointer<vtkPolyData> mesh = deformSphere())
    {
        meshToolsApp();
        resource = new KRV_ResourceMesh("/d/mesh.vtp", mesh);
        manager.addResource(resource);
        kernel::getOriginalDataType(&structure)->getValue() = "Mesh";
        // The structure's entry holds just the id of the resource; the tool has to look the mesh
        // up through the manager, so both must name the same resource.
        kernel::getDbId(structure.getMesh(0))->getValue() = resource->id();
        auto* d = vorl::test::volume<unsigned char>(80, 80, 30);
        // The last spacing is 2, which makes 30 slices 60 mm deep against 80 mm in the other two
        // directions. The default radius follows from that smallest extent: 0.05 x 60 = 3.
        d->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(0, 0, 0, 0), vorl::WorldCoordinates(1, 1, 2, 0));
        dataset.reset(d);
        tool.setResourceManager(&manager);
        tool.setInputDataset(d);
    }
    // Loading happens inside this call, and its signals are sent before it returns.
    void open() { tool.setInputStructure(&structure); }

    KRV_ResourceManager manager{nullptr, nullptr};
    // Handed to the manager in the constructor; the fixture itself does not delete it.
    KRV_ResourceMesh* resource;
    kernel::CRSegmentedStructure structure{"s"};
    vorl::ImageDatasetPtr dataset;
    // Declared last so that it is destroyed first, while the dataset, the structure and the
    // manager it was given still exist.
    MeshDeformTool tool;
};

}  // namespace

// Editing happens on a working copy. The test follows one drag from loading to the result and
// compares the resource's mesh with the copy on the way.
TEST(MeshDeformTool, LoadsACopyAndChangesTheProjectOnlyThroughItsResult)
{
    DeformFixture f;
    // The spies are connected before the tool is opened, since the signals they count are sent
    // during loading.
    QSignalSpy radius(&f.tool, &MeshDeformTool::smoothingRadiusChanged);
    std::vector<vtkPolyData*> shown;
    QObject::connect(&f.tool, &MeshDeformTool::updateDataView, [&shown](vtkPolyData* m) { shown.push_back(m); });
    QSignalSpy loaded(&f.tool, &Tool::finishedLoading);
    f.open();
    vtkPolyData* input = f.resource->polyData();
    vtkPolyData* work = f.tool.workingPolyData();
    ASSERT_NE(work, nullptr);
    ASSERT_NE(work, input);
    ASSERT_EQ(work->GetNumberOfPoints(), input->GetNumberOfPoints());
    // A sample of every 37th point is enough to show that the copy has the same coordinates in the
    // same order.
    for (vtkIdType i = 0; i < input->GetNumberOfPoints(); i += 37)
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(float(work->GetPoint(i)[k]), float(input->GetPoint(i)[k]));
    // 5 % of the smallest physical extent.
    EXPECT_DOUBLE_EQ(f.tool.smoothingRadius(), 3.0);
    ASSERT_EQ(radius.size(), 1);
    EXPECT_DOUBLE_EQ(radius[0][0].toDouble(), 3.0);
    ASSERT_EQ(shown.size(), 1);
    // The view is given the working mesh itself, not another copy, so later drags change the very
    // points it displays.
    EXPECT_EQ(shown[0], work);
    EXPECT_EQ(loaded.size(), 1);

    // Dragging vertex 100 moves point 100 of the copy, nothing of the input.
    double before[3];
    // Copied into an array of its own, because it serves as the reference after the working mesh
    // has moved.
    input->GetPoint(100, before);
    f.tool.setSmoothingDegree(0);
    const std::vector<int> region = f.tool.beginDeformation(100);
    EXPECT_FALSE(region.empty());
    // The handle takes an absolute position, not a displacement: the old point plus 1 along x.
    const double target[3] = {before[0] + 1, before[1], before[2]};
    f.tool.moveHandle(target);
    EXPECT_NEAR(work->GetPoint(100)[0], before[0] + 1, 1e-5);
    EXPECT_DOUBLE_EQ(input->GetPoint(100)[0], before[0]);
    // Connected after the move, so the single redraw counted below belongs to finishing the drag.
    QSignalSpy redraw(&f.tool, &MeshDeformTool::viewUpdate);
    f.tool.finishDeformation();
    EXPECT_EQ(redraw.size(), 1);

    const QList<ToolResult> results = f.tool.results();
    ASSERT_EQ(results.size(), 1);
    ASSERT_NE(results[0].as<MeshResult>(), nullptr);
    const MeshResult data = *results[0].as<MeshResult>();
    // With the world matrix left as the structure was created, the result is the working mesh
    // itself and carries no transformation.
    EXPECT_EQ(data.mesh.Get(), work);
    EXPECT_FALSE(data.transformation);
}

// A mesh placed by its world matrix is picked and dragged where the views
// show it; Apply gives it back in its own coordinates with that matrix.
TEST(MeshDeformTool, WorksWhereTheWorldMatrixPutsTheMeshAndHandsItBackInItsOwnCoordinates)
{
    DeformFixture f;
    // Twice as wide along x and moved by (100, -40, 7).
    kernel::getWorldMatrix(f.structure.getMesh(0))->setValue({{2, 0, 0, 100, 0, 1, 0, -40, 0, 0, 1, 7, 0, 0, 0, 1}});
    // The matrix must be in the entry before this call, because loading puts the working copy at
    // its place in the world.
    f.open();
    vtkPolyData* input = f.resource->polyData();
    vtkPolyData* work = f.tool.workingPolyData();
    ASSERT_NE(work, nullptr);
    double bounds[6], own[6];
    work->GetBounds(bounds);
    input->GetBounds(own);
    // Each bound is scaled and then shifted. The sphere's x range of about -10 to 10 becomes about
    // 80 to 120, and z from -10 to 10 becomes -3 to 17. The scale is positive, so lower bounds
    // stay lower bounds.
    const double placed[6] = {2 * own[0] + 100, 2 * own[1] + 100, own[2] - 40, own[3] - 40, own[4] + 7, own[5] + 7};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(bounds[k], placed[k], 1e-4) << "bound " << k;

    // The vertex farthest along +x is picked where the matrix shows it.
    vtkIdType east = 0;
    for (vtkIdType i = 1; i < input->GetNumberOfPoints(); ++i)
        if (input->GetPoint(i)[0] > input->GetPoint(east)[0])
            east = i;
    double p[3];
    input->GetPoint(east, p);
    // The same matrix worked out by hand for one point, giving the position at which the vertex
    // has to be picked.
    const double shown[3] = {2 * p[0] + 100, p[1] - 40, p[2] + 7};
    vtkIdType pole = -1;
    ASSERT_TRUE(f.tool.findClosestVertex(shown, pole));
    // Another vertex of the same x may be as close; take the one picked.
    input->GetPoint(pole, p);
    EXPECT_DOUBLE_EQ(p[0], input->GetPoint(east)[0]);
    f.tool.setSmoothingDegree(0);
    ASSERT_FALSE(f.tool.beginDeformation(pole).empty());
    // Ten millimetres further along x, given in world coordinates like the pick position.
    const double target[3] = {shown[0] + 10, shown[1], shown[2]};
    f.tool.moveHandle(target);
    f.tool.finishDeformation();

    const QList<ToolResult> results = f.tool.results();
    ASSERT_EQ(results.size(), 1);
    ASSERT_NE(results[0].as<MeshResult>(), nullptr);
    vtkPolyData* back = results[0].as<MeshResult>()->mesh;
    ASSERT_NE(back, nullptr);
    // Vertex numbers are used across both meshes below, which needs the result to keep the number
    // of points.
    ASSERT_EQ(back->GetNumberOfPoints(), input->GetNumberOfPoints());
    // 10 mm along x in the world are 5 mm of the mesh's own coordinates.
    EXPECT_NEAR(back->GetPoint(pole)[0], p[0] + 5, 1e-3);
    // The matrix stretches x alone, so a drag along x must leave y and z as they were after the
    // way back.
    EXPECT_NEAR(back->GetPoint(pole)[1], p[1], 1e-3);
    EXPECT_NEAR(back->GetPoint(pole)[2], p[2], 1e-3);
    // A point far from the handle is where it was.
    vtkIdType far = -1;
    // The far side of the sphere in world coordinates, near x = 80. It lies about 40 mm from the
    // handle, far outside the smoothing radius of 3.
    const double opposite[3] = {2 * own[0] + 100, -40, 7};
    ASSERT_TRUE(f.tool.findClosestVertex(opposite, far));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(back->GetPoint(far)[k], input->GetPoint(far)[k], 1e-4);
    // The matrix goes with them, so that a new structure stands there too.
    vtkMatrix4x4* placement = results[0].as<MeshResult>()->transformation;
    ASSERT_NE(placement, nullptr);
    // Both sides are row by row: k = 3 is row 0, column 3, the shift of 100 along x.
    for (int k = 0; k < 16; ++k)
        EXPECT_DOUBLE_EQ(placement->GetElement(k / 4, k % 4),
                         kernel::getWorldMatrix(f.structure.getMesh(0))->getValue()[std::size_t(k)]);
}

// Faces that the half-edge structure cannot take must not vanish from the user's mesh. The working
// mesh and the result are compared with the input by cell counts.
TEST(MeshDeformTool, KeepsFacesTheHalfEdgeMeshRefusesAndIgnoresOtherStructures)
{
    // A fan of three triangles on one edge (non-manifold) and a strip.
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> pts;
    const double xyz[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {2, 0, 0}, {2, 1, 0}};
    for (const auto& p : xyz)
        pts->InsertNextPoint(p);
    mesh->SetPoints(pts);
    vtkNew<vtkCellArray> polys;
    // The edge between points 0 and 1 belongs to three triangles. A half-edge mesh has room for
    // two faces on an edge, one for each direction, and the first and third triangle both run from
    // 0 to 1.
    const vtkIdType tris[][3] = {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}};
    for (const auto& t : tris)
        polys->InsertNextCell(3, t);
    mesh->SetPolys(polys);
    vtkNew<vtkCellArray> strips;
    // Four points make a strip of two triangles, yet VTK counts the strip as one cell. Together
    // with the fan the mesh has 3 + 1 = 4 cells.
    const vtkIdType strip[] = {1, 5, 2, 6};
    strips->InsertNextCell(4, strip);
    mesh->SetStrips(strips);
    // With normals of its own the resource keeps the cells as they are.
    vtkNew<vtkFloatArray> normals;
    normals->SetNumberOfComponents(3);
    // One normal for each of the seven points.
    for (int i = 0; i < 7; ++i)
        normals->InsertNextTuple3(0, 0, 1);
    mesh->GetPointData()->SetNormals(normals);

    DeformFixture f(mesh);
    f.open();
    vtkPolyData* work = f.tool.workingPolyData();
    ASSERT_NE(work, nullptr);
    vtkPolyData* input = f.resource->polyData();
    // Guards the premise of the test: had the resource split the strip or dropped a face, the
    // comparisons below would prove nothing.
    ASSERT_EQ(input->GetNumberOfCells(), 4);
    EXPECT_GT(f.tool.deformation().rejectedFaces(), 0);
    EXPECT_EQ(work->GetNumberOfPolys(), input->GetNumberOfPolys());
    EXPECT_EQ(work->GetNumberOfStrips(), input->GetNumberOfStrips());
    const QList<ToolResult> again = f.tool.results();
    ASSERT_EQ(again.size(), 1);
    ASSERT_NE(again[0].as<MeshResult>(), nullptr);
    const MeshResult data = *again[0].as<MeshResult>();
    EXPECT_EQ(data.mesh->GetNumberOfCells(), input->GetNumberOfCells());

    // A mask structure reloads the mesh it had; nothing else changes.
    kernel::CRSegmentedStructure mask("m");
    kernel::getOriginalDataType(&mask)->getValue() = "Mask";
    QSignalSpy loaded(&f.tool, &Tool::finishedLoading);
    f.tool.setInputStructure(&mask);
    // Loading is reported as finished for the refused structure too, so whoever waits for the
    // signal is not left waiting.
    EXPECT_EQ(loaded.size(), 1);
    ASSERT_NE(f.tool.workingPolyData(), nullptr);
    EXPECT_EQ(f.tool.workingPolyData()->GetNumberOfPoints(), input->GetNumberOfPoints());
}

// The tool has no manager, no dataset and no mesh here, and each call of a drag still has to
// return quietly.
TEST(MeshDeformTool, WithoutAMeshNothingIsShownPickedOrReturned)
{
    meshToolsApp();
    MeshDeformTool tool;
    kernel::CRSegmentedStructure mask("m");
    kernel::getOriginalDataType(&mask)->getValue() = "Mask";
    int shown = 0;
    QObject::connect(&tool, &MeshDeformTool::updateDataView, [&shown] { ++shown; });
    QSignalSpy loaded(&tool, &Tool::finishedLoading);
    tool.setInputStructure(&mask);
    EXPECT_EQ(shown, 0);
    // The end of loading is reported even though nothing was loaded.
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_TRUE(tool.results().isEmpty());
    const double p[3] = {0, 0, 0};
    vtkIdType v = 5;
    EXPECT_FALSE(tool.findClosestVertex(p, v));
    // An empty region tells the caller that no drag has begun.
    EXPECT_TRUE(tool.beginDeformation(0).empty());
    tool.moveHandle(p);
    tool.smoothRegion(0);
    tool.finishDeformation();
    EXPECT_EQ(shown, 0);
}

// The setters store what they are given, negative and huge values included; limits come from the
// panel's boxes, not from the tool.
TEST(MeshDeformTool, SettingsAcceptAndEchoAnyValue)
{
    meshToolsApp();
    MeshDeformTool tool;
    // The radius before a dataset has been seen; opening a mesh replaces it with one derived from
    // the extent.
    EXPECT_DOUBLE_EQ(tool.smoothingRadius(), 5.0);
    EXPECT_EQ(tool.smoothingDegree(), 3);
    QSignalSpy radius(&tool, &MeshDeformTool::smoothingRadiusChanged);
    QSignalSpy degree(&tool, &MeshDeformTool::smoothingDegreeChanged);
    for (double r : {-2.5, 0.0, 1e6}) {
        tool.setSmoothingRadius(r);
        EXPECT_DOUBLE_EQ(tool.smoothingRadius(), r);
        // Taking the last entry also removes it, so the next round cannot read an old signal by
        // mistake.
        EXPECT_DOUBLE_EQ(radius.takeLast()[0].toDouble(), r);
    }
    for (int d : {-1, 0, 7}) {
        tool.setSmoothingDegree(d);
        EXPECT_EQ(tool.smoothingDegree(), d);
        EXPECT_EQ(degree.takeLast()[0].toInt(), d);
    }
    QSignalSpy update(&tool, &MeshDeformTool::viewUpdate);
    QSignalSpy framework(&tool, &Tool::viewsUpdated);
    tool.updateViews();
    EXPECT_EQ(update.size(), 1);
    // The tool answers with its own redraw signal in place of the framework's.
    EXPECT_EQ(framework.size(), 0);
}

TEST(MeshDeformTool, SmoothingRedrawsDataThenViews)
{
    DeformFixture f;
    f.open();
    // Both signals write into one list, which shows their order; two separate spies would give
    // just the counts. The views must be redrawn after the new data has reached them.
    QStringList order;
    QObject::connect(&f.tool, &MeshDeformTool::updateDataView, [&order] { order << "data"; });
    QObject::connect(&f.tool, &MeshDeformTool::viewUpdate, [&order] { order << "views"; });
    f.tool.smoothRegion(50);
    EXPECT_EQ(order, (QStringList{"data", "views"}));
}

// The radius travels both ways between tool and box. The test fixes what happens at the box's
// limits, where the two can end up different.
TEST(MeshDeformToolWidget, FormRadiusLoopAndButtons)
{
    DeformFixture f;
    // Both values differ from the tool's defaults, which shows that the new panel takes over the
    // degree but starts its radius box at 5.
    f.tool.setSmoothingRadius(7.0);
    f.tool.setSmoothingDegree(2);
    QSignalSpy toTool(&f.tool, &MeshDeformTool::smoothingRadiusChanged);
    MeshDeformToolWidget w(&f.tool);
    QDoubleSpinBox* radius = w.findChild<QDoubleSpinBox*>("spinBoxRadius");
    QSpinBox* degree = w.findChild<QSpinBox*>("spinBoxDegree");
    ASSERT_TRUE(radius && degree);
    // Building the panel sends nothing to the tool.
    EXPECT_EQ(toTool.size(), 0);
    EXPECT_DOUBLE_EQ(f.tool.smoothingRadius(), 7.0);
    EXPECT_EQ(radius->decimals(), 5);
    EXPECT_DOUBLE_EQ(radius->value(), 5.0);
    EXPECT_DOUBLE_EQ(radius->maximum(), 99.99);
    EXPECT_EQ(degree->minimum(), 0);
    EXPECT_EQ(degree->maximum(), 4);
    EXPECT_EQ(degree->value(), 2);
    // Visibility is asked relative to the panel, since the panel itself is not shown in this test.
    EXPECT_FALSE(w.findChild<QPushButton*>("pushButtonProgressCancel")->isVisibleTo(&w));

    // Loading shows the dataset's radius in the box.
    f.open();
    EXPECT_DOUBLE_EQ(radius->value(), 3.0);
    // The rows depend on their order. Sending 120 moves the box from 42.5 to its limit 99.99, and
    // that change goes back to the tool. Sending 150 leaves the box at 99.99, nothing changes
    // there, and the tool keeps 150. Sending -1 moves the box to 0, which again reaches the tool.
    struct Step {
        double sent, tool, box;
    } steps[] = {{42.5, 42.5, 42.5}, {120.0, 99.99, 99.99}, {150.0, 150.0, 99.99}, {-1.0, 0.0, 0.0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.sent);
        f.tool.setSmoothingRadius(s.sent);
        EXPECT_DOUBLE_EQ(f.tool.smoothingRadius(), s.tool);
        EXPECT_DOUBLE_EQ(radius->value(), s.box);
    }
    degree->setValue(4);
    EXPECT_EQ(f.tool.smoothingDegree(), 4);

    QSignalSpy applied(&f.tool, &Tool::rewriteMaskToCaseRecordClicked);
    QSignalSpy closed(&w, &ToolWidget::closeRequest);
    w.findChild<QPushButton*>("pushButtonApply")->click();
    ASSERT_EQ(applied.size(), 1);
    // Apply sends the tool's results along with the signal, one for the one mesh.
    EXPECT_EQ(applied[0][0].value<QList<ToolResult>>().size(), 1);
    w.findChild<QPushButton*>("pushButtonCancel")->click();
    EXPECT_EQ(closed.size(), 1);
}

// The registry is a single object for the whole program, so the tools are registered here without
// relying on another test having done it.
TEST(MeshDeformTool, RegisteredAsToolFortyForASingleMesh)
{
    meshToolsApp();
    ToolRegistry& registry = ToolRegistry::instance();
    registerMeshTools(registry);
    std::shared_ptr<ToolInfo> info = registry.createToolInfo(40);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identifier(), "unknown");
    EXPECT_EQ(info->displayName(), "Mesh Deform");
    EXPECT_EQ(info->group(), 4);
    ToolInputInfo::AvailableInput one;
    one.meshes = 1;
    EXPECT_TRUE(info->inputInfo().accepts(one));
    // The tool works on one mesh at a time, so a second selected mesh makes the input
    // unacceptable.
    one.meshes = 2;
    EXPECT_FALSE(info->inputInfo().accepts(one));
    std::shared_ptr<Tool> tool = registry.createTool(40);
    ASSERT_TRUE(dynamic_cast<MeshDeformTool*>(tool.get()));
}

TEST(MeshDeformTool, ARegionTooLargeForTheSystemMovesRigidlyAndSaysSoOnce)
{
    DeformFixture f;
    f.open();
    // Lowered far below the size of a normal region, so that the drag takes the fallback without
    // needing a huge mesh.
    f.tool.deformation().maxSystemSize = 10;
    QSignalSpy error(&f.tool, &Tool::showErrorMessage);
    // The error is sent when the first drag finishes. The count during a drag is therefore 0 the
    // first time and 1 the second, equal to the loop counter, and it stays 1 after the second
    // drag.
    for (int drag = 0; drag < 2; ++drag) {
        const std::vector<int> region = f.tool.beginDeformation(200);
        ASSERT_GT(region.size(), 10u);
        double start[3], p[3];
        // Read anew in each round, because the first drag has already moved these points by 2.
        f.tool.workingPolyData()->GetPoint(region[0], start);
        f.tool.workingPolyData()->GetPoint(200, p);
        const double target[3] = {p[0], p[1], p[2] + 2};
        f.tool.moveHandle(target);
        // Every region vertex took the handle's whole displacement.
        EXPECT_NEAR(f.tool.workingPolyData()->GetPoint(region[0])[2], start[2] + 2, 1e-9);
        EXPECT_EQ(error.size(), drag);  // nothing new while the button is down
        f.tool.finishDeformation();
        EXPECT_EQ(error.size(), 1);
    }
}

TEST(MeshDeformToolWidget, ProgressPartsAndRememberedRadius)
{
    meshToolsApp();
    MeshDeformTool tool;
    MeshDeformToolWidget w(&tool);
    QWidget* frame = w.findChild<QFrame*>("frame");
    QWidget* cancel = w.findChild<QPushButton*>("pushButtonProgressCancel");
    // The progress bar with its cancel button and the frame with the controls replace each other,
    // and the bar stands at 0 after either switch.
    for (bool visible : {true, false}) {
        w.showMeshProgressBar(visible);
        EXPECT_EQ(cancel->isVisibleTo(&w), visible);
        EXPECT_EQ(w.progressBar()->isVisibleTo(&w), visible);
        EXPECT_EQ(w.progressBar()->value(), 0);
        EXPECT_EQ(frame->isVisibleTo(&w), !visible);
    }
    // The remembered radius is a whole number: 7.9 is saved as 7, not rounded to 8. The 2.5 in
    // between shows that restoring really changes the box, and the restored value reaches the tool
    // as well.
    w.radiusBox()->setValue(7.9);
    w.saveSliderValue();
    w.radiusBox()->setValue(2.5);
    w.restoreSliderValue();
    EXPECT_DOUBLE_EQ(w.radiusBox()->value(), 7.0);
    EXPECT_DOUBLE_EQ(tool.smoothingRadius(), 7.0);
    int current = 0, maximum = 0;
    // The limits are cut the same way, so 99.99 is given as 99.
    w.grabSliderValues(&current, &maximum);
    EXPECT_EQ(current, 7);
    EXPECT_EQ(maximum, 99);
}
