/*
 * Turns press, move and release events into window/level, pan and zoom drags. A press goes through
 * pressSetUp, which finds the renderer and zeroes the drag measurements; the modifier keys then
 * pick at most one State. OnMouseMove keeps the positions and peak distances up to date, emits
 * window/level updates itself and leaves pan and zoom to the VTK base class. Release handlers end
 * a drag only if its State is active, so an unmatched release does nothing.
 */
#include "views/InteractorStyleCommon.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace krv {

InteractorStyleCommon* InteractorStyleCommon::New()
{
    auto* style = new InteractorStyleCommon;
    style->InitializeObjectBase();
    return style;
}

InteractorStyleCommon::InteractorStyleCommon() = default;
InteractorStyleCommon::~InteractorStyleCommon() = default;

void InteractorStyleCommon::PrintSelf(ostream& os, vtkIndent indent)
{
    vtkInteractorStyleTrackballCamera::PrintSelf(os, indent);
    os << indent << "Window Level Current Position: (" << currentPosition[0] << ", " << currentPosition[1] << ")\n";
    os << indent << "Window Level Start Position: (" << startPosition[0] << ", " << startPosition[1] << ")\n";
}

void InteractorStyleCommon::getStartPosition(int& x, int& y) const
{
    x = startPosition[0];
    y = startPosition[1];
}

void InteractorStyleCommon::getCurrentPosition(int& x, int& y) const
{
    x = currentPosition[0];
    y = currentPosition[1];
}

bool InteractorStyleCommon::ctrl() const
{
    return Interactor && Interactor->GetControlKey();
}

bool InteractorStyleCommon::shift() const
{
    return Interactor && Interactor->GetShiftKey();
}

void InteractorStyleCommon::abortEvent()
{
    if (EventCallbackCommand)
        EventCallbackCommand->SetAbortFlag(1);
}

// The old press position stays untouched when this returns false, so callers must stop there and
// start no drag.
bool InteractorStyleCommon::pressSetUp()
{
    if (!Interactor)
        return false;
    const int* p = Interactor->GetEventPosition();
    FindPokedRenderer(p[0], p[1]);
    if (!CurrentRenderer)
        return false;
    startPosition[0] = currentPosition[0] = p[0];
    startPosition[1] = currentPosition[1] = p[1];
    maxDist2 = maxX2 = maxY2 = maxA2 = 0;
    return true;
}

void InteractorStyleCommon::startWindowLevel()
{
    if (State != VTKIS_NONE)
        return;
    StartState(StateWindowLevel);
    emit windowLevelInteractionStarted();
}

void InteractorStyleCommon::finishWindowLevel()
{
    if (State != StateWindowLevel)
        return;
    // Emitted before StopState, which fires EndInteractionEvent and renders; directly connected
    // slots therefore finish their work ahead of that render.
    emit windowLevelInteractionFinished();
    StopState();
}

void InteractorStyleCommon::OnLeftButtonDown()
{
    if (!pressSetUp())
        return;
    // A plain left press only records the position, and Shift blocks the pan even with Ctrl held.
    if (ctrl() && !shift())
        StartPan();
}

void InteractorStyleCommon::OnLeftButtonUp()
{
    vtkInteractorStyleTrackballCamera::OnLeftButtonUp();
    EndPan();
}

void InteractorStyleCommon::OnMiddleButtonDown()
{
    pressSetUp();
}

void InteractorStyleCommon::OnMiddleButtonUp() {}

void InteractorStyleCommon::OnRightButtonDown()
{
    if (!pressSetUp())
        return;
    // Shift is tested first, so Ctrl+Shift starts neither zoom nor window/level.
    if (shift())
        return;
    if (ctrl())
        StartDolly();
    else
        startWindowLevel();
}

void InteractorStyleCommon::OnRightButtonUp()
{
    finishWindowLevel();
    EndDolly();
}

void InteractorStyleCommon::OnMouseMove()
{
    if (!Interactor)
        return;
    const int* p = Interactor->GetEventPosition();
    FindPokedRenderer(p[0], p[1]);
    if (!CurrentRenderer)
        return;
    currentPosition[0] = p[0];
    currentPosition[1] = p[1];
    const int dx = p[0] - startPosition[0], dy = p[1] - startPosition[1];
    // These are squared peaks since the press and do not shrink when the pointer returns. Moving
    // by (3, 4) and back leaves maxX2 9, maxY2 16, maxA2 16 and maxDist2 25.
    maxX2 = std::max(maxX2, dx * dx);
    maxY2 = std::max(maxY2, dy * dy);
    maxA2 = std::max(maxX2, maxY2);
    maxDist2 = std::max(maxDist2, dx * dx + dy * dy);
    if (State == StateWindowLevel) {
        // Always the displacement since the press, so moving back restores.
        emit windowLevelInteractionUpdated(dx, dy);
        // The base class does not know this state and would not announce the interaction, so the
        // event is sent here.
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    }
    vtkInteractorStyleTrackballCamera::OnMouseMove();
}

void InteractorStyleCommon::OnChar()
{
    if (!Interactor)
        return;
    const char code = Interactor->GetKeyCode();
    // 'R', or Ctrl+R arriving as the control character 18.
    if (code == 'R' || code == 18)
        emit resetWindowLevelPanZoom();
}

void InteractorStyleCommon::Dolly()
{
    if (!CurrentRenderer || !Interactor)
        return;
    const double* center = CurrentRenderer->GetCenter();
    const int dy = Interactor->GetEventPosition()[1] - Interactor->GetLastEventPosition()[1];
    // Dragging up zooms out: the opposite of VTK's default.
    Dolly(std::pow(1.1, -(dy * MotionFactor / center[1])));
}

// VTK's mouse wheel handlers call this overload too, so wheel zooming also emits the signal.
void InteractorStyleCommon::Dolly(double factor)
{
    vtkInteractorStyleTrackballCamera::Dolly(factor);
    emit requestRenderTargetUpdate();
}

void InteractorStyleCommon::panBetween(const double from[2], const double to[2])
{
    vtkRenderer* renderer = CurrentRenderer;
    if (!renderer)
        return;
    double a[4], b[4];
    ComputeDisplayToWorld(renderer, from[0], from[1], 1.0, a);
    ComputeDisplayToWorld(renderer, to[0], to[1], 1.0, b);
    vtkCamera* camera = renderer->GetActiveCamera();
    double focal[3], position[3];
    camera->GetFocalPoint(focal);
    camera->GetPosition(position);
    // Focal point and position get the same shift, which keeps view direction and distance. The
    // shift is start minus end, so the camera moves against the drag and the scene follows the
    // pointer.
    for (int i = 0; i < 3; ++i) {
        focal[i] += a[i] - b[i];
        position[i] += a[i] - b[i];
    }
    camera->SetFocalPoint(focal);
    camera->SetPosition(position);
    if (Interactor && Interactor->GetLightFollowCamera())
        renderer->UpdateLightsGeometryToFollowCamera();
    emit requestRenderTargetUpdate();
}

}  // namespace krv

#include "moc_InteractorStyleCommon.cpp"
