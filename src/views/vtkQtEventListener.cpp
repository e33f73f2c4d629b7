/*
 * While enabled, observes a fixed list of interactor events and sends the Qt event that arrives as
 * call data on to the target. SetEnabled adds and removes the observers, and processEvents does
 * the sending and stops the event when the target accepted it. The target is a plain pointer that
 * this class does not own; without one nothing is forwarded.
 */
#include "views/vtkQtEventListener.h"

#include <QCoreApplication>
#include <QEvent>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>

vtkStandardNewMacro(vtkQtEventListener);

const unsigned long vtkQtEventListener::forwardedEvents[16] = {
    vtkCommand::MouseMoveEvent,          vtkCommand::LeftButtonPressEvent,    vtkCommand::LeftButtonReleaseEvent,
    vtkCommand::MiddleButtonPressEvent,  vtkCommand::MiddleButtonReleaseEvent, vtkCommand::RightButtonPressEvent,
    vtkCommand::RightButtonReleaseEvent, vtkCommand::MouseWheelBackwardEvent, vtkCommand::MouseWheelForwardEvent,
    vtkCommand::KeyPressEvent,           vtkCommand::KeyReleaseEvent,         vtkCommand::EnterEvent,
    vtkCommand::LeaveEvent,              vtkCommand::LeftButtonDoubleClickEvent,
    vtkCommand::MiddleButtonDoubleClickEvent, vtkCommand::RightButtonDoubleClickEvent};

vtkQtEventListener::vtkQtEventListener()
{
    // Keeps the base class's activation key from switching the listener on and off.
    KeyPressActivation = 0;
    EventCallbackCommand->SetCallback(vtkQtEventListener::processEvents);
}

vtkQtEventListener::~vtkQtEventListener() = default;

void vtkQtEventListener::SetEnabled(int enabling)
{
    if (!Interactor) {
        vtkErrorMacro(<< "The interactor must be set prior to enabling/disabling ToolViewEventListener");
        return;
    }
    if (enabling) {
        if (Enabled)
            return;
        // Without a renderer set, the one under the last event position is taken; if there is
        // none, the listener stays disabled.
        if (!CurrentRenderer) {
            const int* p = Interactor->GetLastEventPosition();
            SetCurrentRenderer(Interactor->FindPokedRenderer(p[0], p[1]));
            if (!CurrentRenderer)
                return;
        }
        Enabled = 1;
        for (unsigned long event : forwardedEvents)
            Interactor->AddObserver(event, EventCallbackCommand, Priority);
        InvokeEvent(vtkCommand::EnableEvent, nullptr);
    } else {
        if (!Enabled)
            return;
        Enabled = 0;
        // Removing by command drops the observers of all the events at once.
        Interactor->RemoveObserver(EventCallbackCommand);
        InvokeEvent(vtkCommand::DisableEvent, nullptr);
        SetCurrentRenderer(nullptr);
    }
}

void vtkQtEventListener::grabFocus()
{
    GrabFocus(EventCallbackCommand);
}

void vtkQtEventListener::processEvents(vtkObject*, unsigned long event, void* clientData, void* callData)
{
    auto* self = static_cast<vtkQtEventListener*>(clientData);
    // The ranges rely on the order of vtkCommand's enum, where enter and leave lie between the
    // button and key events.
    const bool known = (event >= vtkCommand::LeftButtonPressEvent && event <= vtkCommand::KeyReleaseEvent) ||
                       (event >= vtkCommand::MouseMoveEvent && event <= vtkCommand::MouseWheelBackwardEvent) ||
                       event == vtkCommand::LeftButtonDoubleClickEvent ||
                       event == vtkCommand::MiddleButtonDoubleClickEvent ||
                       event == vtkCommand::RightButtonDoubleClickEvent;
    if (!known || !self->target || !callData)
        return;
    // The cast is unchecked: whoever invokes these events must pass a QEvent as call data.
    auto* qtEvent = static_cast<QEvent*>(callData);
    // sendEvent clears the spontaneous flag itself.
    qtEvent->setAccepted(false);
    QCoreApplication::sendEvent(self->target, qtEvent);
    // Accepted was cleared before sending, so it is set here only if the target took the event.
    if (qtEvent->isAccepted())
        self->EventCallbackCommand->SetAbortFlag(1);
}
