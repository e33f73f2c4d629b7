/*
 * Flies the camera through the scene with mouse and keys. Held buttons and bound keys are kept as
 * bits in two masks, and the flying state ends once both are empty. A mouse move reads the button
 * mask to choose between looking, panning, rolling and changing the view angle, while the wheel
 * changes the view angle directly. For a key press VTK calls OnKeyDown, which records the key, and
 * then OnKeyPress, which takes one step from the recorded keys.
 */
#include "views/View3DEndoscopyInteractorStyle.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkMath.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace krv {

View3DEndoscopyInteractorStyle* View3DEndoscopyInteractorStyle::New()
{
    auto* style = new View3DEndoscopyInteractorStyle;
    // VTK expects this call on objects created with plain new instead of through the object
    // factory.
    style->InitializeObjectBase();
    return style;
}

View3DEndoscopyInteractorStyle::View3DEndoscopyInteractorStyle()
{
    // moveStep reads this flag to decide whether to refit the clipping range after a step.
    AutoAdjustCameraClippingRangeOn();
}

View3DEndoscopyInteractorStyle::~View3DEndoscopyInteractorStyle() = default;

void View3DEndoscopyInteractorStyle::setInvertWheel(int on)
{
    if (on != invertWheel) {
        invertWheel = on;
        Modified();
    }
}

void View3DEndoscopyInteractorStyle::setInvertHorizontal(int on)
{
    if (on != invertHorizontal) {
        invertHorizontal = on;
        Modified();
    }
}

void View3DEndoscopyInteractorStyle::setInvertVertical(int on)
{
    if (on != invertVertical) {
        invertVertical = on;
        Modified();
    }
}

void View3DEndoscopyInteractorStyle::setStepSize(double size)
{
    if (size != stepSize) {
        stepSize = size;
        Modified();
    }
}

void View3DEndoscopyInteractorStyle::setTurnAngle(double angle)
{
    if (angle != turnAngle) {
        turnAngle = angle;
        Modified();
    }
}

void View3DEndoscopyInteractorStyle::setKeys(const std::string& left, const std::string& right, const std::string& up,
                                             const std::string& down)
{
    keys[0] = left;
    keys[1] = right;
    keys[2] = up;
    keys[3] = down;
}

// The bit follows the key order of setKeys: left 1, right 2, up 4, down 8. Case is ignored, an
// unset key matches nothing, and if two directions share a symbol the first one wins.
int View3DEndoscopyInteractorStyle::keyBit(const char* symbol) const
{
    if (!symbol) {
        return 0;
    }
    for (int i = 0; i < 4; ++i) {
        if (!keys[i].empty() && strcasecmp(symbol, keys[i].c_str()) == 0) {
            return 1 << i;
        }
    }
    return 0;
}

// StartState fires the start event and may create a timer, so it runs only when no state is
// active; otherwise the state is just replaced.
void View3DEndoscopyInteractorStyle::startFlying()
{
    if (State == VTKIS_NONE) {
        StartState(StateFlying);
    } else {
        State = StateFlying;
    }
}

void View3DEndoscopyInteractorStyle::stopFlyingWhenIdle()
{
    // Releasing a button while a key is still held, or the reverse, must not end the flight.
    if (keyMask == 0 && buttonMask == 0 && State != VTKIS_NONE) {
        StopState();
    }
}

void View3DEndoscopyInteractorStyle::OnLeftButtonDown()
{
    InteractorStyleCommon::OnLeftButtonDown();
    // Without a successful set-up the button bit stays clear, so the following drag does not move
    // the camera.
    if (!pressSetUp()) {
        return;
    }
    buttonMask |= 1;
    startFlying();
}

void View3DEndoscopyInteractorStyle::OnLeftButtonUp()
{
    InteractorStyleCommon::OnLeftButtonUp();
    buttonMask &= ~1;
    stopFlyingWhenIdle();
}

void View3DEndoscopyInteractorStyle::OnMiddleButtonDown()
{
    pressSetUp();
    buttonMask |= 2;
    startFlying();
}

void View3DEndoscopyInteractorStyle::OnMiddleButtonUp()
{
    buttonMask &= ~2;
    stopFlyingWhenIdle();
}

void View3DEndoscopyInteractorStyle::OnRightButtonDown()
{
    InteractorStyleCommon::OnRightButtonDown();
    // Only the bit is recorded here, without entering the flying state; OnMouseMove uses it
    // together with Ctrl.
    buttonMask |= 4;
}

void View3DEndoscopyInteractorStyle::OnRightButtonUp()
{
    InteractorStyleCommon::OnRightButtonUp();
    buttonMask &= ~4;
    stopFlyingWhenIdle();
}

// Keeps the view angle within 1 to 359 degrees: 355 plus 10 gives 359. A non-finite delta is
// dropped, since the clamp would turn infinity or NaN into a jump to a limit.
void View3DEndoscopyInteractorStyle::changeViewAngle(double delta)
{
    if (!CurrentRenderer || !std::isfinite(delta)) {
        return;
    }
    vtkCamera* camera = CurrentRenderer->GetActiveCamera();
    camera->SetViewAngle(std::max(1.0, std::min(359.0, camera->GetViewAngle() + delta)));
}

void View3DEndoscopyInteractorStyle::OnMouseMove()
{
    InteractorStyleCommon::OnMouseMove();
    if (!CurrentRenderer || !Interactor) {
        return;
    }
    vtkCamera* camera = CurrentRenderer->GetActiveCamera();
    const int dx0 = Interactor->GetEventPosition()[0] - Interactor->GetLastEventPosition()[0];
    const int dy0 = Interactor->GetEventPosition()[1] - Interactor->GetLastEventPosition()[1];
    const double dx = invertHorizontal ? -dx0 : dx0;
    const double dy = invertVertical ? -dy0 : dy0;
    const int* size = Interactor->GetRenderWindow() ? Interactor->GetRenderWindow()->GetSize() : Interactor->GetSize();
    // At least 1, so a window without a size cannot cause a division by zero below.
    const double W = std::max(1, size[0]), H = std::max(1, size[1]);
    bool acted = true;
    // With several buttons down, left takes precedence over middle, and middle over right.
    if (buttonMask & 1) {
        if (ctrl()) {
            if (dx != 0 || dy != 0) {
                double up[3], dop[3], right[3];
                camera->GetViewUp(up);
                camera->GetDirectionOfProjection(dop);
                vtkMath::Cross(dop, up, right);
                vtkMath::Normalize(right);
                double p[3], f[3];
                camera->GetPosition(p);
                camera->GetFocalPoint(f);
                const double s = stepSize * panFactor;
                for (int k = 0; k < 3; ++k) {
                    // Position and focal point get the same offset, so the camera slides sideways
                    // and keeps its direction.
                    const double m = s * (dy * up[k] + dx * right[k]);
                    p[k] += m;
                    f[k] += m;
                }
                camera->SetPosition(p);
                camera->SetFocalPoint(f);
            }
        } else {
            // The angle depends on the share of the window crossed: a drag over the full width
            // yaws by 20 times lookFactor degrees, whatever the window size.
            camera->Yaw(dx * (-20.0 / W) * lookFactor);
            camera->Pitch(-(dy * (-20.0 / H) * lookFactor));
            // Pitch leaves the view-up vector as it was, so it is made perpendicular again before
            // repeated looking can bring it parallel to the view direction.
            camera->OrthogonalizeViewUp();
            emit requestRenderTargetUpdate();
        }
    } else if (buttonMask & 2) {
        // One degree per pixel: 10 pixels to the right roll by -10 degrees, or by 10 when
        // horizontal movement is inverted.
        camera->Roll(-dx);
        camera->OrthogonalizeViewUp();
    } else if ((buttonMask & 4) && ctrl()) {
        if (dy != 0) {
            changeViewAngle(dy);
        }
    } else {
        acted = false;
    }
    if (acted) {
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    }
    CurrentRenderer->ResetCameraClippingRange();
}

void View3DEndoscopyInteractorStyle::OnMouseWheelForward()
{
    if (!Interactor) {
        return;
    }
    FindPokedRenderer(Interactor->GetEventPosition()[0], Interactor->GetEventPosition()[1]);
    startFlying();
    // The step size serves as degrees here: the wheel widens or narrows the view and leaves the
    // camera where it is.
    changeViewAngle(invertWheel ? -stepSize : stepSize);
    // Ends the state begun above only if no key or button is held, so scrolling does not interrupt
    // a flight.
    stopFlyingWhenIdle();
    if (CurrentRenderer) {
        CurrentRenderer->ResetCameraClippingRange();
    }
    InvokeEvent(vtkCommand::InteractionEvent, nullptr);
}

void View3DEndoscopyInteractorStyle::OnMouseWheelBackward()
{
    if (!Interactor) {
        return;
    }
    FindPokedRenderer(Interactor->GetEventPosition()[0], Interactor->GetEventPosition()[1]);
    startFlying();
    changeViewAngle(invertWheel ? stepSize : -stepSize);
    stopFlyingWhenIdle();
    if (CurrentRenderer) {
        CurrentRenderer->ResetCameraClippingRange();
    }
    InvokeEvent(vtkCommand::InteractionEvent, nullptr);
}

void View3DEndoscopyInteractorStyle::OnKeyDown()
{
    if (!Interactor) {
        return;
    }
    keyMask |= keyBit(Interactor->GetKeySym());
    startFlying();
}

// Takes one step for the held keys: up and down move along the view direction, left and right roll
// the camera. Returns true only if a direction was held, which also guarantees a current renderer
// to the caller.
bool View3DEndoscopyInteractorStyle::moveStep()
{
    if (!Interactor || Interactor->GetControlKey() || Interactor->GetAltKey()) {
        return false;
    }
    FindPokedRenderer(Interactor->GetEventPosition()[0], Interactor->GetEventPosition()[1]);
    // Opposite keys do not cancel out: left wins over right, and down over up.
    int t = (keyMask & KeyLeft) ? -1 : (keyMask & KeyRight) ? 1 : 0;
    if (invertHorizontal) {
        t = -t;
    }
    const int f = (keyMask & KeyDown) ? -1 : (keyMask & KeyUp) ? 1 : 0;
    if (!CurrentRenderer) {
        return false;
    }
    vtkCamera* camera = CurrentRenderer->GetActiveCamera();
    double d[3];
    camera->GetDirectionOfProjection(d);
    vtkMath::Normalize(d);
    const auto& s = embedding.getVoxelSpacing();
    const double scaled[3] = {d[0] * s[0], d[1] * s[1], d[2] * s[2]};
    // The step is stretched by the voxel spacing along the view direction. With spacing (1, 1, 3),
    // looking along z moves 3 step sizes and looking along x moves 1.
    const double distance = f * stepSize * vtkMath::Norm(scaled);
    if (std::isfinite(distance)) {
        // Brings the focal point to one unit in front of the camera; the position stays, and both
        // then move by the same distance.
        camera->SetDistance(1);
        double p[3], fp[3];
        camera->GetPosition(p);
        camera->GetFocalPoint(fp);
        for (int k = 0; k < 3; ++k) {
            p[k] += distance * d[k];
            fp[k] += distance * d[k];
        }
        camera->SetPosition(p);
        camera->SetFocalPoint(fp);
    }
    camera->Roll(-(t * turnAngle));
    camera->OrthogonalizeViewUp();
    if (AutoAdjustCameraClippingRange) {
        CurrentRenderer->ResetCameraClippingRange();
    }
    if (Interactor->GetLightFollowCamera()) {
        CurrentRenderer->UpdateLightsGeometryToFollowCamera();
    }
    return t != 0 || f != 0;
}

void View3DEndoscopyInteractorStyle::OnKeyPress()
{
    if (moveStep()) {
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
        // Observers of the event have run by now, so the range and lights are fitted to the camera
        // as they left it.
        CurrentRenderer->ResetCameraClippingRange();
        if (Interactor->GetLightFollowCamera()) {
            CurrentRenderer->UpdateLightsGeometryToFollowCamera();
        }
        emit requestRenderTargetUpdate();
    }
}

void View3DEndoscopyInteractorStyle::OnKeyUp()
{
    if (!Interactor) {
        return;
    }
    const char* symbol = Interactor->GetKeySym();
    keyMask &= ~keyBit(symbol);
    // Releasing any named key clears all directions: with left and up held, letting go of left
    // also stops the forward movement until the next key press.
    if (symbol && symbol[0] != 0) {
        keyMask = 0;
    }
    stopFlyingWhenIdle();
}

}  // namespace krv

#include "moc_View3DEndoscopyInteractorStyle.cpp"
