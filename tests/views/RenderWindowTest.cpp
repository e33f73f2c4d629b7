/*
 * Checks when krv::RenderWindow really renders and what its buffer then holds. The first tests
 * count renders on a window that never draws: requests wait in Qt's queue of posted events, which
 * a test empties by hand, so it decides when they are served. The later tests put the window in a
 * shown widget and need a display. There, a region nobody changed must keep its pixels without
 * being drawn again, and kept pictures are compared with frames drawn after the window has
 * forgotten its kept regions. That comparison draws too, so draw counts are checked before it.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkElevationFilter.h>
#include <vtkConeSource.h>
#include <vtkCubeSource.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTextActor.h>
#include <vtkWindowToImageFilter.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkSmartPointer.h>

#include "KeptRegions.h"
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
    // The application comes first: the window's requests travel through Qt's event queue.
    viewstest::app();
    // Take() adopts the reference that New() returns. A plain assignment would add a second one,
    // and the window would never be freed.
    auto window = vtkSmartPointer<RenderWindow>::Take(RenderWindow::New());
    window->SetReadyForRendering(false);
    return window;
}

void deliverPosted()
{
    // Delivers the events posted so far and returns, without entering an event loop or waiting, so
    // a test can look at the count just before and just after.
    QCoreApplication::sendPostedEvents();
}

}  // namespace

TEST(RenderWindow, RequestsBeforeTheLoopRunsCostOneRender)
{
    auto window = countingWindow();
    // Ten requests only leave something posted: the count stays 0 until the delivery, which then
    // renders once for all ten.
    for (int i = 0; i < 10; ++i)
        window->AddRenderRequest();
    EXPECT_EQ(window->renderCount(), 0);
    deliverPosted();
    EXPECT_EQ(window->renderCount(), 1);

    // VTK-side wishes and VTK's own Render() are coalesced the same way.
    window->InvokeEvent(RenderWindow::RenderRequestVtkEvent, nullptr);
    // With the event above, these make three wishes and still one render, taking the count from 1
    // to 2. An on-screen Render() that drew at once would push it further.
    window->Render();
    window->Render();
    deliverPosted();
    EXPECT_EQ(window->renderCount(), 2);

    // A direct render serves the requests posted before it.
    window->AddRenderRequest();
    // The direct render makes the count 3. The request posted before it is already served, so the
    // delivery that follows must leave it at 3.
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
    // Off screen, the caller expects the picture when Render() returns, so nothing is postponed.
    // The delivery afterwards shows that no second render was left in the queue.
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
    // The clock reads the local variable by reference, so the test passes seconds of waiting by
    // assigning to it, without sleeping.
    window->setClock([&] { return now; });
    int paints = 0;
    QObject::connect(window.Get(), &RenderWindow::sendPaintEvent, [&] { ++paints; });

    // The first request after start-up starts no timer.
    window->AddRenderRequest();
    // 5000 ms is well over the limit, yet no paint is asked for, because no render had come before
    // this request to start the timer. The delivery supplies that first render, which the cases
    // below build on.
    now = 5000;
    deliverPosted();
    EXPECT_EQ(paints, 0);

    // The limit is exclusive: 2001 ms forces a paint and 2000 ms does not. The last two cases wait
    // longer still, but a frame already painted, or off-screen rendering, rules the paint out.
    struct Case {
        std::int64_t waited;
        bool painted;   // ResetPaintEventPending before the render
        bool offScreen;
        int expectedPaints;
    } cases[] = {{2001, false, false, 1}, {2000, false, false, 0}, {2500, true, false, 0}, {3000, false, true, 0}};
    for (const Case& c : cases) {
        paints = 0;
        window->SetOffScreenRendering(c.offScreen);
        // Sets the clock back for each case (the first one ends at 12001). This works because the
        // request after a render starts the timer anew, so the wait is counted from 10000 again.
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
        // Each render leaves its frame waiting for a paint, even where the flag was cleared just
        // before it. The next case relies on this to start out unpainted.
        EXPECT_TRUE(window->isPaintEventPending());
    }
}

namespace {

// A shown widget whose window has a red upper and a blue lower half and no props, so that one
// pixel tells which half it came from. The application must exist before it is made, as for any Qt
// widget.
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
        // The window can draw on screen only once it is exposed. Handling the events left over
        // from showing it keeps their renders out of the counts a test takes later.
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
        // Only the first start, where the counter is still 0, asks for another render. Asking in
        // every start would keep the renders going for ever.
        if ((*static_cast<int*>(data))++ == 0)
            caller->InvokeEvent(RenderWindow::RenderRequestVtkEvent, nullptr);
    });
    w.window->AddObserver(vtkCommand::StartEvent, onStart);
    const int before = w.window->renderCount();
    w.window->AddRenderRequest();
    // Two deliveries are enough for the request and the one made during its render. The rest show
    // that no third render follows.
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
    // Copied, because GetSize() points into the window's own storage: comparing through the
    // pointer after a grab would compare the size with itself.
    const int w0 = size[0], h0 = size[1];
    ASSERT_GT(w0, 0);

    // An empty target means the window's own size; the other two are smaller and larger than the
    // widget's 160 x 120.
    for (QSize target : {QSize(0, 0), QSize(90, 70), QSize(400, 300)}) {
        const QImage image = w.window->grabOffscreenImage(target.width(), target.height());
        const QSize expected = target.isEmpty() ? QSize(w0, h0) : target;
        ASSERT_EQ(image.size(), expected) << target.width();
        const QRgb topLeft = image.pixel(2, 2), bottomLeft = image.pixel(2, image.height() - 3);
        EXPECT_EQ(qRed(topLeft), 255);
        EXPECT_EQ(qBlue(topLeft), 0);
        EXPECT_EQ(qBlue(bottomLeft), 255);
        EXPECT_EQ(qAlpha(topLeft), 255);
        // A grab must leave the window as it found it, in size and in on-screen mode, or the next
        // target would start from a changed window.
        EXPECT_EQ(w.window->GetSize()[0], w0);
        EXPECT_EQ(w.window->GetSize()[1], h0);
        EXPECT_FALSE(w.window->GetOffScreenRendering());
    }
}

using viewstest::KeptRegions;

TEST(RenderWindowKeptRegions, AnUnchangedRegionKeepsItsPixelsAndIsNotDrawnAgain)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    KeptRegions w;
    const QImage first = w.frame();
    const int topBefore = w.topDraws, bottomBefore = w.bottomDraws;
    ASSERT_GE(topBefore, 1);

    // Changes the lower region alone. A window that redrew everything on any change would be
    // caught by the count of the upper one.
    w.bottom->SetBackground(0, 1, 0);
    const QImage second = w.frame();
    EXPECT_EQ(w.topDraws, topBefore) << "the unchanged sphere region is not drawn again";
    EXPECT_EQ(w.bottomDraws, bottomBefore + 1) << "a region of a kind not told is drawn every frame";
    EXPECT_EQ(KeptRegions::topHalf(second), KeptRegions::topHalf(first)) << "its pixels are kept";
    const QRgb bottomPixel = second.pixel(3, second.height() - 3);
    EXPECT_EQ(qGreen(bottomPixel), 255);
    EXPECT_EQ(qBlue(bottomPixel), 0);
    EXPECT_EQ(KeptRegions::topHalf(second), KeptRegions::topHalf(w.fullFrame())) << "and they are the fresh ones";

    // Drawn again whenever the buffer may have lost them.
    for (const std::string why : {"forgotten", "drawn elsewhere", "resized"}) {
        int before = w.topDraws;
        // The loop variable is a std::string, so this compares text; with plain character pointers
        // it would compare addresses.
        if (why == "forgotten")
            w.window->forgetKeptRegions();
        else if (why == "drawn elsewhere")
            w.top->Render();
        else
            w.widget.resize(170, 130);
        // The widget's own paint after a resize may draw it first.
        QCoreApplication::processEvents();
        // In the first two cases the count is read again here, so that the direct Render() above
        // does not pass for the redraw the next frame owes. After a resize the earlier count
        // stands, since the widget's paint may already have done that redraw.
        if (why != "resized")
            before = w.topDraws;
        const QImage again = w.frame();
        EXPECT_GT(w.topDraws, before) << why;
        EXPECT_EQ(KeptRegions::topHalf(again), KeptRegions::topHalf(w.fullFrame())) << why;
        const int drawn = w.topDraws;
        w.frame();
        EXPECT_EQ(w.topDraws, drawn) << why << ": and kept after";
    }
}

// A region drawn every frame over part of another would paint into the
// pixels kept there: the other is drawn every frame too.
TEST(RenderWindowKeptRegions, ARegionOthersDrawIntoIsDrawnEveryFrame)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    KeptRegions w;
    vtkNew<vtkRenderer> over;
    vtkNew<vtkTextActor> label;
    label->SetInput("over");
    over->AddActor2D(label);
    // Covers heights 0.4 to 0.9, so it reaches into both regions, and its text makes it a region
    // drawn every frame.
    over->SetViewport(0.25, 0.4, 0.75, 0.9);
    over->SetBackground(0, 1, 0);
    w.window->AddRenderer(over);
    w.frame();
    for (int i = 0; i < 2; ++i) {
        const int before = w.topDraws;
        const QImage f = w.frame();
        EXPECT_EQ(w.topDraws, before + 1) << i;
        EXPECT_EQ(KeptRegions::topHalf(f), KeptRegions::topHalf(w.fullFrame())) << i;
    }
    w.window->RemoveRenderer(over);
}

// Neighbours sharing a seam of one pixel row: the region is kept only when
// the neighbour's background is drawn after it, so that the seam shows the
// same pixels in every frame.
TEST(RenderWindowKeptRegions, ASeamIsKeptOnlyWhenTheNeighbourPaintsItInEveryFrame)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    for (const bool neighbourFirst : {false, true}) {
        KeptRegions w;
        const int* size = w.window->GetSize();
        ASSERT_GT(size[1], 0);
        // One row more than half: at a height of 120 the lower region gets 61 rows and shares the
        // lowest row of the upper one.
        w.bottom->SetViewport(0, 0, 1, 0.5 + 1.0 / size[1]);
        if (neighbourFirst) {
            // Reordering the collection itself moves the lower region to the front (-1 inserts at
            // the start) and leaves it attached to the window. The upper region is then drawn last
            // and owns the seam, so it has to be drawn every time.
            w.window->GetRenderers()->RemoveItem(w.bottom);
            w.window->GetRenderers()->InsertItem(-1, w.bottom);
        }
        w.frame();
        for (int i = 0; i < 2; ++i) {
            const int before = w.topDraws;
            // Blue in the first round, green in the second, so a seam row left from an earlier
            // frame has the wrong colour. Whole frames are compared below because topHalf() cuts
            // off the rows next to the middle.
            w.bottom->SetBackground(0, i, 1 - i);
            const QImage f = w.frame();
            EXPECT_EQ(w.topDraws, before + (neighbourFirst ? 1 : 0)) << neighbourFirst << " " << i;
            EXPECT_EQ(f, w.fullFrame()) << neighbourFirst << " " << i;
        }
    }
}

// Each change of what the kept region shows is drawn in the next frame, as
// a frame drawn afresh shows it.
TEST(RenderWindowKeptRegions, EveryChangeOfTheRegionIsDrawn)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    vtkNew<vtkActor> second;
    vtkNew<vtkPlane> cut;
    // Colours by height: a filter between the source and the mapper.
    vtkNew<vtkElevationFilter> filter;
    filter->SetLowPoint(0, -0.5, 0);
    filter->SetHighPoint(0, 0.5, 0);
    cut->SetOrigin(0, 0, 0);
    cut->SetNormal(1, 0, 0);
    // Objects the actor's kept state is read from, replaced and then changed
    // themselves: a state still watching the old ones misses the second.
    vtkNew<vtkProperty> property;
    property->SetColor(0, 0, 1);
    vtkNew<vtkMatrix4x4> user;
    // Row 1, column 3 holds the shift along y, so this matrix lifts the actor by 0.1.
    user->SetElement(1, 3, 0.1);
    vtkNew<vtkConeSource> cone;
    vtkNew<vtkCubeSource> cube;
    vtkNew<vtkPolyDataMapper> otherMapper;
    otherMapper->SetInputConnection(cube->GetOutputPort());
    vtkNew<vtkPlane> secondCut;
    secondCut->SetOrigin(0, 0, 0);
    secondCut->SetNormal(0, 1, 0);
    // The steps run in this order on one window and build on each other: a plane is moved only
    // after it has been added, and a replaced property is recoloured afterwards. Moving or
    // removing a step changes what the later ones test.
    const std::vector<std::pair<const char*, std::function<void(KeptRegions&)>>> changes = {
        {"colour", [](KeptRegions& w) { w.actor->GetProperty()->SetColor(1, 0, 0); }},
        {"position", [](KeptRegions& w) { w.actor->SetPosition(0.2, 0, 0); }},
        {"camera", [](KeptRegions& w) { w.top->GetActiveCamera()->Zoom(2); }},
        {"source not yet run", [](KeptRegions& w) { w.sphere->SetRadius(0.45); }},
        {"background", [](KeptRegions& w) { w.top->SetBackground(0.5, 0.5, 0); }},
        {"clipped", [&](KeptRegions& w) { w.mapper->AddClippingPlane(cut); }},
        {"plane moved", [&](KeptRegions& w) { cut->SetOrigin(0.15, 0, 0); }},
        {"prop added", [&](KeptRegions& w) {
             // Both actors share this mapper, so later changes to its input or its planes show on
             // both, until the first actor gets another mapper.
             second->SetMapper(w.mapper);
             second->SetPosition(0.4, 0.2, 0);
             second->GetProperty()->SetColor(0, 1, 0);
             w.top->AddActor(second);
         }},
        {"fed through a filter", [&](KeptRegions& w) {
             // The sphere is now two steps away from the mapper. The next change touches only the
             // sphere, so it must be noticed through the filter.
             filter->SetInputConnection(w.sphere->GetOutputPort());
             w.mapper->SetInputConnection(filter->GetOutputPort());
         }},
        {"the filter's source changed", [&](KeptRegions& w) { w.sphere->SetRadius(0.2); }},
        {"drawn data changed in place", [](KeptRegions& w) {
             vtkPoints* points = vtkPolyData::SafeDownCast(w.mapper->GetInput())->GetPoints();
             for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
                 double p[3];
                 points->GetPoint(i, p);
                 points->SetPoint(i, p[0] * 0.5, p[1] * 0.5, p[2] * 0.5);
             }
             // SetPoint() does not mark the points as changed, so without this call nothing would
             // tell that the drawn data differs.
             points->Modified();
         }},
        {"opacity", [](KeptRegions& w) { w.actor->GetProperty()->SetOpacity(0.5); }},
        // Colours by the plain property again (the elevation's scalars are gone).
        {"mapper input replaced", [&](KeptRegions& w) { w.mapper->SetInputConnection(cone->GetOutputPort()); }},
        {"property replaced", [&](KeptRegions& w) { w.actor->SetProperty(property); }},
        {"the new property's colour", [&](KeptRegions&) { property->SetColor(1, 1, 0); }},
        {"user matrix set", [&](KeptRegions& w) { w.actor->SetUserMatrix(user); }},
        {"user matrix moved", [&](KeptRegions&) { user->SetElement(1, 3, -0.15); }},
        {"user matrix taken off", [](KeptRegions& w) { w.actor->SetUserMatrix(nullptr); }},
        {"plane put in the mapper's planes", [&](KeptRegions& w) { w.mapper->GetClippingPlanes()->AddItem(secondCut); }},
        {"that plane moved", [&](KeptRegions&) { secondCut->SetOrigin(0, 0.1, 0); }},
        {"clipping planes taken off", [](KeptRegions& w) { w.mapper->RemoveAllClippingPlanes(); }},
        {"mapper replaced", [&](KeptRegions& w) { w.actor->SetMapper(otherMapper); }},
        {"the new mapper clipped", [&](KeptRegions&) { otherMapper->AddClippingPlane(cut); }},
        // A frame's check may stop reading at the first change: the state it
        // keeps for the next frame is still the whole one.
        {"both actors moved", [&](KeptRegions& w) {
             w.actor->SetPosition(-0.2, 0, 0);
             second->SetPosition(0.3, 0.25, 0);
         }},
        {"the later actor alone moved", [&](KeptRegions&) { second->SetPosition(0.3, -0.2, 0); }},
        {"hidden", [](KeptRegions& w) { w.actor->VisibilityOff(); }},
    };
    KeptRegions w;
    w.frame();
    for (const auto& [what, change] : changes) {
        const QImage before = KeptRegions::topHalf(w.frame());
        // Read after the frame above, so that only the draw caused by the change is counted.
        const int draws = w.topDraws;
        change(w);
        const QImage after = KeptRegions::topHalf(w.frame());
        EXPECT_EQ(w.topDraws, draws + 1) << what;
        // Guards the test itself: a step with no visible effect would let a stale picture pass the
        // comparison below.
        EXPECT_NE(after, before) << what << ": the change shows";
        EXPECT_EQ(after, KeptRegions::topHalf(w.fullFrame())) << what << ": as a fresh frame shows it";
    }
}
