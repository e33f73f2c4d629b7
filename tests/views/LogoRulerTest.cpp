#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkOpenGLPolyDataMapper2D.h>
#include <vtkRenderWindow.h>

#include <vtkActor2D.h>
#include <vtkCoordinate.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkImageMapper.h>
#include <vtkPointData.h>
#include <vtkImageResample.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkType.h>

#include "ViewsTestApp.h"
#include "support/RenderedFrame.h"
#include "vtkAddons/vtkKrvAxisActor2D.h"
#include "views/SceneRenderer.h"
#include "views/ViewportLogo.h"
#include "views/ViewportRuler.h"
#include "vtkAddons/VORLImageActor.h"

TEST(ViewportRuler, LengthAndIntervalsFollowTheViewportHeight)
{
    struct Case {
        double heightMm, length;
        int labels, ticks;
    } cases[] = {
        {140, 90, 9, 18}, {30, 20, 4, 40}, {12, 8, 8, 16}, {1.5, 1, 5, 10}, {50, 30, 6, 12}, {1000, 700, 7, 14},
    };
    for (const Case& c : cases) {
        const krv::ViewportRuler::Layout l = krv::ViewportRuler::layoutFor(c.heightMm);
        ASSERT_TRUE(l.valid) << c.heightMm;
        EXPECT_NEAR(l.length, c.length, 1e-9) << c.heightMm;
        EXPECT_EQ(l.labelIntervals, c.labels) << c.heightMm;
        EXPECT_EQ(l.tickIntervals, c.ticks) << c.heightMm;
    }
    // A degenerate camera gives no ruler rather than a bogus one.
    for (double h : {0.0, -3.0, std::nan(""), HUGE_VAL})
        EXPECT_FALSE(krv::ViewportRuler::layoutFor(h).valid) << h;

    auto ruler = vtkSmartPointer<krv::ViewportRuler>::New();
    ruler->VisibilityOff();
    EXPECT_FALSE(ruler->GetVisibility());
    EXPECT_EQ(ruler->RenderOverlay(nullptr), 0);
}

namespace {

// A ruler over an empty scene in an off-screen window of its own.
struct RulerScene {
    QApplication* application = viewstest::app();  // before the window
    vtkNew<vtkRenderWindow> window;
    vtkSmartPointer<krv::SceneRenderer> renderer = vtkSmartPointer<krv::SceneRenderer>::Take(krv::SceneRenderer::New());
    vtkSmartPointer<krv::ViewportRuler> ruler;

    RulerScene()
    {
        window->SetOffScreenRendering(1);
        window->SetMultiSamples(0);
        window->SetSize(240, 240);
        window->AddRenderer(renderer);
    }
    // GL resources go back while their context lives.
    ~RulerScene()
    {
        if (ruler)
            ruler->ReleaseGraphicsResources(window);
        window->Finalize();
    }

    // A new ruler, never laid out, and the camera every case starts from.
    void reset(bool parallel)
    {
        if (ruler) {
            ruler->ReleaseGraphicsResources(window);
            renderer->RemoveViewProp(ruler);
        }
        ruler = vtkSmartPointer<krv::ViewportRuler>::New();
        vtkNew<vtkOpenGLPolyDataMapper2D> mapper;
        ruler->SetMapper(mapper);
        renderer->AddViewProp(ruler);
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->SetParallelProjection(parallel ? 1 : 0);
        camera->SetFocalPoint(0, 0, 0);
        camera->SetPosition(0, 0, 100);
        camera->SetViewUp(0, 1, 0);
        camera->SetViewAngle(30);
        camera->SetParallelScale(60);
        camera->SetClippingRange(10, 200);
    }
    std::vector<std::uint8_t> frame() { return vorl::test::renderAndCapture(window).rgba; }
    // Times the axes last changed: a bar laid out again without need moves them.
    std::pair<vtkMTimeType, vtkMTimeType> axisTimes() const
    {
        return {ruler->scaleAxis()->GetMTime(), ruler->tickAxis()->GetMTime()};
    }
};

}  // namespace

// The bar follows a zoom and a changed view height, drawn as a fresh ruler
// draws it there; a frame that moves neither end by a pixel (the same view,
// a perspective camera's near plane moved by the scene's bounds) leaves the
// axes as they were.
TEST(ViewportRuler, RedrawnForAZoomAndLeftAsItIsOtherwise)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    struct Step {
        const char* what;
        bool parallel;
        std::function<void(vtkCamera*)> change;
        bool relaidOut;
    } steps[] = {
        {"nothing", true, [](vtkCamera*) {}, false},
        {"zoom in", true, [](vtkCamera* c) { c->SetParallelScale(23); }, true},
        {"zoom by less than a pixel's worth", true, [](vtkCamera* c) { c->SetParallelScale(60.0001); }, false},
        {"zoom out", true, [](vtkCamera* c) { c->SetParallelScale(400); }, true},
        {"perspective near plane", false, [](vtkCamera* c) { c->SetClippingRange(10.0001, 250); }, false},
        {"perspective view angle", false, [](vtkCamera* c) { c->SetViewAngle(12); }, true},
    };
    RulerScene scene;
    for (const Step& step : steps) {
        scene.reset(step.parallel);
        const std::vector<std::uint8_t> before = scene.frame();
        ASSERT_FALSE(before.empty());
        ASSERT_TRUE(scene.ruler->lastLayout().valid) << step.what;
        const auto times = scene.axisTimes();
        step.change(scene.renderer->GetActiveCamera());
        const std::vector<std::uint8_t> after = scene.frame();
        EXPECT_EQ(scene.axisTimes() != times, step.relaidOut) << step.what;
        EXPECT_EQ(after != before, step.relaidOut) << step.what;

        // A ruler made for the changed camera draws the same picture.
        const double length = scene.ruler->lastLayout().length;
        scene.reset(step.parallel);
        step.change(scene.renderer->GetActiveCamera());
        EXPECT_TRUE(scene.frame() == after) << step.what;
        EXPECT_EQ(scene.ruler->lastLayout().length, length) << step.what;
    }
}

// The bar's axes are made on its first need: a bar hidden in its first
// frames and shown after a zoom, and one whose axes were asked for before
// any frame, draw what a bar shown from its first frame draws there.
TEST(ViewportRuler, AxesMadeOnFirstNeedDrawLikeABarShownFromTheStart)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    RulerScene scene;
    scene.reset(true);
    scene.renderer->GetActiveCamera()->SetParallelScale(23);
    const std::vector<std::uint8_t> shown = scene.frame();
    ASSERT_FALSE(shown.empty());
    struct Order {
        const char* what;
        std::function<void(RulerScene&)> before;
    } orders[] = {
        {"hidden, zoomed, then shown",
         [](RulerScene& s) {
             s.ruler->VisibilityOff();
             s.frame();
             s.renderer->GetActiveCamera()->SetParallelScale(23);
             s.frame();
             s.ruler->VisibilityOn();
         }},
        {"axes asked for before any frame",
         [](RulerScene& s) {
             EXPECT_EQ(s.ruler->scaleAxis()->GetFontScalingMode(), 4);
             EXPECT_NE(s.ruler->tickAxis(), s.ruler->scaleAxis());
             s.renderer->GetActiveCamera()->SetParallelScale(23);
         }},
        {"shown, zoomed", [](RulerScene& s) {
             s.frame();
             s.renderer->GetActiveCamera()->SetParallelScale(23);
         }},
    };
    for (const Order& order : orders) {
        scene.reset(true);
        order.before(scene);
        EXPECT_TRUE(scene.frame() == shown) << order.what;
    }
    scene.reset(true);
    scene.ruler->VisibilityOff();
    scene.renderer->GetActiveCamera()->SetParallelScale(23);
    EXPECT_FALSE(scene.frame() == shown);
}

TEST(ViewportLogo, PlacementAnchorsTheScaledImage)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetExtent(0, 299, 0, 99, 0, 0);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
    auto logo = vtkSmartPointer<krv::ViewportLogo>::New();
    logo->setImage(image);
    const double m = 150.0 / 299.0;
    int e[6];
    image->GetExtent(e);
    EXPECT_DOUBLE_EQ(logo->magnification(e), m);
    struct Case {
        int placement;
        double ax, ay, ox, oy;
    } cases[] = {
        {0, 1, 0, -7 - 299 * m, 7},
        {4, 0, 1, 7, -7 - 99 * m},
        {8, 0.5, 0.5, -299.0 / 2 * m, -99.0 / 2 * m},
    };
    for (const Case& c : cases) {
        logo->setPlacement(c.placement);
        const double* offset = logo->GetPositionCoordinate()->GetValue();
        const double* anchor = logo->GetPositionCoordinate()->GetReferenceCoordinate()->GetValue();
        EXPECT_DOUBLE_EQ(anchor[0], c.ax) << c.placement;
        EXPECT_DOUBLE_EQ(anchor[1], c.ay) << c.placement;
        EXPECT_DOUBLE_EQ(offset[0], c.ox) << c.placement;
        EXPECT_DOUBLE_EQ(offset[1], c.oy) << c.placement;
    }
    // An unknown placement keeps the previous position.
    logo->setPlacement(12);
    EXPECT_DOUBLE_EQ(logo->GetPositionCoordinate()->GetValue()[0], -299.0 / 2 * m);
    logo->SetScaleMode(0);
    EXPECT_DOUBLE_EQ(logo->magnification(e), 150.0);
}

namespace {

// A picture of w x h pixels with the given components, its values and (in
// the fourth component) its opacity varying over it, partly beyond 0-255
// for wider types, so that a wrong pixel, a lost row or a wrong blend shows.
vtkSmartPointer<vtkImageData> logoPicture(int type, int components, int w, int h, int seed)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetExtent(0, w - 1, 0, h - 1, 0, 0);
    image->AllocateScalars(type, components);
    vtkDataArray* values = image->GetPointData()->GetScalars();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c) {
                double v = (x * 7 + y * 13 + c * 61 + seed * 29) % 256;
                if (c == 3)
                    v = x < w / 4 ? 0 : x > 3 * w / 4 ? 255 : (x * 255) / w;
                else if (type != VTK_UNSIGNED_CHAR)
                    v = v * 2 - 100;
                values->SetComponent(vtkIdType(y) * w + x, c, v);
            }
    return image;
}

// A logo in a viewport inset in an off-screen window over a gradient, and
// beside it the way the logo drew itself before: an image mapper at window
// 255 and level 127.5 over the same resampled picture at the same place.
struct LogoScene {
    QApplication* application = viewstest::app();  // before the window
    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    vtkSmartPointer<krv::ViewportLogo> logo = vtkSmartPointer<krv::ViewportLogo>::New();
    vtkNew<vtkActor2D> reference;
    vtkNew<vtkImageMapper> mapper;
    vtkNew<vtkImageResample> resample;

    explicit LogoScene(int width, int height)
    {
        window->SetOffScreenRendering(1);
        window->SetMultiSamples(0);
        window->SetSize(width, height);
        renderer->SetViewport(0.1, 0.05, 0.95, 0.9);
        renderer->GradientBackgroundOn();
        renderer->SetBackground(0.9, 0.2, 0.1);
        renderer->SetBackground2(0.1, 0.5, 0.8);
        window->AddRenderer(renderer);
        mapper->SetColorWindow(255);
        mapper->SetColorLevel(127.5);
        mapper->SetInputConnection(resample->GetOutputPort());
        reference->SetMapper(mapper);
        renderer->AddViewProp(logo);
        renderer->AddViewProp(reference);
    }
    ~LogoScene()
    {
        logo->ReleaseGraphicsResources(window);
        reference->ReleaseGraphicsResources(window);
        window->Finalize();
    }
    enum Shown { none, theLogo, theReference };
    std::vector<std::uint8_t> frame(Shown shown)
    {
        const int visible = logo->GetVisibility();
        logo->SetVisibility(shown == theLogo && visible);
        reference->SetVisibility(shown == theReference);
        if (shown == theReference) {
            vtkImageData* image = logo->getImage();
            int e[6];
            image->GetExtent(e);
            resample->SetInputData(image);
            resample->SetAxisMagnificationFactor(0, logo->magnification(e));
            resample->SetAxisMagnificationFactor(1, logo->magnification(e));
            vtkCoordinate* from = logo->GetPositionCoordinate();
            vtkCoordinate* to = reference->GetPositionCoordinate();
            to->SetReferenceCoordinate(from->GetReferenceCoordinate());
            to->SetCoordinateSystem(from->GetCoordinateSystem());
            to->SetValue(from->GetValue());
        }
        std::vector<std::uint8_t> rgba = vorl::test::renderAndCapture(window).rgba;
        logo->SetVisibility(visible);
        return rgba;
    }
};

// Pixels of two frames that differ, and the first of them.
std::string differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width)
{
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    std::size_t count = 0, first = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        if (std::memcmp(&a[i], &b[i], 4) != 0 && count++ == 0)
            first = i / 4;
    return std::to_string(count) + " pixels differ, first at " + std::to_string(first % std::size_t(width)) + "," +
           std::to_string(first / std::size_t(width));
}

}  // namespace

// The logo draws the pixels an image mapper drew at its place, blended over
// the scene alike, in every frame of a sequence that keeps its texture: at
// its place, after the window (and so the viewport) is resized, hidden and
// shown again, and with a new picture.
TEST(ViewportLogo, DrawsWhatTheImageMapperDrewThroughResizeHideAndNewPicture)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    struct Case {
        const char* what;
        int type, components, placement;
        int width, height;  // of the window, then after the resize
        int resizedWidth, resizedHeight;
    } cases[] = {
        {"RGBA bottom right", VTK_UNSIGNED_CHAR, 4, 0, 320, 240, 410, 300},
        {"RGBA top left", VTK_UNSIGNED_CHAR, 4, 4, 300, 260, 260, 300},
        {"RGB centre", VTK_UNSIGNED_CHAR, 3, 8, 330, 250, 301, 199},
        {"grey bottom centre", VTK_UNSIGNED_CHAR, 1, 1, 280, 220, 350, 231},
        {"grey and alpha left edge", VTK_UNSIGNED_CHAR, 2, 3, 300, 200, 333, 277},
        {"short RGBA top right", VTK_SHORT, 4, 6, 320, 240, 290, 310},
        {"clipped by a small view", VTK_UNSIGNED_CHAR, 4, 8, 140, 70, 120, 60},
    };
    for (const Case& c : cases) {
        LogoScene scene(c.width, c.height);
        scene.logo->setImage(logoPicture(c.type, c.components, 300, 100, 1));
        scene.logo->setPlacement(c.placement);
        const auto same = [&](const char* step) {
            const std::vector<std::uint8_t> drawn = scene.frame(LogoScene::theLogo);
            const std::vector<std::uint8_t> again = scene.frame(LogoScene::theLogo);
            const std::vector<std::uint8_t> before = scene.frame(LogoScene::theReference);
            const int width = scene.window->GetSize()[0];
            EXPECT_TRUE(drawn == before) << c.what << ", " << step << ": " << differences(drawn, before, width);
            EXPECT_TRUE(again == before) << c.what << ", " << step << " (next frame): " << differences(again, before, width);
            EXPECT_FALSE(drawn == scene.frame(LogoScene::none)) << c.what << ", " << step << ": no logo drawn";
        };
        same("first frame");
        scene.window->SetSize(c.resizedWidth, c.resizedHeight);
        // As the view does when its viewport rectangle changes.
        scene.logo->rebuild();
        same("resized");
        scene.logo->VisibilityOff();
        const std::vector<std::uint8_t> hidden = scene.frame(LogoScene::theLogo);
        EXPECT_TRUE(hidden == scene.frame(LogoScene::none)) << c.what << ": hidden";
        scene.logo->VisibilityOn();
        same("shown again");
        scene.logo->setImage(logoPicture(c.type, c.components, 240, 90, 2));
        same("a new picture");
        // Its right quarter, opaque where it has an opacity, changes colour.
        vtkDataArray* values = scene.logo->getImage()->GetPointData()->GetScalars();
        for (int y = 0; y < 90; ++y)
            for (int x = 200; x < 240; ++x)
                values->SetComponent(vtkIdType(y) * 240 + x, 0, 255 - values->GetComponent(vtkIdType(y) * 240 + x, 0));
        scene.logo->getImage()->Modified();
        same("the picture changed in place");
        scene.logo->SetScaleMode(0);
        scene.logo->setImage(logoPicture(c.type, c.components, 40, 20, 3));
        scene.logo->SetScaleMode(1);
        scene.logo->rebuild();
        same("scale mode back");
    }
}

TEST(SceneRenderer, NearPlaneNeverBelowOne)
{
    struct Case {
        double n, f, en, ef;
    } cases[] = {{0.01, 500, 1, 500}, {0.2, 0.9, 1, 2}, {3, 3.5, 3, 4}, {5, 900, 5, 900}};
    for (const Case& c : cases) {
        double n = c.n, f = c.f;
        krv::SceneRenderer::applyClippingFloor(n, f);
        EXPECT_EQ(n, c.en);
        EXPECT_EQ(f, c.ef);
    }
    // A scene of micro-CT voxels (0.002 mm) takes the voxel as the unit.
    const Case fine[] = {{0.5, 0.85, 0.5, 0.85}, {0.001, 0.9, 0.002, 0.9}, {0.3, 0.301, 0.3, 0.302}};
    for (const Case& c : fine) {
        double n = c.n, f = c.f;
        krv::SceneRenderer::applyClippingFloor(n, f, 0.002);
        EXPECT_DOUBLE_EQ(n, c.en);
        EXPECT_DOUBLE_EQ(f, c.ef);
    }
    // A camera half a millimetre above a slice.
    auto renderer = vtkSmartPointer<krv::SceneRenderer>::Take(krv::SceneRenderer::New());
    EXPECT_EQ(renderer->GetLayer(), 0);
    auto slice = vtkSmartPointer<krv::VORLImageActor>::New();
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(10, 10, 1);
    image->AllocateScalars(VTK_SHORT, 1);
    slice->setInput(image, vorl::DatasetWorldEmbedding());
    slice->setSlice(2, 0);
    renderer->AddViewProp(slice);
    renderer->GetActiveCamera()->SetPosition(4.5, 4.5, 0.5);
    renderer->GetActiveCamera()->SetFocalPoint(4.5, 4.5, 0);
    renderer->ResetCameraClippingRange();
    double range[2];
    renderer->GetActiveCamera()->GetClippingRange(range);
    EXPECT_GE(range[0], 1.0);
    EXPECT_GE(range[1], range[0] + 1.0);
}
