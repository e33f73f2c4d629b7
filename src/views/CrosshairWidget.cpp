/*
 * Lets the mouse grab and drag crosshair lines and picks the cursor shown over them. VTK events
 * reach the static callbacks, which pass them on to select, move, endSelect and leave. select
 * fills grabbedAxes with the lines near the mouse; while that set holds axes, move writes the
 * voxel under the mouse to the shared crosshair. Once endSelect has emptied the set, move goes
 * back to asking the view for a hover cursor. Mouse positions come from the provider, without
 * which nothing can be grabbed.
 */
#include "views/CrosshairWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkObjectFactory.h>
#include <vtkRenderer.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "views/Crosshair.h"
#include "views/CrosshairRepresentation.h"
#include "views/CursorRequest.h"

namespace krv {

vtkStandardNewMacro(CrosshairWidget);

CrosshairWidget::CrosshairWidget()
{
    CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent, vtkWidgetEvent::Select, this,
                                      CrosshairWidget::onSelect);
    CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent, vtkWidgetEvent::EndSelect, this,
                                      CrosshairWidget::onEndSelect);
    CallbackMapper->SetCallbackMethod(vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, this,
                                      CrosshairWidget::onMove);
    CallbackMapper->SetCallbackMethod(vtkCommand::LeaveEvent, vtkWidgetEvent::Reset, this,
                                      CrosshairWidget::onLeave);
}

CrosshairWidget::~CrosshairWidget() = default;

void CrosshairWidget::CreateDefaultRepresentation()
{
    // WidgetRep takes over the reference that New() returns, so it is not released here.
    if (!WidgetRep)
        WidgetRep = CrosshairRepresentation::New();
}

CrosshairRepresentation* CrosshairWidget::crosshairRepresentation() const
{
    return CrosshairRepresentation::SafeDownCast(WidgetRep);
}

// Picks the two axes whose lines can be dragged: perspective 1 leaves out axis 0, perspective 2
// leaves out axis 1, and other values leave out axis 2.
void CrosshairWidget::setPerspective(int perspective)
{
    if (perspective == 1) {
        draggableAxes[0] = 2;
        draggableAxes[1] = 1;
    } else if (perspective == 2) {
        draggableAxes[0] = 2;
        draggableAxes[1] = 0;
    } else {
        draggableAxes[0] = 1;
        draggableAxes[1] = 0;
    }
}

void CrosshairWidget::onSelect(vtkAbstractWidget* w)
{
    static_cast<CrosshairWidget*>(w)->select();
}

void CrosshairWidget::onEndSelect(vtkAbstractWidget* w)
{
    static_cast<CrosshairWidget*>(w)->endSelect();
}

void CrosshairWidget::onMove(vtkAbstractWidget* w)
{
    static_cast<CrosshairWidget*>(w)->move();
}

void CrosshairWidget::onLeave(vtkAbstractWidget* w)
{
    static_cast<CrosshairWidget*>(w)->leave();
}

void CrosshairWidget::abortEvent()
{
    if (EventCallbackCommand)
        EventCallbackCommand->SetAbortFlag(1);
}

vtkRenderer* CrosshairWidget::hitRenderer()
{
    return GetDefaultRenderer() ? GetDefaultRenderer() : GetCurrentRenderer();
}

void CrosshairWidget::select()
{
    double world[3];
    if (!mousePositionProvider || !mousePositionProvider(world, nullptr))
        return;
    grabbedAxes.clear();
    CrosshairRepresentation* rep = crosshairRepresentation();
    // Near the crossing both axes can pass the test, and the drag then moves both lines together.
    for (int axis : draggableAxes)
        if (rep && rep->isNearLine(hitRenderer(), world, axis, tolerance))
            grabbedAxes.insert(axis);
    // The event is aborted just for a successful grab, so a press away from the lines still
    // reaches observers of lower priority.
    if (!grabbedAxes.isEmpty() && view) {
        if (Interactor)
            StartInteraction();
        view->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
        abortEvent();
    }
}

void CrosshairWidget::move()
{
    if (!crosshair)
        return;
    double world[3];
    int voxel[3];
    if (mousePositionProvider && mousePositionProvider(world, voxel)) {
        bool moved = false;
        for (int axis : grabbedAxes) {
            crosshair->setPosition(axis, voxel[axis]);
            abortEvent();
            moved = true;
        }
        // A drag skips the hover test, so the cursor requested before the grab stays even when the
        // mouse runs ahead of the line.
        if (moved)
            return;
        CrosshairRepresentation* rep = crosshairRepresentation();
        if (!rep || (!rep->isLineShown(2) && !rep->isLineShown(1) && !rep->isLineShown(0)))
            return;
        QSet<int> near;
        for (int axis : draggableAxes)
            if (rep->isNearLine(hitRenderer(), world, axis, tolerance))
                near.insert(axis);
        requestCursor(near);
    } else {
        // Off the image the cursor request is withdrawn but grabbedAxes is kept, so a drag resumes
        // when the mouse comes back.
        requestCursor(QSet<int>());
    }
}

void CrosshairWidget::endSelect()
{
    // Read before the set is cleared: a release that follows no grab must neither send an end
    // event nor be aborted.
    const bool wasGrabbing = !grabbedAxes.isEmpty();
    grabbedAxes.clear();
    if (wasGrabbing && view) {
        if (Interactor)
            EndInteraction();
        view->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
        abortEvent();
    }
}

void CrosshairWidget::leave()
{
    requestCursor(QSet<int>());
}

void CrosshairWidget::requestCursor(const QSet<int>& axes)
{
    if (!view)
        return;
    CursorRequest request;
    request.kind = CursorRequest::KindCrosshair;
    request.requester = this;
    if (axes.isEmpty())
        request.state = CursorRequest::StateNone;
    else if (axes.size() == 1)
        request.state = (crosshairRepresentation() && crosshairRepresentation()->isHorizontalLine(*axes.begin()))
                            ? CursorRequest::StateHorizontalLine
                            : CursorRequest::StateVerticalLine;
    else
        request.state = CursorRequest::StateBothLines;
    view->InvokeEvent(CursorRequest::VtkEvent, &request);
}

}  // namespace krv
