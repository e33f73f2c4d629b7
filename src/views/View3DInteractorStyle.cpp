/*
 * Turns button, drag and wheel events into moves of the active camera. A left press puts the style
 * into the rotating state, each mouse move in that state runs one turning step, and the release
 * ends it. Both steps check State first, so a pan or dolly in progress is neither replaced nor
 * stopped by them. After a camera step an InteractionEvent goes out from the style, which is how
 * observers learn that the view has moved.
 */
#include "views/View3DInteractorStyle.h"

#include <cmath>

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace krv {

View3DInteractorStyle* View3DInteractorStyle::New()
{
    // Built with plain new, so InitializeObjectBase has to be called here, as VTK's standard New
    // does. The caller owns the one reference.
    auto* style = new View3DInteractorStyle;
    style->InitializeObjectBase();
    return style;
}

View3DInteractorStyle::View3DInteractorStyle() = default;
View3DInteractorStyle::~View3DInteractorStyle() = default;

void View3DInteractorStyle::startRotating()
{
    if (State == VTKIS_NONE) {
        StartState(StateRotating);
    }
}

void View3DInteractorStyle::finishRotating()
{
    if (State == StateRotating) {
        StopState();
    }
}

// The step scales with the viewport, not the window, so a drag across the whole viewport turns by
// the same angle at any size. With a viewport 400 wide, dx of 40 level with the centre gives 40 *
// -20 / 400 = -2 degrees of azimuth, times MotionFactor.
void View3DInteractorStyle::rotateStep()
{
    if (!CurrentRenderer || !Interactor) {
        return;
    }
    const int* size = Interactor->GetRenderWindow() ? Interactor->GetRenderWindow()->GetSize() : Interactor->GetSize();
    const double W = size[0], H = size[1];
    const double* vp = CurrentRenderer->GetViewport();
    const double vw = (vp[2] - vp[0]) * W;
    const double vh = (vp[3] - vp[1]) * H;
    if (vw <= 0 || vh <= 0) {
        return;
    }
    const int x = Interactor->GetEventPosition()[0];
    const int y = Interactor->GetEventPosition()[1];
    const int dx = x - Interactor->GetLastEventPosition()[0];
    const int dy = y - Interactor->GetLastEventPosition()[1];
    const double ax = -20.0 / vw, ay = -20.0 / vh;
    // Pointer position relative to the viewport centre: 0 there, -1 and 1 at the edges. It shares
    // a drag between turning and rolling: at ny = 0 a sideways drag is all azimuth, at ny = 1 it
    // is all roll.
    const double nx = 2 * (x - W * vp[0] - vw / 2) / vw;
    const double ny = 2 * (y - H * vp[1] - vh / 2) / vh;
    const double mf = MotionFactor;
    vtkCamera* camera = CurrentRenderer->GetActiveCamera();
    camera->Azimuth((1 - std::fabs(ny)) * dx * ax * mf);
    camera->Elevation((1 - std::fabs(nx)) * dy * ay * mf);
    camera->Roll((ny * dx * ax * mf - nx * dy * ay * mf) / 2);
    // Elevation and roll leave the view-up vector oblique to the view direction; squaring it each
    // step keeps the error from building up over a long drag.
    camera->OrthogonalizeViewUp();
    if (AutoAdjustCameraClippingRange) {
        CurrentRenderer->ResetCameraClippingRange();
    }
    if (Interactor->GetLightFollowCamera()) {
        CurrentRenderer->UpdateLightsGeometryToFollowCamera();
    }
    emit requestRenderTargetUpdate();
}

void View3DInteractorStyle::OnLeftButtonDown()
{
    InteractorStyleCommon::OnLeftButtonDown();
    if (!CurrentRenderer || (shift() && !shiftInteraction) || ctrl()) {
        return;
    }
    startRotating();
}

void View3DInteractorStyle::OnLeftButtonUp()
{
    // Ends the turn before the base handles the release, and does nothing if the press began
    // something else.
    finishRotating();
    InteractorStyleCommon::OnLeftButtonUp();
}

void View3DInteractorStyle::OnMiddleButtonDown()
{
    pressSetUp();
}

void View3DInteractorStyle::OnRightButtonDown()
{
    if (!pressSetUp()) {
        return;
    }
    // Returns before the press is forwarded, so a Ctrl dolly never reaches the base's own
    // right-button handling.
    if (ctrl() && !shift()) {
        StartDolly();
        return;
    }
    InvokeEvent(vtkCommand::RightButtonPressEvent, nullptr);
    InteractorStyleCommon::OnRightButtonDown();
}

void View3DInteractorStyle::OnRightButtonUp()
{
    InvokeEvent(vtkCommand::RightButtonReleaseEvent, nullptr);
    EndDolly();
    InteractorStyleCommon::OnRightButtonUp();
}

void View3DInteractorStyle::OnMouseMove()
{
    // The base runs first, so State is read as the base leaves it.
    InteractorStyleCommon::OnMouseMove();
    if (State == StateRotating) {
        rotateStep();
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    }
    InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
}

void View3DInteractorStyle::wheelDolly(double direction)
{
    if (!Interactor) {
        return;
    }
    // A wheel turn comes without a button press, so the renderer under the pointer has to be found
    // here.
    FindPokedRenderer(Interactor->GetEventPosition()[0], Interactor->GetEventPosition()[1]);
    if (!CurrentRenderer || shift() || ctrl()) {
        return;
    }
    StartDolly();
    // The direction is in the exponent, so one notch back exactly undoes one forward. With
    // MotionFactor 10 and a wheel factor of 1 the factors are 1.1^2 = 1.21 and 1 / 1.21.
    double factor = std::pow(1.1, direction * 0.2 * MotionFactor * MouseWheelMotionFactor);
    Dolly(factor);
    InvokeEvent(vtkCommand::InteractionEvent, &factor);
    EndDolly();
}

void View3DInteractorStyle::OnMouseWheelForward()
{
    wheelDolly(1);
}

void View3DInteractorStyle::OnMouseWheelBackward()
{
    wheelDolly(-1);
}

}  // namespace krv

#include "moc_View3DInteractorStyle.cpp"
