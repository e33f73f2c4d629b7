// Frames under X: the crosshair lines of a 2D view, and a whole slice view
// (image, outlined masks, crosshair, ruler and logo) saved for a look when
// QV_SCREENSHOT_DIR names a folder.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderPass.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "support/HeldDataset.h"
#include "support/RenderedFrame.h"
#include "support/DisplayRequirement.h"
#include "views/Crosshair.h"
#include "views/CrosshairRepresentation.h"
#include "views/ViewportLogo.h"
#include "views/ViewportRuler.h"
#include "datasetops/VtkImageBridge.h"
#include "vtkAddons/MaskOverlayList.h"
#include "vtkAddons/VORLImageActor.h"

using vorl::test::RenderedFrame;

namespace {

bool haveDisplay()
{
    return std::getenv("DISPLAY") != nullptr;
}

std::string screenshot(const char* name)
{
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    return dir ? std::string(dir) + "/" + name : std::string();
}

// 200 x 200 pixels over a 20-voxel cube seen along one axis: voxel i covers
// pixels 10i .. 10i + 9 on both screen axes.
struct CrosshairScene {
    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    krv::Crosshair crosshair;
    vtkSmartPointer<krv::CrosshairRepresentation> rep = vtkSmartPointer<krv::CrosshairRepresentation>::New();

    explicit CrosshairScene(int perspective)
    {
        window->SetOffScreenRendering(1);
        window->SetMultiSamples(0);
        window->SetSize(200, 200);
        window->AddRenderer(renderer);
        renderer->SetBackground(0, 0, 0);
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->ParallelProjectionOn();
        camera->SetParallelScale(10);
        if (perspective == 0) {
            camera->SetFocalPoint(9.5, 9.5, 0);
            camera->SetPosition(9.5, 9.5, 100);
            camera->SetViewUp(0, 1, 0);
        } else {
            camera->SetFocalPoint(0, 9.5, 9.5);
            camera->SetPosition(100, 9.5, 9.5);
            camera->SetViewUp(0, 0, 1);
        }
        camera->SetClippingRange(1, 1000);
        crosshair.setDataset(vorl::DatasetWorldEmbedding(),
                             vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                                      vorl::DatasetCoordinates(19, 19, 19, 0, 0)),
                             false);
        crosshair.setPosition(0, 7);
        crosshair.setPosition(1, 12);
        crosshair.setPosition(2, 5);
        rep->setCrosshair(&crosshair);
        rep->setPerspective(perspective);
        rep->setSlicePosition(0);
        renderer->AddViewProp(rep);
    }
    ~CrosshairScene() { rep->ReleaseGraphicsResources(window); }
    RenderedFrame frame()
    {
        rep->rebuild();
        rep->updateLines();
        return vorl::test::renderAndCapture(window);
    }
};

int channel(const RenderedFrame& f, int x, int y, int c)
{
    return f.at(x, y)[c];
}

// The column (vertical line) or row (horizontal line) near `at` with the
// most pixels lit in channel c.
int brightestLine(const RenderedFrame& f, int at, int c, bool vertical)
{
    int best = at, bestCount = -1;
    for (int k = at - 2; k <= at + 2; ++k) {
        int count = 0;
        for (int i = 0; i < 200; ++i)
            if (channel(f, vertical ? k : i, vertical ? i : k, c) > 150)
                ++count;
        if (count > bestCount) {
            bestCount = count;
            best = k;
        }
    }
    return best;
}

// Solid: lit all along, away from the crossing. Dashed: lit exactly where the
// 6-pixel checkerboard keeps fragments.
void expectLine(const RenderedFrame& f, int at, int c, bool vertical, bool solid, int crossing)
{
    const int line = brightestLine(f, at, c, vertical);
    EXPECT_NEAR(line, at, 1);
    int mismatches = 0;
    for (int i = 0; i < 200; ++i) {
        if (std::abs(i - crossing) <= 2)
            continue;
        const int x = vertical ? line : i, y = vertical ? i : line;
        const bool lit = channel(f, x, y, c) > 150;
        const bool expected = solid || ((x / 6) % 2 + (y / 6) % 2) != 1;
        if (lit != expected)
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << "channel " << c << (solid ? " solid" : " dashed") << " line at " << line;
}

}  // namespace

TEST(CrosshairRendering, AxialLinesAtTheCrosshairSolidWhereThePlaneIsShown)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    CrosshairScene s(0);
    s.crosshair.setVisible(true);
    s.crosshair.setPlaneShown(0, true);
    const RenderedFrame f = s.frame();
    // Red (x = 7) vertical and solid at 75; green (y = 12) horizontal and dashed at 125.
    expectLine(f, 75, 0, true, true, 125);
    expectLine(f, 125, 1, false, false, 75);
    EXPECT_NEAR(f.r(75, 30) + f.r(74, 30), 200 + 0, 30);  // alpha 200 over black
    // No blue line in an axial view.
    for (int y = 0; y < 200; y += 7)
        EXPECT_LT(f.b(100, y), 50);

    // Crosshair off, no plane shown: nothing drawn.
    s.crosshair.setVisible(false);
    s.crosshair.setPlaneShown(0, false);
    const RenderedFrame empty = s.frame();
    EXPECT_EQ(empty.r(75, 30) + empty.r(74, 30) + empty.g(30, 125) + empty.g(30, 124), 0);
}

TEST(CrosshairRendering, WideDashedLinesKeepTheirDashes)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    // Lines wider than 1 go through VTK's geometry-shader path; the dash
    // test must still compile and apply there.
    CrosshairScene s(0);
    s.crosshair.setVisible(true);
    s.rep->setLineWidth(3);
    const RenderedFrame f = s.frame();
    int lit = 0, litInGaps = 0;
    for (int y = 122; y <= 128; ++y)
        for (int x = 0; x < 60; ++x)
            if (f.g(x, y) > 150) {
                ++lit;
                if ((x / 6) % 2 + (y / 6) % 2 == 1)
                    ++litInGaps;
            }
    EXPECT_GT(lit, 40);
    EXPECT_EQ(litInGaps, 0);
}

TEST(CrosshairRendering, SagittalLinesAreGreenAndBlue)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    CrosshairScene s(1);
    s.crosshair.setVisible(true);
    s.crosshair.setPlaneShown(2, true);
    const RenderedFrame f = s.frame();
    // Green (y = 12) vertical and dashed at 125; blue (z = 5) horizontal and solid at 55.
    expectLine(f, 125, 1, true, false, 55);
    expectLine(f, 55, 2, false, true, 125);
}

TEST(CrosshairRendering, WholeSliceView)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->SetMultiSamples(0);
    window->SetSize(400, 400);
    window->SetNumberOfLayers(2);
    // As in a 2D view: the main renderer, the masks' renderer with the
    // outline pass, and the view's overlay renderer for ruler and logo.
    vtkNew<vtkRenderer> main, overlay, decorations;
    for (vtkRenderer* r : {overlay.Get(), decorations.Get()}) {
        r->SetLayer(1);
        r->InteractiveOff();
        r->SetActiveCamera(main->GetActiveCamera());
    }
    window->AddRenderer(main);
    window->AddRenderer(overlay);
    window->AddRenderer(decorations);

    // A 64 x 64 x 8 int16 "CT" slice with a bright disc, 0.5 mm voxels.
    auto* ct = vorl::test::volume<short>(64, 64, 8);
    ct->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(0, 0, 0, 0), vorl::WorldCoordinates(0.5, 0.5, 0.5, 0));
    auto* mask = vorl::test::volume<unsigned char>(64, 64, 8);
    mask->worldEmbedding = ct->worldEmbedding;
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int dx = x - 30, dy = y - 34;
                const std::size_t i = std::size_t((z * 64 + y) * 64 + x);
                ct->blocks.front().voxels[i] = short(dx * dx + dy * dy < 400 ? 300 + 4 * x : -900 + 10 * y);
                if (dx * dx + dy * dy < 100)
                    mask->blocks.front().voxels[i] = 1;
                else if (x > 40 && x < 56 && y > 10 && y < 26)
                    mask->blocks.front().voxels[i] = 2;
            }
    vorl::test::HeldDataset held(ct), heldMask(mask);

    auto image = vtkSmartPointer<krv::VORLImageActor>::New();
    image->setInput(makeVtkImageData(ct), ct->worldEmbedding);
    image->setSlice(2, 4);
    image->setWindowLevel(1500, 0);
    main->AddViewProp(image);

    auto list = vtkSmartPointer<krv::MaskOverlayList>::New();
    vtkSmartPointer<vtkRenderPass> pass = krv::MaskOverlayList::createRenderPass();
    overlay->SetPass(pass);
    overlay->AddViewProp(list);
    list->addOverlay(mask, 2, 4, ct->worldEmbedding);
    QMap<int, QColor> colours;
    colours[1] = QColor(255, 200, 0);
    colours[2] = QColor(0, 160, 255);
    list->setOverlayColors(mask, colours, 0.4);

    krv::Crosshair crosshair;
    crosshair.setDataset(ct->worldEmbedding,
                         vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0), vorl::DatasetCoordinates(63, 63, 7, 0, 0)),
                         true);
    crosshair.setVisible(true);
    crosshair.setPlaneShown(1, true);
    auto rep = vtkSmartPointer<krv::CrosshairRepresentation>::New();
    rep->setCrosshair(&crosshair);
    rep->setPerspective(0);
    rep->setSlicePosition(4);
    rep->rebuild();
    rep->updateLines();
    main->AddViewProp(rep);

    auto ruler = vtkSmartPointer<krv::ViewportRuler>::New();
    decorations->AddViewProp(ruler);
    auto logoImage = vtkSmartPointer<vtkImageData>::New();
    logoImage->SetExtent(0, 299, 0, 99, 0, 0);
    logoImage->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    auto* px = static_cast<unsigned char*>(logoImage->GetScalarPointer());
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x, px += 3) {
            px[0] = (unsigned char)(x * 255 / 299);
            px[1] = 80;
            px[2] = (unsigned char)(255 - y * 2);
        }
    auto logo = vtkSmartPointer<krv::ViewportLogo>::New();
    logo->setImage(logoImage);
    logo->setPlacement(0);
    decorations->AddViewProp(logo);

    vtkCamera* camera = main->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint(15.75, 15.75, 2);
    camera->SetPosition(15.75, 15.75, 200);
    camera->SetParallelScale(17);
    camera->SetClippingRange(1, 1000);

    const RenderedFrame f = vorl::test::renderAndCapture(window, screenshot("slice_view.png"));
    // The ruler: 0.7 x 34 mm = 23.8 mm gives a 20 mm bar, drawn left of the right edge.
    EXPECT_NEAR(ruler->lastLayout().length, 20.0, 1e-9);
    int rulerPixels = 0;
    for (int y = 100; y < 300; ++y)
        for (int x = 360; x < 385; ++x)
            if (f.r(x, y) > 200 && f.g(x, y) > 200 && f.b(x, y) > 200)
                ++rulerPixels;
    EXPECT_GT(rulerPixels, 100);
    // The logo in the bottom right corner, 150 pixels wide, 7 pixels in.
    EXPECT_GT(f.r(400 - 7 - 3, 7 + 3), 200);
    EXPECT_LT(f.r(400 - 7 - 150 + 3, 7 + 3), 60);
    EXPECT_EQ(f.g(400 - 7 - 75, 7 + 30), 80);

    pass->ReleaseGraphicsResources(window);
    list->ReleaseGraphicsResources(window);
    rep->ReleaseGraphicsResources(window);
    image->ReleaseGraphicsResources(window);
    ruler->ReleaseGraphicsResources(window);
    logo->ReleaseGraphicsResources(window);
}
