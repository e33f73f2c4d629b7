/*
 * Sends made-up mouse, wheel and key events through a real interactor to the 2D view styles and
 * compares what they emit. StyleRig turns each signal into a line of text, so one comparison
 * covers which signals came, in what order and with what numbers. Gestures that emit no signal,
 * such as pan and zoom, are checked through the style's state or the camera. Presses are paired
 * with releases, because the rig's style keeps its state from one gesture to the next.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QVTKInteractor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkInteractorStyle.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "views/View2DInteractorStyle.h"
#include "views/View2DWindowingInteractorStyle.h"

using krv::View2DInteractorStyle;

namespace {

// A style on an interactor over a 200 x 200 window, its signals written down
// as text.
struct StyleRig {
    vtkNew<vtkGenericOpenGLRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    // New() already hands over one reference; Take adopts it without adding another, which would
    // leak the object.
    vtkSmartPointer<QVTKInteractor> interactor = vtkSmartPointer<QVTKInteractor>::Take(QVTKInteractor::New());
    vtkSmartPointer<View2DInteractorStyle> style;
    std::vector<std::string> log;
    // Wheel events that got past the style.
    int lateWheelEvents = 0;
    vtkNew<vtkCallbackCommand> late;

    // Takes over the caller's reference, so a fresh New() is passed straight in and must not be
    // deleted outside. The lambdas below capture this, which ties the rig to its address.
    explicit StyleRig(View2DInteractorStyle* s) : style(vtkSmartPointer<View2DInteractorStyle>::Take(s))
    {
        window->SetSize(200, 200);
        window->AddRenderer(renderer);
        // In parallel projection a dolly changes the camera's parallel scale, the value the zoom
        // check reads.
        renderer->GetActiveCamera()->ParallelProjectionOn();
        interactor->SetRenderWindow(window);
        interactor->SetInteractorStyle(style);
        auto* st = style.Get();
        QObject::connect(st, &View2DInteractorStyle::startSlicing, [this](int x, int y) {
            log.push_back("slice " + std::to_string(x) + "," + std::to_string(y));
        });
        QObject::connect(st, &View2DInteractorStyle::slicingMove, [this](int x, int y) {
            log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        });
        QObject::connect(st, &View2DInteractorStyle::endSlicing, [this] { log.push_back("end slice"); });
        QObject::connect(st, &View2DInteractorStyle::singleSliceStep,
                         [this](bool up) { log.push_back(up ? "step +" : "step -"); });
        QObject::connect(st, &View2DInteractorStyle::windowLevelInteractionStarted, [this] { log.push_back("wl start"); });
        QObject::connect(st, &View2DInteractorStyle::windowLevelInteractionUpdated, [this](double dx, double dy) {
            // The fractions are cut off, which loses nothing here as the events have whole pixel
            // positions.
            log.push_back("wl " + std::to_string(int(dx)) + "," + std::to_string(int(dy)));
        });
        QObject::connect(st, &View2DInteractorStyle::windowLevelInteractionFinished, [this] { log.push_back("wl end"); });
        QObject::connect(st, &View2DInteractorStyle::resetWindowLevelPanZoom, [this] { log.push_back("reset"); });
        late->SetClientData(&lateWheelEvents);
        late->SetCallback([](vtkObject*, unsigned long, void* d, void*) { ++*static_cast<int*>(d); });
        // Priority -1 comes after the style's own observer at the default 0, so the counter sees a
        // wheel event only if the style did not abort it.
        interactor->AddObserver(vtkCommand::MouseWheelForwardEvent, late, -1.0f);
        interactor->AddObserver(vtkCommand::MouseWheelBackwardEvent, late, -1.0f);
    }
    void send(unsigned long event, int x, int y, bool ctrl = false, bool shift = false, char key = 0)
    {
        // Position, modifiers and key must be stored before the event is invoked, since handlers
        // read them from the interactor and not from the call data, which is null.
        interactor->SetEventInformation(x, y, ctrl, shift, key);
        interactor->InvokeEvent(event, nullptr);
    }
    int state() const { return style->GetState(); }
};

using Log = std::vector<std::string>;

}  // namespace

TEST(View2DInteractorStyle, LeftDragSlicesRightDragWindowsCtrlPansAndZooms)
{
    StyleRig r(View2DInteractorStyle::New());
    r.send(vtkCommand::LeftButtonPressEvent, 50, 60);
    EXPECT_EQ(r.state(), View2DInteractorStyle::StateSlicing);
    r.send(vtkCommand::MouseMoveEvent, 52, 70);
    // A wheel notch during the drag changes no slice.
    r.send(vtkCommand::MouseWheelForwardEvent, 52, 70);
    r.send(vtkCommand::LeftButtonReleaseEvent, 52, 70);
    // Slicing signals carry window positions as they are, unlike the displacements of windowing.
    // The missing step entry shows that the wheel notch was swallowed.
    EXPECT_EQ(r.log, (Log{"slice 50,60", "move 52,70", "end slice"}));
    EXPECT_EQ(r.state(), VTKIS_NONE);

    r.log.clear();
    r.send(vtkCommand::RightButtonPressEvent, 100, 100);
    r.send(vtkCommand::MouseMoveEvent, 110, 95);
    r.send(vtkCommand::MouseMoveEvent, 100, 100);
    r.send(vtkCommand::RightButtonReleaseEvent, 100, 100);
    // Displacements from the press, so moving back restores the start.
    EXPECT_EQ(r.log, (Log{"wl start", "wl 10,-5", "wl 0,0", "wl end"}));
    // The largest squared distance from the press, 10 * 10 + 5 * 5, is kept although the pointer
    // came back and the button was released.
    EXPECT_EQ(r.style->maxDistance2(), 125);

    r.log.clear();
    // From here to the end of the test the log must stay empty: pan, zoom and the blocked
    // combinations emit no signal, not even on release.
    r.send(vtkCommand::LeftButtonPressEvent, 100, 100, true);
    EXPECT_EQ(r.state(), VTKIS_PAN);
    r.send(vtkCommand::LeftButtonReleaseEvent, 100, 100, true);
    r.send(vtkCommand::RightButtonPressEvent, 100, 100, true);
    EXPECT_EQ(r.state(), VTKIS_DOLLY);
    // Read after the press and before the move, so that the move alone accounts for the change.
    const double scale = r.renderer->GetActiveCamera()->GetParallelScale();
    r.send(vtkCommand::MouseMoveEvent, 100, 120, true);  // dragging up zooms out
    EXPECT_GT(r.renderer->GetActiveCamera()->GetParallelScale(), scale);
    r.send(vtkCommand::RightButtonReleaseEvent, 100, 120, true);
    EXPECT_EQ(r.state(), VTKIS_NONE);
    // Ctrl and Shift together: neither slicing nor pan.
    r.send(vtkCommand::LeftButtonPressEvent, 100, 100, true, true);
    EXPECT_EQ(r.state(), VTKIS_NONE);
    r.send(vtkCommand::LeftButtonReleaseEvent, 100, 100, true, true);
    r.send(vtkCommand::RightButtonPressEvent, 100, 100, false, true);
    EXPECT_EQ(r.state(), VTKIS_NONE);
    r.send(vtkCommand::RightButtonReleaseEvent, 100, 100, false, true);
    EXPECT_TRUE(r.log.empty());
}

TEST(View2DInteractorStyle, WheelStepsAndKeys)
{
    StyleRig r(View2DInteractorStyle::New());
    struct Case {
        unsigned long event;
        bool ctrl, shift, shiftInteraction;
        Log log;
        // How many wheel events must reach the late observer: 0 when the style takes a step, 1
        // when it leaves the event to others.
        int passedOn;
    } cases[] = {
        {vtkCommand::MouseWheelForwardEvent, false, false, false, {"step -"}, 0},
        {vtkCommand::MouseWheelBackwardEvent, false, false, false, {"step +"}, 0},
        {vtkCommand::MouseWheelForwardEvent, true, false, false, {}, 1},  // Ctrl: passed on
        {vtkCommand::MouseWheelForwardEvent, false, true, false, {}, 1},  // Shift blocks
        {vtkCommand::MouseWheelBackwardEvent, false, true, true, {"step +"}, 0},
    };
    for (const Case& c : cases) {
        r.log.clear();
        r.lateWheelEvents = 0;
        // The switch stays on the style, so each case sets it again, just as the log and the
        // counter are cleared.
        r.style->enableShiftInteraction(c.shiftInteraction);
        r.send(c.event, 10, 10, c.ctrl, c.shift);
        EXPECT_EQ(r.log, c.log) << c.ctrl << c.shift << c.shiftInteraction;
        EXPECT_EQ(r.lateWheelEvents, c.passedOn) << c.ctrl << c.shift << c.shiftInteraction;
    }
    // With the switch on, Shift no longer blocks the left button and a normal slicing drag begins.
    r.style->enableShiftInteraction(true);
    r.log.clear();
    r.send(vtkCommand::LeftButtonPressEvent, 10, 10, false, true);
    EXPECT_EQ(r.state(), View2DInteractorStyle::StateSlicing);
    r.send(vtkCommand::LeftButtonReleaseEvent, 10, 10, false, true);

    r.log.clear();
    r.send(vtkCommand::CharEvent, 10, 10, false, false, 'r');
    EXPECT_TRUE(r.log.empty());
    // A reset needs a modifier: the plain 'r' above logged nothing, while this key with Shift and
    // the next one with Ctrl each log one reset.
    r.send(vtkCommand::CharEvent, 10, 10, false, true, 'R');
    r.send(vtkCommand::CharEvent, 10, 10, true, false, 18);
    EXPECT_EQ(r.log, (Log{"reset", "reset"}));
    // VTK's own keys do nothing: 'w' keeps the representation.
    r.send(vtkCommand::CharEvent, 10, 10, false, false, 'w');
}

TEST(View2DWindowingInteractorStyle, ButtonsAreSwapped)
{
    StyleRig r(krv::View2DWindowingInteractorStyle::New());
    r.send(vtkCommand::LeftButtonPressEvent, 20, 20);
    r.send(vtkCommand::MouseMoveEvent, 30, 20);
    r.send(vtkCommand::LeftButtonReleaseEvent, 30, 20);
    r.send(vtkCommand::RightButtonPressEvent, 20, 20);
    r.send(vtkCommand::MouseMoveEvent, 20, 28);
    r.send(vtkCommand::RightButtonReleaseEvent, 20, 28);
    // Only the buttons change places, the payloads do not: left reports the displacement 30 - 20 =
    // 10, right the plain positions.
    EXPECT_EQ(r.log, (Log{"wl start", "wl 10,0", "wl end", "slice 20,20", "move 20,28", "end slice"}));

    // The Ctrl gestures are not swapped: left still pans and right still zooms, as in the base
    // style.
    r.send(vtkCommand::LeftButtonPressEvent, 20, 20, true);
    EXPECT_EQ(r.state(), VTKIS_PAN);
    r.send(vtkCommand::LeftButtonReleaseEvent, 20, 20, true);
    r.send(vtkCommand::RightButtonPressEvent, 20, 20, true);
    EXPECT_EQ(r.state(), VTKIS_DOLLY);
    r.send(vtkCommand::RightButtonReleaseEvent, 20, 20, true);
    // Shift + Ctrl + right never zooms, whatever the Shift switch says.
    for (bool shiftInteraction : {false, true}) {
        // Both settings are tried because the switch lifts the Shift block for other gestures, and
        // this combination must stay idle in either case.
        r.style->enableShiftInteraction(shiftInteraction);
        r.send(vtkCommand::RightButtonPressEvent, 20, 20, true, true);
        EXPECT_EQ(r.state(), VTKIS_NONE) << shiftInteraction;
        r.send(vtkCommand::RightButtonReleaseEvent, 20, 20, true, true);
    }
}
