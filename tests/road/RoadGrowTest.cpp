// The second half of the road, in the real window under X: grow a region
// from a seed clicked in one blob, correct a slice of it by hand, combine it
// with a threshold mask, make a smoothed and decimated mesh of it, export
// the mesh as STL, save, close and reopen.

#include "RoadFixture.h"

#include "tools/bases/ToolHistogram.h"
#include "tools/irg/InteractiveRegionGrowingController.h"
#include "tools/irg/ui/InteractiveRegionGrowingParameterWidget.h"

#include "export/MeshExporter.h"
#include "kernel/CRSegmentationMesh.h"
#include "meshgen/ui/MeshGenerationDialog.h"
#include "meshgen/ui/MeshGenerationDialogForm.h"
#include "resources/KRV_ResourceMesh.h"
#include "tools/manual/ui/ManualSegmentationTool.h"
#include "tools/segmentation/MorphoTool.h"
#include "tools/segmentation/MorphoToolParameterWidget.h"
#include "viewport/KRVViewport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <vtkCamera.h>
#include <vtkIdList.h>
#include <vtkMassProperties.h>
#include <vtkMath.h>
#include <vtkPolyData.h>
#include <vtkSTLReader.h>
#include <vtkTriangleFilter.h>

namespace {

// The 3 x 3 x 3 block dilation of a mask, `times` times: a pass along each
// axis in turn (the block is their product).
road::Voxels dilated(const road::Voxels& mask, int times)
{
    using road::N;
    road::Voxels in(mask.size()), out(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i)
        in[i] = mask[i] != 0;
    const std::size_t steps[3] = {1, std::size_t(N), std::size_t(N) * N};
    for (int t = 0; t < times; ++t)
        for (int axis = 0; axis < 3; ++axis) {
            const std::size_t step = steps[axis];
            const std::uint8_t* src = in.data();
            std::uint8_t* dst = out.data();
            for (std::size_t i = 0, n = in.size(); i < n; ++i) {
                const int at = int(i / step % N);
                dst[i] = src[i] | (at > 0 ? src[i - step] : 0) | (at < N - 1 ? src[i + step] : 0);
            }
            in.swap(out);
        }
    return in;
}

double enclosedVolume(vtkPolyData* mesh)
{
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputData(mesh);
    vtkNew<vtkMassProperties> mass;
    mass->SetInputConnection(triangles->GetOutputPort());
    mass->Update();
    return mass->GetVolume();
}

vtkPolyData* meshOf(MainWindow& window, kernel::CRSegmentedStructure* s)
{
    auto* r = s ? resourceOf<KRV_ResourceMesh>(window, s->getMesh(0)) : nullptr;
    return r ? r->polyData() : nullptr;
}

}  // namespace

using namespace road;

TEST(RoadGrow, GrowCorrectCombineMeshExportSaveAndReopen)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    // The window as the program shows it: its pictures go into the user guide.
    AsTheProgramStarts program;
    Road r;
    MainWindow& w = *r.window;
    const QString volume = writeVolume(r.dir);
    const Voxels region = expectedRegion();
    ASSERT_GT(count(region), 100000u);

    ASSERT_TRUE(r.open(volume));
    ASSERT_TRUE(r.axial());
    r.wheelAxialTo(slice);
    r.settle();
    const QImage opened = r.axialFrame();
    const QPoint blob = r.axialPixel(seed[0], seed[1], slice);
    // Empty before, the 3D view shows the blobs.
    r.expect3DShowsTheBlobs("opened", "g0-opened-3d");
    const QImage opened3D = r.frame3D();
    // Once a mask exists the 3D view shows the masks: the seeded blob only.
    const std::array<double, 3> seedCentre = world(seed[0], seed[1], seed[2]);
    const QPoint other = r.axialPixel(otherBlob[0], otherBlob[1], slice);

    // Interactive region growing: the bone range on the panel's histogram,
    // then a Shift click on the first blob grows from there.
    ToolWidget* panel = r.startTool(31);
    auto* grow = r.activeTool<InteractiveRegionGrowingTool>();
    auto* growPanel = dynamic_cast<InteractiveRegionGrowingParameterWidget*>(panel);
    ASSERT_TRUE(grow && growPanel);
    if (!growPanel->startOnSeedBox()->isChecked())
        click(growPanel->startOnSeedBox());
    // Without the wave-by-wave animation, which only slows the test.
    if (growPanel->animatedBox()->isChecked())
        click(growPanel->animatedBox());
    ASSERT_TRUE(growPanel->histogram());
    typeRange(growPanel->histogram(), boneLower, boneUpper);
    QSignalSpy finished(grow->getController(), &InteractiveRegionGrowingController::finishedComputation);
    QTest::mouseClick(w.viewContainer()->renderWidget(), Qt::LeftButton, Qt::ShiftModifier,
                      r.axialWidgetPoint(seed[0], seed[1], slice));
    EXPECT_EQ(grow->seedHandles().size(), 1) << "the click placed the seed";
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return finished.count() > 0; }, 240000)) << "the growth ended";
    r.settle();
    keep(&w, "g1-grown");
    const QImage grown = r.axialFrame();
    EXPECT_GT(colourDistance(around(grown, blob), around(opened, blob)), 30) << "waves over the seeded blob";
    EXPECT_LT(colourDistance(around(grown, other), around(opened, other)), 10) << "none over the other";
    // The tool's own 3D display shows the growth in place of the volume.
    r.expect3DFollows("grown", "g1-grown-3d", opened3D, {seedCentre});
    r.boxes.requests.clear();
    r.apply(panel, true);
    for (const auto& box : r.boxes.requests)
        ADD_FAILURE() << box.text.toStdString();
    ASSERT_EQ(structures(w, 1).size(), 1);
    kernel::CRSegmentedStructure* grownMask = structures(w, 1).first();
    EXPECT_EQ(differing(onGrid(maskOf(w, grownMask)), region), 0u);

    // A hand correction on the seed's slice: a Ctrl+Shift outline around the
    // seed takes that square off the region, in place of the grown mask.
    r.select(1, grownMask);
    const QImage beforeCorrection = r.axialFrame();
    panel = r.startTool(27);
    auto* manual = r.activeTool<ManualSegmentationTool>();
    ASSERT_TRUE(manual && panel);
    constexpr int h = 10;  // the square's half side, in voxels
    const double x0 = seed[0] - h, x1 = seed[0] + h, y0 = seed[1] - h, y1 = seed[1] + h;
    r.axialDrag({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, slice, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !manual->taskRunning(); }));
    r.overwriteAnswer = QDialogButtonBox::Yes;
    r.apply(panel, false);
    r.overwriteAnswer = QDialogButtonBox::No;
    ASSERT_EQ(structures(w, 1).size(), 1) << "the correction took the grown mask's place";
    const Voxels corrected = onGrid(maskOf(w, structures(w, 1).first()));
    std::size_t offSlice = 0, outsideSquare = 0, inSquareLeft = 0, taken = 0;
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const std::size_t i = indexOf(x, y, z);
                const bool inner = x > x0 + 1 && x < x1 - 1 && y > y0 + 1 && y < y1 - 1;
                const bool outer = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
                if (corrected[i] != region[i]) {
                    ++taken;
                    offSlice += z != slice;
                    outsideSquare += !outer;
                    EXPECT_TRUE(region[i]) << "only taken off";
                } else if (z == slice && inner && region[i]) {
                    ++inSquareLeft;
                }
            }
    EXPECT_EQ(offSlice, 0u);
    EXPECT_EQ(outsideSquare, 0u);
    EXPECT_EQ(inSquareLeft, 0u);
    EXPECT_GT(taken, std::size_t(4 * (h - 1) * (h - 1)));
    r.settle();
    keep(&w, "g2-corrected");
    const QImage correctedFrame = r.axialFrame();
    const QPoint kept = r.axialPixel(seed[0] - 20, seed[1], slice);
    EXPECT_GT(colourDistance(around(correctedFrame, blob), around(beforeCorrection, blob)), 30)
        << "the overlay left the square";
    EXPECT_LT(colourDistance(around(correctedFrame, kept), around(beforeCorrection, kept)), 10)
        << "and stayed beside it";
    // The drawing tool is still up: its own 3D display is what is current.
    r.expect3DIsCurrent("corrected", "g2-corrected-3d");

    // Morphology: two dilations of the corrected mask as a new structure.
    r.closeTool();
    kernel::CRSegmentedStructure* correctedMask = structures(w, 1).first();
    r.select(1, correctedMask);
    panel = r.startTool(33);
    auto* morpho = r.activeTool<MorphoTool>();
    auto* morphoPanel = dynamic_cast<MorphoToolParameterWidget*>(panel);
    ASSERT_TRUE(morpho && morphoPanel);
    morphoPanel->countBox()->setValue(2);
    QSignalSpy morphed(morpho, &MorphoTool::operationFinished);
    click(morphoPanel->button(1));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return morphed.count() > 0; }, 120000));
    r.apply(panel, true);
    ASSERT_EQ(structures(w, 1).size(), 2);
    kernel::CRSegmentedStructure* dilatedMask = structures(w, 1).last();
    const Voxels grownTwice = dilated(corrected, 2);
    EXPECT_EQ(differing(onGrid(maskOf(w, dilatedMask)), grownTwice), 0u);
    r.settle();
    keep(&w, "g3-dilated");
    const QImage dilatedFrame = r.axialFrame();
    const QPoint ring = r.axialPixel(seed[0] - 31, seed[1], slice);
    EXPECT_GT(colourDistance(around(dilatedFrame, ring), around(correctedFrame, ring)), 20) << "the dilated rim";
    // The morphology tool is still up, as above.
    r.expect3DIsCurrent("dilated", "g3-dilated-3d");

    // A mesh of the dilated mask with smoothing and half the triangles,
    // through the Convert button and the mesh dialog.
    krv::KRVViewport* view3D = w.getViewport3D();
    ASSERT_TRUE(view3D);
    vtkRenderer* renderer3D = view3D->mainRenderer();
    const QImage before3D = r.frame3D();
    r.select(1, dilatedMask);
    int estimate = -1;
    vorl::test::ModalAnswer meshDialog(120000);
    meshDialog.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<MeshGenerationDialog*>(modal);
        ASSERT_TRUE(dialog);
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, &estimate] {
            if (dialog->estimateWithoutCorrectionValue() <= 0)
                return;
            poll->stop();
            estimate = dialog->estimateWithoutCorrectionValue();
            Ui::MeshGenerationDialog& f = dialog->form();
            if (f.checkBoxcubify->isChecked())
                click(f.checkBoxcubify);
            if (!f.checkBoxMeshSmoothing->isChecked())
                click(f.checkBoxMeshSmoothing);
            if (!f.checkBoxMeshDecimation->isChecked())
                click(f.checkBoxMeshDecimation);
            f.meshSizeSpinBox->setValue(estimate / 2);
            click(f.buttonBox->button(QDialogButtonBox::Ok));  // Generate
        });
        poll->start(50);
    });
    click(w.form()->structureControlsConvertStructures);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return meshDialog.answered() == 1; }, 120000));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return structures(w, 2).size() == 1 && w.taskManager()->isIdle(); },
                                        300000));
    ASSERT_GT(estimate, 0);
    kernel::CRSegmentedStructure* meshStructure = structures(w, 2).first();
    vtkPolyData* mesh = meshOf(w, meshStructure);
    ASSERT_TRUE(mesh);
    EXPECT_NEAR(double(mesh->GetNumberOfPolys()), estimate / 2.0, 0.05 * estimate) << "half the estimate";
    // The mask's volume, within what smoothing takes off a ball's surface.
    const double maskVolume = double(count(grownTwice)) * spacing * spacing * spacing;
    const double meshVolume = enclosedVolume(mesh);
    EXPECT_NEAR(meshVolume, maskVolume, 0.05 * maskVolume);
    r.settle();
    keep(&w, "g4-mesh");
    const QImage mesh3D = r.frame3D();
    // The silhouette: points half a radius from the blob's centre across the
    // view changed, points one and a half radii off on the far side from the
    // other blob did not.
    {
        vtkCamera* camera = renderer3D->GetActiveCamera();
        double up[3], normal[3], right[3];
        camera->GetViewUp(up);
        camera->GetViewPlaneNormal(normal);
        vtkMath::Cross(up, normal, right);
        vtkMath::Normalize(right);
        const auto centre = world(seed[0], seed[1], seed[2]);
        const double radius = 32 * spacing;
        int inside = 0;
        for (const double* axis : {static_cast<const double*>(up), static_cast<const double*>(right)})
            for (double sign : {-1.0, 1.0}) {
                double p[3];
                for (int k = 0; k < 3; ++k)
                    p[k] = centre[k] + sign * 0.5 * radius * axis[k];
                const QPoint pixel = mainwindowtest::framePixelOf(renderer3D, p);
                EXPECT_TRUE(mesh3D.rect().adjusted(2, 2, -2, -2).contains(pixel)) << "in the 3D view";
                inside += colourDistance(around(mesh3D, pixel), around(before3D, pixel)) > 30;
            }
        EXPECT_GE(inside, 3) << "the mesh covers the blob in 3D";
        double p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = centre[k] - 1.6 * radius * up[k];
        const QPoint off = mainwindowtest::framePixelOf(renderer3D, p);
        EXPECT_TRUE(mesh3D.rect().adjusted(2, 2, -2, -2).contains(off)) << "beside the blob in the 3D view";
        EXPECT_LT(colourDistance(around(mesh3D, off), around(before3D, off)), 10) << "and nothing beside it";
    }

    // The mesh as STL through the mesh tree's export menu.
    const QString out = r.dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    r.select(2, meshStructure);
    EXPECT_EQ(r.exportTo(w.form()->meshControlsExportStructures, w.meshExporter(), "Export STL Model", out),
              QStringLiteral("1 files saved"));
    const QStringList stls = QDir(out).entryList({"*.stl"}, QDir::Files);
    ASSERT_EQ(stls.size(), 1);
    vtkNew<vtkSTLReader> stl;
    stl->SetFileName(QDir(out).filePath(stls.first()).toLocal8Bit().constData());
    stl->Update();
    EXPECT_EQ(stl->GetOutput()->GetNumberOfPolys(), mesh->GetNumberOfPolys());
    EXPECT_NEAR(enclosedVolume(stl->GetOutput()), meshVolume, 1e-4 * meshVolume);

    // Save, close, reopen: masks voxel-equal, the mesh with its triangles
    // and points.
    const QString project = r.dir.filePath("grown.qvn");
    ASSERT_TRUE(r.save(project));
    std::vector<Voxels> savedMasks;
    for (kernel::CRSegmentedStructure* s : structures(w, 1))
        savedMasks.push_back(onGrid(maskOf(w, s)));
    vtkNew<vtkPolyData> savedMesh;
    savedMesh->DeepCopy(mesh);
    r.window.reset();
    r.makeWindow();
    MainWindow& reopened = *r.window;
    ASSERT_TRUE(r.open(project));
    r.settle();
    keep(&reopened, "g5-reopened");
    // Empty before the project opened, the 3D view shows the masks again.
    r.expect3DShowsTheBlobs("reopened", "g5-reopened-3d", {seedCentre});
    const QList<kernel::CRSegmentedStructure*> masks = structures(reopened, 1);
    ASSERT_EQ(std::size_t(masks.size()), savedMasks.size());
    for (int i = 0; i < masks.size(); ++i)
        EXPECT_EQ(differing(onGrid(maskOf(reopened, masks[i])), savedMasks[std::size_t(i)]), 0u) << i;
    ASSERT_EQ(structures(reopened, 2).size(), 1);
    vtkPolyData* keptMesh = meshOf(reopened, structures(reopened, 2).first());
    ASSERT_TRUE(keptMesh);
    ASSERT_EQ(keptMesh->GetNumberOfPoints(), savedMesh->GetNumberOfPoints());
    ASSERT_EQ(keptMesh->GetNumberOfPolys(), savedMesh->GetNumberOfPolys());
    double worst = 0;
    for (vtkIdType i = 0; i < savedMesh->GetNumberOfPoints(); ++i) {
        double a[3], b[3];
        savedMesh->GetPoint(i, a);
        keptMesh->GetPoint(i, b);
        worst = std::max(worst, std::sqrt(vtkMath::Distance2BetweenPoints(a, b)));
    }
    EXPECT_LE(worst, 1e-5) << "mm";
    vtkIdType mismatched = 0;
    vtkNew<vtkIdList> ca, cb;
    for (vtkIdType c = 0; c < savedMesh->GetNumberOfPolys(); ++c) {
        savedMesh->GetCellPoints(c, ca);
        keptMesh->GetCellPoints(c, cb);
        bool same = ca->GetNumberOfIds() == cb->GetNumberOfIds();
        for (vtkIdType k = 0; same && k < ca->GetNumberOfIds(); ++k)
            same = ca->GetId(k) == cb->GetId(k);
        mismatched += !same;
    }
    EXPECT_EQ(mismatched, 0) << "the same triangles";
}
