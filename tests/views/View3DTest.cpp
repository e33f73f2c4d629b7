/*
 * Drives the 3D view, its widgets and its interactor styles with small synthetic volumes and
 * checks the outcome as numbers, event states or pixels. A typical test builds a View3DHost, hands
 * the view a dataset whose voxels are known, resets the camera and then reads state back or
 * captures a frame. Mouse and key input goes through press and key, which fill in the interactor's
 * event data and invoke the VTK event, so the installed style and widgets answer it themselves.
 * Tests that grab something on screen set the camera and render first, then find the pixel with
 * displayOf.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QVTKInteractor.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRendererCollection.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "View3DHost.h"
#include "ViewsTestApp.h"
#include "support/HeldDataset.h"
#include "support/RenderedFrame.h"
#include "views/ClippingBoxRepresentation.h"
#include "views/ClippingBoxWidget.h"
#include "views/Crosshair.h"
#include "views/ImagePlaneWidget.h"
#include "views/InteractorStyleCommon.h"
#include "views/OrientationWidget.h"
#include "views/View3DInteractorStyle.h"
#include "views/View3D.h"
#include "views/ViewportRuler.h"
#include "views/VolumeRendering.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

using vorl::test::HeldDataset;

// Joins the directory in QV_SCREENSHOT_DIR and the name, so "shots" and "a.png" give
// "shots/a.png". getenv returns null when the variable is unset, and a std::string must not be
// built from null, hence the test; the result is then an empty string.
std::string screenshotPath(const char* name)
{
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    return dir ? std::string(dir) + "/" + name : std::string();
}

using viewstest::View3DHost;

// x * y * z voxels: value `low` where x < x / 2, `high` elsewhere.
HeldDataset halves(std::size_t x, std::size_t y, std::size_t z, std::int16_t low, std::int16_t high,
                   double spacing = 1.0)
{
    auto* d = vorl::test::volume<std::int16_t>(x, y, z);
    std::int16_t* v = d->blocks[0].voxels.data();
    for (std::size_t k = 0; k < z; ++k) {
        for (std::size_t j = 0; j < y; ++j) {
            for (std::size_t i = 0; i < x; ++i) {
                // x runs fastest, then y, then z: in an 8x8x8 volume voxel (1, 2, 3) sits at (3 *
                // 8 + 2) * 8 + 1 = 209. The halves split at the integer x / 2, so 8 columns give
                // 0..3 low and 4..7 high, and an odd count gives the extra column to the high
                // side.
                v[(k * y + j) * x + i] = i < x / 2 ? low : high;
            }
        }
    }
    // At the default spacing of 1 a step of one voxel is a step of one world unit, which the tests
    // rely on when they place boxes or pick points by voxel number.
    d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(spacing, spacing, spacing, 0));
    return HeldDataset(d);
}

TEST(ImagePlaneWidget, ResliceSampleCounts)
{
    // One call of sampleCount: the plane's length, the spacing along it, the spacing to use when
    // that one is unusable, and the count that must come back.
    struct Case {
        double size, spacing, fallback;
        int expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {100, 0.5, 1, 300},                                   // 1.5 samples per voxel
        {100, 0, 0.5, 300},                                   // zero spacing: the finest spacing
        {100, std::nan(""), 2, 75},                           // NaN spacing likewise
        {0.1, 1, 1, 1},                                       // a plane smaller than a sample
        {0, 1, 1, 1},                                         // an empty plane
        {1e9, 1e-6, 1, krv::ImagePlaneWidget::MaxSamples},    // beyond any texture
        {100, 0, 0, 1},                                       // no usable spacing at all
        {inf, 1, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(krv::ImagePlaneWidget::sampleCount(c.size, c.spacing, c.fallback), c.expected)
            << c.size << " " << c.spacing;
    }
}

TEST(View3D, CameraTargetPaddingAndResets)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    // Odd counts put the middle on a voxel: x runs 0..100 with its centre at 50, y runs 0..200
    // with its centre at 100.
    HeldDataset box(vorl::test::volume<std::uint8_t>(101, 201, 51));
    host.view->setInput(box.get());
    EXPECT_DOUBLE_EQ(host.view->cameraTargetCentre()[0], 50);
    EXPECT_DOUBLE_EQ(host.view->cameraTargetCentre()[1], 100);
    EXPECT_DOUBLE_EQ(host.view->cameraTargetCentre()[2], 25.75);
    EXPECT_NEAR(host.view->cameraTargetRadius(), 117.6, 1e-9);

    vtkCamera* cam = host.view->renderer()->GetActiveCamera();
    // With both flags set the camera looks along +y with z up. Other tests lean on this pose:
    // world x then runs to the right of the screen and z upwards.
    host.view->reset(true, true);
    double dop[3];
    cam->GetDirectionOfProjection(dop);
    EXPECT_NEAR(dop[1], 1, 1e-6);
    EXPECT_NEAR(cam->GetViewUp()[2], 1, 1e-6);
    // Without the second flag the view is oblique. The two components checked fit the direction
    // (0.5, 1, -0.3) divided by its length of about 1.1576, which gives 0.4319 and -0.2591.
    host.view->reset(true, false);
    cam->GetDirectionOfProjection(dop);
    EXPECT_NEAR(dop[0], 0.4319, 1e-3);
    EXPECT_NEAR(dop[2], -0.2591, 1e-3);

    // Voxel counts of the dataset and the dimensions expected of the image that the view makes
    // from it.
    struct Pad {
        std::size_t x, y, z;
        int ex, ey, ez;
    };
    // An axis with a single voxel is widened to two, so 512x512x1 becomes 512x512x2 and 7x1x3
    // becomes 7x2x3. The 2x2x2 volume is a case of its own: it gains a third column in x although
    // no axis is single.
    const Pad pads[] = {{512, 512, 1, 512, 512, 2}, {2, 2, 2, 3, 2, 2}, {1, 1, 1, 2, 2, 2}, {7, 1, 3, 7, 2, 3}};
    for (const Pad& p : pads) {
        auto* raw = vorl::test::volume<std::int16_t>(p.x, p.y, p.z);
        raw->blocks[0].voxels[0] = 5;
        HeldDataset d(raw);
        host.view->setInput(d.get());
        int dims[3];
        host.view->viewImage()->GetDimensions(dims);
        EXPECT_EQ(dims[0], p.ex);
        EXPECT_EQ(dims[1], p.ey);
        EXPECT_EQ(dims[2], p.ez);
        // The 5 written to the first voxel must still be at the origin, which shows that padding
        // is added at the far end of an axis and does not shift the data. The far corner must read
        // 0 in all four cases.
        EXPECT_EQ(host.view->viewImage()->GetScalarComponentAsDouble(0, 0, 0, 0), 5);
        EXPECT_EQ(host.view->viewImage()->GetScalarComponentAsDouble(p.ex - 1, p.ey - 1, p.ez - 1, 0),
                  p.x == std::size_t(p.ex) && p.y == std::size_t(p.ey) && p.z == std::size_t(p.ez) && p.x == 1 ? 5 : 0);
    }
    host.view->setInput(nullptr);
    EXPECT_EQ(host.view->viewImage(), nullptr);

    // Focusing a box puts the eye where the box fills the view angle; a point
    // (widened by 1e-6) keeps the camera's distance.
    host.view->setInput(box.get());
    // The camera is put back into a known pose, since the point case below compares against the
    // distance it has now.
    host.view->reset(true, true);
    const double distance = cam->GetDistance();
    // The box has its centre at (20, 5, 5) and a longest side of 20, so the radius to fit is 10.
    // The eye belongs at 10 / sin(half the view angle) from the centre; a view angle of 30 degrees
    // would give about 38.6.
    const double boxBounds[6] = {10, 30, 0, 10, 0, 10}, point[6] = {5 - 1e-6, 5 + 1e-6, 5 - 1e-6, 5 + 1e-6, 5, 5};
    krv::CameraPlacement placement;
    // The placement is read only after a true result, so a failed computation ends the test here
    // instead of comparing unset numbers.
    ASSERT_TRUE(host.view->computeCameraForBounds(boxBounds, placement));
    EXPECT_NEAR(std::hypot(placement.position[0] - 20, placement.position[1] - 5, placement.position[2] - 5),
                10 / std::sin(vtkMath::RadiansFromDegrees(cam->GetViewAngle() / 2)), 1e-9);
    ASSERT_TRUE(host.view->computeCameraForBounds(point, placement));
    EXPECT_NEAR(std::hypot(placement.position[0] - 5, placement.position[1] - 5, placement.position[2] - 5), distance,
                1e-9);
    // Computing a placement must leave the camera itself where it was; the result exists in the
    // placement alone.
    EXPECT_DOUBLE_EQ(cam->GetDistance(), distance);
}

TEST(View3D, WindowLevelClampedToTheDisplayRange)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    HeldDataset d = halves(8, 8, 8, 0, 255);
    host.view->setInput(d.get());
    // Both values lie beyond the data range 0..255. The window is cut to the width of the range,
    // 255, and the level to its upper end, 255.
    host.view->setPlaneWindowLevel(400, 300);
    double w = 0, l = 0;
    host.view->planeWindowLevelValues(0, w, l);
    EXPECT_DOUBLE_EQ(w, 255);
    EXPECT_DOUBLE_EQ(l, 255);
    // The lookup table spans level minus and plus half the window: 255 - 127.5 = 127.5 and 255 +
    // 127.5 = 382.5. The table may therefore reach beyond the data although the level may not.
    EXPECT_DOUBLE_EQ(host.view->planeLookupTable()->GetTableRange()[0], 127.5);
    EXPECT_DOUBLE_EQ(host.view->planeLookupTable()->GetTableRange()[1], 382.5);

    // The window and level asked for, then the pair that must be read back.
    struct Case {
        double w, l, ew, el;
    };
    // A window of 0 becomes 1 and the level moves just outside the data: 10 goes to -1 and 200
    // goes to 256. The range is then -1.5..-0.5 or 255.5..256.5, with no voxel inside it. A pair
    // that fits stays as it is, and (1000, -50) is cut to (255, 0).
    const Case cases[] = {{0, 10, 1, -1}, {0, 200, 1, 256}, {100, 50, 100, 50}, {1000, -50, 255, 0}};
    for (const Case& c : cases) {
        host.view->setWindowLevel(c.w, c.l);
        host.view->getWindowLevel(w, l);
        EXPECT_DOUBLE_EQ(w, c.ew) << c.w << " " << c.l;
        EXPECT_DOUBLE_EQ(l, c.el) << c.w << " " << c.l;
    }
    // Values that are not finite leave window and level as they were.
    host.view->setWindowLevel(std::nan(""), 3);
    host.view->setPlaneWindowLevel(1, std::numeric_limits<double>::infinity());
    host.view->getWindowLevel(w, l);
    EXPECT_TRUE(std::isfinite(w) && std::isfinite(l));
    // Plane 2 is asked here and plane 0 above, as setPlaneWindowLevel takes no plane index.
    host.view->planeWindowLevelValues(2, w, l);
    EXPECT_TRUE(std::isfinite(w) && std::isfinite(l));
}

// The range the planes take from the image is the range of its voxels,
// also when the view does not let VTK scan for it (negative values, a flat
// volume padded with zeros, a range the dataset already knows).
TEST(View3D, ImageScalarRangeIsTheRangeOfItsVoxels)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    // Volume size, the value of the first voxel, the increase from voxel to voxel, and whether the
    // dataset is asked for its minimum before the view sees it.
    struct Case {
        std::size_t x, y, z;
        std::int16_t first, step;
        bool rangeKnown;
    };
    // The third volume is a single slice with values 20..143. Padding adds a slice of zeros, so
    // the minimum of the view's image is 0 and not 20. The fourth is padded too, but its values
    // -4..3 already enclose the zeros.
    const Case cases[] = {{6, 5, 4, -1000, 37, false}, {6, 5, 4, 5, 11, true}, {7, 6, 1, 20, 3, false},
                          {2, 2, 2, -4, 1, false}};
    for (const Case& c : cases) {
        auto* raw = vorl::test::volume<std::int16_t>(c.x, c.y, c.z);
        auto& v = raw->blocks[0].voxels;
        // The ramp starts again after 97 voxels. The first case has 120 voxels, so it runs from
        // -1000 up to -1000 + 37 * 96 = 2552 and then repeats its start; all values stay within 16
        // bits.
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = std::int16_t(c.first + c.step * std::int16_t(i % 97));
        HeldDataset d(raw);
        if (c.rangeKnown)
            (void)d->getMinValue();
        host.view->setInput(d.get());
        vtkDataArray* scalars = host.view->viewImage()->GetPointData()->GetScalars();
        // The reference range comes from a plain scan over every value of the padded image,
        // independent of whatever range the view has stored. Starting both ends at the first value
        // keeps the scan right for all-negative data.
        double lo = scalars->GetTuple1(0), hi = lo;
        for (vtkIdType i = 1; i < scalars->GetNumberOfTuples(); ++i) {
            lo = std::min(lo, scalars->GetTuple1(i));
            hi = std::max(hi, scalars->GetTuple1(i));
        }
        double range[2];
        host.view->viewImage()->GetScalarRange(range);
        EXPECT_EQ(range[0], lo) << c.x << "x" << c.y << "x" << c.z;
        EXPECT_EQ(range[1], hi) << c.x << "x" << c.y << "x" << c.z;
        host.view->setInput(nullptr);
    }
}

TEST(View3D, BadSpacingAndValuesKeepEverythingFinite)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    // A zero, a negative and a NaN spacing along x, then a valid volume whose slices lie twenty
    // times as far apart as its columns.
    const double spacings[][3] = {{0, 1, 1}, {-2, 1, 1}, {std::nan(""), 1, 1}, {1, 1, 20}};
    for (const auto& s : spacings) {
        auto* raw = vorl::test::volume<float>(6, 5, 4);
        // NaN, infinity and an ordinary 7 sit side by side in the first row. A range taken without
        // regard to the first two would carry them into window and level.
        raw->blocks[0].voxels[3] = std::numeric_limits<float>::quiet_NaN();
        raw->blocks[0].voxels[4] = std::numeric_limits<float>::infinity();
        raw->blocks[0].voxels[5] = 7;
        raw->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(s[0], s[1], s[2], 0));
        HeldDataset d(raw);
        host.view->setInput(d.get());
        // Window and level are derived anew from the voxel values, which is where the values that
        // are not finite could enter.
        host.view->resetWindowLevel();
        double w = 0, l = 0;
        host.view->getWindowLevel(w, l);
        EXPECT_TRUE(std::isfinite(w) && std::isfinite(l)) << s[0];
        for (int i = 0; i < 5; ++i) {
            host.view->planeWindowLevelValues(i, w, l);
            EXPECT_TRUE(std::isfinite(w) && std::isfinite(l)) << s[0];
            double o[3];
            host.view->planeWidget(i)->GetOrigin(o);
            // One test covers three coordinates: a NaN or an infinity in any of them leaves the
            // sum not finite, since opposite infinities add up to NaN.
            EXPECT_TRUE(std::isfinite(o[0] + o[1] + o[2])) << s[0];
        }
        EXPECT_GT(host.view->cameraTargetRadius(), 0) << s[0];
        // The frame is not examined. Rendering has to get through with this geometry.
        vorl::test::renderAndCapture(host.window);
    }
}

TEST(View3D, BackgroundsGiveContrastingForegrounds)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    // A background, its name, whether it counts as bright, and whether the renderer draws a
    // gradient.
    struct Case {
        krv::Background3D kind;
        const char* name;
        bool bright;
        bool gradient;
    };
    const Case cases[] = {
        {krv::Background3D::White, "White", true, false},
        {krv::Background3D::Grey, "Grey", false, false},
        {krv::Background3D::BrightGradient, "BrightGradient", true, true},
        {krv::Background3D::DarkGradient, "DarkGradient", false, true},
        {krv::Background3D::Beige, "Beige", true, false},
    };
    for (const Case& c : cases) {
        host.view->setBackground3D(c.kind);
        EXPECT_STREQ(krv::View3D::background3DToString(c.kind), c.name);
        EXPECT_EQ(host.view->isBrightBackground(), c.bright) << c.name;
        EXPECT_EQ(host.view->renderer()->GetGradientBackground(), c.gradient) << c.name;
        // The outline takes the opposite of the background: black (0) on bright ones, white (1) on
        // the others. Grey counts as dark, so its outline is white.
        const double g = c.bright ? 0 : 1;
        EXPECT_EQ(host.view->outlineActor()->GetProperty()->GetColor()[0], g) << c.name;
    }
    // 9 is no enumerator used here; the name falls back to that of the dark gradient instead of
    // reading past a table or returning null.
    EXPECT_STREQ(krv::View3D::background3DToString(static_cast<krv::Background3D>(9)), "DarkGradient");

    // The ruler shows only in parallel projection with annotations on.
    const int modes[][2] = {{1, 1}, {0, 0}, {0, 1}};
    // Each pair is projection and annotations, with 0 as the parallel projection. Of the three,
    // {0, 1} alone expects a ruler. The display is refreshed before the visibility is read, so
    // that both switches have taken effect.
    for (const auto& m : modes) {
        host.view->setProjection(m[0]);
        host.view->setDisplayAnnotations(m[1] != 0);
        host.view->refreshDisplay();
        EXPECT_EQ(host.view->getRuler()->GetVisibility(), m[0] == 0 && m[1] == 1);
    }
}

// Sets up the paraxial view of plane 1 (normal y) with the volume hidden.
void showPlaneOnly(View3DHost& host, vorl::ImageDataset* d)
{
    host.view->setInput(d);
    // Black makes an undrawn pixel read 0, and with the outline and the coordinate axes off
    // nothing else adds light near the sampled points.
    host.view->setBackground3D(krv::Background3D::Black);
    host.view->setDisplayBoundingBox(false);
    host.view->set3DWorldCoordinatesSystem(false);
    // The camera is reset after the input is set, so that it is aimed at this dataset and not at
    // the previous one.
    host.view->reset(true, true);
    host.view->setAlignedPlaneVisible(1, true);
}

TEST(View3D, PlanePixelsCarryTheWindowedGreyOfTheirVoxels)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    HeldDataset d = halves(40, 40, 40, 100, 200);
    showPlaneOnly(host, d.get());
    // Window 200 at level 100 spans 0..200, so the low half (100) falls in the middle of the table
    // and the high half (200) at its upper end.
    host.view->setPlaneWindowLevel(200, 100);
    const auto f = vorl::test::renderAndCapture(host.window, screenshotPath("view3d-plane.png"));
    // Camera looks along +y: world x grows to the right of the screen.
    unsigned char expected[2][3];
    double rgb[3];
    for (int i = 0; i < 2; ++i) {
        // The expected colours come from the view's own lookup table, not from a formula here, so
        // the test checks the way from voxel to pixel and does not fix the shape of the table.
        // Pixels may differ by 1 for rounding.
        host.view->planeLookupTable()->GetColor(i == 0 ? 100 : 200, rgb);
        for (int k = 0; k < 3; ++k) {
            expected[i][k] = static_cast<unsigned char>(std::lround(rgb[k] * 255));
        }
    }
    const int y = f.height / 2;
    // The border between the halves runs near the middle of the screen. Sampling 30 pixels to
    // either side, columns 90 and 150 of 240, keeps clear of the values interpolated across it.
    EXPECT_NEAR(f.r(f.width / 2 - 30, y), expected[0][0], 1);
    EXPECT_NEAR(f.g(f.width / 2 - 30, y), expected[0][1], 1);
    EXPECT_NEAR(f.r(f.width / 2 + 30, y), expected[1][0], 1);
    // If both halves had the same grey, the checks above would pass even with the wrong half under
    // each sample, so the two must differ.
    EXPECT_NE(expected[0][0], expected[1][0]);
}

TEST(View3D, ClippingBoxOverHalfLeavesBackgroundWhereTheCutHalfWas)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    // One value throughout makes both sides equally bright, so that any difference after the cut
    // comes from the box.
    HeldDataset d = halves(40, 40, 40, 250, 250);
    host.view->setInput(d.get());
    host.view->setBackground3D(krv::Background3D::Black);
    host.view->setDisplayBoundingBox(false);
    host.view->reset(true, true);
    krv::VolumeRendererState on;
    on.volumeOn = true;
    on.windowLevelFunctionOn = true;
    host.view->refreshVolumeRenderer(on);
    // Window 100 at level 100 spans 50..150. The voxels at 250 lie above it, at the full end of
    // the ramp.
    host.view->setWindowLevel(100, 100);
    // The uncut frame is the control: both sample points must be lit here, or a dark right side
    // later would prove nothing.
    const auto whole = vorl::test::renderAndCapture(host.window);
    const int y = whole.height / 2;
    const int left = whole.width / 2 - 30, right = whole.width / 2 + 30;
    EXPECT_GT(whole.r(left, y), 100);
    EXPECT_GT(whole.r(right, y), 100);

    // The box keeps x <= 20 only.
    auto* rep = host.view->clippingBox()->clippingRepresentation();
    // The volume's 40 voxels reach from -0.5 to 39.5, half a voxel beyond the outer centres. Five
    // faces stay there and the upper x face moves to 20.
    const double half[6] = {-0.5, 20, -0.5, 39.5, -0.5, 39.5};
    // PlaceWidget takes a pointer to non-const doubles, hence the cast on the constant bounds.
    rep->PlaceWidget(const_cast<double*>(half));
    // The representation was placed directly and no widget gesture took place, so the test asks
    // the view itself to pass the new planes on.
    host.view->applyClipping();
    const auto cut = vorl::test::renderAndCapture(host.window, screenshotPath("view3d-clipped.png"));
    EXPECT_GT(cut.r(left, y), 100);
    // Exactly 0 is expected, as the background is black and nothing is left in front of it on the
    // right.
    EXPECT_EQ(cut.r(right, y), 0);
    EXPECT_EQ(cut.g(right, y), 0);
}

TEST(ClippingBox, ScaleStepsCancelAndGestureMovesKeepTheShape)
{
    vtkNew<ClippingBoxRepresentation> rep;
    // A place factor of 1 makes the box take the given bounds as they are; any other factor would
    // scale them about the centre and spoil the lengths compared below.
    rep->SetPlaceFactor(1.0);
    const double b[6] = {0, 100, 0, 100, 0, 50};
    rep->PlaceWidget(const_cast<double*>(b));
    double before[8][3], after[8][3];
    rep->corners(before);
    // Steps up and down are reciprocal: the side of 100 grows to 100 / 0.97, about 103.09, and the
    // factor 0.97 afterwards brings it back to 100. Corners 0 and 1 differ along x.
    rep->ScaleAboutCentre(1 / 0.97);
    rep->corners(after);
    EXPECT_NEAR(after[1][0] - after[0][0], 100 / 0.97, 1e-4);  // corners are floats
    rep->ScaleAboutCentre(0.97);
    rep->corners(after);
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(after[i][k], before[i][k], 1e-4);
        }
    }
    const double p1[3] = {0, 0, 0}, p2[3] = {5, -3, 2};
    // The box moves by p2 - p1 = (5, -3, 2). Corner 0 goes from x = 0 to 5, and corner 6, on the
    // upper z side, from 50 to 52. The other corners follow the same shift.
    rep->Translate(p1, p2);
    rep->corners(after);
    EXPECT_NEAR(after[0][0], 5, 1e-4);
    EXPECT_NEAR(after[6][2], 52, 1e-4);
    // A flat box stays finite under every gesture.
    const double flat[6] = {0, 10, 0, 10, 5, 5};
    // The box has no thickness in z. A factor of zero and a NaN factor are then applied to it, and
    // neither may turn a corner into NaN or infinity.
    rep->PlaceWidget(const_cast<double*>(flat));
    rep->ScaleAboutCentre(0);
    rep->ScaleAboutCentre(std::nan(""));
    rep->corners(after);
    for (auto& c : after) {
        EXPECT_TRUE(std::isfinite(c[0] + c[1] + c[2]));
    }
}

TEST(OrientationWidget, ShapesTolerancesAndEnabling)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    OrientationWidget* w = host.view->orientationWidget();
    EXPECT_EQ(w->GetOrientationMarker(), w->headActor());
    // The compiled-in head has a point per face corner with texture
    // coordinates and normals.
    int code = -1;
    // buildShape reports through its last argument. The code starts at -1, so the 0 checked next
    // must have been written by the call.
    vtkSmartPointer<vtkActor> head = OrientationWidget::buildShape(":/headvis.obj", ":/headvis-material.bmp", code);
    EXPECT_EQ(code, 0);
    EXPECT_GT(head->GetMapper()->GetInput()->GetNumberOfPoints(), 2000);
    // A model that cannot be read still yields an actor that can be drawn, so a caller has no null
    // to handle; code 2 tells it that this is the cube with its 6 cells.
    vtkSmartPointer<vtkActor> broken = OrientationWidget::buildShape(":/no-such.obj", ":/cubevis-material.bmp", code);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(broken->GetMapper()->GetInput()->GetNumberOfCells(), 6);  // the plain cube

    // Profile 1 selects the cube and profile 2 the head, which is also the marker before any
    // profile is set.
    host.view->setProfile(1);
    EXPECT_EQ(w->GetOrientationMarker(), w->cubeActor());
    host.view->setProfile(2);
    EXPECT_EQ(w->GetOrientationMarker(), w->headActor());
    // The tolerance is held within 1..10: 0 is raised to 1 and 25 is cut to 10.
    w->SetTolerance(0);
    EXPECT_EQ(w->GetTolerance(), 1);
    w->SetTolerance(25);
    EXPECT_EQ(w->GetTolerance(), 10);

    // The host asked for two layers; going back to one shows that enabling the widget raises the
    // count by itself.
    host.window->SetNumberOfLayers(1);
    host.view->enableOrientationWidget(true);
    // The second call must change nothing. A marker renderer added twice would make the count
    // below 2.
    host.view->enableOrientationWidget(true);
    EXPECT_EQ(host.window->GetNumberOfLayers(), 2);
    int count = 0;
    host.window->GetRenderers()->InitTraversal();
    while (vtkRenderer* r = host.window->GetRenderers()->GetNextItem()) {
        // The comparison adds 1 when the renderer is the marker's and 0 otherwise.
        count += r == w->markerRenderer();
    }
    EXPECT_EQ(count, 1);
}

// A scene with nothing but the volume on black and the marker in the lower
// left quarter.
static void showMarkerOnBlack(View3DHost& host, HeldDataset& d)
{
    // All callers pass volumes filled with zeros, so the light in the lower left quarter can be
    // put down to the marker.
    host.view->setInput(d.get());
    host.view->setBackground3D(krv::Background3D::Black);
    host.view->setDisplayBoundingBox(false);
    host.view->set3DWorldCoordinatesSystem(false);
    host.view->reset(true, true);
    host.view->enableOrientationWidget(true);
    host.view->orientationWidget()->setViewport(0, 0, 0.5, 0.5);
}

TEST(OrientationWidget, SilhouetteTurnsWithTheCamera)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host(300, 300);
    HeldDataset d = halves(10, 10, 10, 0, 0);
    showMarkerOnBlack(host, d);
    // Turns the lower left quarter into one flag per pixel, row by row: 150 x 150 = 22500 flags
    // for a 300 pixel window. A pixel counts as lit when its three channels add up to more than 30
    // of 765, which ignores nearly black ones.
    auto mask = [&](const vorl::test::RenderedFrame& f) {
        std::vector<bool> m;
        for (int y = 0; y < f.height / 2; ++y) {
            for (int x = 0; x < f.width / 2; ++x) {
                m.push_back(f.r(x, y) + f.g(x, y) + f.b(x, y) > 30);
            }
        }
        return m;
    };
    const auto front = mask(vorl::test::renderAndCapture(host.window, screenshotPath("view3d-head.png")));
    // Only the main camera is turned. The marker has a renderer of its own, so a changed
    // silhouette shows that it follows the main one.
    host.view->renderer()->GetActiveCamera()->Azimuth(90);
    const auto side = mask(vorl::test::renderAndCapture(host.window, screenshotPath("view3d-head-side.png")));
    int lit = 0, differing = 0;
    for (std::size_t i = 0; i < front.size(); ++i) {
        lit += front[i];
        differing += front[i] != side[i];
    }
    // The floor on lit pixels rules out an empty marker. 100 changed pixels are more than stray
    // edge pixels would explain.
    EXPECT_GT(lit, 500);
    EXPECT_GT(differing, 100);
}

// The markers' models are read once per run and shared by every view: a
// view made after the first one is gone draws the same marker, in both
// profiles, and a model that cannot be read keeps its error code.
TEST(OrientationWidget, ViewMadeAfterTheFirstIsGoneDrawsTheSameMarker)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    // Builds a complete view, renders one frame and returns the channel sums of its lower left
    // quarter. The host is local, so the view and its window are gone before the next call starts.
    auto corner = [](int profile, const char* name) {
        View3DHost host(200, 200);
        HeldDataset d = halves(10, 10, 10, 0, 0);
        showMarkerOnBlack(host, d);
        host.view->setProfile(profile);
        const vorl::test::RenderedFrame f = vorl::test::renderAndCapture(host.window, screenshotPath(name));
        std::vector<int> grey;
        for (int y = 0; y < f.height / 2; ++y) {
            for (int x = 0; x < f.width / 2; ++x) {
                grey.push_back(f.r(x, y) + f.g(x, y) + f.b(x, y));
            }
        }
        return grey;
    };
    auto lit = [](const std::vector<int>& g) { return std::count_if(g.begin(), g.end(), [](int v) { return v > 30; }); };
    // In each round the second call runs after the first one's view was destroyed. The images are
    // compared pixel by pixel without tolerance, so shared model data that suffered from the first
    // view's end would show up. The 500 lit pixels keep two empty images from counting as equal.
    for (int profile : {2, 1}) {
        const std::vector<int> first = corner(profile, "view3d-marker-first.png");
        const std::vector<int> second = corner(profile, "view3d-marker-second.png");
        EXPECT_GT(lit(first), 500) << profile;
        EXPECT_EQ(second, first) << profile;
    }
    // The second round asks for the same unreadable model again. The code starts at -1 each time,
    // so the 2 has to be reported anew and cannot be left over from the first round.
    for (int round = 0; round < 2; ++round) {
        int code = -1;
        vtkSmartPointer<vtkActor> broken =
            OrientationWidget::buildShape(":/no-such.obj", ":/cubevis-material.bmp", code);
        EXPECT_EQ(code, 2) << round;
        EXPECT_EQ(broken->GetMapper()->GetInput()->GetNumberOfCells(), 6) << round;
    }
}

TEST(View3D, AlignedPlaneDragMovesTheCrosshairAndBack)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    HeldDataset d = halves(20, 20, 20, 1, 2);
    host.view->setInput(d.get());
    for (int i = 0; i < 3; ++i) {
        host.view->setAlignedPlaneVisible(i, true);
    }
    // Setting the slice and then raising InteractionEvent does what a drag would: the view is
    // expected to answer the event by taking the plane's slice over to the crosshair's matching
    // axis.
    host.view->planeWidget(2)->SetSliceIndex(4);
    host.view->planeWidget(2)->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    EXPECT_EQ(host.crosshair.position(2), 4);
    // The way back: the crosshair moves on axis 0, and the view is told of it by a direct call.
    // Its plane 0 must then show slice 13.
    host.crosshair.setPosition(0, 13);
    host.view->onCrosshairPositionChanged();
    EXPECT_EQ(host.view->planeWidget(0)->GetSliceIndex(), 13);
}

}  // namespace

namespace {

// Sends one mouse event at a pixel, counted from the lower left corner. SetEventInformation also
// keeps the former position as the last one, so a move sent after a press has a distance to work
// with. The modifiers belong to a single event and must be passed again with each step of a drag.
void press(View3DHost& host, unsigned long event, int x, int y, bool ctrl = false, bool shift = false)
{
    QVTKInteractor* i = host.view->getInteractor();
    i->SetEventInformation(x, y, ctrl ? 1 : 0, shift ? 1 : 0);
    i->InvokeEvent(event, nullptr);
}

// Sends one key event with the pointer at (120, 120), the middle of a default host window. Alt is
// not among the arguments of SetEventInformation, so it is set separately, and on each call, or it
// would stay on for the next key.
void key(View3DHost& host, unsigned long event, const char* symbol, bool ctrl = false, bool alt = false)
{
    QVTKInteractor* i = host.view->getInteractor();
    i->SetEventInformation(120, 120, ctrl ? 1 : 0, 0, 0, 0, symbol);
    i->SetAltKey(alt ? 1 : 0);
    i->InvokeEvent(event, nullptr);
}

TEST(View3DStyles, NavigationModesInstallTheirStyles)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    // A navigation mode and the class name of the style it must install. The unknown mode 7 ends
    // at the same style as mode 0, and it comes after mode 1 so that a real change back is needed.
    const struct {
        int mode;
        const char* name;
    } cases[] = {{0, "View3DInteractorStyle"}, {2, "View3DWindowingInteractorStyle"},
                 {1, "View3DEndoscopyInteractorStyle"}, {7, "View3DInteractorStyle"}};
    for (const auto& c : cases) {
        host.view->setNavigationMode(c.mode);
        EXPECT_STREQ(host.view->getInteractorStyle()->GetClassName(), c.name);
        // The style that the view reports must be the very object that receives the interactor's
        // events.
        EXPECT_EQ(host.view->getInteractor()->GetInteractorStyle(), host.view->getInteractorStyle());
    }
}

TEST(View3DStyles, DragTurnsNearTheCentreAndRollsAtTheTopEdge)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    HeldDataset d = halves(20, 20, 20, 1, 2);
    host.view->setInput(d.get());
    vtkCamera* cam = host.view->renderer()->GetActiveCamera();
    // The height of a horizontal drag, and whether it should turn the viewing direction or roll
    // the camera about it.
    struct Case {
        int y;
        bool turns, rolls;
    };
    // The window is 240 pixels high: row 120 is its middle and row 239 its topmost. Both drags go
    // 20 pixels to the right, so their height is the one difference.
    const Case cases[] = {{120, true, false}, {239, false, true}};
    for (const Case& c : cases) {
        // Each case starts from the same pose, so that the turn of the first does not count in the
        // second.
        host.view->reset(true, true);
        double dop0[3], up0[3], dop1[3], up1[3];
        cam->GetDirectionOfProjection(dop0);
        cam->GetViewUp(up0);
        press(host, vtkCommand::LeftButtonPressEvent, 120, c.y);
        press(host, vtkCommand::MouseMoveEvent, 140, c.y);
        press(host, vtkCommand::LeftButtonReleaseEvent, 140, c.y);
        cam->GetDirectionOfProjection(dop1);
        cam->GetViewUp(up1);
        // The angle between two unit vectors is the arc cosine of their dot product. Rounding can
        // push the product just above 1, where acos gives NaN, so it is capped first. Angles up to
        // 0.01 radians, about 0.57 degrees, count as no motion.
        const double turned = std::acos(std::min(1.0, vtkMath::Dot(dop0, dop1)));
        const double rolled = std::acos(std::min(1.0, vtkMath::Dot(up0, up1)));
        EXPECT_EQ(turned > 0.01, c.turns) << c.y << " " << turned;
        EXPECT_EQ(rolled > 0.01, c.rolls) << c.y << " " << rolled;
    }
}

TEST(View3DStyles, ShiftDragTurnsOnlyWithTheShiftSwitch)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    HeldDataset d = halves(20, 20, 20, 1, 2);
    host.view->setInput(d.get());
    // The shift switch belongs to this style class and not to what the view returns, hence the
    // cast. The assertion stops the test before a null pointer is used.
    auto* style = dynamic_cast<krv::View3DInteractorStyle*>(host.view->getInteractorStyle());
    ASSERT_NE(style, nullptr);
    EXPECT_FALSE(style->isShiftInteraction());
    vtkCamera* cam = host.view->renderer()->GetActiveCamera();
    // The same drag is made twice with Shift held. With the switch off the direction must not
    // change; with it on the drag must turn the camera, so the expected outcome equals the switch
    // itself.
    for (bool on : {false, true}) {
        style->enableShiftInteraction(on);
        host.view->reset(true, true);
        double dop0[3], dop1[3];
        cam->GetDirectionOfProjection(dop0);
        press(host, vtkCommand::LeftButtonPressEvent, 120, 120, false, true);
        press(host, vtkCommand::MouseMoveEvent, 140, 120, false, true);
        press(host, vtkCommand::LeftButtonReleaseEvent, 140, 120, false, true);
        cam->GetDirectionOfProjection(dop1);
        EXPECT_EQ(std::acos(std::min(1.0, vtkMath::Dot(dop0, dop1))) > 0.01, on) << on;
    }
}

TEST(View3DStyles, EndoscopyKeysFlyAndRoll)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    HeldDataset d = halves(20, 20, 20, 1, 2);
    host.view->setInput(d.get());
    host.view->setNavigationMode(1);
    host.view->setEndoscopyKeys("left", "right", "up", "down");  // any case names the arrow keys
    vtkCamera* cam = host.view->renderer()->GetActiveCamera();
    // The keys pressed in order, the modifiers held with them, and the signs expected of the last
    // press: motion along the viewing direction and turn of the view-up vector.
    struct Case {
        std::vector<const char*> held;
        bool ctrl, alt;
        int forward;  // +1 forward, -1 back, 0 none
        int roll;     // sign of the view-up turn about the direction of projection
    };
    // Two rows have both keys of a pair down. With Up held, pressing Down moves back, so Down
    // wins; with Left held, pressing Right still rolls the way of Left. Ctrl and Alt together with
    // Up move nothing.
    const Case cases[] = {
        {{"Up"}, false, false, 1, 0},
        {{"Up", "Down"}, false, false, -1, 0},
        {{"Left"}, false, false, 0, 1},
        {{"Left", "Right"}, false, false, 0, 1},
        {{"Right"}, false, false, 0, -1},
        {{"Up"}, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        host.view->reset(true, true);
        // The keys held before the last one; the step of the last press counts.
        for (std::size_t k = 0; k + 1 < c.held.size(); ++k) {
            key(host, vtkCommand::KeyPressEvent, c.held[k], c.ctrl, c.alt);
        }
        // The pose is taken after the earlier keys, so that just the step of the last press is
        // measured.
        double p0[3], up0[3], dop[3];
        cam->GetPosition(p0);
        cam->GetViewUp(up0);
        cam->GetDirectionOfProjection(dop);
        key(host, vtkCommand::KeyPressEvent, c.held.back(), c.ctrl, c.alt);
        double p1[3], up1[3];
        cam->GetPosition(p1);
        cam->GetViewUp(up1);
        // All keys of the case are released again; one still held would join the combination of
        // the next case.
        for (const char* k : c.held) {
            key(host, vtkCommand::KeyReleaseEvent, k);
        }
        const double moved[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        // Projects the displacement on the viewing direction. The sign tells forward from back,
        // and anything within 1e-6 counts as standing still.
        const double along = vtkMath::Dot(moved, dop);
        EXPECT_EQ(along > 1e-6 ? 1 : along < -1e-6 ? -1 : 0, c.forward) << c.held[0] << " " << c.held.size();
        double cross[3];
        // The cross product of the old and the new view-up points along the axis of the turn. Its
        // component along the viewing direction is positive for a right-handed roll about it and
        // negative for the opposite one.
        vtkMath::Cross(up0, up1, cross);
        const double turn = vtkMath::Dot(cross, dop);
        EXPECT_EQ(turn > 1e-6 ? 1 : turn < -1e-6 ? -1 : 0, c.roll) << c.held[0] << " " << c.held.size();
    }
}

TEST(View3DStyles, EndoscopyViewAngleStaysWithinItsRange)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    host.view->setNavigationMode(1);
    vtkCamera* cam = host.view->renderer()->GetActiveCamera();
    // Wheel steps forward widen the view angle. A hundred of them are far more than needed to
    // reach the upper limit, so the value checked is the limit and not a point on the way.
    for (int i = 0; i < 100; ++i) {
        press(host, vtkCommand::MouseWheelForwardEvent, 120, 120);
    }
    // VTK's camera itself stops at 179 degrees.
    EXPECT_LE(cam->GetViewAngle(), 359);
    EXPECT_GT(cam->GetViewAngle(), 170);
    for (int i = 0; i < 100; ++i) {
        press(host, vtkCommand::MouseWheelBackwardEvent, 120, 120);
    }
    // The same number of steps back ends exactly at the lower limit of 1 degree, so the angle
    // cannot reach zero or turn negative.
    EXPECT_DOUBLE_EQ(cam->GetViewAngle(), 1);
}

}  // namespace

namespace {

// Finds the pixel on which a world point appears, rounded to the nearest one. The result holds for
// the camera and window size of the moment, so it must be computed again after each reset.
void displayOf(View3DHost& host, double x, double y, double z, int& px, int& py)
{
    vtkRenderer* r = host.view->renderer();
    r->SetWorldPoint(x, y, z, 1);
    r->WorldToDisplay();
    double d[3];
    r->GetDisplayPoint(d);
    px = int(std::lround(d[0]));
    py = int(std::lround(d[1]));
}

// A 400 pixel host with a 100x100x50 volume and its clipping box switched on. The base is built
// first, then the data, and the constructor body then joins the two; rep points into the view's
// widget and is not owned here.
struct BoxHost : View3DHost {
    HeldDataset data = halves(100, 100, 50, 1, 2);
    ClippingBoxRepresentation* rep = nullptr;

    BoxHost() : View3DHost(400, 400)
    {
        view->setInput(data.get());
        view->reset(true, true);  // looking along +y at the box's -y face
        view->setClippingPlanes(true);
        rep = view->clippingBox()->clippingRepresentation();
        // A frame is drawn before the first press, so that the box has been built for this camera
        // and window size.
        vorl::test::renderAndCapture(window);
    }
    // Presses on the -y face at (x, z), moves by (dx, dy) pixels, releases;
    // returns the representation's state during the drag.
    int drag(double x, double z, int dx, int dy, unsigned long pressEvent = vtkCommand::LeftButtonPressEvent,
             bool ctrl = false)
    {
        int px = 0, py = 0;
        // The box's near face lies at y = -0.5. The point is taken a trace in front of it, on the
        // camera's side.
        displayOf(*this, x, -0.501, z, px, py);
        press(*this, pressEvent, px, py, ctrl);
        press(*this, vtkCommand::MouseMoveEvent, px + dx, py + dy, ctrl);
        // The state is read before the release, as it describes the drag in progress.
        const int state = rep->GetInteractionState();
        // The release must belong to the button that was pressed, or the widget would stay in its
        // drag.
        const unsigned long release = pressEvent == vtkCommand::RightButtonPressEvent
                                          ? vtkCommand::RightButtonReleaseEvent
                                          : vtkCommand::LeftButtonReleaseEvent;
        press(*this, release, px + dx, py + dy, ctrl);
        return state;
    }
};

TEST(ClippingBox, GrabsByWhereTheFaceIsHeld)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    BoxHost host;
    // A point on the near face and the state that a press there must bring about.
    struct Case {
        const char* name;
        double x, z;
        int state;
    };
    // Face 100 wide and 50 high: edge zones 12.5 and 6.25 deep.
    const Case cases[] = {
        {"centre moves the face", 50, 25, ClippingBoxRepresentation::MoveF2},
        {"near one edge turns about it", 5, 25, ClippingBoxRepresentation::RotatingAboutEdge},
        {"near two edges turns freely", 5, 3, ClippingBoxRepresentation::Rotating},
        {"between the zones moves the face", 20, 12, ClippingBoxRepresentation::MoveF2},
    };
    for (const Case& c : cases) {
        // Each case begins with a freshly placed box, drawn once, so that the face is where the
        // pixel is computed. The drag has no length; the place of the press alone selects the
        // state.
        host.view->placeClippingBox();
        vorl::test::renderAndCapture(host.window);
        EXPECT_EQ(host.drag(c.x, c.z, 0, 0), c.state) << c.name;
    }

    // A drag parallel to the grabbed face leaves the box as it was.
    host.view->placeClippingBox();
    // The zones measure an eighth of each side. (5, 25) lies within 12.5 of one x edge and far
    // from both z edges, (5, 3) is also within 6.25 of a z edge, and (20, 12) is outside both
    // zones.
    double before[8][3], after[8][3];
    host.rep->corners(before);
    // The press takes hold of the face by its centre, which moves it along its normal. Here the
    // normal runs along the line of sight, so motion across the screen has next to no part in that
    // direction.
    host.drag(50, 25, 20, 10);
    host.rep->corners(after);
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(after[i][k], before[i][k], 1e-3);
        }
    }
    // Ctrl+right and a step down grows the box by 1/0.97.
    EXPECT_EQ(host.drag(50, 25, 0, -1, vtkCommand::RightButtonPressEvent, true), ClippingBoxRepresentation::Scaling);
    host.rep->corners(after);
    // Corners 0 and 1 mark the length along x. It is compared with the length before the step: 1 /
    // 0.97 is about 1.031.
    EXPECT_NEAR((after[1][0] - after[0][0]) / (before[1][0] - before[0][0]), 1 / 0.97, 1e-4);
    // Ctrl+left translates; Shift+left only once shift translation is on.
    host.view->placeClippingBox();
    host.rep->corners(before);
    EXPECT_EQ(host.drag(50, 25, 30, 0, vtkCommand::LeftButtonPressEvent, true), ClippingBoxRepresentation::Translating);
    host.rep->corners(after);
    // 30 pixels to the right is a move along +x in this pose. The exact distance depends on the
    // perspective, so a lower bound is enough, while y must stay the same.
    EXPECT_GT(after[0][0] - before[0][0], 1);
    EXPECT_NEAR(after[0][1] - before[0][1], 0, 1e-3);
}

TEST(ImagePlaneWidget, PressesChooseStatesAndDragsMoveTheCrosshair)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host(400, 400);
    HeldDataset d = halves(100, 100, 100, 1, 2);
    host.view->setInput(d.get());
    host.view->reset(true, true);
    host.view->setAlignedPlaneVisible(1, true);  // normal y, facing the camera
    host.view->setFreePlaneVisible(0, true);     // free plane 1: normal z
    host.view->setFreePlaneVisible(0, false);
    vorl::test::renderAndCapture(host.window);
    krv::ImagePlaneWidget* plane = host.view->planeWidget(1);

    int px = 0, py = 0;
    // The 100 voxels reach from -0.5 to 99.5, so y = 49.5 is the middle of the volume, where the
    // plane is expected to lie.
    displayOf(host, 50, 49.5, 50, px, py);
    press(host, vtkCommand::LeftButtonPressEvent, px, py);
    EXPECT_EQ(plane->getState(), krv::ImagePlaneWidget::StatePushing);
    press(host, vtkCommand::LeftButtonReleaseEvent, px, py);
    // The middle button does nothing on the plane.
    press(host, vtkCommand::MiddleButtonPressEvent, px, py);
    EXPECT_EQ(plane->getState(), krv::ImagePlaneWidget::StateStart);
    press(host, vtkCommand::MiddleButtonReleaseEvent, px, py);

    // From the oblique reset direction the normal shows on screen.
    host.view->reset(true, false);
    vorl::test::renderAndCapture(host.window);
    const int sliceBefore = plane->GetSliceIndex();
    displayOf(host, 50, 49.5, 50, px, py);
    int qx = 0, qy = 0;
    displayOf(host, 50, 79.5, 50, qx, qy);  // where the plane's normal points on screen
    press(host, vtkCommand::LeftButtonPressEvent, px, py);
    EXPECT_EQ(plane->getState(), krv::ImagePlaneWidget::StatePushing);
    // The second point lies 30 units along the normal, and the pointer goes half of the way there
    // on screen. That is worth roughly 15 slices; the check below asks for more than 3, which
    // leaves room for perspective.
    press(host, vtkCommand::MouseMoveEvent, (px + qx) / 2, (py + qy) / 2);
    press(host, vtkCommand::LeftButtonReleaseEvent, (px + qx) / 2, (py + qy) / 2);
    EXPECT_GT(plane->GetSliceIndex(), sliceBefore + 3);
    // The drag must also have carried the crosshair along on the y axis.
    EXPECT_EQ(host.crosshair.position(1), plane->GetSliceIndex());
}

}  // namespace

namespace {

TEST(ImagePlaneWidget, FixedStepWindowLevelDragStaysInItsRange)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host(400, 400);
    HeldDataset d = halves(50, 50, 50, 0, 5000);
    host.view->setInput(d.get());
    host.view->reset(true, true);
    host.view->setAlignedPlaneVisible(1, true);
    host.view->setPlaneWindowLevel(1000, 2500);
    vorl::test::renderAndCapture(host.window);
    krv::ImagePlaneWidget* plane = host.view->planeWidget(1);
    EXPECT_DOUBLE_EQ(plane->getWindowStep(), 1.0);  // range 0 .. 5000 in 5000 steps
    // Filled by the plane's signal, so that the value told to listeners can be compared with the
    // one the plane holds.
    double reported[2] = {0, 0};
    QObject::connect(plane, &krv::ImagePlaneWidget::windowLevelInteractionUpdated,
                     [&](double w, double l) { reported[0] = w, reported[1] = l; });
    int px = 0, py = 0;
    displayOf(host, 25, 24.5, 25, px, py);
    // The horizontal length of a right-button drag in pixels and the window it must end with.
    struct Case {
        int dx;
        double window;
    };
    // A pixel is worth 4 steps of 1.0. From 1000, 10 pixels give 1040 and -100 pixels give 600.
    // 2000 pixels would give 9000 and stop at the data's width of 5000; -2000 would give -7000 and
    // stop at 0.01, which keeps the window above zero.
    const Case cases[] = {{10, 1040}, {-100, 600}, {2000, 5000}, {-2000, 0.01}};
    for (const Case& c : cases) {
        press(host, vtkCommand::RightButtonPressEvent, px, py);
        press(host, vtkCommand::MouseMoveEvent, px + c.dx, py);
        EXPECT_DOUBLE_EQ(plane->GetWindow(), c.window) << c.dx;
        EXPECT_DOUBLE_EQ(reported[0], c.window) << c.dx;
        press(host, vtkCommand::RightButtonReleaseEvent, px + c.dx, py);
        // Puts the starting window back, as each expected value is counted from 1000.
        host.view->setPlaneWindowLevel(1000, 2500);
    }
}

TEST(View3D, WholeSceneScreenshot)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host(480, 480);
    HeldDataset d = halves(60, 60, 60, 300, 900);
    host.view->setInput(d.get());
    host.view->setBackground3D(krv::Background3D::DarkGradient);
    host.view->reset(true, false);
    krv::VolumeRendererState on;
    on.volumeOn = true;
    on.windowLevelFunctionOn = true;
    host.view->refreshVolumeRenderer(on);
    // Window 2000 at level 1000 spans 0..2000, so both halves, 300 and 900, fall inside the ramp
    // and differ in brightness.
    host.view->setWindowLevel(2000, 1000);
    for (int i = 0; i < 3; ++i) {
        host.view->setAlignedPlaneVisible(i, true);
    }
    host.view->setClippingPlanes(true);
    host.view->enableOrientationWidget(true);
    host.view->set3DWorldCoordinatesSystem(true);
    const auto f = vorl::test::renderAndCapture(host.window, screenshotPath("view3d-scene.png"));
    // Something is drawn in the marker's corner and at the centre.
    int markerPixels = 0;
    // Looks at the lower left tenth, 48 x 48 pixels of the 480, and counts those whose red is
    // above 120.
    for (int y = 0; y < f.height / 10; ++y) {
        for (int x = 0; x < f.width / 10; ++x) {
            markerPixels += f.r(x, y) > 120;
        }
    }
    EXPECT_GT(markerPixels, 20);
    EXPECT_GT(f.r(3 * f.width / 4, f.height / 2), 60);  // the bright half of the volume
}

}  // namespace

#include "views/View3DCamera.h"
#include "support/DisplayRequirement.h"

namespace {

TEST(View3DCamera, EyeFollowsTheRequestAndTheSwapWhateverTheRowParity)
{
    vtkNew<krv::View3DCamera> cam;
    for (const bool parity : {false, true}) {
        for (const bool swapped : {false, true}) {
            for (const int eye : {0, 1}) {
                // The swap is taken off before the parity is set and put on afterwards, so each of
                // the eight combinations is reached by the same order of calls.
                cam->setEyesSwapped(false);
                cam->setRowParity(parity);
                cam->setEyesSwapped(swapped);
                cam->SetLeftEye(eye);
                // The reported eye is the requested one, flipped when the eyes are swapped:
                // request 1 with swap gives 1 ^ 1 = 0, and request 0 gives 1. The parity does not
                // enter the expected value.
                EXPECT_EQ(cam->GetLeftEye(), eye ^ int(swapped)) << parity << swapped << eye;
            }
        }
    }
    // Swapping after a request turns the reported eye at once.
    cam->setEyesSwapped(false);
    cam->SetLeftEye(1);
    cam->setEyesSwapped(true);
    EXPECT_EQ(cam->GetLeftEye(), 0);
}

}  // namespace

#include <vtkClipClosedSurface.h>
#include <vtkPropCollection.h>
#include <vtkPlaneCollection.h>
#include <vtkPolyDataMapper.h>
#include <vtkSphereSource.h>

namespace {

TEST(View3D, MeshesFollowTheClippingSwitches)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    View3DHost host;
    HeldDataset d = halves(20, 20, 20, 1, 2);
    host.view->setInput(d.get());
    // Clipping is switched on before any mesh exists, so that addMesh itself has to apply the
    // current state to a newcomer.
    host.view->enableMeshClipping(true);
    // Builds a sphere of radius 8 around (10, 10, 10) that passes through a vtkClipClosedSurface
    // into its mapper. Actor and filter are returned together, since the view needs both: planes
    // on the filter close the cut, planes on the mapper leave it open.
    auto makeMesh = [&]() {
        vtkNew<vtkSphereSource> sphere;
        sphere->SetCenter(10, 10, 10);
        sphere->SetRadius(8);
        auto clip = vtkSmartPointer<vtkClipClosedSurface>::New();
        clip->SetInputConnection(sphere->GetOutputPort());
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputConnection(clip->GetOutputPort());
        auto actor = vtkSmartPointer<vtkActor>::New();
        actor->SetMapper(mapper);
        return std::make_pair(actor, clip);
    };
    // Counts the planes on the filter and on the mapper. Both start without a plane collection, so
    // a null one counts as 0.
    auto capped = [](const std::pair<vtkSmartPointer<vtkActor>, vtkSmartPointer<vtkClipClosedSurface>>& m) {
        const int filterPlanes = m.second->GetClippingPlanes() ? m.second->GetClippingPlanes()->GetNumberOfItems() : 0;
        const int mapperPlanes =
            m.first->GetMapper()->GetClippingPlanes() ? m.first->GetMapper()->GetClippingPlanes()->GetNumberOfItems() : 0;
        return std::make_pair(filterPlanes, mapperPlanes);
    };
    // Added while the box clips: a capped cut at once.
    const auto a = makeMesh();
    host.view->addMesh(a.first, a.second);
    EXPECT_EQ(capped(a), std::make_pair(6, 0));
    // A second add of the same actor leaves one entry and one prop.
    const int props = host.view->renderer()->GetViewProps()->GetNumberOfItems();
    host.view->addMesh(a.first, a.second);
    EXPECT_EQ(host.view->renderer()->GetViewProps()->GetNumberOfItems(), props);
    EXPECT_TRUE(host.view->renderer()->HasViewProp(a.first));
    // The two switches and the plane counts they must lead to.
    struct Case {
        bool clipping, closing;
        std::pair<int, int> planes;  // on the filter, on the mapper
    };
    // The six planes of the box sit in one place at a time. Clipping without closing puts them on
    // the mapper, clipping with closing on the filter, and without clipping both are emptied,
    // whatever the closing switch says.
    const Case cases[] = {{true, false, {0, 6}}, {true, true, {6, 0}}, {false, true, {0, 0}}, {false, false, {0, 0}}};
    for (const Case& c : cases) {
        host.view->enableMeshClipping(c.clipping);
        host.view->enableClippedSurfaceClosing(c.closing);
        EXPECT_EQ(capped(a), c.planes) << c.clipping << c.closing;
    }
    host.view->removeActor(a.first);
    host.view->setFreePlaneRightButtonSlicing(true);
    EXPECT_EQ(host.view->freePlaneWidget(0)->GetRightButtonAction(), vtkImagePlaneWidget::VTK_SLICE_MOTION_ACTION);
    // There are two free planes, with indices 0 and 1. The index past them yields null.
    EXPECT_NE(host.view->freePlaneReslice(1), nullptr);
    EXPECT_EQ(host.view->freePlaneReslice(2), nullptr);
}

// Records what the view hands its volume rendering.
class RecordingVolume : public krv::VolumeRendering {
public:
    // The flag is what hasChain will answer, and so decides which calls the view makes.
    explicit RecordingVolume(bool chain) : chain(chain) {}
    // Overrides without a letter in the log have empty bodies or return fixed values; they are
    // there because the class must be complete to be created.
    void setRenderer(vtkRenderer*) override {}
    void setInputDataset(const vorl::ImageDataset*) override {}
    void setVolumeVisible(bool) override {}
    bool isVolumeVisible() const override { return false; }
    void setClippingPlanes(vtkPlanes*) override {}
    void removeClippingPlanes() override {}
    void recreateMapper() override {}
    void setValueRange(double, double) override {}
    void setWindowLevel(double, double) override {}
    void windowLevel(double& w, double& l) const override { w = l = 0; }
    void setSwitch(int, bool) override {}
    void setInvertedRamp(bool) override {}
    bool hasChain() const override { return chain; }
    void setChainSwitchA(bool) override {}
    void setChainSwitchB(bool) override {}
    void setChainTransferFunctionSwitch(bool) override {}
    void resetChain() override {}
    void invalidateChain() override {}
    // Each recorded call adds a letter: upper case for true or a given function, lower case for
    // false or null. The order of the letters is the order of the calls.
    void restartComputation(bool blocking) override { log += blocking ? "R" : "r"; }
    void setMaterialFunction(VolumeTransferFunction* f) override { log += f ? "M" : "m"; }
    // The mode follows the letter as a number, so a preview switched on reads P1 and one taken
    // away reads p0.
    void setPreviewFunction(VolumeTransferFunction* f, int mode) override { log += (f ? "P" : "p") + std::to_string(mode); }
    void setMaskDatasetBlending(bool on) override { log += on ? "B" : "b"; }
    void maskDataChanged(const vorl::ImageDataset*) override { log += "K"; }
    void setHighQuality(bool on) override { log += on ? "H" : "h"; }
    bool chain;
    std::string log;
};

TEST(View3D, MaterialPreviewBlendingAndMasksReachTheChainAndRestartItInTheBackground)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no display");
    auto tf = vtkSmartPointer<VolumeTransferFunction>::New();
    // Whether the volume rendering claims to have a chain, and the log that the same series of
    // calls must leave.
    struct Case {
        bool chain;
        const char* expected;
    } cases[] = {
        // Without a chain only the material and the quality reach the renderer.
        {false, "MhH"},
        {true, "MrP1rp0rBrbrKhH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chain ? "with a chain" : "without a chain");
        View3DHost host;
        auto owned = std::make_unique<RecordingVolume>(c.chain);
        // The view takes ownership in the next line. The plain pointer is kept to read the log and
        // is valid as long as the view holds the object.
        RecordingVolume* volume = owned.get();
        host.view->setVolumeRendering(std::move(owned));
        // Drops whatever was recorded while the view took the object over, so that the log starts
        // with the calls below.
        volume->log.clear();
        // With a chain these calls log Mr, P1r, p0r, Br, br, K, h and H in turn. The r after a
        // change is a restart that does not block; the null mask and the two quality changes bring
        // none. Without a chain just M, h and H remain.
        host.view->updateMaterial(tf);
        host.view->previewTransferFunction(tf, true);
        host.view->previewTransferFunction(nullptr, false);
        host.view->setMaskDatasetBlending(true);
        host.view->setMaskDatasetBlending(false);
        host.view->updateVolumeMask(nullptr);
        host.view->setHighQualityRendering(false);
        host.view->setHighQualityRendering(true);
        EXPECT_EQ(volume->log, c.expected);
    }
}

}  // namespace
