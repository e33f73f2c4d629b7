// Frames of a whole 2D view under X: the slice shown after setInput and each
// perspective change, the mask overlay, crosshair lines, a free plane's line
// and the tool icon. QV_SCREENSHOT_DIR names a folder for a picture.
#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkImageData.h>

#include "View2DHost.h"
#include "support/RenderedFrame.h"
#include "support/DisplayRequirement.h"
#include "views/Annotations2D.h"
#include "views/ToolDisplay.h"
#include "vtkAddons/SliceTexels.h"

using viewstest::View2DHost;
using vorl::test::HeldDataset;
using vorl::test::RenderedFrame;

namespace {

constexpr int nx = 15, ny = 11, nz = 9;

// Neighbouring voxels differ a lot, so a mirrored or wrong slice shows.
int voxelValue(int x, int y, int z)
{
    return (x * 7 + y * 31 + z * 101) % 256;
}

vorl::TImageDataset<short, 3>* patternVolume()
{
    auto* d = vorl::test::volume<short>(nx, ny, nz);
    auto& v = d->blocks[0].voxels;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                v[(std::size_t(z) * ny + y) * nx + x] = short(voxelValue(x, y, z));
    return d;
}

bool haveDisplay()
{
    return viewstest::haveDisplay();
}

// The pixel that shows the centre of voxel offset (right, up) from the
// image's centre voxel, in a view fitted around the image.
void pixelFor(krv::View2D* view, int height, double right, double up, int& px, int& py)
{
    const double pixelsPerMm = (height / 2.0) / view->parallelScale();
    px = int(100 + right * pixelsPerMm);
    py = int(100 + up * pixelsPerMm);
}

}  // namespace

// perspective, profile, then the voxel seen 3 voxels right of and 2 above the
// centre, given as (axis of "right", sign, axis of "up", sign).
struct Orientation {
    int perspective;
    int profile;
    int rightAxis, rightSign, upAxis, upSign;
};

class View2DSlices : public ::testing::TestWithParam<Orientation> {};

TEST_P(View2DSlices, ShowsTheCrosshairSliceInThePerspectivesOrientation)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    const Orientation o = GetParam();
    View2DHost host;
    HeldDataset d(patternVolume());
    host.view->setProfile(o.profile);
    host.view->setVoxelInterpolation(0);
    host.show(d.get());
    host.view->setViewPerspective(o.perspective);
    host.view->setWindowLevel(256, 128);
    double range[2];
    host.view->imageActor()->getScalarRange(range);

    const int centre[3] = {nx / 2, ny / 2, nz / 2};
    EXPECT_EQ(host.view->currentSlice(), centre[host.view->sliceAxis()]);
    const RenderedFrame f = vorl::test::renderAndCapture(host.window);
    int px = 0, py = 0;
    pixelFor(host.view, host.height, 3, 2, px, py);
    int voxel[3] = {centre[0], centre[1], centre[2]};
    voxel[o.rightAxis] += 3 * o.rightSign;
    voxel[o.upAxis] += 2 * o.upSign;
    const int expected = krv::greyTexel(voxelValue(voxel[0], voxel[1], voxel[2]), range[0], range[1]);
    EXPECT_NEAR(f.r(px, py), expected, 1) << "at " << px << "," << py;
    EXPECT_EQ(f.r(px, py), f.b(px, py));

    // The next slice shows other values at the same pixel.
    host.view->setSlice(host.view->currentSlice() + 1);
    voxel[host.view->sliceAxis()] += 1;
    const RenderedFrame g = vorl::test::renderAndCapture(host.window);
    EXPECT_NEAR(g.r(px, py), krv::greyTexel(voxelValue(voxel[0], voxel[1], voxel[2]), range[0], range[1]), 1);
    host.view->imageActor()->ReleaseGraphicsResources(host.window);
}

INSTANTIATE_TEST_SUITE_P(Perspectives, View2DSlices,
                         ::testing::Values(Orientation{0, 0, 0, 1, 1, -1}, Orientation{0, 1, 0, 1, 1, 1},
                                           Orientation{1, 0, 1, 1, 2, 1}, Orientation{2, 0, 0, 1, 2, 1}));

TEST(View2DRendering, MaskCrosshairFreePlaneAndToolIcon)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    View2DHost host(320, 320);
    HeldDataset d(patternVolume());
    host.view->setProfile(1);
    host.show(d.get());
    host.view->annotations()->setDicomTexts("Doe^Jane %1", "19700101", "F", "Clinic <window>", "", "", "CT");
    host.view->setWindowLevel(0, 1e9);  // level above the values: a black slice

    // A label mask over the left half of the slice.
    HeldDataset mask(vorl::test::volume<unsigned char>(nx, ny, nz));
    auto& m = static_cast<vorl::TImageDataset<unsigned char, 3>*>(mask.get())->blocks[0].voxels;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < 5; ++x)
                m[(std::size_t(z) * ny + y) * nx + x] = 1;
    krv::MaskOverlayList* overlays = host.view->maskOverlays();
    overlays->addOverlay(mask.get(), host.view->sliceAxis(), host.view->currentSlice(), *host.view->inputEmbedding());
    overlays->setOverlayColors(mask.get(), {{1, QColor(0, 255, 0)}}, 0.5);

    host.crosshair.setVisible(true);
    host.crosshair.setPlaneShown(0, true);
    host.crosshair.setPlaneShown(1, true);

    // Free plane 1 upright through x = 11.
    const double annotation[3] = {1, 0, 1};
    host.view->setAnnotationColor(annotation);
    const double origin[3] = {11, -5, -5}, p1[3] = {11, 20, -5}, p2[3] = {11, -5, 20};
    host.view->setFreePlaneGeometry(0, p1, p2, origin);
    host.view->setFreePlaneVisible(0, true);
    host.view->setLineWidth(3);

    auto icon = vtkSmartPointer<vtkImageData>::New();
    icon->SetExtent(0, 15, 0, 15, 0, 0);
    icon->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    auto* px = static_cast<unsigned char*>(icon->GetScalarPointer());
    for (int i = 0; i < 16 * 16; ++i, px += 3) {
        px[0] = 255;
        px[1] = 200;
        px[2] = 0;
    }
    auto tool = vtkSmartPointer<krv::ToolDisplay>::New();
    tool->setIcon(icon);
    host.view->setToolDisplayActor(tool);

    host.mouse(vtkCommand::MouseMoveEvent, 100, 170);
    const RenderedFrame f = vorl::test::renderAndCapture(host.window, viewstest::screenshotPath("view2d.png"));
    const double pixelsPerMm = (host.height / 2.0) / host.view->parallelScale();
    auto col = [&](double x) { return int(host.width / 2 + (x - (nx - 1) / 2.0) * pixelsPerMm); };
    auto row = [&](double y) { return int(host.height / 2 + (y - (ny - 1) / 2.0) * pixelsPerMm); };
    // Mask: green over the black slice inside x < 5, away from its rim.
    EXPECT_GT(f.g(col(2), row(3)), 40);
    EXPECT_LT(f.r(col(2), row(3)), 10);
    EXPECT_LT(f.g(col(8), row(3)), 10);
    // Crosshair: the red line of x at the centre column, the green one of y.
    const int cx = col(nx / 2), cy = row(ny / 2);
    int red = 0, green = 0;
    for (int k = -2; k <= 2; ++k) {
        red = std::max(red, f.r(cx + k, row(8)));
        green = std::max(green, f.g(col(12), cy + k));
    }
    EXPECT_GT(red, 150);
    EXPECT_GT(green, 150);
    // The free plane's magenta line at x = 11.
    int magenta = 0;
    for (int k = -2; k <= 2; ++k)
        if (f.r(col(11) + k, row(1)) > 150 && f.b(col(11) + k, row(1)) > 150)
            ++magenta;
    EXPECT_GT(magenta, 0);
    // The tool icon in the top-left corner, over the patient texts (its
    // exact placement is the tool display's own test).
    EXPECT_EQ(f.r(7, host.height - 8), 255);
    EXPECT_EQ(f.g(7, host.height - 8), 200);
    EXPECT_EQ(f.g(22, host.height - 22), 200);
    // The corner texts hold the slice and size.
    EXPECT_TRUE(host.view->annotations()->cornerText(0).contains("Size: (15 11 9)"));
    EXPECT_TRUE(host.view->annotations()->cornerText(1).contains("Position: ("));
    EXPECT_TRUE(host.view->annotations()->cornerText(2).contains("Doe^Jane %1"));

}
