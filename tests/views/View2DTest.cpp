// The 2D view's arithmetic (perspective table, window/level, input ranges)
// and its navigation, picks and free-plane events, driven through the
// interactor as the interaction filter would. Views with picks need a window
// and so an X display.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>

#include "View2DHost.h"
#include "support/RenderedFrame.h"
#include "core/Vector3D.h"
#include "core/WorldCoordinates.h"
#include "views/Annotations2D.h"
#include "datasetops/VtkImageBridge.h"
#include "views/CrosshairWidget.h"
#include "views/ViewportRuler.h"
#include "views/View2DCamera.h"
#include "views/View2DCameraWidget.h"
#include "views/View2DFreePlaneWidget.h"
#include "support/DisplayRequirement.h"

using viewstest::View2DHost;
using vorl::test::HeldDataset;

namespace {

bool haveDisplay()
{
    return viewstest::haveDisplay();
}

template <typename T>
vorl::TImageDataset<T, 3>* filled(int nx, int ny, int nz, T value)
{
    auto* d = vorl::test::volume<T>(nx, ny, nz);
    for (auto& v : d->blocks[0].voxels)
        v = value;
    return d;
}

vorl::TImageDataset<short, 3>* ramp(int nx, int ny, int nz)
{
    auto* d = vorl::test::volume<short>(nx, ny, nz);
    auto& v = d->blocks[0].voxels;
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = short(i % 1000);
    return d;
}

// A view in the scientific profile (axial: x right, y up) over an n^3 ramp.
struct ShownRamp {
    View2DHost host;
    HeldDataset data;
    explicit ShownRamp(int n) : data(ramp(n, n, n))
    {
        host.view->setProfile(1);
        host.show(data.get());
    }
};

}  // namespace

TEST(View2DPerspectives, DirectionsPerProfileAndSliceAxes)
{
    struct Row {
        int perspective, profile;
        double d[3], up[3];
    };
    const Row rows[] = {{0, 0, {0, 0, 1}, {0, -1, 0}}, {0, 1, {0, 0, -1}, {0, 1, 0}},
                        {0, 2, {0, 0, -1}, {0, 1, 0}}, {1, 0, {-1, 0, 0}, {0, 0, 1}},
                        {2, 0, {0, 1, 0}, {0, 0, 1}},  {3, 0, {0, 0, -1}, {0, 1, 0}},
                        {4, 1, {0, 0, -1}, {0, 1, 0}}};
    for (const Row& r : rows) {
        double d[3], up[3];
        ASSERT_TRUE(krv::View2D::perspectiveDirections(r.perspective, r.profile, d, up));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(d[i], r.d[i]) << "perspective " << r.perspective << " profile " << r.profile;
            EXPECT_EQ(up[i], r.up[i]) << "perspective " << r.perspective << " profile " << r.profile;
        }
    }
    double d[3], up[3];
    EXPECT_FALSE(krv::View2D::perspectiveDirections(5, 0, d, up));
    EXPECT_FALSE(krv::View2D::perspectiveDirections(-1, 0, d, up));

    // The slice axis follows the perspective, and a mirrored embedding
    // (negative determinant) keeps it.
    View2DHost host;
    HeldDataset data(ramp(6, 5, 4));
    vorl::TransformationMatrix mirror;
    mirror(0, 0) = -1;
    data->worldEmbedding.setOrientation(mirror);
    host.show(data.get());
    const int axes[5] = {2, 0, 1, 2, 2};
    for (int p : {1, 2, 0, 3, 4}) {
        host.view->setViewPerspective(p);
        EXPECT_EQ(host.view->sliceAxis(), axes[p]) << p;
        EXPECT_EQ(host.view->freePlaneIndex(), p == 3 ? 0 : p == 4 ? 1 : -1);
    }
}

TEST(View2DPerspectives, LastAlignedPerspectiveSurvivesFreePlanes)
{
    View2DHost host;
    host.view->setViewPerspective(1);
    host.view->setViewPerspective(3);
    EXPECT_EQ(host.view->lastAlignedPerspective(), 1);
    host.view->setViewPerspective(4);
    EXPECT_EQ(host.view->lastAlignedPerspective(), 1);
    host.view->setViewPerspective(2);
    EXPECT_EQ(host.view->lastAlignedPerspective(), 1);
    host.view->setViewPerspective(4);
    EXPECT_EQ(host.view->lastAlignedPerspective(), 2);
    EXPECT_EQ(host.view->currentSlice(), 0);
}

TEST(View2DWindowLevel, ClampsAndTheZeroWindowRule)
{
    View2DHost host;
    HeldDataset data(ramp(10, 10, 10));  // values 0 .. 999
    host.show(data.get());
    EXPECT_EQ(host.view->getValueMin(), 0);
    EXPECT_EQ(host.view->getValueMax(), 999);
    EXPECT_DOUBLE_EQ(host.view->windowSensitivity(), 999 / 2000.0);
    struct Row {
        double w, l, expectW, expectL;
    };
    const Row rows[] = {
        {400, 40, 400, 40},       {5000, 40, 999, 40},      {400, -50, 400, 0},     {400, 2000, 400, 999},
        {0, 100, 1, -1},          {0, 700, 1, 1000},        {-5, 100, 1, -1},       {std::nan(""), 100, 999, 100},
        {400, std::numeric_limits<double>::infinity(), 400, 499.5},
    };
    for (const Row& r : rows) {
        host.view->setWindowLevel(r.w, r.l);
        double w = 0, l = 0;
        host.view->getWindowLevel(w, l);
        EXPECT_EQ(w, r.expectW) << r.w << "/" << r.l;
        EXPECT_EQ(l, r.expectL) << r.w << "/" << r.l;
        EXPECT_EQ(host.view->imageActor()->getWindow(), r.expectW);
    }
}

TEST(View2DWindowLevel, ResetUsesTheDefaultsAndTheModalityTable)
{
    struct Row {
        double defaultW, defaultL;
        bool modality;
        bool lutValid;
        double expectW, expectL;
    };
    // Values 0 .. 999; the table maps v to 2 v - 1024.
    const Row rows[] = {
        {-1025, -1025, false, false, 999, 499.5},  // no default: the whole range
        {-1024, 40, false, false, 999, 499.5},     // -1024 counts as none
        {400, 40, false, false, 400, 40},
        {400, 40, true, true, 200, 532},           // (40 + 1024) / 2
        {400, -900, true, false, 400, 124},        // -900 + min + 1024
    };
    for (const Row& r : rows) {
        View2DHost host;
        HeldDataset data(ramp(10, 10, 10));
        if (r.lutValid)
            data->modalityLut.set(2, -1024);
        host.view->setDefaultWindowLevel(r.defaultW, r.defaultL, r.modality);
        host.show(data.get());
        double w = 0, l = 0;
        host.view->getWindowLevel(w, l);
        EXPECT_DOUBLE_EQ(w, r.expectW) << r.defaultW << "/" << r.defaultL;
        EXPECT_DOUBLE_EQ(l, r.expectL) << r.defaultW << "/" << r.defaultL;
    }
}

TEST(View2DInput, FlatNaNAndInfiniteVolumesKeepEverythingFinite)
{
    View2DHost host;
    HeldDataset flat(filled<short>(4, 4, 4, 7));
    host.show(flat.get());
    EXPECT_DOUBLE_EQ(host.view->getValueMin(), 6.5);
    EXPECT_DOUBLE_EQ(host.view->getValueMax(), 7.5);
    EXPECT_DOUBLE_EQ(host.view->getValueRange(), 1);
    EXPECT_DOUBLE_EQ(host.view->windowSensitivity(), 0.0005);
    EXPECT_DOUBLE_EQ(host.view->levelSensitivity(), 0.0005);

    for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        HeldDataset data(filled<float>(4, 4, 4, 3.0f));
        auto* typed = static_cast<vorl::TImageDataset<float, 3>*>(data.get());
        typed->blocks[0].voxels[5] = bad;
        typed->blocks[0].voxels[6] = 10.0f;
        host.show(data.get());
        double w = 0, l = 0;
        host.view->getWindowLevel(w, l);
        EXPECT_TRUE(std::isfinite(w) && std::isfinite(l)) << bad;
        EXPECT_TRUE(std::isfinite(host.view->windowSensitivity()) && std::isfinite(host.view->levelSensitivity()));
        EXPECT_DOUBLE_EQ(host.view->getValueMin(), 3.0) << bad;
        EXPECT_DOUBLE_EQ(host.view->getValueMax(), 10.0) << bad;
    }
}

TEST(View2DInput, EmptyDatasetsActAsNoInput)
{
    View2DHost host;
    HeldDataset good(ramp(5, 5, 5));
    host.show(good.get());
    EXPECT_NE(host.view->inputEmbedding(), nullptr);
    EXPECT_TRUE(host.view->crosshairWidget()->GetEnabled());
    HeldDataset empty(vorl::test::volume<short>(5, 0, 5));
    host.view->setInput(empty.get(), true);
    EXPECT_EQ(host.view->inputEmbedding(), nullptr);
    EXPECT_FALSE(host.view->crosshairWidget()->GetEnabled());
    EXPECT_FALSE(host.view->freePlaneWidget(0)->GetEnabled());
    EXPECT_FALSE(host.view->overlayRenderer()->HasViewProp(host.view->getRuler()));
    host.view->setInput(nullptr, true);
    EXPECT_EQ(host.view->inputEmbedding(), nullptr);
    EXPECT_EQ(host.view->zoomPercent(), -1);
}

// Made ahead (in the idle warm-up), the first frame's parts change no
// frame: not the empty view's, not the dataset's, with or without the
// annotations, nor those after the annotations are switched.
TEST(View2DInput, PreparingTheFirstFrameChangesNoFrame)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    struct Case {
        const char* name;
        bool annotations;
        bool switchAnnotations;  // toggled once the dataset is shown
    };
    const Case cases[] = {
        {"annotations shown", true, false},
        {"annotations hidden", false, false},
        {"annotations shown, then hidden", true, true},
        {"annotations hidden, then shown", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldDataset data(ramp(40, 40, 40));
        std::vector<std::uint8_t> frames[2][2];  // [prepared][empty, shown]
        for (int prepared = 0; prepared < 2; ++prepared) {
            View2DHost host(240, 200);
            host.view->setProfile(1);
            host.view->setDisplayAnnotations(c.annotations);
            if (prepared)
                host.view->prepareFirstFrame();
            frames[prepared][0] = vorl::test::renderAndCapture(host.window).rgba;
            host.show(data.get());
            if (c.switchAnnotations)
                host.view->setDisplayAnnotations(!c.annotations);
            frames[prepared][1] = vorl::test::renderAndCapture(host.window).rgba;
        }
        EXPECT_TRUE(frames[0][0] == frames[1][0]) << "the empty view";
        EXPECT_TRUE(frames[0][1] == frames[1][1]) << "the shown dataset";
        EXPECT_FALSE(frames[0][0] == frames[0][1]) << "the dataset is drawn";
    }
}

TEST(View2DInput, FitMarginRule)
{
    struct Row {
        double hw, hh;
        int w, h;
        double expectHh;
    };
    const Row rows[] = {
        // wide image in a square view: the height grows to fit the width
        {50, 10, 100, 100, 50 + 100.0 / 98},
        // tall image in a wide view: a margin of hh / H' on each side
        {10, 50, 200, 100, 50 + 100.0 / 98},
        // a 1 x 1 viewport counts as 3 x 3 (W' = H' = 1)
        {2, 1, 1, 1, 6},
    };
    for (const Row& r : rows) {
        double hw = r.hw, hh = r.hh;
        krv::View2D::fitMargin(hw, hh, r.w, r.h);
        EXPECT_NEAR(hh, r.expectHh, 1e-9) << r.hw << " x " << r.hh;
    }
}

// Slicing with the wheel while the mouse rests on the image: the corner
// texts read the voxel under the mouse on the slice now shown.
TEST(View2DNavigation, WheelSlicingKeepsTheValueUnderTheMouseCurrent)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    View2DHost host;
    HeldDataset data(ramp(10, 10, 10));
    host.show(data.get());
    host.mouse(vtkCommand::MouseMoveEvent, 100, 100);
    double world[3];
    int voxel[3];
    ASSERT_TRUE(host.view->mousePosition(world, voxel));
    ASSERT_EQ(voxel[2], host.view->currentSlice());
    const auto valueAt = [](const int v[3]) {
        return QStringLiteral("Value: %1").arg(double((v[0] + 10 * v[1] + 100 * v[2]) % 1000), 3, 'f', 0);
    };
    EXPECT_EQ(host.view->annotations()->text(krv::Annotations2D::Value), valueAt(voxel));
    for (const bool forward : {false, false, true}) {
        host.wheel(forward, 100, 100);
        ASSERT_TRUE(host.view->mousePosition(world, voxel));
        EXPECT_EQ(voxel[2], host.view->currentSlice());
        EXPECT_EQ(host.view->annotations()->text(krv::Annotations2D::Value), valueAt(voxel));
        EXPECT_EQ(host.view->annotations()->text(krv::Annotations2D::Position),
                  QStringLiteral("Position: (%1 %2 %3)").arg(voxel[0]).arg(voxel[1]).arg(host.view->currentSlice()));
    }
}

// A drag moves the shared crosshair one slice per 4 pixels and a wheel notch
// one slice; a second view on the same crosshair follows.
TEST(View2DNavigation, DragAndWheelSliceEveryViewFollows)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    View2DHost host;
    HeldDataset data(ramp(30, 30, 30));
    host.show(data.get());
    View2DHost other;
    other.view->setCrosshair(&host.crosshair);
    other.view->setInput(data.get(), true);
    const int start = host.view->currentSlice();
    ASSERT_EQ(start, 15);

    host.mouse(vtkCommand::LeftButtonPressEvent, 60, 60);
    host.mouse(vtkCommand::MouseMoveEvent, 60, 68);
    EXPECT_EQ(host.view->currentSlice(), start + 2);
    host.mouse(vtkCommand::MouseMoveEvent, 60, 57);
    EXPECT_EQ(host.view->currentSlice(), start);
    host.mouse(vtkCommand::MouseMoveEvent, 60, 100);
    host.mouse(vtkCommand::LeftButtonReleaseEvent, 60, 100);
    EXPECT_EQ(host.view->currentSlice(), start + 10);
    EXPECT_EQ(other.view->currentSlice(), start + 10);
    EXPECT_EQ(other.view->imageActor()->getSliceIndex(), start + 10);

    host.wheel(true, 60, 60);
    EXPECT_EQ(host.view->currentSlice(), start + 9);
    host.wheel(false, 60, 60);
    host.wheel(false, 60, 60);
    EXPECT_EQ(host.view->currentSlice(), start + 11);
    EXPECT_EQ(other.view->imageActor()->getSliceIndex(), start + 11);
    EXPECT_TRUE(host.view->annotations()->text(krv::Annotations2D::Slice).startsWith("Slice: 26 (Z)"));

    // On a free plane the slicing gestures do nothing.
    host.view->setViewPerspective(3);
    host.wheel(true, 60, 60);
    EXPECT_EQ(host.crosshair.position(2), start + 11);
}

// Picks land on the shown slice; the last voxel row is valid, one beyond is not.
TEST(View2DPicking, PicksOnTheSliceAndTheMouseInsideTheImage)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    View2DHost host;
    HeldDataset data(ramp(10, 10, 10));
    data->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(5, -3, 2, 0),
                                                       vorl::WorldCoordinates(2, 2, 3, 0));
    host.view->setProfile(1);
    host.show(data.get());
    krv::View2D* v = host.view;
    v->setParallelScale(20);  // 40 mm over 200 pixels: 5 pixels per mm

    // The last voxel column (x = 9) and one beyond, at row 4.
    const vorl::WorldCoordinates lastVoxel = data->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(9, 4, 0, 0, 0));
    int px = 0, py = 0;
    host.displayOf(lastVoxel[0], lastVoxel[1], 40, px, py);
    const double d[2] = {double(px), double(py)};
    double world[3];
    int voxel[3];
    ASSERT_TRUE(v->pickVoxel(d, 5, world, voxel));
    EXPECT_EQ(voxel[0], 9);
    EXPECT_EQ(voxel[1], 4);
    EXPECT_EQ(voxel[2], 5);
    EXPECT_DOUBLE_EQ(world[2], 2 + 5 * 3.0);

    host.mouse(vtkCommand::MouseMoveEvent, px, py);
    EXPECT_TRUE(v->mousePosition(world, voxel));
    EXPECT_EQ(voxel[0], 9);
    EXPECT_EQ(voxel[2], v->currentSlice());
    EXPECT_TRUE(v->annotations()->cornerText(1).contains("Position: (9 4"));
    host.mouse(vtkCommand::MouseMoveEvent, px + 10, py);  // 2 mm on
    EXPECT_FALSE(v->mousePosition(world, voxel));
    EXPECT_EQ(voxel[0], 10);  // still computed
    EXPECT_FALSE(v->annotations()->cornerText(1).contains("Position"));
    host.mouse(vtkCommand::MouseMoveEvent, px, py);
    v->getInteractor()->InvokeEvent(vtkCommand::LeaveEvent, nullptr);
    EXPECT_FALSE(v->mousePosition(world, voxel));

    // On a free plane, picks use slice 0 of the plane's image.
    auto planeImage = makeVtkImageData(data.get());
    v->setFreePlaneImageProvider([&](int, const vorl::DatasetWorldEmbedding*& e) {
        e = &data->worldEmbedding;
        return planeImage;
    });
    v->setViewPerspective(3);
    host.mouse(vtkCommand::MouseMoveEvent, 100, 100);
    ASSERT_TRUE(v->mousePosition(world, voxel));
    EXPECT_EQ(voxel[2], 0);

    // A window without size picks nothing.
    View2DHost zero(0, 0);
    zero.show(data.get());
    const double origin[2] = {0, 0};
    EXPECT_FALSE(zero.view->pickWorld(origin, 0, world, nullptr));
}

// A gesture changes the camera without a word to the texts, as a resized
// window does before it renders: the zoom text drawn is that of the frame
// drawn.
TEST(View2DPicking, TheZoomTextDrawnIsTheZoomOfTheFrame)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    View2DHost host;
    HeldDataset data(ramp(40, 30, 20));
    data->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(0, 0, 0, 0),
                                                       vorl::WorldCoordinates(0.5, 0.5, 2, 0));
    host.show(data.get());
    krv::View2D* v = host.view;
    const double centre[2] = {100, 100};
    v->setParallelScale(50);
    v->zoomGesture(centre, 2);  // 25 mm over 200 pixels of 0.25 mm: 200 %
    vorl::test::renderAndCapture(host.window);
    EXPECT_NEAR(v->zoomPercent(), 200, 1e-6);
    EXPECT_EQ(v->annotations()->text(krv::Annotations2D::Zoom).toStdString(), "Zoom: 200 %");
}

TEST(View2DPicking, ZoomPercentAndCameraForBounds)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    View2DHost host;
    HeldDataset data(ramp(40, 30, 20));
    data->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(0, 0, 0, 0),
                                                       vorl::WorldCoordinates(0.5, 0.5, 2, 0));
    host.show(data.get());
    krv::View2D* v = host.view;
    // Half-height 25 mm over 200 pixels: a pixel covers 0.25 mm, the finest
    // spacing is 0.5 mm: 200 %.
    v->setParallelScale(25);
    EXPECT_NEAR(v->zoomPercent(), 200, 1e-6);
    EXPECT_TRUE(v->annotations()->text(krv::Annotations2D::Zoom).isEmpty() ||
                v->annotations()->text(krv::Annotations2D::Zoom).startsWith("Zoom:"));
    v->setViewPerspective(1);  // sagittal: b = (0 + 1) mod 3 = y
    v->setParallelScale(25);
    EXPECT_NEAR(v->zoomPercent(), 200, 1e-6);

    // Gestures: a pinch of 2 halves the half-height; a pan moves the camera
    // by the world distance between the two display points.
    double focal[3], position[3];
    v->cameraPlacement(position, focal);
    const double centre[2] = {100, 100};
    v->zoomGesture(centre, 2);
    EXPECT_DOUBLE_EQ(v->parallelScale(), 12.5);
    const double from[2] = {100, 100}, to[2] = {140, 100};  // 40 pixels of 0.125 mm
    v->panGesture(from, to);
    double focal2[3], position2[3];
    v->cameraPlacement(position2, focal2);
    EXPECT_NEAR(std::fabs(focal2[1] - focal[1]) + std::fabs(focal2[2] - focal[2]), 5, 1e-6);
    EXPECT_NEAR(focal2[0], focal[0], 1e-9);
    v->setParallelScale(25);

    const double narrow[4] = {0, 0, 1, 200}, size[2] = {200, 200};
    v->setViewportGeometry(narrow, size);
    EXPECT_EQ(v->zoomPercent(), -1);
    const double full[4] = {0, 0, 200, 200};
    v->setViewportGeometry(full, size);

    // An axial box: the slice through its centre, focal x and y at its centre.
    v->setViewPerspective(0);
    const double bounds[6] = {2, 6, 3, 5, 10, 18};
    krv::CameraPlacement placement;
    ASSERT_TRUE(v->computeCameraForBounds(bounds, placement));
    EXPECT_EQ(placement.sliceIndex, 7);  // z 14 mm / 2 mm
    EXPECT_DOUBLE_EQ(placement.focalPoint[0], 4);
    EXPECT_DOUBLE_EQ(placement.focalPoint[1], 4);
    EXPECT_DOUBLE_EQ(placement.position[0], 4);
    EXPECT_NE(placement.focalPoint[2], placement.position[2]);
    double hw = 2, hh = 1;
    krv::View2D::fitMargin(hw, hh, 200, 200);
    EXPECT_DOUBLE_EQ(placement.halfHeight, hh);
    // A length along the view's depth is framed by its own length, not zoomed
    // onto its end; a point keeps the view's zoom.
    const double endOn[6] = {4, 4, 4, 4, 10, 18};
    ASSERT_TRUE(v->computeCameraForBounds(endOn, placement));
    hw = 4, hh = 4;
    krv::View2D::fitMargin(hw, hh, 200, 200);
    EXPECT_DOUBLE_EQ(placement.halfHeight, hh);
    const double point[6] = {4 - 1e-6, 4 + 1e-6, 4 - 1e-6, 4 + 1e-6, 14 - 1e-6, 14 + 1e-6};
    ASSERT_TRUE(v->computeCameraForBounds(point, placement));
    EXPECT_DOUBLE_EQ(placement.halfHeight, v->parallelScale());
    // The view itself is unchanged.
    EXPECT_EQ(v->renderer()->GetActiveCamera(), static_cast<vtkCamera*>(v->camera()));
}

// Free-plane geometry reaches the widget; dragging its line re-invokes the
// widget's interaction events as the view's event 1002 with the index.
TEST(View2DFreePlanes, DragEventsCarryThePlaneIndex)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    ShownRamp shown(20);
    View2DHost& host = shown.host;
    krv::View2D* v = host.view;
    const double origin[3] = {12, -5, -5}, p1[3] = {12, 30, -5}, p2[3] = {12, -5, 30};
    v->setFreePlaneGeometry(1, p1, p2, origin);
    v->setFreePlaneVisible(1, true);
    std::vector<int> indices;
    vtkNew<vtkCallbackCommand> listen;
    listen->SetClientData(&indices);
    listen->SetCallback([](vtkObject*, unsigned long, void* client, void* call) {
        static_cast<std::vector<int>*>(client)->push_back(*static_cast<int*>(call));
    });
    v->AddObserver(krv::View2D::FreePlaneInteractionEvent, listen);

    double a[3], b[3];
    ASSERT_TRUE(v->freePlaneRepresentation(1)->segment(a, b));
    EXPECT_TRUE(v->freePlaneRepresentation(1)->isLineVisible());
    int x = 0, y = 0;
    host.displayOf(12, 9.5, 10, x, y);
    host.mouse(vtkCommand::MouseMoveEvent, x, y);
    EXPECT_EQ(v->freePlaneWidget(1)->getWidgetState(), krv::View2DFreePlaneWidget::OverLine);
    const int before = v->currentSlice();
    host.mouse(vtkCommand::LeftButtonPressEvent, x, y);
    host.mouse(vtkCommand::MouseMoveEvent, x + 30, y);
    host.mouse(vtkCommand::LeftButtonReleaseEvent, x + 30, y);
    // The press was the widget's: no slicing happened.
    EXPECT_EQ(v->currentSlice(), before);
    EXPECT_EQ(indices, (std::vector<int>{1, 1, 1}));
    double o[3], q1[3], q2[3];
    v->freePlaneRepresentation(1)->planePoints(o, q1, q2);
    EXPECT_GT(o[0], 12.5);
    EXPECT_DOUBLE_EQ(o[0], q1[0]);

    // The plane's own perspective shows its image, not its line.
    v->setViewPerspective(4);
    EXPECT_FALSE(v->freePlaneRepresentation(1)->isLineVisible());
    EXPECT_TRUE(v->freePlaneActor(1)->GetVisibility());
    EXPECT_FALSE(v->freePlaneActor(0)->GetVisibility());
    EXPECT_FALSE(v->imageActor()->GetVisibility());
}

TEST(View2DCamera3d, EndoscopyModeShowsTheMarkerAndAClickMovesTheCamera)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    ShownRamp shown(20);
    View2DHost& host = shown.host;
    krv::View2D* v = host.view;
    EXPECT_FALSE(v->isCameraWidgetShown());
    v->setNavigationMode(1);
    EXPECT_TRUE(v->isCameraWidgetShown());
    EXPECT_TRUE(v->cameraWidget()->GetEnabled());
    const double pos[3] = {5, 5, 10}, dir[3] = {1, 0, 0};
    v->setCamera3d(pos, dir, 30);
    std::vector<double> payload;
    vtkNew<vtkCallbackCommand> listen;
    listen->SetClientData(&payload);
    listen->SetCallback([](vtkObject*, unsigned long, void* client, void* call) {
        auto* p = static_cast<const double*>(call);
        static_cast<std::vector<double>*>(client)->assign(p, p + 7);
    });
    v->AddObserver(krv::View2DCameraWidget::CameraChangedEvent, listen);
    int x = 0, y = 0;
    host.displayOf(14, 5.5, 10, x, y);
    host.mouse(vtkCommand::MouseMoveEvent, x, y);
    host.mouse(vtkCommand::LeftButtonPressEvent, x, y);
    host.mouse(vtkCommand::LeftButtonReleaseEvent, x, y);
    ASSERT_EQ(payload.size(), 7u);
    EXPECT_NEAR(payload[0], 14, 0.51);
    EXPECT_NEAR(payload[1], 5.5, 0.51);
    EXPECT_EQ(payload[3], 1);
    EXPECT_EQ(payload[6], 30);
    v->setNavigationMode(0);
    EXPECT_FALSE(v->cameraWidget()->GetEnabled());
}
