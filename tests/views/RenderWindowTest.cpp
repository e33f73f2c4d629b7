#include <cstdint>

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "ViewsTestApp.h"
#include "support/RenderedFrame.h"
#include "support/DisplayRequirement.h"
#include "views/RenderWindow.h"

using krv::RenderWindow;

namespace {

// A window that is never ready for GL: the counting and the coalescing run,
// the base render does nothing.
vtkSmartPointer<RenderWindow> countingWindow()
{
    viewstest::app();
    auto window = vtkSmartPointer<RenderWindow>::Take(RenderWindow::New());
    window->SetReadyForRendering(false);
    return window;
}

void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
}

}  // namespace

TEST(RenderWindow, RequestsBeforeTheLoopRunsCostOneRender)
{
    auto window = countingWindow();
    for (int i = 0; i < 10; ++i)
        window->AddRenderRequest();
    EXPECT_EQ(window->renderCount(), 0);
    deliverPosted();
    EXPECT_EQ(window->renderCount(), 1);

    // VTK-side wishes and VTK's own Render() are coalesced the same way.
    window->InvokeEvent(RenderWindow::RenderRequestVtkEvent, nullptr);
    window->Render();
    window->Render();
    deliverPosted();
    EXPECT_EQ(window->renderCount(), 2);

    // A direct render serves the requests posted before it.
    window->AddRenderRequest();
    window->RenderImmediately();
    deliverPosted();
    EXPECT_EQ(window->renderCount(), 3);
    // No request is lost: one after the render renders again.
    window->AddRenderRequest();
    deliverPosted();
    EXPECT_EQ(window->renderCount(), 4);
    EXPECT_TRUE(window->IsA("RenderWindow"));
    EXPECT_TRUE(window->IsA("vtkGenericOpenGLRenderWindow"));
}

TEST(RenderWindow, OffScreenRenderRendersAtOnce)
{
    auto window = countingWindow();
    window->SetOffScreenRendering(1);
    window->Render();
    EXPECT_EQ(window->renderCount(), 1);
    deliverPosted();
    EXPECT_EQ(window->renderCount(), 1);
}

// The forced paint: requests waiting over 2000 ms while the last frame has
// not been painted make the window ask for a paint before rendering.
TEST(RenderWindow, LongWaitingRequestsForceAPaintFirst)
{
    auto window = countingWindow();
    std::int64_t now = 0;
    window->setClock([&] { return now; });
    int paints = 0;
    QObject::connect(window.Get(), &RenderWindow::sendPaintEvent, [&] { ++paints; });

    // The first request after start-up starts no timer.
    window->AddRenderRequest();
    now = 5000;
    deliverPosted();
    EXPECT_EQ(paints, 0);

    struct Case {
        std::int64_t waited;
        bool painted;   // ResetPaintEventPending before the render
        bool offScreen;
        int expectedPaints;
    } cases[] = {{2001, false, false, 1}, {2000, false, false, 0}, {2500, true, false, 0}, {3000, false, true, 0}};
    for (const Case& c : cases) {
        paints = 0;
        window->SetOffScreenRendering(c.offScreen);
        now = 10000;
        window->AddRenderRequest();  // first request after the last render: timer starts
        if (c.painted)
            window->ResetPaintEventPending();
        now += c.waited;
        if (c.offScreen)
            window->RenderImmediately();
        else
            deliverPosted();
        EXPECT_EQ(paints, c.expectedPaints) << "waited " << c.waited;
        window->SetOffScreenRendering(0);
        EXPECT_TRUE(window->isPaintEventPending());
    }
}

namespace {

struct WidgetWindow {
    QVTKOpenGLNativeWidget widget;
    vtkSmartPointer<RenderWindow> window = vtkSmartPointer<RenderWindow>::Take(RenderWindow::New());
    vtkNew<vtkRenderer> top, bottom;
    WidgetWindow()
    {
        widget.setRenderWindow(window.Get());
        top->SetViewport(0, 0.5, 1, 1);
        top->SetBackground(1, 0, 0);
        bottom->SetViewport(0, 0, 1, 0.5);
        bottom->SetBackground(0, 0, 1);
        window->AddRenderer(top);
        window->AddRenderer(bottom);
        widget.resize(160, 120);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST(RenderWindow, RequestMadeDuringARenderGivesExactlyOneMore)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    WidgetWindow w;
    int starts = 0;
    vtkNew<vtkCallbackCommand> onStart;
    onStart->SetClientData(&starts);
    onStart->SetCallback([](vtkObject* caller, unsigned long, void* data, void*) {
        if ((*static_cast<int*>(data))++ == 0)
            caller->InvokeEvent(RenderWindow::RenderRequestVtkEvent, nullptr);
    });
    w.window->AddObserver(vtkCommand::StartEvent, onStart);
    const int before = w.window->renderCount();
    w.window->AddRenderRequest();
    for (int i = 0; i < 5; ++i)
        deliverPosted();
    EXPECT_EQ(w.window->renderCount() - before, 2);
    EXPECT_EQ(starts, 2);
}

TEST(RenderWindow, GrabbedFramesHaveTheTargetSizeTopRowFirst)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    WidgetWindow w;
    const int* size = w.window->GetSize();
    const int w0 = size[0], h0 = size[1];
    ASSERT_GT(w0, 0);

    for (QSize target : {QSize(0, 0), QSize(90, 70), QSize(400, 300)}) {
        const QImage image = w.window->grabOffscreenImage(target.width(), target.height());
        const QSize expected = target.isEmpty() ? QSize(w0, h0) : target;
        ASSERT_EQ(image.size(), expected) << target.width();
        const QRgb topLeft = image.pixel(2, 2), bottomLeft = image.pixel(2, image.height() - 3);
        EXPECT_EQ(qRed(topLeft), 255);
        EXPECT_EQ(qBlue(topLeft), 0);
        EXPECT_EQ(qBlue(bottomLeft), 255);
        EXPECT_EQ(qAlpha(topLeft), 255);
        EXPECT_EQ(w.window->GetSize()[0], w0);
        EXPECT_EQ(w.window->GetSize()[1], h0);
        EXPECT_FALSE(w.window->GetOffScreenRendering());
    }
}
