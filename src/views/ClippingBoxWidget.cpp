/*
 * Turns mouse events into drags of the clipping box. The constructor maps presses, releases and
 * moves to static actions. The press actions go through start, which settles the interaction
 * state, asks the representation to begin and only then sets active, takes the focus and announces
 * the drag. MoveAction and EndSelectAction do nothing unless active is set. The geometry itself
 * changes in the representation, and each accepted step ends in requestRender.
 */
#include "views/ClippingBoxWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkEvent.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "views/ClippingBoxRepresentation.h"

vtkStandardNewMacro(ClippingBoxWidget);

ClippingBoxWidget::ClippingBoxWidget()
{
    auto* m = CallbackMapper;
    // The first matching entry wins, so this one without modifiers must come before the
    // AnyModifier entry for the same press. A plain press then selects, and one with Ctrl or Shift
    // reaches TranslateAction.
    m->SetCallbackMethod(vtkCommand::LeftButtonPressEvent, vtkEvent::NoModifier, 0, 0, nullptr,
                         vtkWidgetEvent::Select, this, SelectAction);
    // Any modifier matches, so a drag still ends when Ctrl or Shift was pressed or let go after it
    // began.
    m->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent, vtkEvent::AnyModifier, 0, 0, nullptr,
                         vtkWidgetEvent::EndSelect, this, EndSelectAction);
    m->SetCallbackMethod(vtkCommand::LeftButtonPressEvent, vtkEvent::AnyModifier, 0, 0, nullptr,
                         vtkWidgetEvent::Translate, this, TranslateAction);
    m->SetCallbackMethod(vtkCommand::RightButtonPressEvent, vtkEvent::ControlModifier, 0, 0, nullptr,
                         vtkWidgetEvent::Scale, this, ScaleAction);
    m->SetCallbackMethod(vtkCommand::RightButtonReleaseEvent, vtkEvent::AnyModifier, 0, 0, nullptr,
                         vtkWidgetEvent::EndScale, this, EndSelectAction);
    m->SetCallbackMethod(vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, this, MoveAction);
}

ClippingBoxWidget::~ClippingBoxWidget() = default;

void ClippingBoxWidget::CreateDefaultRepresentation()
{
    if (!WidgetRep) {
        WidgetRep = ClippingBoxRepresentation::New();
    }
}

ClippingBoxRepresentation* ClippingBoxWidget::clippingRepresentation()
{
    return ClippingBoxRepresentation::SafeDownCast(WidgetRep);
}

void ClippingBoxWidget::SetOutlineLineWidth(double width)
{
    if (auto* rep = clippingRepresentation()) {
        rep->setOutlineLineWidth(width);
    }
}

bool ClippingBoxWidget::PickFace(const double display[2])
{
    auto* rep = clippingRepresentation();
    if (!rep) {
        return false;
    }
    // A pick needs a renderer, and start sets one only on a press inside the viewport, which may
    // not have happened yet.
    if (!rep->GetRenderer()) {
        rep->SetRenderer(CurrentRenderer ? CurrentRenderer : DefaultRenderer);
    }
    return rep->pickFace(display[0], display[1]) != 0;
}

void ClippingBoxWidget::SetShiftTranslationEnabled(int on)
{
    if (shiftTranslation != on) {
        shiftTranslation = on;
        Modified();
    }
}

// Raises an event on the render window instead of calling Render, which leaves the redraw to an
// observer of that event. Without an interactor or a window nothing happens.
void ClippingBoxWidget::requestRender()
{
    if (Interactor && Interactor->GetRenderWindow()) {
        Interactor->GetRenderWindow()->InvokeEvent(vtkCommand::UserEvent + 14, nullptr);
    }
}

void ClippingBoxWidget::start(int state)
{
    auto* rep = clippingRepresentation();
    const int X = Interactor->GetEventPosition()[0];
    const int Y = Interactor->GetEventPosition()[1];
    lastEventPosition[0] = X;
    lastEventPosition[1] = Y;
    if (!rep || !CurrentRenderer || !CurrentRenderer->IsInViewport(X, Y)) {
        active = false;
        return;
    }
    rep->SetRenderer(CurrentRenderer);
    if (state == ClippingBoxRepresentation::MoveF0) {
        // Select: the place on the face decides.
        const double e[2] = {static_cast<double>(X), static_cast<double>(Y)};
        const int face = rep->pickFace(e[0], e[1]);
        if (face == 0) {
            return;
        }
        // One edge zone turns the box about that edge and two turn it freely. Otherwise the face
        // number is itself the state: face 3 is MoveF2.
        const int edges = rep->edgeTest();
        state = edges == 1 ? ClippingBoxRepresentation::RotatingAboutEdge
              : edges == 2 ? static_cast<int>(ClippingBoxRepresentation::Rotating)
                           : face;
    }
    const double e[2] = {static_cast<double>(X), static_cast<double>(Y)};
    // This return, like the one for a missed face, comes before the focus grab and the abort flag,
    // so the press goes on to lower-priority observers.
    if (!rep->beginInteraction(state, e)) {
        return;
    }
    active = true;
    // The focus keeps the following events coming to this widget until EndSelectAction releases
    // it, so the two calls must stay paired.
    GrabFocus(EventCallbackCommand);
    EventCallbackCommand->SetAbortFlag(1);
    StartInteraction();
    InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    requestRender();
}

void ClippingBoxWidget::SelectAction(vtkAbstractWidget* w)
{
    static_cast<ClippingBoxWidget*>(w)->start(ClippingBoxRepresentation::MoveF0);
}

void ClippingBoxWidget::TranslateAction(vtkAbstractWidget* w)
{
    auto* self = static_cast<ClippingBoxWidget*>(w);
    const bool ctrl = self->Interactor->GetControlKey() != 0;
    const bool shift = self->Interactor->GetShiftKey() != 0;
    // Shift alone with shift translation off starts nothing and sets no abort flag, so other
    // observers still get the press.
    if (ctrl || (shift && self->shiftTranslation)) {
        self->start(ClippingBoxRepresentation::Translating);
    }
}

void ClippingBoxWidget::ScaleAction(vtkAbstractWidget* w)
{
    static_cast<ClippingBoxWidget*>(w)->start(ClippingBoxRepresentation::Scaling);
}

void ClippingBoxWidget::MoveAction(vtkAbstractWidget* w)
{
    auto* self = static_cast<ClippingBoxWidget*>(w);
    if (!self->active) {
        return;
    }
    double e[2] = {static_cast<double>(self->Interactor->GetEventPosition()[0]),
                   static_cast<double>(self->Interactor->GetEventPosition()[1])};
    self->WidgetRep->WidgetInteraction(e);
    self->EventCallbackCommand->SetAbortFlag(1);
    self->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    self->requestRender();
}

// Serves the releases of both buttons, so either one ends the running drag. A release without a
// drag returns before the abort flag is set.
void ClippingBoxWidget::EndSelectAction(vtkAbstractWidget* w)
{
    auto* self = static_cast<ClippingBoxWidget*>(w);
    if (!self->active) {
        return;
    }
    self->active = false;
    self->clippingRepresentation()->SetInteractionState(0);
    self->ReleaseFocus();
    double e[2] = {static_cast<double>(self->Interactor->GetEventPosition()[0]),
                   static_cast<double>(self->Interactor->GetEventPosition()[1])};
    self->WidgetRep->EndWidgetInteraction(e);
    self->EventCallbackCommand->SetAbortFlag(1);
    self->EndInteraction();
    self->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    self->requestRender();
}

void ClippingBoxWidget::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "Shift Translation Enabled: " << (shiftTranslation ? "On" : "Off") << "\n";
}
