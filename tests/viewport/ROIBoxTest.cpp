/*
 * Exercises an interactor that builds and edits 3D regions from press, drag and release points,
 * plus a small cross-shaped handle drawn in the slice plane. A gesture runs through addRoiPoint,
 * updateRoiPoint and completeRoiPoint in that order, and the tests then read back state, corners,
 * radius or the grabbed handle. The interactor needs both a viewport and a dataset before it
 * accepts points, and its signals hand actors to the viewport or to the test. Apart from the
 * tolerance check, the tests return early when there is no display.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <vtkAbstractMapper.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkPlaneCollection.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include "ViewportHost.h"
#include "app/services/ColorManager.h"
#include "viewport/ROIActorInteractor.h"
#include "viewport/SceneHandle.h"

using krv::ROIActorInteractor;
using viewporttest::skipWithoutDisplay;
using viewporttest::ViewportHost;
using vorl::test::HeldDataset;

namespace {

// Makes an n x n x n volume. With a null spacing the volume keeps the spacing it was created with.
// The result is a raw pointer, which each caller puts straight into a HeldDataset.
vorl::ImageDataset* cube(std::size_t n, double spacing[3] = nullptr)
{
    auto* d = vorl::test::volume<short>(n, n, n);
    if (spacing)
        d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(spacing[0], spacing[1], spacing[2], 1));
    return d;
}

// The box drawn on slice z = 5 and completed on slice z = 9.
void drawBox(ROIActorInteractor& roi)
{
    // Both ends of this gesture have z = 5, so it fixes only x and y. The second gesture supplies
    // z = 9, giving corners (10, 20, 5) and (30, 40, 9).
    roi.addRoiPoint(10, 20, 5);
    roi.updateRoiPoint(30, 40, 5, true);
    roi.completeRoiPoint(30, 40, 5);
    roi.addRoiPoint(30, 40, 9);
    roi.updateRoiPoint(30, 40, 9, true);
    roi.completeRoiPoint(30, 40, 9);
}

}  // namespace

// The tolerance is the sum of the three world extents divided by 200, where an extent is (voxels -
// 1) times spacing. For unit spacing that is (255 + 255 + 100) / 200 = 3.05; for the second case
// it is 455 / 200 = 2.275. No viewport is needed for it, only the dataset.
TEST(ROIBox, ToleranceIsInWorldUnits)
{
    viewporttest::app();
    struct Case {
        std::size_t x, y, z;
        double spacing[3];
        float tolerance;
    } cases[] = {{256, 256, 101, {1, 1, 1}, 3.05f}, {256, 256, 101, {0.5, 0.5, 2}, (127.5f + 127.5f + 200) / 200}};
    for (const Case& c : cases) {
        HeldDataset d(vorl::test::volume<short>(c.x, c.y, c.z));
        d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(c.spacing[0], c.spacing[1], c.spacing[2], 1));
        ROIActorInteractor roi(1);
        roi.setDataset(d.get());
        EXPECT_FLOAT_EQ(roi.tolerance(), c.tolerance);
    }
}

TEST(ROIBox, BoxWaitsForItsThirdDimensionThenEditsByHandles)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(0);
    HeldDataset data(cube(64));
    h.show(data.get());
    // Mode 1 is the single box. Declared after the host and the dataset, the interactor is
    // destroyed before either of them.
    ROIActorInteractor roi(1);
    roi.addRoiPoint(1, 1, 1);
    EXPECT_EQ(roi.state(), 0);  // no viewport and dataset yet
    roi.setViewport(h.viewport);
    roi.setDataset(data.get());
    QSignalSpy generated(&roi, &ROIActorInteractor::roiActorGenerated);
    roi.addRoiPoint(10, 20, 5);
    roi.updateRoiPoint(30, 40, 5, true);
    roi.completeRoiPoint(30, 40, 5);
    EXPECT_EQ(roi.state(), 2);
    EXPECT_EQ(roi.flatAxis(), 1);  // z equal
    // The actor is announced once the flat outline exists, while the box still waits for its
    // depth.
    EXPECT_EQ(generated.count(), 1);
    // Another release on the same slice is ignored: still waiting.
    roi.addRoiPoint(30, 40, 5);
    roi.completeRoiPoint(30, 40, 5);
    EXPECT_EQ(roi.state(), 2);
    roi.addRoiPoint(30, 40, 9);
    roi.updateRoiPoint(30, 40, 9, true);
    roi.completeRoiPoint(30, 40, 9);
    EXPECT_EQ(roi.state(), 3);
    const double first[3] = {10, 20, 5}, second[3] = {30, 40, 9};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(roi.firstPoint()[i], first[i]);
        EXPECT_EQ(roi.secondPoint()[i], second[i]);
    }
    // Half of this, about 0.47, puts a press just outside the box yet still close enough to grab
    // it.
    const float tol = roi.tolerance();  // 63 * 3 / 200
    struct Grab {
        const char* what;
        double at[3];
        int handle;
        double move[3];
        double first[3], second[3];
    } grabs[] = {
        {"corner x1 y0 z0", {30 + tol / 2, 20, 5}, 2, {5, 0, 0}, {10, 20, 5}, {35, 40, 9}},
        {"inside", {20, 30, 7}, 9, {1, 1, 1}, {11, 21, 6}, {31, 41, 10}},
        {"ymax face", {20, 40 + tol / 2, 8}, 10, {0, 2, 0}, {10, 20, 5}, {30, 42, 9}},
        {"outside", {90, 90, 90}, 0, {5, 5, 5}, {10, 20, 5}, {30, 40, 9}},
    };
    // Each case starts from the same box, so the expected corners don't depend on the case before.
    // A drag adds the pointer's movement to what was grabbed and doesn't snap to the pointer: a
    // press at x = 30.47 moved by 5 takes the corner from 30 to 35, not 35.47.
    for (const Grab& g : grabs) {
        SCOPED_TRACE(g.what);
        roi.changeBounds(first, second);
        roi.addRoiPoint(g.at[0], g.at[1], g.at[2]);
        EXPECT_EQ(roi.grabbedHandle(), g.handle);
        roi.updateRoiPoint(g.at[0] + g.move[0], g.at[1] + g.move[1], g.at[2] + g.move[2], true);
        roi.completeRoiPoint(g.at[0] + g.move[0], g.at[1] + g.move[1], g.at[2] + g.move[2]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(roi.firstPoint()[i], g.first[i], 1e-9) << i;
            EXPECT_NEAR(roi.secondPoint()[i], g.second[i], 1e-9) << i;
        }
    }
    // A drag without the left button changes nothing.
    roi.addRoiPoint(20, 30, 7);
    // The press is inside the box, so with the button held this drag would have moved the first
    // corner's x from 10 to 15.
    roi.updateRoiPoint(25, 35, 7, false);
    EXPECT_EQ(roi.firstPoint()[0], 10);
}

TEST(ROIBox, SphereResizesAtItsSurfaceAndMovesFromInside)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(0);
    HeldDataset data(cube(64));
    h.show(data.get());
    ROIActorInteractor roi(2);
    roi.setViewport(h.viewport);
    roi.setDataset(data.get());
    roi.addRoiPoint(30, 30, 30);
    // Mode 2 takes the first point as centre and the distance to the second as radius, here 10.
    // One gesture on one slice completes it, with no wait for a third dimension.
    roi.updateRoiPoint(40, 30, 30, true);
    roi.completeRoiPoint(40, 30, 30);
    EXPECT_EQ(roi.state(), 3);
    EXPECT_EQ(roi.radius(), 10);
    roi.addRoiPoint(30, 40 + roi.tolerance() / 2, 30);  // at the surface
    EXPECT_EQ(roi.grabbedHandle(), 1);
    // Resizing uses the pointer's distance from the centre, 45 - 30 = 15, and not the movement
    // since the press, which would give about 14.53.
    roi.updateRoiPoint(30, 45, 30, true);
    roi.completeRoiPoint(30, 45, 30);
    EXPECT_EQ(roi.radius(), 15);
    roi.addRoiPoint(32, 30, 30);  // inside
    EXPECT_EQ(roi.grabbedHandle(), 2);
    // Moving adds the offset from the press, (2, 1, 0), to the centre, so pressing off-centre
    // causes no jump.
    roi.updateRoiPoint(34, 31, 30, true);
    EXPECT_EQ(roi.firstPoint()[0], 32);
    EXPECT_EQ(roi.firstPoint()[1], 31);
    EXPECT_EQ(roi.radius(), 15);
}

TEST(ROIBox, SeveralBoxesStartOutsideEachOtherAndResetRemovesLastFirst)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(0);
    HeldDataset data(cube(64));
    h.show(data.get());
    // Declared before the interactor so they outlive it, since the lambdas connected to its
    // signals write to them by reference.
    std::vector<vtkProp*> generated, removed;
    ROIActorInteractor roi(3);
    roi.setViewport(h.viewport);
    roi.setDataset(data.get());
    QObject::connect(&roi, &ROIActorInteractor::roiActorGenerated, [&](vtkProp* p, int) { generated.push_back(p); });
    QObject::connect(&roi, &ROIActorInteractor::roiActorRemoved, [&](vtkProp* p) { removed.push_back(p); });
    // Each drawn flat on one slice, then given its depth on another.
    const double corners[3][2][3] = {{{2, 2, 2}, {10, 10, 10}}, {{20, 20, 20}, {30, 30, 30}}, {{40, 2, 2}, {50, 9, 9}}};
    for (const auto& c : corners) {
        roi.addRoiPoint(c[0][0], c[0][1], c[0][2]);
        roi.updateRoiPoint(c[1][0], c[1][1], c[0][2], true);
        roi.completeRoiPoint(c[1][0], c[1][1], c[0][2]);
        EXPECT_EQ(roi.state(), 2);
        roi.addRoiPoint(c[1][0], c[1][1], c[1][2]);
        roi.updateRoiPoint(c[1][0], c[1][1], c[1][2], true);
        roi.completeRoiPoint(c[1][0], c[1][1], c[1][2]);
        EXPECT_EQ(roi.state(), 3);
    }
    EXPECT_EQ(roi.boxCount(), 3);
    ASSERT_EQ(generated.size(), 3u);
    // A press in the first box grabs it instead of starting a fourth.
    roi.addRoiPoint(5, 5, 5);
    EXPECT_EQ(roi.grabbedHandle(), 9);
    EXPECT_EQ(roi.boxCount(), 3);
    roi.reset();
    ASSERT_EQ(removed.size(), 3u);
    EXPECT_EQ(removed[0], generated[2]);
    EXPECT_EQ(removed[2], generated[0]);
}

TEST(ROIBox, PreviewOffStillLeavesTheClippingBoxOnTheMeshes)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(3, 300, 300);
    HeldDataset data(cube(40));
    h.show(data.get());
    h.viewport->setMeshMapperFactory([]() { return vtkSmartPointer<vtkPolyDataMapper>::New(); });
    vtkNew<vtkSphereSource> sphere;
    sphere->SetCenter(20, 20, 20);
    sphere->SetRadius(12);
    // GetOutput doesn't run the VTK pipeline, so the source must be updated before its mesh is
    // taken.
    sphere->Update();
    vtkSmartPointer<vtkActor> mesh = h.viewport->addMesh(sphere->GetOutput());
    h.viewport->setClippingPlanes(true);
    h.viewport->enableMeshClipping(true);
    h.viewport->enableClippedSurfaceClosing(false);  // open cuts: the box clips through the mappers
    h.viewport->updateClipingPlanes();
    ROIActorInteractor roi(1);
    roi.setViewport(h.viewport);
    roi.setDataset(data.get());
    QObject::connect(&roi, &ROIActorInteractor::roiActorGenerated, h.viewport, &krv::KRVViewport::addActor);
    roi.addRoiPoint(5, 5, 5);
    // The sphere spans 8 to 32 on each axis, so a box from 5 to 30 cuts it only on the upper
    // sides.
    roi.updateRoiPoint(30, 30, 30, true);
    roi.completeRoiPoint(30, 30, 30);
    h.frame("viewport-roi-3d.png");
    auto planesOn = [&]() {
        // The mapper's plane collection can be null, which counts as zero planes.
        vtkPlaneCollection* p = mesh->GetMapper()->GetClippingPlanes();
        return p ? p->GetNumberOfItems() : 0;
    };
    const int before = planesOn();
    // Keeps the later comparison from passing as zero equals zero.
    EXPECT_GT(before, 0);
    roi.enablePreview(false);
    // The clipping box's own cut is back after the preview's planes went.
    EXPECT_EQ(planesOn(), before);
    roi.enablePreview(true);
    roi.reset();
}

TEST(ROIBox, TwoDViewShowsTheOutlineAndCrossSection)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(0, 240, 240);
    HeldDataset data(cube(40));
    h.show(data.get());
    h.viewport->view2D()->setSlice(20);
    ROIActorInteractor roi(1);
    roi.setViewport(h.viewport);
    roi.setDataset(data.get());
    QObject::connect(&roi, &ROIActorInteractor::roiActorGenerated, h.viewport, &krv::KRVViewport::addActor);
    QObject::connect(&roi, &ROIActorInteractor::roiActorRemoved, h.viewport, &krv::KRVViewport::removeActor);
    drawBox(roi);
    // The drawn box covers z = 5 to 9 and misses slice 20, so it is stretched to z = 10 to 30. The
    // temporary arrays live only until the end of this statement.
    roi.changeBounds(std::array<double, 3>{8, 8, 10}.data(), std::array<double, 3>{30, 24, 30}.data());
    const auto f = h.frame("viewport-roi-2d.png");
    // Annotation-coloured pixels appear in the frame.
    const QColor c = ColorManager::getAnnotationColor();
    int coloured = 0;
    // The three channel differences are summed before the comparison, and its result adds 0 or 1.
    // Differences of 10, 10 and 10 count; 20, 20 and 0 reach 40 and don't.
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            coloured += std::abs(f.r(x, y) - c.red()) + std::abs(f.g(x, y) - c.green()) +
                            std::abs(f.b(x, y) - c.blue()) < 40;
    EXPECT_GT(coloured, 100);
    roi.reset();
    EXPECT_TRUE(h.viewport->actorList().isEmpty());
}

TEST(SceneHandle, CrossLiesInTheSlicePlaneAndScalesBySpacing)
{
    if (skipWithoutDisplay())
        return;
    double spacing[3] = {0.5, 0.5, 2.0};
    HeldDataset data(cube(20, spacing));
    for (int perspective : {0, 1}) {
        ViewportHost h(0);
        h.show(data.get());
        h.viewport->setViewPerspective(perspective);
        krv::SceneHandle handle;
        handle.setPosition(5, 5, 10);
        handle.updateInViewport(h.viewport);
        EXPECT_EQ(handle.spacing()[2], 2.0);
        h.viewport->addActor(handle.actor(), 0);
        h.frame();
        double b[6];
        handle.actor()->GetBounds(b);
        // Bounds are stored as min and max pairs per axis, so axis 2 reads b[5] - b[4], and the
        // next axis wraps round to 0.
        const int axis = h.viewport->sliceAxis();
        // Flat along the slice axis, extended along the other two.
        EXPECT_NEAR(b[2 * axis + 1] - b[2 * axis], 0.0, 1e-6) << perspective;
        EXPECT_GT(b[2 * ((axis + 1) % 3) + 1] - b[2 * ((axis + 1) % 3)], 0.0);
        EXPECT_TRUE(handle.contains(5, 5, 10));
        EXPECT_FALSE(handle.contains(5 + 1000, 5, 10));
        // The handle is destroyed before the host at the end of each pass, so its actor is taken
        // out of the viewport first.
        h.viewport->removeActor(handle.actor());
    }
}
