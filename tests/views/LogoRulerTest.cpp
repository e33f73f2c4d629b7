#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkOpenGLPolyDataMapper2D.h>
#include <vtkRenderWindow.h>

#include <vtkCoordinate.h>
#include <vtkImageData.h>
#include <vtkSmartPointer.h>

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
