// A data-flipped case seen in a rendered slice: the picture of the flipped
// image is the mirror image of the original's, pixel for pixel. Set
// QV_SCREENSHOT_DIR to keep both pictures as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <vtkCamera.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageProperty.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "CaseFixture.h"
#include "support/DisplayRequirement.h"
#include "support/RenderedFrame.h"
#include "tools/casemods/CaseDatasetFlipModifier.h"

namespace {

// Slice z of a uint8 dataset drawn 8 pixels per voxel, nearest neighbour.
vorl::test::RenderedFrame drawSlice(const vorl::ImageDataset* dataset, int z, const std::string& png)
{
    // An unchecked cast: the caller has to pass a three-dimensional uint8 dataset, as the test
    // does.
    const auto* d = static_cast<const vorl::TImageDataset<std::uint8_t, 3>*>(dataset);
    const int nx = int(d->dimensions()[0]), ny = int(d->dimensions()[1]);
    vtkNew<vtkImageData> image;
    image->SetDimensions(nx, ny, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    // Voxels lie with x fastest, then y, then z, so slice 1 of a 40 x 30 grid starts at 40 * 30 *
    // 1 = 1200. The copy needs the whole slice in the first block.
    std::memcpy(image->GetScalarPointer(), d->blocks.front().voxels.data() + std::size_t(nx) * ny * z,
                std::size_t(nx) * ny);
    vtkNew<vtkImageActor> actor;
    actor->SetInputData(image);
    // Keeps each voxel a flat square; blending between neighbours would give intermediate greys.
    actor->GetProperty()->SetInterpolationTypeToNearest();
    // Window 255 around level 127.5 covers exactly 0..255, so the letter's 255 is drawn at full
    // brightness.
    actor->GetProperty()->SetColorWindow(255);
    actor->GetProperty()->SetColorLevel(127.5);
    vtkNew<vtkRenderer> renderer;
    renderer->AddActor(actor);
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    // Voxel centres run from 0 to nx - 1, so the middle of 40 columns is 19.5. The mirror
    // comparison needs the image centred in the frame.
    camera->SetFocalPoint((nx - 1) / 2.0, (ny - 1) / 2.0, 0);
    camera->SetPosition((nx - 1) / 2.0, (ny - 1) / 2.0, 100);
    camera->SetViewUp(0, 1, 0);
    // The parallel scale is half the visible height in world units: 15 for 30 rows, which on 240
    // pixels gives 8 per voxel.
    camera->SetParallelScale(ny / 2.0);
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->SetSize(nx * 8, ny * 8);
    window->AddRenderer(renderer);
    return vorl::test::renderAndCapture(window, png);
}

}  // namespace

TEST(FlipRender, FlippedSliceIsTheMirroredPicture)
{
    VORL_NEEDS_DISPLAY(std::getenv("DISPLAY") != nullptr, "no X display");
    const std::size_t n[3] = {40, 30, 3};
    casetest::Case c(n, vorl::DatasetWorldEmbedding());
    // An "F" on a ramp: no symmetry along x.
    auto& v = static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(c.image->dataset())->blocks.front().voxels;
    for (std::size_t z = 0; z < 3; ++z)
        for (std::size_t y = 0; y < 30; ++y)
            for (std::size_t x = 0; x < 40; ++x) {
                const bool stem = x >= 8 && x < 12 && y >= 4 && y < 26;
                const bool bars = (y >= 22 && y < 26 && x >= 8 && x < 30) || (y >= 13 && y < 16 && x >= 8 && x < 24);
                // The ramp ends at 39 * 3 = 117, far below the brightness threshold used later, so
                // only the letter counts as bright.
                v[x + 40 * (y + 30 * z)] = std::uint8_t(stem || bars ? 255 : x * 3);
            }
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    const std::string folder = dir ? std::string(dir) + "/" : std::string();
    const vorl::test::RenderedFrame before = drawSlice(c.image->dataset(), 1, dir ? folder + "flip-original.png" : "");
    const std::uint64_t dims[3] = {40, 30, 3};
    CaseDatasetFlipModifier flip(vorl::DatasetWorldEmbedding(), dims, 0);
    // Flips the case's own dataset, so the first picture has to be captured before this call.
    flip.apply(&c.root, &c.resources);
    const vorl::test::RenderedFrame after = drawSlice(c.image->dataset(), 1, dir ? folder + "flip-x.png" : "");
    // The comparison reads the first picture at after.width - 1 - x, which would miss its columns
    // if the widths differed.
    ASSERT_EQ(before.width, after.width);
    int differing = 0, bright = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            // The letter covers 88 + 72 + 36 = 196 voxels, or 196 * 64 = 12544 pixels, well over
            // the 1000 asked for.
            bright += after.r(x, y) > 250;
            for (int k = 0; k < 3; ++k)
                differing += after.at(x, y)[k] != before.at(after.width - 1 - x, y)[k];
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(bright, 1000);  // the letter is drawn, not an empty frame
}
