/*
 * Turns a camera position, direction and view angle into overlay markers on a slice, and mouse
 * drags back into new camera values. The representation keeps world points for drawing and display
 * copies for hit tests, both refreshed by rebuild(), which needs a renderer and an embedding. In
 * the widget, select() picks a state by hit test, move() and endSelect() call apply() where that
 * state asks for it, and apply() updates the representation and reports all seven numbers to the
 * view.
 */
#include "views/View2DCameraWidget.h"

#include <cmath>

#include <vtkActor2D.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph2D.h>
#include <vtkGlyphSource2D.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTransformCoordinateSystems.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "dataset/DatasetWorldEmbedding.h"
#include "views/CursorRequest.h"

namespace krv {

namespace {

// Turns v towards the positive second axis: (1, 0) by 90 degrees gives (0, 1). out must be a
// different array from v, because v[0] is read again after out[0] is written.
void rotate2D(const double v[2], double degrees, double out[2])
{
    const double a = degrees * M_PI / 180.0;
    out[0] = v[0] * std::cos(a) - v[1] * std::sin(a);
    out[1] = v[0] * std::sin(a) + v[1] * std::cos(a);
}

void normalise2D(double v[2])
{
    const double n = std::hypot(v[0], v[1]);
    if (n > 0) {
        v[0] /= n;
        v[1] /= n;
    }
}

// Squared distance of p from the infinite line through a in direction d.
double lineDistance2(const double p[2], const double a[2], const double d[2])
{
    const double n2 = d[0] * d[0] + d[1] * d[1];
    const double q[2] = {p[0] - a[0], p[1] - a[1]};
    if (n2 <= 0)
        return q[0] * q[0] + q[1] * q[1];
    // The cross product is the distance times the length of d, so no square root is needed. With a
    // = (0, 0), d = (2, 0) and p = (5, 3) it is -6, and 36 / 4 gives 9, the square of 3.
    const double cross = q[0] * d[1] - q[1] * d[0];
    return cross * cross / n2;
}

}  // namespace

vtkStandardNewMacro(View2DCameraRepresentation);
vtkStandardNewMacro(View2DCameraWidget);

// Builds a one-point pipeline: the world point is converted to viewport coordinates, then a glyph
// is placed there and turned along the vector. Only the point is converted, so rebuild() has to
// store the vector as a display direction.
void View2DCameraRepresentation::Glyph::create(int glyphType)
{
    points = vtkSmartPointer<vtkPoints>::New();
    points->InsertNextPoint(0, 0, 0);
    vectors = vtkSmartPointer<vtkDoubleArray>::New();
    vectors->SetNumberOfComponents(3);
    vectors->InsertNextTuple3(1, 0, 0);
    data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(points);
    data->GetPointData()->SetVectors(vectors);
    toViewport = vtkSmartPointer<vtkTransformCoordinateSystems>::New();
    toViewport->SetInputData(data);
    toViewport->SetInputCoordinateSystemToWorld();
    toViewport->SetOutputCoordinateSystemToViewport();
    source = vtkSmartPointer<vtkGlyphSource2D>::New();
    source->SetGlyphType(glyphType);
    source->SetScale(14);
    source->FilledOff();
    glyph = vtkSmartPointer<vtkGlyph2D>::New();
    glyph->SetInputConnection(toViewport->GetOutputPort());
    glyph->SetSourceConnection(source->GetOutputPort());
    glyph->SetIndexModeToOff();
    glyph->SetScaleModeToDataScalingOff();
    glyph->SetVectorModeToUseVector();
    glyph->OrientOn();
    mapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
    mapper->SetInputConnection(glyph->GetOutputPort());
    actor = vtkSmartPointer<vtkActor2D>::New();
    actor->SetMapper(mapper);
    actor->GetProperty()->SetLineWidth(2);
}

View2DCameraRepresentation::View2DCameraRepresentation()
{
    positionGlyph.create(VTK_CIRCLE_GLYPH);
    directionGlyph.create(VTK_EDGEARROW_GLYPH);
    coneData = vtkSmartPointer<vtkPolyData>::New();
    coneMapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
    coneMapper->SetInputData(coneData);
    vtkNew<vtkCoordinate> world;
    world->SetCoordinateSystemToWorld();
    coneMapper->SetTransformCoordinate(world);
    coneActor = vtkSmartPointer<vtkActor2D>::New();
    coneActor->SetMapper(coneMapper);
}

View2DCameraRepresentation::~View2DCameraRepresentation() = default;

// A null direction keeps the current one, so the position can be changed alone. The stored
// position may differ from the argument afterwards, as rebuild() moves it to a voxel centre.
void View2DCameraRepresentation::setCamera(const double position[3], const double* direction)
{
    for (int i = 0; i < 3; ++i) {
        cameraPosition[i] = position[i];
        if (direction)
            cameraDirection[i] = direction[i];
    }
    rebuild();
}

void View2DCameraRepresentation::setViewAngle(double degrees)
{
    viewAngle = degrees;
    rebuild();
}

void View2DCameraRepresentation::setColor(double r, double g, double b)
{
    for (vtkActor2D* a : {positionGlyph.actor, directionGlyph.actor, coneActor})
        a->GetProperty()->SetColor(r, g, b);
}

double View2DCameraRepresentation::getOpacity() const
{
    return coneActor->GetProperty()->GetOpacity();
}

// Overwrites the renderer's own world and display points. The third result is the depth, which
// toWorld() and the slab test in RenderOverlay() need.
bool View2DCameraRepresentation::toDisplay(const double world[3], double display[3]) const
{
    if (!Renderer)
        return false;
    Renderer->SetWorldPoint(world[0], world[1], world[2], 1.0);
    Renderer->WorldToDisplay();
    Renderer->GetDisplayPoint(display);
    return true;
}

bool View2DCameraRepresentation::toWorld(const double display[2], double world[3]) const
{
    if (!Renderer)
        return false;
    double d[3];
    // A display point has no depth of its own, so that of the camera position is borrowed; the
    // result then lies level with the marker as seen by the viewer.
    toDisplay(cameraPosition, d);
    Renderer->SetDisplayPoint(display[0], display[1], d[2]);
    Renderer->DisplayToWorld();
    double w[4];
    Renderer->GetWorldPoint(w);
    if (w[3] == 0)
        return false;
    for (int i = 0; i < 3; ++i)
        world[i] = w[i] / w[3];
    return true;
}

// Recomputes what is drawn and hit-tested. BuildRepresentation() does nothing, so after a change
// of zoom, pan or embedding this has to be called to bring the pixel distances up to date. Without
// a renderer or an embedding it keeps the previous state.
void View2DCameraRepresentation::rebuild()
{
    const vorl::DatasetWorldEmbedding* embedding = embeddingProvider ? embeddingProvider() : nullptr;
    if (!Renderer || !embedding)
        return;
    // The marker sits at the centre of the voxel that holds the camera.
    const vorl::WorldCoordinates snapped = embedding->voxelToWorld(
        embedding->worldToVoxel(vorl::WorldCoordinates(cameraPosition[0], cameraPosition[1], cameraPosition[2], 0)));
    for (int i = 0; i < 3; ++i)
        cameraPosition[i] = snapped[i];
    double d0[3], d1[3];
    // The display direction is found by projecting two world points and subtracting. With a zero
    // direction both coincide, a, r1 and r2 stay zero, and arrow and lines collapse onto the
    // marker.
    const double ahead[3] = {cameraPosition[0] + cameraDirection[0], cameraPosition[1] + cameraDirection[1],
                             cameraPosition[2] + cameraDirection[2]};
    toDisplay(cameraPosition, d0);
    toDisplay(ahead, d1);
    double a[2] = {d1[0] - d0[0], d1[1] - d0[1]}, r1[2], r2[2];
    rotate2D(a, viewAngle, r1);
    rotate2D(a, -viewAngle, r2);
    normalise2D(a);
    normalise2D(r1);
    normalise2D(r2);
    for (Glyph* g : {&positionGlyph, &directionGlyph}) {
        g->vectors->SetTuple3(0, a[0], a[1], 0);
        g->vectors->Modified();
    }
    // Offsets are in pixels and so independent of zoom. With d0 = (100, 100), a = (1, 0) and 30
    // degrees, the arrow lands at (125, 100) and the first line ends near (134.6, 120).
    const double arrow[2] = {d0[0] + 25 * a[0], d0[1] + 25 * a[1]};
    const double e1[2] = {d0[0] + 40 * r1[0], d0[1] + 40 * r1[1]};
    const double e2[2] = {d0[0] + 40 * r2[0], d0[1] + 40 * r2[1]};
    double wa[3], we1[3], we2[3];
    toWorld(arrow, wa);
    toWorld(e1, we1);
    toWorld(e2, we2);
    positionGlyph.points->SetPoint(0, cameraPosition);
    positionGlyph.points->Modified();
    directionGlyph.points->SetPoint(0, wa);
    directionGlyph.points->Modified();
    vtkNew<vtkPoints> conePoints;
    conePoints->InsertNextPoint(cameraPosition);
    conePoints->InsertNextPoint(we1);
    conePoints->InsertNextPoint(we2);
    vtkNew<vtkCellArray> lines;
    const vtkIdType l1[2] = {0, 1}, l2[2] = {0, 2};
    lines->InsertNextCell(2, l1);
    lines->InsertNextCell(2, l2);
    coneData->SetPoints(conePoints);
    coneData->SetLines(lines);
    displayPosition[0] = d0[0];
    displayPosition[1] = d0[1];
    displayArrow[0] = arrow[0];
    displayArrow[1] = arrow[1];
    built = true;
    Modified();
}

bool View2DCameraRepresentation::arrowPoint(double display[2]) const
{
    if (!built)
        return false;
    display[0] = displayArrow[0];
    display[1] = displayArrow[1];
    return true;
}

// The first match wins, in the order marker, arrow, lines. The lines start at the marker, so
// testing them first would make it impossible to grab. Before the first build nothing is hit.
int View2DCameraRepresentation::hitTest(const double world[3])
{
    if (!GetVisibility() || !Renderer || !built)
        return HitNone;
    double m[3];
    toDisplay(world, m);
    auto dist2 = [&m](const double p[2]) { return (m[0] - p[0]) * (m[0] - p[0]) + (m[1] - p[1]) * (m[1] - p[1]); };
    if (dist2(displayPosition) < 100)
        return HitPosition;
    if (dist2(displayArrow) < 100)
        return HitDirection;
    const double v[2] = {displayArrow[0] - displayPosition[0], displayArrow[1] - displayPosition[1]};
    double r[2];
    for (double sign : {1.0, -1.0}) {
        rotate2D(v, sign * viewAngle, r);
        if (lineDistance2(m, displayPosition, r) < 100)
            return HitViewAngle;
    }
    return HitNone;
}

// The angle is unsigned, from 0 to 180, so it does not matter which of the two lines is dragged.
// With the arrow along (25, 0) and the point at (30, 30) from the marker it is 45. Where no angle
// can be formed, the current one is returned.
double View2DCameraRepresentation::angleTo(const double world[3])
{
    double p[3];
    if (!built || !toDisplay(world, p))
        return viewAngle;
    const double u[2] = {displayArrow[0] - displayPosition[0], displayArrow[1] - displayPosition[1]};
    const double w[2] = {p[0] - displayPosition[0], p[1] - displayPosition[1]};
    const double nu = std::hypot(u[0], u[1]), nw = std::hypot(w[0], w[1]);
    if (nu <= 0 || nw <= 0)
        return viewAngle;
    double c = (u[0] * w[0] + u[1] * w[1]) / (nu * nw);
    // Rounding can push the cosine just past 1 or -1, where acos gives NaN.
    c = c > 1 ? 1 : (c < -1 ? -1 : c);
    return std::acos(c) * 180.0 / M_PI;
}

int View2DCameraRepresentation::RenderOverlay(vtkViewport* viewport)
{
    positionGlyph.toViewport->SetViewport(viewport);
    directionGlyph.toViewport->SetViewport(viewport);
    const vorl::DatasetWorldEmbedding* embedding = embeddingProvider ? embeddingProvider() : nullptr;
    double opacity = 1.0;
    if (embedding && Renderer) {
        const vorl::WorldCoordinates& s = embedding->getVoxelSpacing();
        double lo[3], hi[3], dlo[3], dhi[3];
        // Takes opposite corners of a voxel-sized box around the camera. With a spacing of 2 and a
        // position of 10 an axis runs from 9 to 11. Depths of 0.9 and 1.1 still draw fully, 1.1
        // and 1.3 faintly.
        for (int i = 0; i < 3; ++i) {
            lo[i] = cameraPosition[i] - s[i] / 2;
            hi[i] = cameraPosition[i] + s[i] / 2;
        }
        toDisplay(lo, dlo);
        toDisplay(hi, dhi);
        // Outside the rendered slab of the slice: drawn faint.
        if ((dlo[2] <= 0 && dhi[2] <= 0) || (dlo[2] >= 1 && dhi[2] >= 1))
            opacity = 0.2;
    }
    // Set before the check for built, so getOpacity() is current even when nothing is drawn.
    for (vtkActor2D* a : {positionGlyph.actor, directionGlyph.actor, coneActor})
        a->GetProperty()->SetOpacity(opacity);
    if (!built)
        return 0;
    int a = positionGlyph.actor->RenderOverlay(viewport);
    int b = directionGlyph.actor->RenderOverlay(viewport);
    int c = coneActor->RenderOverlay(viewport);
    return (a && b && c) ? 1 : 0;
}

void View2DCameraRepresentation::ReleaseGraphicsResources(vtkWindow* window)
{
    positionGlyph.actor->ReleaseGraphicsResources(window);
    directionGlyph.actor->ReleaseGraphicsResources(window);
    coneActor->ReleaseGraphicsResources(window);
}

View2DCameraWidget::View2DCameraWidget()
{
    CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent, vtkWidgetEvent::Select, this,
                                      View2DCameraWidget::onSelect);
    CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent, vtkWidgetEvent::EndSelect, this,
                                      View2DCameraWidget::onEndSelect);
    CallbackMapper->SetCallbackMethod(vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, this,
                                      View2DCameraWidget::onMove);
}

View2DCameraWidget::~View2DCameraWidget() = default;

// The setters call this first, so the widget can be configured before it is enabled. The reference
// from New() passes to WidgetRep, which the base class releases.
void View2DCameraWidget::CreateDefaultRepresentation()
{
    if (!WidgetRep)
        WidgetRep = View2DCameraRepresentation::New();
}

View2DCameraRepresentation* View2DCameraWidget::cameraRepresentation() const
{
    return View2DCameraRepresentation::SafeDownCast(WidgetRep);
}

void View2DCameraWidget::setCamera(const double position[3], const double* direction)
{
    CreateDefaultRepresentation();
    cameraRepresentation()->setCamera(position, direction);
}

void View2DCameraWidget::setViewAngle(double degrees)
{
    CreateDefaultRepresentation();
    cameraRepresentation()->setViewAngle(degrees);
}

void View2DCameraWidget::setColor(double r, double g, double b)
{
    CreateDefaultRepresentation();
    cameraRepresentation()->setColor(r, g, b);
}

void View2DCameraWidget::setEmbeddingProvider(View2DCameraRepresentation::EmbeddingProvider provider)
{
    CreateDefaultRepresentation();
    cameraRepresentation()->setEmbeddingProvider(std::move(provider));
}

void View2DCameraWidget::onSelect(vtkAbstractWidget* w)
{
    static_cast<View2DCameraWidget*>(w)->select();
}

void View2DCameraWidget::onEndSelect(vtkAbstractWidget* w)
{
    static_cast<View2DCameraWidget*>(w)->endSelect();
}

void View2DCameraWidget::onMove(vtkAbstractWidget* w)
{
    static_cast<View2DCameraWidget*>(w)->move();
}

void View2DCameraWidget::consume()
{
    if (EventCallbackCommand)
        EventCallbackCommand->SetAbortFlag(1);
}

bool View2DCameraWidget::modifierHeld() const
{
    return Interactor && (Interactor->GetControlKey() || Interactor->GetAltKey());
}

void View2DCameraWidget::requestCursor(int state)
{
    if (!view)
        return;
    CursorRequest request;
    request.kind = CursorRequest::KindCamera3d;
    request.state = state;
    request.requester = this;
    view->InvokeEvent(CursorRequest::VtkEvent, &request);
}

// A hit starts a drag and swallows the press. A miss only arms a click, unless Ctrl or Alt is
// held, and lets the press through to other observers.
void View2DCameraWidget::select()
{
    View2DCameraRepresentation* rep = cameraRepresentation();
    if (!rep || !mouseProvider || !mouseProvider(pressPosition))
        return;
    // Works because the Hit and State numbers agree: 0 is Idle, 1 Moving, 2 Turning and 4
    // ChangingAngle. ClickPending is 3, a value hitTest() does not return. Renumbering either enum
    // alone breaks this.
    widgetState = rep->hitTest(pressPosition);
    if (widgetState != Idle) {
        consume();
        if (Interactor)
            StartInteraction();
        if (view) {
            view->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
            requestCursor(widgetState == Moving ? CursorRequest::StateMove : CursorRequest::StateRotate);
        }
        return;
    }
    if (!modifierHeld())
        widgetState = ClickPending;
}

void View2DCameraWidget::move()
{
    if (widgetState == Moving || widgetState == Turning || widgetState == ChangingAngle)
        apply();
}

void View2DCameraWidget::endSelect()
{
    if (widgetState == Idle)
        return;
    if (widgetState == ClickPending) {
        double now[3];
        // Any change of the world position since the press, however small, cancels the click.
        if (mouseProvider && mouseProvider(now) && now[0] == pressPosition[0] && now[1] == pressPosition[1] &&
            now[2] == pressPosition[2]) {
            // Has to run while the state is still ClickPending, since apply() chooses by state
            // what to change. It also sets the abort flag, which is cleared again right after.
            apply();
            // A click is passed on to the observers below.
            if (EventCallbackCommand)
                EventCallbackCommand->SetAbortFlag(0);
        }
    } else {
        consume();
    }
    if (Interactor)
        EndInteraction();
    if (view) {
        view->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
        requestCursor(CursorRequest::StateNone);
    }
    widgetState = Idle;
}

// Starts from the values held by the representation and replaces just the one the state stands
// for. Without a mouse position everything stays as it was.
void View2DCameraWidget::apply()
{
    View2DCameraRepresentation* rep = cameraRepresentation();
    double m[3];
    if (!rep || !mouseProvider || !mouseProvider(m))
        return;
    double position[3], direction[3];
    for (int i = 0; i < 3; ++i) {
        position[i] = rep->getCameraPosition()[i];
        direction[i] = rep->getCameraDirection()[i];
    }
    double angle = rep->getViewAngle();
    if (widgetState == Moving || widgetState == ClickPending) {
        for (int i = 0; i < 3; ++i)
            position[i] = m[i];
    } else if (widgetState == Turning) {
        const double d[3] = {m[0] - position[0], m[1] - position[1], m[2] - position[2]};
        // The new direction is the unit vector from camera to mouse: (3, 4, 0) has length 5 and
        // gives (0.6, 0.8, 0). With the mouse exactly on the camera there is none, and the old one
        // stays.
        const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (n == 0)
            return;
        for (int i = 0; i < 3; ++i)
            direction[i] = d[i] / n;
    } else if (widgetState == ChangingAngle) {
        angle = rep->angleTo(m);
        rep->setViewAngle(angle);
    }
    consume();
    rep->setCamera(position, direction);
    // After a move the position sent is that of the mouse, while the representation may have
    // snapped its own to a voxel centre. The array is valid only during the call, so observers
    // must copy it.
    double payload[7] = {position[0], position[1], position[2], direction[0], direction[1], direction[2], angle};
    if (view)
        view->InvokeEvent(CameraChangedEvent, payload);
}

}  // namespace krv
