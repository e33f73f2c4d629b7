// Frames drawn under X (Xvfb with Mesa in the test runs): the pixels of the
// slice actor, the mask overlays and their outlines.
#include <cmath>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkRenderPass.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "SliceFixtures.h"
#include "support/HeldDataset.h"
#include "support/RenderedFrame.h"
#include "support/DisplayRequirement.h"
#include "vtkAddons/MaskOutlinePass.h"
#include "vtkAddons/MaskOverlayList.h"
#include "vtkAddons/SliceTexels.h"
#include "vtkAddons/VORLImageActor.h"

using vorl::test::lookAtSlice;
using vorl::test::RenderedFrame;
using vorl::test::vtkImage;

namespace {

// 200 x 200 pixels over a 20 x 20 voxel slice: voxel (i, j) covers pixels
// 10i .. 10i + 9 and 10j .. 10j + 9.
struct SliceScene {
    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    SliceScene()
    {
        window->SetOffScreenRendering(1);
        window->SetMultiSamples(0);
        window->SetSize(200, 200);
        window->AddRenderer(renderer);
        renderer->SetBackground(0, 0, 0);
        lookAtSlice(renderer, 9.5, 9.5, 10);
    }
    static int centre(int voxel) { return voxel * 10 + 5; }
};

bool haveDisplay()
{
    return std::getenv("DISPLAY") != nullptr;
}

}  // namespace

TEST(SliceRendering, GreyValuesThroughWindowLevel)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    SliceScene scene;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Column x holds one value per row group; NaN and inf in the last columns.
    auto image = vtkImage(VTK_FLOAT, 20, 20, 3, [&](int x, int, int z) {
        if (x == 18)
            return nan;
        if (x == 19)
            return inf;
        return z == 1 ? -200.0 + 25.0 * x : 0.0;
    });
    auto actor = vtkSmartPointer<krv::VORLImageActor>::New();
    actor->setInput(image, vorl::DatasetWorldEmbedding());
    actor->setSlice(2, 1);
    actor->setWindowLevel(400, 40);
    scene.renderer->AddViewProp(actor);
    const RenderedFrame frame = vorl::test::renderAndCapture(scene.window);
    for (int x = 0; x < 18; ++x) {
        const int expected = krv::greyTexel(-200.0 + 25.0 * x, -160, 240);
        EXPECT_NEAR(frame.r(SliceScene::centre(x), 100), expected, 1) << "voxel " << x;
        EXPECT_EQ(frame.r(SliceScene::centre(x), 100), frame.b(SliceScene::centre(x), 100));
    }
    EXPECT_NEAR(frame.r(SliceScene::centre(18), 100), 0, 1);
    EXPECT_NEAR(frame.r(SliceScene::centre(19), 100), 255, 1);
    actor->ReleaseGraphicsResources(scene.window);
}

TEST(SliceRendering, SliceWiderThanTheTextureLimitIsStillDrawn)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    SliceScene scene;
    // 20000 voxels: a power-of-two texture of 32768 exceeds every common limit.
    auto image = vtkImage(VTK_SHORT, 20000, 2, 1, [](int x, int, int) { return 10 * (x / 1000); });
    auto actor = vtkSmartPointer<krv::VORLImageActor>::New();
    actor->setInput(image, vorl::DatasetWorldEmbedding());
    actor->setSlice(2, 0);
    actor->setScalarRange(0, 255);
    scene.renderer->AddViewProp(actor);
    lookAtSlice(scene.renderer, 5500, 0.5, 1);
    const RenderedFrame frame = vorl::test::renderAndCapture(scene.window);
    EXPECT_NEAR(frame.r(100, 100), 50, 1);
    lookAtSlice(scene.renderer, 19990, 0.5, 1);
    EXPECT_NEAR(vorl::test::renderAndCapture(scene.window).r(100, 100), 190, 1);
    actor->ReleaseGraphicsResources(scene.window);
}

namespace {

// A grey image under an overlay renderer with the outline pass.
struct OverlayScene : SliceScene {
    vtkNew<vtkRenderer> overlayRenderer;
    vtkSmartPointer<vtkRenderPass> pass = krv::MaskOverlayList::createRenderPass();
    vtkSmartPointer<krv::MaskOverlayList> list = vtkSmartPointer<krv::MaskOverlayList>::New();
    vtkSmartPointer<krv::VORLImageActor> image = vtkSmartPointer<krv::VORLImageActor>::New();

    OverlayScene()
    {
        window->SetNumberOfLayers(2);
        overlayRenderer->SetLayer(1);
        overlayRenderer->InteractiveOff();
        overlayRenderer->SetActiveCamera(renderer->GetActiveCamera());
        overlayRenderer->SetPass(pass);
        overlayRenderer->AddViewProp(list);
        window->AddRenderer(overlayRenderer);
        image->setInput(vtkImage(VTK_UNSIGNED_CHAR, 20, 20, 1, [](int, int, int) { return 200; }),
                        vorl::DatasetWorldEmbedding());
        image->setSlice(2, 0);
        image->setScalarRange(0, 255);
        renderer->AddViewProp(image);
    }
    ~OverlayScene()
    {
        pass->ReleaseGraphicsResources(window);
        list->ReleaseGraphicsResources(window);
        image->ReleaseGraphicsResources(window);
    }
    void add(vorl::ImageDataset* mask, QColor colour, double opacity)
    {
        list->addOverlay(mask, 2, 0, vorl::DatasetWorldEmbedding());
        QMap<int, QColor> colours;
        colours[1] = colour;
        list->setOverlayColors(mask, colours, opacity);
    }
};

vorl::ImageDataset* squareMask(int x0, int x1, int y0, int y1)
{
    auto* m = vorl::test::volume<unsigned char>(20, 20, 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            m->blocks.front().voxels[std::size_t(y * 20 + x)] = 1;
    return m;
}

}  // namespace

TEST(SliceRendering, MasksAreColouredInsideWithAnOpaqueOutline)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    OverlayScene scene;
    vorl::test::HeldDataset red(squareMask(5, 9, 5, 9)), green(squareMask(10, 14, 5, 9)), black(squareMask(5, 9, 12, 16));
    scene.add(red.get(), Qt::red, 0.5);
    scene.add(green.get(), Qt::green, 0.5);
    scene.add(black.get(), Qt::black, 0.5);
    const char* out = std::getenv("QV_SCREENSHOT_DIR");
    const RenderedFrame f =
        vorl::test::renderAndCapture(scene.window, out ? std::string(out) + "/mask_outlines.png" : std::string());
    auto* outline = krv::MaskOutlinePass::SafeDownCast(scene.pass);
    ASSERT_TRUE(outline->isSupported());

    // Background image: grey 200.
    EXPECT_NEAR(f.r(20, 20), 200, 1);
    // Inside red: c * a * a + screen * (1 - a) = 64 + 100.
    EXPECT_NEAR(f.r(75, 75), 164, 3);
    EXPECT_NEAR(f.g(75, 75), 100, 3);
    // Its rim, also where it touches the green mask: opaque red.
    for (int x : {50, 99}) {
        EXPECT_EQ(f.r(x, 75), 255) << x;
        EXPECT_EQ(f.g(x, 75), 0) << x;
    }
    EXPECT_EQ(f.r(75, 50), 255);
    EXPECT_EQ(f.g(75, 50), 0);
    // The green mask's rim on the shared border and on the far side.
    for (int x : {100, 149}) {
        EXPECT_EQ(f.g(x, 75), 255) << x;
        EXPECT_EQ(f.r(x, 75), 0) << x;
    }
    // One pixel in: inside again.
    EXPECT_NEAR(f.r(51, 75), 164, 3);
    // A black mask has no outline: its rim looks like its inside.
    EXPECT_NEAR(f.r(50, 145), 100, 3);
    EXPECT_NEAR(f.r(75, 145), 100, 3);

    // The offscreen texture follows the renderer's size.
    int size[2];
    outline->textureSize(size);
    EXPECT_EQ(size[0], 200);
    scene.window->SetSize(160, 120);
    vorl::test::renderAndCapture(scene.window);
    outline->textureSize(size);
    EXPECT_EQ(size[0], 160);
    EXPECT_EQ(size[1], 120);
}

TEST(SliceRendering, OutlinesComeBackAfterTheGraphicsResourcesWereReleased)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    OverlayScene scene;
    vorl::test::HeldDataset red(squareMask(5, 9, 5, 9));
    scene.add(red.get(), Qt::red, 0.5);
    vorl::test::renderAndCapture(scene.window);
    scene.pass->ReleaseGraphicsResources(scene.window);
    int size[2];
    krv::MaskOutlinePass::SafeDownCast(scene.pass)->textureSize(size);
    EXPECT_EQ(size[0], 0);
    const RenderedFrame f = vorl::test::renderAndCapture(scene.window);
    EXPECT_EQ(f.r(50, 75), 255);
    EXPECT_NEAR(f.r(75, 75), 164, 3);
}

// Without a mask shown the outline pass draws nothing and keeps no texture
// of the view's size; the frame is the same pixel for pixel, and a mask
// shown later gets its outline in its first frame.
TEST(SliceRendering, AViewWithoutShownMasksSkipsTheOutlinePass)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    OverlayScene scene;
    auto* outline = krv::MaskOutlinePass::SafeDownCast(scene.pass);
    const RenderedFrame bare = vorl::test::renderAndCapture(scene.window);
    int size[2];
    outline->textureSize(size);
    const int firstWidth = size[0];
    EXPECT_NEAR(bare.r(75, 75), 200, 1);

    // Resized with nothing to draw: the texture is not made anew.
    scene.window->SetSize(160, 120);
    const RenderedFrame smaller = vorl::test::renderAndCapture(scene.window);
    outline->textureSize(size);
    EXPECT_EQ(size[0], firstWidth);
    EXPECT_EQ(smaller.width, 160);

    // A hidden mask draws nothing either: the frame equals the bare one.
    vorl::test::HeldDataset red(squareMask(5, 9, 5, 9));
    scene.add(red.get(), Qt::red, 0.5);
    scene.list->setOverlayVisible(red.get(), false);
    EXPECT_EQ(vorl::test::renderAndCapture(scene.window).rgba, smaller.rgba);
    outline->textureSize(size);
    EXPECT_EQ(size[0], firstWidth);

    // Shown, it has its rim in its first frame at the view's size.
    scene.list->setOverlayVisible(red.get(), true);
    const RenderedFrame shown = vorl::test::renderAndCapture(scene.window);
    outline->textureSize(size);
    EXPECT_EQ(size[0], 160);
    EXPECT_EQ(size[1], 120);
    EXPECT_NE(shown.rgba, smaller.rgba);

    // Hidden again: no rim is left behind.
    scene.list->setOverlayVisible(red.get(), false);
    EXPECT_EQ(vorl::test::renderAndCapture(scene.window).rgba, smaller.rgba);
}

TEST(SliceRendering, HiddenOverlaysAreNotDrawn)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    OverlayScene scene;
    vorl::test::HeldDataset red(squareMask(5, 9, 5, 9));
    scene.list->setOverlaysShown(false);
    scene.add(red.get(), Qt::red, 0.5);
    const RenderedFrame f = vorl::test::renderAndCapture(scene.window);
    EXPECT_NEAR(f.r(75, 75), 200, 1);
    EXPECT_NEAR(f.r(50, 75), 200, 1);
}
