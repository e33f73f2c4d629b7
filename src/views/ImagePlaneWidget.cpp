/*
 * Moves, turns and scales an image slice plane with the mouse and resamples the volume on it. The
 * plane lives in its own coordinates, which planeToWorld maps to the world, so mouse points are
 * converted with toPlane before most drags use them. StartSliceMotion picks the plane and
 * adjustState chooses the kind of drag from the button, the control key and the part of the plane
 * hit. OnMouseMove then runs the matching drag method, which edits PlaneSource, and updatePlane
 * has to follow so that the reslice axes and sampling match the new geometry.
 */
#include "views/ImagePlaneWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <vtkAbstractPropPicker.h>
#include <vtkActor.h>
#include <vtkAssemblyPath.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkLookupTable.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlaneSource.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include "views/InteractorStyleCommon.h"
#include "views/ViewWidgetBase.h"

namespace krv {

vtkStandardNewMacro(ImagePlaneWidget);

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;

// Intersection of the line p + t d with the plane through c with normal n.
bool linePlane(const double p[3], const double d[3], const double c[3], const double n[3], double out[3])
{
    const double denom = vtkMath::Dot(d, n);
    if (std::fabs(denom) < 1e-12) {
        return false;
    }
    const double t = ((c[0] - p[0]) * n[0] + (c[1] - p[1]) * n[1] + (c[2] - p[2]) * n[2]) / denom;
    for (int k = 0; k < 3; ++k) {
        out[k] = p[k] + t * d[k];
    }
    return std::isfinite(t);
}

// Unsigned angle in radians, 0 to pi, or 0 if either vector has no length. The callers work out
// the sign themselves. Rounding can push the dot product of unit vectors slightly past 1, where
// acos gives NaN, hence the clamp.
double angleBetween(const double a[3], const double b[3])
{
    double u[3] = {a[0], a[1], a[2]};
    double v[3] = {b[0], b[1], b[2]};
    if (vtkMath::Normalize(u) == 0 || vtkMath::Normalize(v) == 0) {
        return 0;
    }
    return std::acos(std::max(-1.0, std::min(1.0, vtkMath::Dot(u, v))));
}

double clampTo(double v, double lo, double hi)
{
    return std::max(lo, std::min(hi, v));
}

// Keeps a value at least 0.01 from zero with its sign, and 0 becomes 0.01. windowLevelDrag
// multiplies by the initial window and level, so a start value of zero would otherwise make the
// drag have no effect.
double awayFromZero(double v)
{
    return std::fabs(v) < 0.01 ? (v < 0 ? -0.01 : 0.01) : v;
}

}  // namespace

// Gives 1.5 samples per voxel spacing, rounded down and held between 1 and MaxSamples: size 10
// with spacing 4 gives 3.75, so 3. An unusable spacing is replaced by the fallback, and if that is
// unusable too the result is 1.
int ImagePlaneWidget::sampleCount(double size, double spacing, double fallbackSpacing)
{
    if (!(spacing > 0) || !std::isfinite(spacing)) {
        spacing = fallbackSpacing;
    }
    if (!(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(size)) {
        return 1;
    }
    const double k = 1.5 * std::fabs(size) / spacing;
    // Written as a negation so that a NaN also ends up here. The upper limit is tested before the
    // cast because converting a double too large for int is undefined.
    if (!(k >= 1)) {
        return 1;
    }
    return k >= MaxSamples ? MaxSamples : static_cast<int>(k);
}

ImagePlaneWidget::ImagePlaneWidget()
{
    worldToPlane = vtkSmartPointer<vtkMatrix4x4>::New();
    planeToWorld = vtkSmartPointer<vtkMatrix4x4>::New();
    planeDirections = vtkSmartPointer<vtkMatrix4x4>::New();
    // Margins are fractions of the edge lengths: on an edge 200 long, the outer 25 at either end
    // belong to the margin.
    MarginSizeX = 0.125;
    MarginSizeY = 0.125;
    TexturePlaneActor->PickableOff();
}

ImagePlaneWidget::~ImagePlaneWidget() = default;

void ImagePlaneWidget::SetEnabled(int enabling)
{
    vtkImagePlaneWidget::SetEnabled(enabling);
    // Uses the state the base class ended up in, not the argument, since enabling can fail, for
    // example without an interactor.
    TexturePlaneActor->SetPickable(GetEnabled() ? 1 : 0);
}

// Takes the matrix from plane to world coordinates and derives the inverse and a version without
// translation for directions. The values are copied, so later changes to the caller's matrix have
// no effect until this is called again. A null matrix keeps the current one.
void ImagePlaneWidget::setUserMatrix(vtkMatrix4x4* matrix)
{
    if (!matrix) {
        return;
    }
    planeToWorld->DeepCopy(matrix);
    vtkMatrix4x4::Invert(matrix, worldToPlane);
    planeDirections->DeepCopy(matrix);
    for (int r = 0; r < 3; ++r) {
        planeDirections->SetElement(r, 3, 0);
    }
    // The actors share planeToWorld itself, so they are drawn in the same place that toPlane and
    // toWorld calculate with.
    PlaneOutlineActor->SetUserMatrix(planeToWorld);
    TexturePlaneActor->SetUserMatrix(planeToWorld);
    CursorActor->SetUserMatrix(planeToWorld);
    MarginActor->SetUserMatrix(planeToWorld);
}

void ImagePlaneWidget::setWindowRange(double max, double min)
{
    windowMax = max;
    windowMin = min;
    if (fixedSteps) {
        // One step is 1/5000 of the range, and windowLevelDrag applies four steps per pixel: a
        // range from -1000 to 4000 gives a step of 1, so 10 pixels change the window by 40.
        windowStep = (max - min) / 5000;
    }
}

void ImagePlaneWidget::setLevelRange(double max, double min)
{
    levelMax = max;
    levelMin = min;
    if (fixedSteps) {
        levelStep = (max - min) / 5000;
    }
}

void ImagePlaneWidget::setFixedWindowLevelSteps(bool on)
{
    fixedSteps = on;
    windowStep = on ? (windowMax - windowMin) / 5000 : 0;
    levelStep = on ? (levelMax - levelMin) / 5000 : 0;
}

// The fourth component of the result is dropped without dividing by it, so the user matrix has to
// be affine. The same holds for toWorld.
void ImagePlaneWidget::toPlane(const double world[3], double plane[3]) const
{
    const double in[4] = {world[0], world[1], world[2], 1};
    double out[4];
    worldToPlane->MultiplyPoint(in, out);
    std::copy(out, out + 3, plane);
}

void ImagePlaneWidget::toWorld(const double plane[3], double world[3]) const
{
    const double in[4] = {plane[0], plane[1], plane[2], 1};
    double out[4];
    planeToWorld->MultiplyPoint(in, out);
    std::copy(out, out + 3, world);
}

void ImagePlaneWidget::planeToDisplay(const double plane[3], double display[3])
{
    double w[3];
    toWorld(plane, w);
    ComputeWorldToDisplay(CurrentRenderer, w[0], w[1], w[2], display);
}

void ImagePlaneWidget::displayToPlane(const double display[3], double plane[3])
{
    double w[4];
    ComputeDisplayToWorld(CurrentRenderer, display[0], display[1], display[2], w);
    toPlane(w, plane);
}

// Does not render by itself: it raises an event on the render window and leaves the drawing to
// whoever observes it.
void ImagePlaneWidget::requestRender()
{
    if (Interactor && Interactor->GetRenderWindow()) {
        Interactor->GetRenderWindow()->InvokeEvent(vtkCommand::UserEvent + 14, nullptr);
    }
}

// True if the texture plane is on the picked path. The picker keeps its result, which
// StartSliceMotion reads right afterwards as the pick position, so no other pick may come between.
bool ImagePlaneWidget::isPickedAt(const double display[2])
{
    vtkRenderer* ren = CurrentRenderer ? CurrentRenderer : DefaultRenderer;
    if (!ren || !PlanePicker) {
        return false;
    }
    PlanePicker->Pick(display[0], display[1], 0, ren);
    vtkAssemblyPath* path = PlanePicker->GetPath();
    if (!path) {
        return false;
    }
    path->InitTraversal();
    for (int i = 0; i < path->GetNumberOfItems(); ++i) {
        if (path->GetNextNode()->GetViewProp() == TexturePlaneActor) {
            return true;
        }
    }
    return false;
}

void ImagePlaneWidget::StartSliceMotion()
{
    const int X = Interactor->GetEventPosition()[0];
    const int Y = Interactor->GetEventPosition()[1];
    vtkRenderer* ren = Interactor->FindPokedRenderer(X, Y);
    if (ren != CurrentRenderer && DefaultRenderer) {
        ren = DefaultRenderer;
    }
    if (!ren || !ren->IsInViewport(X, Y)) {
        State = vtkImagePlaneWidget::Outside;
        return;
    }
    SetCurrentRenderer(ren);
    const double pos[2] = {static_cast<double>(X), static_cast<double>(Y)};
    if (!isPickedAt(pos)) {
        State = vtkImagePlaneWidget::Outside;
        HighlightPlane(0);
        ActivateMargins(0);
        return;
    }
    State = vtkImagePlaneWidget::Pushing;
    HighlightPlane(1);
    double world[3];
    PlanePicker->GetPickPosition(world);
    toPlane(world, pickPositionPlane);
    // adjustState compares LastPickPosition with the plane's corners and so needs it in plane
    // coordinates. It is set back to the world position below, because OnMouseMove projects it to
    // the display as a world point.
    std::copy(pickPositionPlane, pickPositionPlane + 3, LastPickPosition);
    adjustState();
    // The margins are shown for pushing, spinning and rotating, where the part of the plane that
    // was hit decides the drag.
    if (State != vtkImagePlaneWidget::Moving && State != vtkImagePlaneWidget::Scaling) {
        ActivateMargins(1);
    }
    std::copy(world, world + 3, LastPickPosition);
    UpdateMargins();
    EventCallbackCommand->SetAbortFlag(1);
    StartInteraction();
    InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    requestRender();
}

// Chooses the drag: scaling for control with the right button or an automatic control modifier,
// moving for control with the left button, otherwise by the region hit. Corners (modes 0 to 3)
// spin, edges (4 to 7) rotate and the inside (8) pushes. With edges 200 long and margins of 25, a
// hit at x 10, y 100 is mode 4 and rotates; at x 10, y 10 it is mode 0 and spins.
void ImagePlaneWidget::adjustState()
{
    const int modifier = LastButtonPressed == VTK_RIGHT_BUTTON    ? RightButtonAutoModifier
                         : LastButtonPressed == VTK_MIDDLE_BUTTON ? MiddleButtonAutoModifier
                                                                  : LeftButtonAutoModifier;
    const bool control = Interactor && Interactor->GetControlKey();
    const bool autoControl = (modifier & VTK_CONTROL_MODIFIER) != 0;
    if ((control && LastButtonPressed == VTK_RIGHT_BUTTON) || autoControl) {
        State = vtkImagePlaneWidget::Scaling;
        return;
    }
    double v1[3], v2[3], o[3];
    GetVector1(v1);
    GetVector2(v2);
    PlaneSource->GetOrigin(o);
    const double s1 = vtkMath::Normalize(v1);
    const double s2 = vtkMath::Normalize(v2);
    const double d[3] = {LastPickPosition[0] - o[0], LastPickPosition[1] - o[1], LastPickPosition[2] - o[2]};
    // Normalize returned the edge lengths, so x and y are distances along the edges from the
    // origin corner. Clamping assigns a hit slightly outside the plane to the nearest margin.
    const double x = clampTo(vtkMath::Dot(d, v1), 0, s1);
    const double y = clampTo(vtkMath::Dot(d, v2), 0, s2);
    const double mx = s1 * MarginSizeX;
    const double my = s2 * MarginSizeY;
    int mode;
    if (x < mx) {
        mode = y < my ? 0 : y > s2 - my ? 3 : 4;
    } else if (x > s1 - mx) {
        mode = y < my ? 1 : y > s2 - my ? 2 : 5;
    } else {
        mode = y < my ? 6 : y > s2 - my ? 7 : 8;
    }
    MarginSelectMode = mode;
    // RotateAxis is the in-plane axis that rotateByDrag turns about, and RadiusVector points from
    // the centre towards the side that was hit.
    auto set = [&](const double* axis, double axisSign, const double* radius, double radiusSign) {
        for (int k = 0; k < 3; ++k) {
            RotateAxis[k] = axisSign * axis[k];
            RadiusVector[k] = radiusSign * radius[k];
        }
    };
    switch (mode) {
    case 0: set(v2, -1, v1, -1); break;
    case 1: set(v2, -1, v1, 1); break;
    case 2: set(v2, 1, v1, 1); break;
    case 3: set(v2, 1, v1, -1); break;
    case 4: set(v2, 1, v1, -1); break;
    case 5: set(v2, 1, v1, 1); break;
    case 6: set(v1, 1, v2, -1); break;
    default: set(v1, 1, v2, 1); break;
    }
    if ((control && LastButtonPressed == VTK_LEFT_BUTTON) || autoControl) {
        State = vtkImagePlaneWidget::Moving;
    } else if (mode <= 3) {
        State = vtkImagePlaneWidget::Spinning;
    } else if (mode == 8) {
        State = vtkImagePlaneWidget::Pushing;
    } else {
        State = vtkImagePlaneWidget::Rotating;
    }
}

void ImagePlaneWidget::OnMouseMove()
{
    if (State == vtkImagePlaneWidget::Start || State == vtkImagePlaneWidget::Outside) {
        return;
    }
    if (!CurrentRenderer || !CurrentRenderer->GetActiveCamera()) {
        return;
    }
    vtkCamera* camera = CurrentRenderer->GetActiveCamera();
    const int X = Interactor->GetEventPosition()[0];
    const int Y = Interactor->GetEventPosition()[1];
    // A mouse position has no depth, so the previous and current positions are both converted at
    // the depth of the picked point. Their distance then matches movement at that depth.
    double focal[3];
    ComputeWorldToDisplay(CurrentRenderer, LastPickPosition[0], LastPickPosition[1], LastPickPosition[2], focal);
    const double z = focal[2];
    double prev[4], cur[4];
    ComputeDisplayToWorld(CurrentRenderer, Interactor->GetLastEventPosition()[0],
                          Interactor->GetLastEventPosition()[1], z, prev);
    ComputeDisplayToWorld(CurrentRenderer, X, Y, z, cur);
    double vpn[3];
    camera->GetViewPlaneNormal(vpn);
    double p1[3], p2[3], n[3];
    toPlane(prev, p1);
    toPlane(cur, p2);
    // A fourth component of 0 marks a direction, so the matrix turns the normal without adding its
    // translation.
    const double vpn4[4] = {vpn[0], vpn[1], vpn[2], 0};
    double nOut[4];
    worldToPlane->MultiplyPoint(vpn4, nOut);
    std::copy(nOut, nOut + 3, n);
    vtkMath::Normalize(n);

    bool moved = false;
    switch (State) {
    case vtkImagePlaneWidget::WindowLevelling:
        windowLevelDrag(X, Y);
        break;
    case vtkImagePlaneWidget::Pushing:
        pushByDrag(p1, p2, n);
        moved = true;
        break;
    case vtkImagePlaneWidget::Spinning:
        // Spinning takes world points because it measures its angle on the display; the other
        // plane drags take points in plane coordinates.
        spinByDrag(prev, cur);
        moved = true;
        break;
    case vtkImagePlaneWidget::Rotating:
        rotateByDrag(p1, p2);
        moved = true;
        break;
    case vtkImagePlaneWidget::Scaling:
        if (scalingEnabled) {
            scaleByDrag(p1, p2, X, Y);
            moved = true;
        }
        break;
    case vtkImagePlaneWidget::Moving:
        if (movingEnabled) {
            moveByDrag(p1, p2, n);
            moved = true;
        }
        break;
    case vtkImagePlaneWidget::Cursoring:
        UpdateCursor(X, Y);
        break;
    default:
        break;
    }
    if (moved) {
        // updatePlane comes first because it can pull the plane back into the volume, and the
        // margins and outline must be built from the final position.
        updatePlane();
        UpdateMargins();
        BuildRepresentation();
    }
    EventCallbackCommand->SetAbortFlag(1);
    if (State == vtkImagePlaneWidget::WindowLevelling) {
        emit windowLevelInteractionUpdated(CurrentWindow, CurrentLevel);
    } else {
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    }
    requestRender();
}

void ImagePlaneWidget::OnLeftButtonUp()
{
    vtkImagePlaneWidget::OnLeftButtonUp();
}

void ImagePlaneWidget::OnRightButtonUp()
{
    vtkImagePlaneWidget::OnRightButtonUp();
}

// Pushes the plane along its normal until it is level with the mouse. The picked point P0 and P0 +
// n give the normal's line on the display; the mouse and the plane are projected onto it, and the
// difference is the push. With D0 (100,100), D1 (100,110) and the mouse at (130,125), d is (0,10)
// and tP = 25 * 10 / 100 = 2.5. In parallel projection, a plane still at P0 then moves by 2.5; the
// 30 pixels sideways do not count.
void ImagePlaneWidget::pushByDrag(const double*, const double p[3], const double vpn[3])
{
    double n[3];
    PlaneSource->GetNormal(n);
    const double* P0 = pickPositionPlane;
    double centre[3];
    PlaneSource->GetCenter(centre);
    double X[3];
    if (!linePlane(P0, n, centre, n, X)) {
        return;
    }
    const double P0n[3] = {P0[0] + n[0], P0[1] + n[1], P0[2] + n[2]};
    double D0[3], D1[3], DX[3], DP[3];
    planeToDisplay(P0, D0);
    planeToDisplay(P0n, D1);
    planeToDisplay(X, DX);
    planeToDisplay(p, DP);
    const double d[2] = {D1[0] - D0[0], D1[1] - D0[1]};
    const double dd = d[0] * d[0] + d[1] * d[1];
    // Looking straight along the normal, its line shrinks to a point on the display and gives no
    // direction to measure along.
    if (dd < 1e-12) {
        return;
    }
    if (view && view->renderer() && !view->renderer()->GetActiveCamera()->GetParallelProjection()) {
        // The point of the screen line through Point1 along n nearest to the
        // normal's screen line decides on which side the drag pushes.
        double q0[3], q1[3];
        const double* pt1 = PlaneSource->GetPoint1();
        const double pt1n[3] = {pt1[0] + n[0], pt1[1] + n[1], pt1[2] + n[2]};
        planeToDisplay(pt1, q0);
        planeToDisplay(pt1n, q1);
        const double e[2] = {q1[0] - q0[0], q1[1] - q0[1]};
        const double w[2] = {q0[0] - D0[0], q0[1] - D0[1]};
        const double a = e[0] * e[0] + e[1] * e[1];
        const double b = e[0] * d[0] + e[1] * d[1];
        const double c = dd;
        const double dw = d[0] * w[0] + d[1] * w[1];
        const double ew = e[0] * w[0] + e[1] * w[1];
        const double den = a * c - b * b;
        // C is where the two display lines meet. As images of parallel lines they meet at the
        // normal's vanishing point. For nearly parallel images there is no usable crossing, and s
        // = 0 takes Point1's own position.
        const double s = std::fabs(den) > 1e-12 ? (b * dw - c * ew) / den : 0;
        const double C[2] = {q0[0] + s * e[0], q0[1] + s * e[1]};
        // Multiplied out, this is the dot product of d with the mouse position minus C, so it is
        // positive when the mouse lies past C in the normal's direction. Past the vanishing point
        // no point of the normal's line in front of the camera matches the mouse, and the move is
        // ignored.
        const double side = (C[1] - d[0] - DP[1]) * (C[0] - DP[0]) - (C[0] + d[1] - DP[0]) * (C[1] - DP[1]);
        const double facing = vtkMath::Dot(vpn, n);
        if ((side > 0 && facing < 0) || (side < 0 && facing > 0)) {
            return;
        }
    }
    // Turns a position t on the display line back into plane coordinates, with the depth
    // interpolated between D0 and D1.
    auto lift = [&](double t, double out[3]) {
        const double disp[3] = {D0[0] + d[0] * t, D0[1] + d[1] * t, D0[2] + (D1[2] - D0[2]) * t};
        displayToPlane(disp, out);
    };
    const double tX = ((DX[0] - D0[0]) * d[0] + (DX[1] - D0[1]) * d[1]) / dd;
    const double tP = ((DP[0] - D0[0]) * d[0] + (DP[1] - D0[1]) * d[1]) / dd;
    double A[3], B[3];
    lift(tX, A);
    lift(tP, B);
    const double uu = vtkMath::Dot(n, n);
    const double sa = ((A[0] - P0[0]) * n[0] + (A[1] - P0[1]) * n[1] + (A[2] - P0[2]) * n[2]) / uu;
    const double sb = ((B[0] - P0[0]) * n[0] + (B[1] - P0[1]) * n[1] + (B[2] - P0[2]) * n[2]) / uu;
    double QA[3], QB[3];
    for (int k = 0; k < 3; ++k) {
        QA[k] = P0[k] + n[k] * sa;
        QB[k] = P0[k] + n[k] * sb;
    }
    const double diff[3] = {QB[0] - QA[0], QB[1] - QA[1], QB[2] - QA[2]};
    const double toX[3] = {QB[0] - X[0], QB[1] - X[1], QB[2] - X[2]};
    // The step must point the same way as the path from the plane to the mouse. With no movement
    // the product is 0 and nothing is pushed.
    if (vtkMath::Dot(diff, toX) > 0) {
        const double push = vtkMath::Dot(n, diff);
        if (std::isfinite(push)) {
            PlaneSource->Push(push);
        }
    }
}

// Applies a row-major 4x4 matrix to the three corners that define the plane; centre and normal
// follow from them. updatePlane is left to the caller.
void ImagePlaneWidget::transformPlanePoints(const double matrix[16])
{
    vtkNew<vtkTransform> t;
    t->SetMatrix(matrix);
    double o[3], a[3], b[3];
    t->TransformPoint(PlaneSource->GetOrigin(), o);
    t->TransformPoint(PlaneSource->GetPoint1(), a);
    t->TransformPoint(PlaneSource->GetPoint2(), b);
    PlaneSource->SetOrigin(o);
    PlaneSource->SetPoint1(a);
    PlaneSource->SetPoint2(b);
    PlaneSource->Update();
}

// Turns the plane about its normal by the angle the mouse sweeps around the centre on the display.
// Counterclockwise is positive: from (10,0) to (0,10) relative to the centre, the test below gives
// 0 * 0 - 10 * 10 = -100, so the angle stays at +90 degrees.
void ImagePlaneWidget::spinByDrag(const double p1[3], const double p2[3])
{
    PlaneOrientation = 3;
    double c[3], n[3], cw[3];
    PlaneSource->GetCenter(c);
    PlaneSource->GetNormal(n);
    toWorld(c, cw);
    const double n4[4] = {n[0], n[1], n[2], 1};
    double nw4[4];
    // The fourth component is 1, but planeDirections has no translation, so the result is still a
    // pure direction.
    planeDirections->MultiplyPoint(n4, nw4);
    double nw[3] = {nw4[0], nw4[1], nw4[2]};
    vtkMath::Normalize(nw);
    double dPrev[3], dCur[3], dC[3];
    ComputeWorldToDisplay(CurrentRenderer, p1[0], p1[1], p1[2], dPrev);
    ComputeWorldToDisplay(CurrentRenderer, p2[0], p2[1], p2[2], dCur);
    ComputeWorldToDisplay(CurrentRenderer, cw[0], cw[1], cw[2], dC);
    const double q1[3] = {dPrev[0] - dC[0], dPrev[1] - dC[1], 0};
    const double q2[3] = {dCur[0] - dC[0], dCur[1] - dC[1], 0};
    double angle = angleBetween(q1, q2);
    if ((dCur[0] - dC[0]) * (dPrev[1] - dC[1]) - (dPrev[0] - dC[0]) * (dCur[1] - dC[1]) > 0) {
        angle = -angle;
    }
    double dop[3];
    CurrentRenderer->GetActiveCamera()->GetDirectionOfProjection(dop);
    // A normal pointing away from the viewer makes a counterclockwise turn on the display a
    // clockwise one about the normal.
    if (vtkMath::Dot(dop, nw) > 0) {
        angle = -angle;
    }
    // A mirroring user matrix reverses the sense of rotation between plane and world coordinates.
    if (planeToWorld->Determinant() < 0) {
        angle = -angle;
    }
    vtkNew<vtkTransform> t;
    // vtkTransform applies the last call first by default: the centre goes to the origin, the turn
    // happens there, and the centre goes back to its place.
    t->Translate(c);
    t->RotateWXYZ(angle * DegreesPerRadian, n);
    t->Translate(-c[0], -c[1], -c[2]);
    transformPlanePoints(*t->GetMatrix()->Element);
}

// Tilts the plane about the in-plane axis chosen by adjustState. Both mouse points are projected
// along that axis onto the plane through the centre at right angles to it, and the angle between
// them is the tilt. If a projection fails, the angle stays 0 and the plane keeps its place.
void ImagePlaneWidget::rotateByDrag(const double p1[3], const double p2[3])
{
    double c[3], n[3];
    PlaneSource->GetCenter(c);
    PlaneSource->GetNormal(n);
    const double* a = RotateAxis;
    double X1[3], X2[3];
    double angle = 0;
    if (linePlane(p1, a, c, a, X1) && linePlane(p2, a, c, a, X2)) {
        const double r1[3] = {X1[0] - c[0], X1[1] - c[1], X1[2] - c[2]};
        const double r2[3] = {X2[0] - c[0], X2[1] - c[1], X2[2] - c[2]};
        angle = angleBetween(r1, r2);
        const double cx2[3] = {c[0] - X2[0], c[1] - X2[1], c[2] - X2[2]};
        // The sign makes the dragged side follow the mouse. For axis (1,0,0) and normal (0,0,1),
        // going from (0,10,0) to (0,10,10) about the centre passes both tests unchanged and gives
        // +45 degrees, which lifts the +y side. From the -y side the second test negates the
        // angle, as lifting that side needs the opposite turn.
        if (vtkMath::Dot(cx2, n) > 0) {
            angle = -angle;
        }
        double axn[3];
        vtkMath::Cross(a, n, axn);
        if (vtkMath::Dot(r1, axn) > 0) {
            angle = -angle;
        }
    }
    vtkNew<vtkTransform> t;
    t->Translate(c);
    t->RotateWXYZ(angle * DegreesPerRadian, a);
    t->Translate(-c[0], -c[1], -c[2]);
    transformPlanePoints(*t->GetMatrix()->Element);
}

void ImagePlaneWidget::scaleByDrag(const double p1[3], const double p2[3], int, int Y)
{
    const double* a = PlaneSource->GetPoint1();
    const double* b = PlaneSource->GetPoint2();
    const double size = std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
    if (size <= 0) {
        return;
    }
    // The drag length relative to the plane's diagonal sets the change: 20 on a diagonal of 200
    // gives 0.9 downwards and 1.1 otherwise.
    const double f = std::sqrt(vtkMath::Distance2BetweenPoints(p1, p2)) / size;
    const double factor = Y > Interactor->GetLastEventPosition()[1] ? 1 - f : 1 + f;
    scaleAboutCenter(factor);
}

// Scales about the centre and refreshes the sampling, margins and outline, so it can also be
// called outside a drag. A factor of zero or less would collapse or mirror the plane and is
// ignored; a downward drag at least as long as the diagonal produces one.
void ImagePlaneWidget::scaleAboutCenter(double factor)
{
    if (!std::isfinite(factor) || factor <= 0) {
        return;
    }
    double c[3];
    PlaneSource->GetCenter(c);
    vtkNew<vtkTransform> t;
    t->Translate(c);
    t->Scale(factor, factor, factor);
    t->Translate(-c[0], -c[1], -c[2]);
    transformPlanePoints(*t->GetMatrix()->Element);
    updatePlane();
    UpdateMargins();
    BuildRepresentation();
}

// Follows the viewing direction from both mouse points onto the plane and shifts by the
// difference, so the plane stays in its own surface. Seen edge-on there is no intersection and
// nothing moves.
void ImagePlaneWidget::moveByDrag(const double p1[3], const double p2[3], const double vpn[3])
{
    double c[3], n[3], a[3], b[3];
    PlaneSource->GetCenter(c);
    PlaneSource->GetNormal(n);
    if (linePlane(p1, vpn, c, n, a) && linePlane(p2, vpn, c, n, b)) {
        Translate(a, b);
    }
}

// Moves the plane as a drag between two display positions would, without mouse events. It
// therefore picks a renderer itself and takes the depth from the last picked point.
void ImagePlaneWidget::moveByDisplay(const double from[2], const double to[2])
{
    if (!CurrentRenderer) {
        SetCurrentRenderer(DefaultRenderer);
    }
    if (!CurrentRenderer || !CurrentRenderer->GetActiveCamera()) {
        return;
    }
    double focal[3];
    ComputeWorldToDisplay(CurrentRenderer, LastPickPosition[0], LastPickPosition[1], LastPickPosition[2], focal);
    double w1[4], w2[4], vpn[3], p1[3], p2[3], n[3];
    ComputeDisplayToWorld(CurrentRenderer, from[0], from[1], focal[2], w1);
    ComputeDisplayToWorld(CurrentRenderer, to[0], to[1], focal[2], w2);
    CurrentRenderer->GetActiveCamera()->GetViewPlaneNormal(vpn);
    toPlane(w1, p1);
    toPlane(w2, p2);
    const double vpn4[4] = {vpn[0], vpn[1], vpn[2], 0};
    double n4[4];
    worldToPlane->MultiplyPoint(vpn4, n4);
    std::copy(n4, n4 + 3, n);
    // Mode 8 makes the base class's Translate shift the whole plane; with an edge mode it would
    // move a single edge.
    MarginSelectMode = 8;
    moveByDrag(p1, p2, n);
    updatePlane();
    UpdateMargins();
    BuildRepresentation();
}

// Works from the values at the start of the drag, not from the last move. Without fixed steps, the
// change scales with the viewport and the start value: 50 pixels right in a 500 pixel wide view
// with an initial window of 400 adds 50 * 4 / 500 * 400 = 160.
void ImagePlaneWidget::windowLevelDrag(int X, int Y)
{
    double dx = (X - StartWindowLevelPositionX) * 4.0;
    double dy = (StartWindowLevelPositionY - Y) * 4.0;
    if (fixedSteps) {
        dx *= windowStep;
        dy *= levelStep;
    } else if (CurrentRenderer) {
        const int* size = CurrentRenderer->GetSize();
        dx = dx / std::max(1, size[0]) * awayFromZero(InitialWindow);
        dy = dy / std::max(1, size[1]) * awayFromZero(InitialLevel);
    }
    // Keeping away from zero comes after the clamp, so a window clamped to 0 ends up as 0.01 and
    // the table range does not become empty.
    const double window = awayFromZero(clampTo(InitialWindow + dx, windowMin, windowMax));
    const double level = awayFromZero(clampTo(InitialLevel - dy, levelMin, levelMax));
    if (!UserControlledLookupTable && LookupTable) {
        // A negative window means inverted grey values. The table range uses the absolute width,
        // so the inversion has to be made in the table, once each time the sign changes.
        if ((window < 0 && CurrentWindow > 0) || (window > 0 && CurrentWindow < 0)) {
            InvertTable();
        }
        LookupTable->SetTableRange(level - std::fabs(window) / 2, level + std::fabs(window) / 2);
    }
    CurrentWindow = window;
    CurrentLevel = level;
}

// Brings the reslice filter in line with PlaneSource: position within the volume, axes, then
// sample count and spacing. It has to run after each change to the plane's corners, and does
// nothing until there is an image.
void ImagePlaneWidget::updatePlane()
{
    if (!Reslice || !ImageData) {
        return;
    }
    double spacing[3], origin[3];
    int extent[6];
    ImageData->GetSpacing(spacing);
    ImageData->GetOrigin(origin);
    ImageData->GetExtent(extent);
    for (int i = 0; i < 3; ++i) {
        if (extent[2 * i] > extent[2 * i + 1]) {
            vtkErrorMacro("Invalid extent [" << extent[0] << ", " << extent[1] << ", " << extent[2] << ", "
                                              << extent[3] << ", " << extent[4] << ", " << extent[5] << "]."
                                              << " Perhaps the input data is empty?");
            break;
        }
    }
    if (RestrictPlaneToVolume) {
        double bounds[6];
        for (int i = 0; i < 3; ++i) {
            const double lo = origin[i] + spacing[i] * extent[2 * i];
            const double hi = origin[i] + spacing[i] * extent[2 * i + 1];
            // With negative spacing the first index has the larger coordinate, so the ends are
            // sorted.
            bounds[2 * i] = std::min(lo, hi);
            bounds[2 * i + 1] = std::max(lo, hi);
        }
        double n[3], c[3];
        PlaneSource->GetNormal(n);
        PlaneSource->GetCenter(c);
        // The centre is limited along the normal's largest component alone: a normal of (0.2, 0.9,
        // 0.1) checks y. The plane can still reach past the volume sideways.
        int axis = 0;
        for (int i = 1; i < 3; ++i) {
            if (std::fabs(n[i]) > std::fabs(n[axis])) {
                axis = i;
            }
        }
        if (c[axis] < bounds[2 * axis] || c[axis] > bounds[2 * axis + 1]) {
            c[axis] = clampTo(c[axis], bounds[2 * axis], bounds[2 * axis + 1]);
            PlaneSource->SetCenter(c);
        }
    }
    double v1[3], v2[3], n[3];
    GetVector1(v1);
    GetVector2(v2);
    const double size1 = vtkMath::Normalize(v1);
    const double size2 = vtkMath::Normalize(v2);
    PlaneSource->GetNormal(n);
    ResliceAxes->Identity();
    for (int i = 0; i < 3; ++i) {
        // With the axes as rows, the matrix turns the origin into coordinates along v1, v2 and n.
        // Transposing makes the axes columns, the layout the filter expects, and turns those
        // coordinates back into the position for the fourth column.
        ResliceAxes->SetElement(0, i, v1[i]);
        ResliceAxes->SetElement(1, i, v2[i]);
        ResliceAxes->SetElement(2, i, n[i]);
    }
    double o[4];
    PlaneSource->GetOrigin(o);
    o[3] = 1;
    double ox[4], nox[4];
    ResliceAxes->MultiplyPoint(o, ox);
    ResliceAxes->Transpose();
    ResliceAxes->MultiplyPoint(ox, nox);
    ResliceAxes->SetElement(0, 3, nox[0]);
    ResliceAxes->SetElement(1, 3, nox[1]);
    ResliceAxes->SetElement(2, 3, nox[2]);
    Reslice->SetResliceAxes(ResliceAxes);

    // Zero spacing along a plane axis counts as the finest spacing the image has.
    double finest = std::numeric_limits<double>::infinity();
    for (double s : spacing) {
        if (std::fabs(s) > 0 && std::isfinite(s)) {
            finest = std::min(finest, std::fabs(s));
        }
    }
    // Voxel spacing along a plane axis, weighted by direction: axis (0.6, 0.8, 0) with spacing (1,
    // 2, 1) gives 0.6 + 1.6 = 2.2.
    const double s1 = std::fabs(v1[0] * spacing[0]) + std::fabs(v1[1] * spacing[1]) + std::fabs(v1[2] * spacing[2]);
    const double s2 = std::fabs(v2[0] * spacing[0]) + std::fabs(v2[1] * spacing[1]) + std::fabs(v2[2] * spacing[2]);
    const int k1 = sampleCount(size1, s1, finest);
    const int k2 = sampleCount(size2, s2, finest);
    const double out1 = size1 > 0 ? size1 / k1 : 1.0;
    const double out2 = size2 > 0 ? size2 / k2 : 1.0;
    Reslice->SetOutputSpacing(out1, out2, 1);
    // Half a step of offset puts the samples at the middle of their cells, so they cover the plane
    // evenly from edge to edge. An edge of 10 with 15 samples has steps of 0.667 and the first
    // sample at 0.333.
    Reslice->SetOutputOrigin(0.5 * out1, 0.5 * out2, 0);
    Reslice->SetOutputExtent(0, k1 - 1, 0, k2 - 1, 0, 0);
}

// Returns the widget's own matrix, not a copy. Editing it would leave worldToPlane and
// planeDirections out of step, so changes have to go through setUserMatrix.
vtkMatrix4x4* ImagePlaneWidget::planeToWorldMatrix() const
{
    return planeToWorld;
}

}  // namespace krv

#include "moc_ImagePlaneWidget.cpp"
