/*
 * Shows where a freely placed plane cuts the current slice as a line, and lets the mouse shift or
 * turn the plane by that line. Three world points define the plane; updatePlane() hands them to
 * the plane source and BuildRepresentation() intersects it with the slice. In the widget, hovering
 * in move() tells line from line end, select() turns that into a drag, and further moves translate
 * or rotate the points. A press can therefore grab only after a move() has found the line.
 */
#include "views/View2DFreePlaneWidget.h"

#include <cmath>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkLine.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "core/Vector3D.h"
#include "views/CursorRequest.h"
#include "vtkAddons/PlaneSourceIntersection.h"

namespace krv {

vtkStandardNewMacro(View2DFreePlaneRepresentation);
vtkStandardNewMacro(View2DFreePlaneWidget);

View2DFreePlaneRepresentation::View2DFreePlaneRepresentation()
{
    planeSource = vtkSmartPointer<vtkPlaneSource>::New();
    lineMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    lineActor = vtkSmartPointer<vtkActor>::New();
    lineActor->GetProperty()->SetColor(1, 0, 0);
}

View2DFreePlaneRepresentation::~View2DFreePlaneRepresentation() = default;

// Only stores the value; the plane source sees it when updatePlane() is called, so all three
// points can be set first.
void View2DFreePlaneRepresentation::setPoint1(double x, double y, double z)
{
    point1 = vorl::WorldCoordinates(x, y, z, 0);
}

void View2DFreePlaneRepresentation::setPoint2(double x, double y, double z)
{
    point2 = vorl::WorldCoordinates(x, y, z, 0);
}

void View2DFreePlaneRepresentation::setOrigin(double x, double y, double z)
{
    origin = vorl::WorldCoordinates(x, y, z, 0);
}

void View2DFreePlaneRepresentation::updatePlane()
{
    planeSource->SetOrigin(origin[0], origin[1], origin[2]);
    planeSource->SetPoint1(point1[0], point1[1], point1[2]);
    planeSource->SetPoint2(point2[0], point2[1], point2[2]);
    if (!(point1[0] == point2[0] && point1[1] == point2[1] && point1[2] == point2[2]))
        planeSource->Update();
    BuildRepresentation();
}

void View2DFreePlaneRepresentation::planePoints(double o[3], double p1[3], double p2[3]) const
{
    planeSource->GetOrigin(o);
    planeSource->GetPoint1(p1);
    planeSource->GetPoint2(p2);
}

void View2DFreePlaneRepresentation::setCutIndex(int index)
{
    cutIndex = index;
    BuildRepresentation();
}

void View2DFreePlaneRepresentation::setCutAxis(int axis)
{
    cutAxis = axis;
    BuildRepresentation();
}

void View2DFreePlaneRepresentation::setLineWidth(double width)
{
    lineActor->GetProperty()->SetLineWidth(float(width));
}

void View2DFreePlaneRepresentation::setColor(double r, double g, double b)
{
    lineActor->GetProperty()->SetColor(r, g, b);
}

void View2DFreePlaneRepresentation::BuildRepresentation()
{
    if (cutAxis < 0 || cutAxis > 2)
        return;
    // The slice becomes a world plane: the unit vector of the cut axis, taken through the voxel
    // matrix, gives the normal, and the index on that axis gives a point. For axis 2 and index 12
    // these start as (0, 0, 1) and (0, 0, 12).
    vorl::Vector3D n;
    n[0] = n[1] = n[2] = 0;
    n[cutAxis] = 1;
    embedding.getVoxel2WorldMatrix().transform(n);
    double normal[3] = {n[0], n[1], n[2]};
    vtkMath::Normalize(normal);
    vorl::WorldCoordinates v(0, 0, 0, 0);
    v[cutAxis] = cutIndex;
    const vorl::WorldCoordinates p = embedding.exactVoxelToWorld(v);
    vtkNew<vtkPlane> slice;
    slice->SetNormal(normal);
    slice->SetOrigin(p[0], p[1], p[2]);
    // A null result means there is no line to show. Removing the input then keeps the line of an
    // earlier slice from lingering in the mapper.
    intersection = intersectPlaneSourceWithPlane(planeSource, slice);
    if (intersection)
        lineMapper->SetInputConnection(intersection->GetOutputPort());
    else
        lineMapper->RemoveAllInputConnections(0);
    lineActor->SetMapper(lineMapper);
}

bool View2DFreePlaneRepresentation::segment(double a[3], double b[3]) const
{
    if (!intersection)
        return false;
    intersection->GetPoint1(a);
    intersection->GetPoint2(b);
    return true;
}

// Leaves center untouched when there is no line, so callers give it a value beforehand.
void View2DFreePlaneRepresentation::lineCenter(double center[3]) const
{
    double a[3], b[3];
    if (!segment(a, b))
        return;
    for (int i = 0; i < 3; ++i)
        center[i] = (a[i] + b[i]) / 2;
}

void View2DFreePlaneRepresentation::translate(const double v[3])
{
    for (vorl::WorldCoordinates* p : {&point1, &point2, &origin})
        for (int i = 0; i < 3; ++i)
            (*p)[i] += v[i];
    updatePlane();
}

// Turns the plane by a radians about the cut axis through the middle of the line. The points are
// rotated in voxel coordinates, where the turn axis is simply a coordinate axis, and then taken
// back to world.
void View2DFreePlaneRepresentation::rotate(double a)
{
    double c[3];
    if (!segment(c, c))
        return;
    lineCenter(c);
    // The voxel frame with unit spacing, so that the turn is a true rotation
    // of the voxel grid whatever the spacing.
    vorl::DatasetWorldEmbedding frame(embedding);
    frame.setVoxelSpacing(vorl::WorldCoordinates(1, 1, 1, 0));
    const vorl::WorldCoordinates centre = frame.worldToExactVoxel(vorl::WorldCoordinates(c[0], c[1], c[2], 0));
    const double cs = std::cos(a), sn = std::sin(a);
    for (vorl::WorldCoordinates* p : {&point1, &point2, &origin}) {
        vorl::WorldCoordinates q = frame.worldToExactVoxel(*p);
        double x = q[0] - centre[0], y = q[1] - centre[1], z = q[2] - centre[2];
        double rx = x, ry = y, rz = z;
        // Positive angles turn y towards z, z towards x or x towards y, depending on the axis. For
        // axis 2 and a quarter turn, the offset (1, 0) becomes (0, 1). The component along the cut
        // axis is left alone.
        if (cutAxis == 0) {
            ry = y * cs - z * sn;
            rz = z * cs + y * sn;
        } else if (cutAxis == 1) {
            rx = x * cs + z * sn;
            rz = z * cs - x * sn;
        } else {
            rx = x * cs - y * sn;
            ry = y * cs + x * sn;
        }
        q[0] = rx + centre[0];
        q[1] = ry + centre[1];
        q[2] = rz + centre[2];
        const vorl::WorldCoordinates w = frame.exactVoxelToWorld(q);
        for (int i = 0; i < 3; ++i)
            (*p)[i] = w[i];
    }
    updatePlane();
}

bool View2DFreePlaneRepresentation::drawsLine() const
{
    return lineVisible && intersection && lineMapper->GetNumberOfInputConnections(0) > 0;
}

void View2DFreePlaneRepresentation::drawnParts(std::vector<vtkProp*>& parts)
{
    if (drawsLine())
        parts.push_back(lineActor);
}

int View2DFreePlaneRepresentation::draw(vtkViewport* viewport)
{
    if (!drawsLine())
        return 0;
    return lineActor->RenderOverlay(viewport) + lineActor->RenderOpaqueGeometry(viewport) +
           lineActor->RenderTranslucentPolygonalGeometry(viewport);
}

int View2DFreePlaneRepresentation::RenderOpaqueGeometry(vtkViewport* viewport)
{
    return draw(viewport);
}

int View2DFreePlaneRepresentation::RenderOverlay(vtkViewport* viewport)
{
    return draw(viewport);
}

void View2DFreePlaneRepresentation::ReleaseGraphicsResources(vtkWindow* window)
{
    lineActor->ReleaseGraphicsResources(window);
}

View2DFreePlaneWidget::View2DFreePlaneWidget()
{
    CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent, vtkWidgetEvent::Select, this,
                                      View2DFreePlaneWidget::onSelect);
    CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent, vtkWidgetEvent::EndSelect, this,
                                      View2DFreePlaneWidget::onEndSelect);
    CallbackMapper->SetCallbackMethod(vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, this,
                                      View2DFreePlaneWidget::onMove);
    CallbackMapper->SetCallbackMethod(vtkCommand::LeaveEvent, vtkWidgetEvent::Reset, this,
                                      View2DFreePlaneWidget::onLeave);
}

View2DFreePlaneWidget::~View2DFreePlaneWidget() = default;

void View2DFreePlaneWidget::CreateDefaultRepresentation()
{
    if (!WidgetRep)
        WidgetRep = View2DFreePlaneRepresentation::New();
}

View2DFreePlaneRepresentation* View2DFreePlaneWidget::planeRepresentation() const
{
    return View2DFreePlaneRepresentation::SafeDownCast(WidgetRep);
}

void View2DFreePlaneWidget::onSelect(vtkAbstractWidget* w)
{
    static_cast<View2DFreePlaneWidget*>(w)->select();
}

void View2DFreePlaneWidget::onEndSelect(vtkAbstractWidget* w)
{
    static_cast<View2DFreePlaneWidget*>(w)->endSelect();
}

void View2DFreePlaneWidget::onMove(vtkAbstractWidget* w)
{
    static_cast<View2DFreePlaneWidget*>(w)->move();
}

void View2DFreePlaneWidget::onLeave(vtkAbstractWidget* w)
{
    static_cast<View2DFreePlaneWidget*>(w)->leave();
}

void View2DFreePlaneWidget::consume()
{
    if (EventCallbackCommand)
        EventCallbackCommand->SetAbortFlag(1);
}

bool View2DFreePlaneWidget::toDisplay(const double world[3], double display[2])
{
    vtkRenderer* r = GetDefaultRenderer();
    if (!r)
        return false;
    r->SetWorldPoint(world[0], world[1], world[2], 1.0);
    r->WorldToDisplay();
    double d[3];
    r->GetDisplayPoint(d);
    display[0] = d[0];
    display[1] = d[1];
    return true;
}

// The cursor follows from widgetState, so the state has to be set before the call. Hovering and
// dragging share a cursor, and Idle asks for StateNone.
void View2DFreePlaneWidget::requestCursor()
{
    if (!view)
        return;
    CursorRequest request;
    request.kind = CursorRequest::KindFreePlane;
    request.requester = this;
    if (widgetState == Moving || widgetState == OverLine)
        request.state = CursorRequest::StateMove;
    else if (widgetState == Rotating || widgetState == NearEnd)
        request.state = CursorRequest::StateRotate;
    else
        request.state = CursorRequest::StateNone;
    view->InvokeEvent(CursorRequest::VtkEvent, &request);
}

// Grabs only what the last move() found under the mouse. A press in Idle changes no state and
// passes through to other observers.
void View2DFreePlaneWidget::select()
{
    if (!GetDefaultRenderer())
        return;
    const int before = widgetState;
    if (widgetState == OverLine)
        widgetState = Moving;
    else if (widgetState == NearEnd)
        widgetState = Rotating;
    if (widgetState != before) {
        if (Interactor)
            StartInteraction();
        InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
        consume();
    }
}

// Continues a drag in Moving or Rotating, and otherwise only looks for the line under the mouse.
// Without a mouse position the last positions stay, so the next step covers the gap.
void View2DFreePlaneWidget::move()
{
    View2DFreePlaneRepresentation* rep = planeRepresentation();
    double world[3];
    int displaySlice[3];
    if (!rep || !GetDefaultRenderer() || !cameraProvider || !mouseProvider || !mouseProvider(world, displaySlice))
        return;
    const double display[2] = {double(displaySlice[0]), double(displaySlice[1])};
    if (widgetState == Moving) {
        // The step counts from the previous event, not from the press, as the points have already
        // followed until then: (10, 5, 0) to (12, 5, 0) moves the plane by (2, 0, 0).
        const double v[3] = {world[0] - lastWorld[0], world[1] - lastWorld[1], world[2] - lastWorld[2]};
        rep->translate(v);
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
        consume();
    } else if (widgetState == Rotating) {
        double centre[3] = {0, 0, 0}, c[2];
        rep->lineCenter(centre);
        toDisplay(centre, c);
        // The turn is the angle at the line's centre between the previous and the current mouse
        // position, measured in pixels. If either lies on the centre there is no angle, and the
        // step is skipped.
        const double u[2] = {lastDisplay[0] - c[0], lastDisplay[1] - c[1]};
        const double w[2] = {display[0] - c[0], display[1] - c[1]};
        const double nu = std::hypot(u[0], u[1]), nw = std::hypot(w[0], w[1]);
        if (nu > 0 && nw > 0) {
            double cosine = (u[0] * w[0] + u[1] * w[1]) / (nu * nw);
            cosine = cosine > 1 ? 1 : (cosine < -1 ? -1 : cosine);
            // acos drops the sign, so it is restored from the cross product. That is positive for
            // a counterclockwise move on the display, which makes the angle negative before the
            // two corrections below.
            double a = std::acos(cosine);
            if (u[0] * w[1] - u[1] * w[0] > 0)
                a = -a;
            const vorl::DatasetWorldEmbedding& e = rep->getEmbedding();
            // A negative determinant means the voxel axes are mirrored against the world, which
            // reverses the sense of a turn.
            if (e.getWorld2VoxelMatrix().determinant() < 0)
                a = -a;
            double position[3], focal[3];
            cameraProvider(position, focal);
            const vorl::WorldCoordinates vf = e.worldToExactVoxel(vorl::WorldCoordinates(focal[0], focal[1], focal[2], 0));
            const vorl::WorldCoordinates vp =
                e.worldToExactVoxel(vorl::WorldCoordinates(position[0], position[1], position[2], 0));
            // Looking towards lower voxel indices reverses it as well. Without mirroring, and with
            // the camera at 50 and its focal point at 10 on axis 2, a move from (10, 0) to (0, 10)
            // around the centre gives -90 degrees, then +90, and rotate() turns x towards y.
            const int axis = rep->getCutAxis();
            if (axis >= 0 && axis <= 2 && vf[axis] < vp[axis])
                a = -a;
            rep->rotate(a);
        }
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
        consume();
    } else {
        double a[3], b[3], da[2], db[2], m[2];
        bool onLine = false, nearEnd = false;
        // A line not drawn (its plane hidden) is not there to grab.
        if (rep->isLineVisible() && rep->segment(a, b) && toDisplay(a, da) && toDisplay(b, db) && toDisplay(world, m)) {
            double t = 0, closest[3];
            const double pa[3] = {da[0], da[1], 0}, pb[3] = {db[0], db[1], 0}, pm[3] = {m[0], m[1], 0};
            // DistanceToLine returns a squared distance, so the limit of 20 is about 4.5 pixels.
            // Depth is set to 0 to measure on the display only.
            onLine = vtkLine::DistanceToLine(pm, pa, pb, t, closest) < 20;
            const double length = std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
            // The ends are measured in world units and scale with the line: a length of 80 gives
            // 10 at either end.
            nearEnd = std::sqrt(vtkMath::Distance2BetweenPoints(world, a)) < length / 8 ||
                      std::sqrt(vtkMath::Distance2BetweenPoints(world, b)) < length / 8;
        }
        // Being near an end counts only on the line itself. Elsewhere the event is not consumed,
        // so other observers can use the move.
        if (onLine) {
            widgetState = nearEnd ? NearEnd : OverLine;
            requestCursor();
            consume();
        } else {
            widgetState = Idle;
            requestCursor();
        }
    }
    // Updated while hovering too, so the first step of a drag starts from where the mouse was,
    // without a jump.
    for (int i = 0; i < 3; ++i)
        lastWorld[i] = world[i];
    lastDisplay[0] = display[0];
    lastDisplay[1] = display[1];
}

// Idle is set first, so observers of the end event find the drag finished. The next move() looks
// for the line again and asks for the cursor.
void View2DFreePlaneWidget::endSelect()
{
    if (widgetState != Moving && widgetState != Rotating)
        return;
    widgetState = Idle;
    if (Interactor)
        EndInteraction();
    InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    consume();
}

void View2DFreePlaneWidget::leave()
{
    widgetState = Idle;
    requestCursor();
}

vtkActor* View2DFreePlaneRepresentation::getLineActor() const
{
    return lineActor;
}

}  // namespace krv
