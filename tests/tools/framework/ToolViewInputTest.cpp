// Scene input of a real 2D view reaching a tool's view through its listener:
// the restrictor's gate and the four interaction filters.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>

#include "StubTools.h"
#include "actors/View2DMarkerActor.h"
#include "View2DHost.h"
#include "tools/framework/SceneEvents.h"
#include "views/View2D.h"
#include "support/DisplayRequirement.h"
#include "support/SliceToolViewport.h"

using frameworktest::StubTool;
using vorl::test::HeldDataset;

namespace {

using vorl::test::SliceToolViewport;

// A view that lets its filters see events first and counts what reaches it.
class FilteredView : public ToolView {
public:
    using ToolView::ToolView;
    // One flag answers all three marker predicates below, so a scene offers marker placing,
    // editing and picking together or not at all.
    bool markers = false;
    int presses = 0, doubleClicks = 0, wheels = 0;
    bool event(QEvent* e) override { return eventThroughFilters(e); }

protected:
    // The press and the wheel are only counted, while the double click is also accepted. The
    // filter tests rely on these counts to tell whether an event was held back before it got here.
    void scenePressEvent(krv::SceneMouseEvent*) override { ++presses; }
    void sceneDoubleClickEvent(krv::SceneMouseEvent* e) override
    {
        ++doubleClicks;
        e->accept();
    }
    void sceneWheelEvent(QWheelEvent*) override { ++wheels; }
    bool markerPlacement2D() override { return markers; }
    bool markerEditing2D() override { return markers; }
    bool markersPickable() override { return markers; }
};

// Members are built in the order they are declared and the viewport takes host.view, so host has
// to stay above port.
struct Scene {
    viewstest::View2DHost host;
    HeldDataset data{vorl::test::volume<short>(20, 20, 20)};
    StubTool tool;
    SliceToolViewport port{host.view};
    FilteredView* view;

    explicit Scene(bool markers = false)
    {
        host.show(data.get());
        // The tool and the shown view get the same dataset object, so the view under test belongs
        // to a tool whose input is what is on screen.
        tool.setInputDataset(data.get());
        view = new FilteredView(&tool);
        view->markers = markers;
        view->attachToView(&port);
    }
    // A destructor body runs before the members go, so the view is deleted while the tool, the
    // viewport and the host still exist.
    ~Scene() { delete view; }

    // Drives the interactor directly instead of posting window events. The position is in VTK
    // display coordinates, counted from the bottom, and the Qt event travels along as call data so
    // that listeners can read the button, held buttons and modifiers from it.
    void mouse(QEvent::Type type, Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers mods,
               Qt::MouseButtons held = Qt::NoButton)
    {
        QVTKInteractor* i = host.view->getInteractor();
        // The interactor has to hold the position and keys before the event is invoked, because
        // observers read them from it. Alt has no argument here and so reaches listeners only
        // through the Qt event.
        i->SetEventInformation(x, y, (mods & Qt::ControlModifier) ? 1 : 0, (mods & Qt::ShiftModifier) ? 1 : 0);
        // Any type that is not a press, a double click or a release is sent as a move. Any button
        // other than the right one is sent as the left.
        unsigned long vtkEvent = vtkCommand::MouseMoveEvent;
        // A double click goes out as the same VTK event as a single press, so only the type of the
        // attached Qt event tells the two apart.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            vtkEvent = button == Qt::RightButton ? vtkCommand::RightButtonPressEvent : vtkCommand::LeftButtonPressEvent;
        else if (type == QEvent::MouseButtonRelease)
            vtkEvent =
                button == Qt::RightButton ? vtkCommand::RightButtonReleaseEvent : vtkCommand::LeftButtonReleaseEvent;
        // Qt counts y from the top, so the value is mirrored for a view 200 pixels high: y = 70
        // becomes 129, and y = 0 becomes the last row, 199.
        QMouseEvent e(type, QPointF(x, 199 - y), button, held, mods);
        i->InvokeEvent(vtkEvent, &e);
    }
    // Qt lists the pressed button among the held ones during a press, so it is passed twice. A
    // release leaves the held set empty, as Qt does once the button is up.
    void press(Qt::MouseButton b, int x, int y, Qt::KeyboardModifiers m) { mouse(QEvent::MouseButtonPress, b, x, y, m, b); }
    void move(int x, int y, Qt::KeyboardModifiers m, Qt::MouseButtons held)
    {
        mouse(QEvent::MouseMove, Qt::NoButton, x, y, m, held);
    }
    void release(Qt::MouseButton b, int x, int y, Qt::KeyboardModifiers m) { mouse(QEvent::MouseButtonRelease, b, x, y, m); }
    void keyRelease(int key)
    {
        // The event carries no modifiers, which is the state after the last modifier key has been
        // let go.
        QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
        host.view->getInteractor()->InvokeEvent(vtkCommand::KeyReleaseEvent, &e);
    }
    // Expected points come from the same viewport the view is attached to, so the tests can
    // compare within 1e-9 without knowing the zoom or the slice position.
    std::array<double, 3> worldAt(int x, int y)
    {
        double d[2] = {double(x), double(y)}, w[3] = {0, 0, 0};
        port.worldPositionAt(d, w);
        return {w[0], w[1], w[2]};
    }
};

}  // namespace

TEST(ToolViewInput, SketchStrokeOnTheShownSlice)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    Scene s;
    auto* sketch = new ToolView::SketchInteraction(&s.tool, s.view);
    s.view->filters()->add(sketch);
    std::vector<std::array<double, 3>> starts, continues;
    std::vector<std::array<double, 2>> finishes;
    int cancels = 0;
    bool notControl = false;
    // The start and continue callbacks receive world positions, while the finish callback receives
    // two display coordinates. That is why the results are kept in arrays of different lengths.
    sketch->strokeStarted = [&](const double* w, bool nc) {
        starts.push_back({w[0], w[1], w[2]});
        notControl = nc;
    };
    sketch->strokeContinued = [&](const double* w) { continues.push_back({w[0], w[1], w[2]}); };
    sketch->strokeFinished = [&](const double* d, bool) { finishes.push_back({d[0], d[1]}); };
    sketch->strokeCancelled = [&] { ++cancels; };

    const int slice = s.host.view->currentSlice();
    s.press(Qt::LeftButton, 60, 70, Qt::ShiftModifier);
    s.move(80, 70, Qt::ShiftModifier, Qt::LeftButton);
    s.release(Qt::LeftButton, 80, 70, Qt::ShiftModifier);
    // The size is asserted, not merely expected, because the lines below index the first element.
    ASSERT_EQ(starts.size(), 1u);
    // Shift was held without Control, so the flag is true. The later stroke with both keys has to
    // turn it false.
    EXPECT_TRUE(notControl);
    const auto expected = s.worldAt(60, 70);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(starts[0][k], expected[k], 1e-9);
    ASSERT_EQ(continues.size(), 1u);
    EXPECT_GT(continues[0][0], starts[0][0]);  // moved right on the image
    ASSERT_EQ(finishes.size(), 1u);
    // Display coordinates come back untouched by any conversion, so an exact comparison with the
    // release position (80, 70) is right here.
    EXPECT_EQ(finishes[0][0], 80);
    EXPECT_EQ(finishes[0][1], 70);
    // The filter kept the drag from the slicing style.
    EXPECT_EQ(s.host.view->currentSlice(), slice);
    // Still zero after a full stroke: the filter consumed the press before the view's own handler.
    EXPECT_EQ(s.view->presses, 0);

    // Shift let go before the button: cancelled, never finished.
    s.press(Qt::LeftButton, 60, 70, Qt::ShiftModifier | Qt::ControlModifier);
    // Only a new start writes this variable, so the false value also shows that Shift with Control
    // did begin a second stroke.
    EXPECT_FALSE(notControl);
    // The key goes up while the button is still down. The button release that follows must not
    // finish a stroke already cancelled, so the finish count stays at the one from the first
    // stroke.
    s.keyRelease(Qt::Key_Shift);
    s.release(Qt::LeftButton, 60, 70, Qt::NoModifier);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(finishes.size(), 1u);

    // Without Shift the view's own handler sees the press.
    s.press(Qt::LeftButton, 60, 70, Qt::NoModifier);
    s.release(Qt::LeftButton, 60, 70, Qt::NoModifier);
    // Exactly one, since neither of the two Shift strokes above got this far.
    EXPECT_EQ(s.view->presses, 1);
    s.mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, 60, 70, Qt::NoModifier, Qt::LeftButton);
    EXPECT_EQ(s.view->doubleClicks, 1);
    s.host.wheel(true, 50, 50);
    EXPECT_EQ(s.view->wheels, 1);
}

TEST(ToolViewInput, ARestrictionToAnotherPerspectiveClosesTheGate)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    Scene s;
    auto* sketch = new ToolView::SketchInteraction(&s.tool, s.view);
    s.view->filters()->add(sketch);
    int starts = 0;
    sketch->strokeStarted = [&](const double*, bool) { ++starts; };
    // This view works under perspective 0. Restricting the tool to 1 shuts it out, and going back
    // to 0 further down lets it in again.
    s.tool.getRestrictor()->restrictTo(1);
    s.press(Qt::LeftButton, 60, 70, Qt::ShiftModifier);
    s.release(Qt::LeftButton, 60, 70, Qt::ShiftModifier);
    // A plain press is tried as well as a Shift press, because the gate has to stop both the
    // filters and the view's own handler.
    s.press(Qt::LeftButton, 60, 70, Qt::NoModifier);
    s.release(Qt::LeftButton, 60, 70, Qt::NoModifier);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(s.view->presses, 0);
    s.tool.getRestrictor()->restrictTo(0);
    s.press(Qt::LeftButton, 60, 70, Qt::ShiftModifier);
    s.release(Qt::LeftButton, 60, 70, Qt::ShiftModifier);
    EXPECT_EQ(starts, 1);
    // Tool displays follow the restriction.
    QSignalSpy displays(s.view, qOverload<bool>(&ToolView::toggleToolDisplays));
    // The spy was made after the earlier restrictions, so its single entry belongs to this change
    // from 0 to 2 alone. The false argument means the displays are switched off.
    s.tool.getRestrictor()->restrictTo(2);
    ASSERT_EQ(displays.count(), 1);
    EXPECT_FALSE(displays[0][0].toBool());
}

TEST(ToolViewInput, ThresholdDragEndsWhenControlJoins)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    Scene s;
    auto* drag = new ToolView::ThresholdInteraction(&s.tool, s.view);
    s.view->filters()->add(drag);
    std::vector<QPoint> deltas;
    int finished = 0;
    drag->dragMoved = [&](const QPoint& d) { deltas.push_back(d); };
    drag->dragFinished = [&] { ++finished; };
    s.press(Qt::RightButton, 100, 100, Qt::ShiftModifier);
    // Deltas are measured from the previous position and not from the press. From (100, 100) to
    // (110, 95) gives 10 across and 5 down; the next move to (113, 95) then gives (3, 0) instead
    // of (13, 5).
    s.move(110, 95, Qt::ShiftModifier, Qt::RightButton);
    s.move(113, 95, Qt::ShiftModifier, Qt::RightButton);
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_EQ(deltas[0], QPoint(10, 5));  // Qt's y grows downwards
    EXPECT_EQ(deltas[1], QPoint(3, 0));
    // The right button is still down here, so it is the added Control key that ends the drag.
    s.move(120, 95, Qt::ShiftModifier | Qt::ControlModifier, Qt::RightButton);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(drag->isDragging());
    s.release(Qt::RightButton, 120, 95, Qt::ShiftModifier);
    // The drag was already over when the button came up, so the release must not report a second
    // end.
    EXPECT_EQ(finished, 1);
    // Shift with Alt is not Shift alone: no drag starts.
    s.press(Qt::RightButton, 100, 100, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_FALSE(drag->isDragging());
}

TEST(ToolViewInput, TwoPointsPlacedFollowedAndGrabbed)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    Scene s;
    auto* two = new ToolView::TwoPointInteraction(&s.tool, s.view);
    s.view->filters()->add(two);
    std::map<int, std::array<double, 3>> points;
    std::vector<std::pair<int, bool>> calls;
    int placed = 0;  // a following second point is not placed yet
    // The interaction asks for this count to decide what a press or move means, and setPoint
    // raises it. The two callbacks therefore have to agree on when a point counts as placed.
    two->pointCount = [&] { return placed; };
    // Reports point 2 for every position, so the grab below does not depend on a real hit test.
    two->pickPoint = [&](const double*) { return 2; };
    two->setPoint = [&](int i, const double* p, bool final) {
        points[i] = {p[0], p[1], p[2]};
        // Taking the larger value keeps the count from dropping when point 1 is set again after
        // point 2: with 2 placed, a final call for 1 leaves it at 2.
        if (final)
            placed = std::max(placed, i);
        calls.emplace_back(i, final);
    };
    s.press(Qt::LeftButton, 50, 50, Qt::ShiftModifier);
    s.release(Qt::LeftButton, 50, 50, Qt::ShiftModifier);
    s.move(90, 60, Qt::NoModifier, Qt::NoButton);  // the second point follows
    s.press(Qt::LeftButton, 100, 60, Qt::ShiftModifier);
    // Counted before the button is released, so placing happens on the press: point 1 final, point
    // 2 following, point 2 final.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], std::make_pair(1, true));
    EXPECT_EQ(calls[1], std::make_pair(2, false));
    EXPECT_EQ(calls[2], std::make_pair(2, true));
    const auto w = s.worldAt(100, 60);
    EXPECT_NEAR(points[2][0], w[0], 1e-9);
    // Both placed: a Shift press grabs point 2, the release puts it down.
    s.release(Qt::LeftButton, 100, 60, Qt::ShiftModifier);
    s.press(Qt::LeftButton, 100, 60, Qt::ShiftModifier);
    EXPECT_EQ(two->grabbedPoint(), 2);
    // There is no move between press and release, so the release itself has to carry the point to
    // (120, 40).
    s.release(Qt::LeftButton, 120, 40, Qt::ShiftModifier);
    // Points are numbered from 1, which leaves 0 free to mean that nothing is grabbed.
    EXPECT_EQ(two->grabbedPoint(), 0);
    EXPECT_NEAR(points[2][0], s.worldAt(120, 40)[0], 1e-9);
}

TEST(ToolViewInput, ShiftClicksPlaceAndRemoveMarkers)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    Qt::KeyboardModifiers keys = Qt::ShiftModifier;
    // Events invoked on the interactor do not change the keyboard state Qt reports, so the test
    // supplies its own. The capture is by reference, so later assignments to keys take effect
    // without setting the function again.
    ToolView::MarkerInteraction::keyboardState() = [&keys] { return keys; };
    {
        Scene s(true);
        QSignalSpy added(s.view, &ToolView::actorAdded);
        s.press(Qt::LeftButton, 70, 80, Qt::ShiftModifier);
        s.release(Qt::LeftButton, 70, 80, Qt::ShiftModifier);
        ASSERT_EQ(s.tool.markerCollection().count(), 1);
        EXPECT_EQ(added.count(), 1);
        const auto w = s.worldAt(70, 80);
        // The marker is compared in y here, and in x after the sideways drags below.
        EXPECT_NEAR(s.tool.markerCollection().position(0)[1], w[1], 1e-9);

        // A Shift drag from the marker moves it; the release puts it down.
        s.press(Qt::LeftButton, 70, 80, Qt::ShiftModifier);
        s.move(90, 80, Qt::ShiftModifier, Qt::LeftButton);
        EXPECT_NEAR(s.tool.markerCollection().position(0)[0], s.worldAt(90, 80)[0], 1e-9);
        // The release is five pixels past the last move, so the marker must follow the release
        // position and not stop at 90.
        s.release(Qt::LeftButton, 95, 80, Qt::ShiftModifier);
        EXPECT_NEAR(s.tool.markerCollection().position(0)[0], s.worldAt(95, 80)[0], 1e-9);
        // A Shift press on an existing marker grabs it. Had it placed a new one, the count would
        // now be 2.
        EXPECT_EQ(s.tool.markerCollection().count(), 1);
        auto* actor = krv::View2DMarkerActor::SafeDownCast(s.view->markerActors()->actor(0));
        ASSERT_TRUE(actor);
        // The collection and the actor in the view are checked separately, since moving the one
        // has to carry the other along.
        EXPECT_NEAR(actor->markerPosition()[0], s.worldAt(95, 80)[0], 1e-9);
        // The removal below presses at (70, 80), so the marker has to be lying there again.
        s.press(Qt::LeftButton, 95, 80, Qt::ShiftModifier);  // back where it was placed
        s.release(Qt::LeftButton, 70, 80, Qt::ShiftModifier);

        // Control alone does nothing.
        keys = Qt::ControlModifier;
        s.press(Qt::LeftButton, 30, 30, Qt::ControlModifier);
        s.release(Qt::LeftButton, 30, 30, Qt::ControlModifier);
        EXPECT_EQ(s.tool.markerCollection().count(), 1);

        // Shift and Control on the marker removes it.
        keys = Qt::ShiftModifier | Qt::ControlModifier;
        // Created just before the click, so the one removal it records comes from that click.
        QSignalSpy removed(s.view, &ToolView::actorRemoved);
        s.press(Qt::LeftButton, 70, 80, keys);
        s.release(Qt::LeftButton, 70, 80, keys);
        EXPECT_EQ(s.tool.markerCollection().count(), 0);
        EXPECT_EQ(removed.count(), 1);
    }
    // The function in place refers to the local keys and would dangle after this test, so the real
    // keyboard state is put back. The scene is already gone by then, as its block has closed.
    ToolView::MarkerInteraction::keyboardState() = [] { return QGuiApplication::keyboardModifiers(); };
}
