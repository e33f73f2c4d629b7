/*
 * Ties one tool to one viewport: input events become handler calls, and the tool's actors,
 * overlays and markers go out as signals. A widget mouse event enters event(), is re-sent to the
 * view as a scene event, and is dispatched on that second pass if the gate is open. Through
 * eventThroughFilters the interaction filters see an event before the view does; they check the
 * same gate and report strokes, drags, points and markers through callbacks that may be unset.
 * Display positions become world positions in pickPosition, which the point and marker filters
 * share.
 */
#include "tools/framework/ToolView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include <vtkAbstractVolumeMapper.h>
#include <vtkCellPicker.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkProp.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtkVolumeCollection.h>
#include <vtkVolumeProperty.h>

#include <algorithm>
#include <cmath>

#include "dataset/ImageDataset.h"
#include "tools/framework/SceneEvents.h"
#include "tools/framework/Tool.h"
#include "views/InteractorStyleCommon.h"
#include "views/ToolViewListener.h"
#include "views/ViewWidgetBase.h"
#include "views/vtkQtEventListener.h"

using krv::SceneMouseEvent;
using krv::SceneSliceEvent;

// Opacity iso-value first, then the picker tolerance, which VTK takes as a fraction of the window
// diagonal: 0.0005 of a 2000 pixel diagonal is one pixel.
const double ToolView::pickParameters[2] = {0.95, 0.0005};

namespace {
constexpr Qt::MouseButtons buttonMask = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
constexpr Qt::KeyboardModifiers modifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool shiftAlone(Qt::KeyboardModifiers m)
{
    // Flags outside the mask, such as the keypad's, don't matter, but Shift with Control or Alt
    // fails.
    return (m & modifierMask) == Qt::ShiftModifier;
}

bool onlyButton(const QMouseEvent* e, Qt::MouseButton b)
{
    // button() caused the event and buttons() are those held afterwards, so a left press with the
    // right button already down fails. A release fails too, as its button is no longer held.
    return e->button() == b && (e->buttons() & buttonMask) == b;
}

// The scene types a view or filter handles itself; everything else goes to
// QObject (queued calls, timers, deferred deletion).
bool isSceneEvent(QEvent::Type t)
{
    return SceneMouseEvent::isSceneMouseType(t) || t == SceneSliceEvent::sliceType() || t == QEvent::Wheel ||
           t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::Enter || t == QEvent::Leave;
}

// Where p lies along the ray from a to b: 0 at a, 1 at b.
double rayParameter(const double a[3], const double b[3], const double p[3])
{
    // Projects p onto the ray, so a sideways offset drops out: with a at the origin, b at (0, 0,
    // 10) and p at (0, 3, 4), 40 / 100 gives 0.4. A ray of no length gives 0.
    double along = 0.0, length = 0.0;
    for (int k = 0; k < 3; ++k) {
        along += (p[k] - a[k]) * (b[k] - a[k]);
        length += (b[k] - a[k]) * (b[k] - a[k]);
    }
    return length > 0.0 ? along / length : 0.0;
}

// Where the part of a shown volume that the ray from a to b (world) has
// crossed hides half of what lies behind it: the volume's samples (nearest
// voxel, first component) through its scalar opacity, each step's opacity
// corrected for its length against the unit distance, composed as the ray
// caster composes them; clipping planes cut as they cut the picture. The
// ray parameter in [0, 1], or -1 where the ray stays clearer than that.
double halfHiddenAlongRay(vtkVolume* volume, const double a[3], const double b[3])
{
    vtkAbstractVolumeMapper* mapper = volume->GetMapper();
    auto* image = mapper ? vtkImageData::SafeDownCast(mapper->GetDataSetInput()) : nullptr;
    vtkVolumeProperty* property = volume->GetProperty();
    vtkDataArray* scalars = image ? image->GetPointData()->GetScalars() : nullptr;
    vtkPiecewiseFunction* opacity = property ? property->GetScalarOpacity(0) : nullptr;
    if (!scalars || !opacity || scalars->GetNumberOfTuples() == 0)
        return -1.0;
    // Only the part of the ray within the volume's box is walked.
    double bounds[6];
    volume->GetBounds(bounds);
    // Each axis narrows the interval in which the ray is inside the box. A ray from z = 0 to z =
    // 10 through a box from z = 2 to z = 6 keeps 0.2 to 0.6.
    double enter = 0.0, leave = 1.0;
    for (int k = 0; k < 3; ++k) {
        const double d = b[k] - a[k];
        // Parallel to this pair of faces the division below would fail; such a ray is either
        // outside for good or not limited by this axis.
        if (std::fabs(d) < 1e-12) {
            if (a[k] < bounds[2 * k] || a[k] > bounds[2 * k + 1])
                return -1.0;
            continue;
        }
        double t0 = (bounds[2 * k] - a[k]) / d, t1 = (bounds[2 * k + 1] - a[k]) / d;
        // A ray running against the axis meets the upper face first.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (enter > leave)
        return -1.0;
    // Into the data's frame: the volume's own matrix undone.
    vtkNew<vtkMatrix4x4> inverse;
    vtkMatrix4x4::Invert(volume->GetMatrix(), inverse);
    double from[4] = {a[0], a[1], a[2], 1.0}, to[4] = {b[0], b[1], b[2], 1.0};
    inverse->MultiplyPoint(from, from);
    inverse->MultiplyPoint(to, to);
    const double* s = image->GetSpacing();
    // Half the smallest voxel edge, so that the walk doesn't jump over a voxel along any axis. The
    // absolute value allows for negative spacing.
    const double step = 0.5 * std::min({std::fabs(s[0]), std::fabs(s[1]), std::fabs(s[2])});
    double length = 0.0;
    for (int k = 0; k < 3; ++k)
        length += (to[k] - from[k]) * (to[k] - from[k]);
    // Measured in the data's frame, as step is, and cut down to the share inside the box.
    length = std::sqrt(length) * (leave - enter);
    // Written as negations so that NaN is turned away as well.
    if (!(step > 0.0) || !(length > 0.0))
        return -1.0;
    // At least one step, as length is positive here; the cap bounds the work and, when it takes
    // effect, makes the steps longer than planned.
    const int steps = int(std::min(std::ceil(length / step), 100000.0));
    const double given = property->GetScalarOpacityUnitDistance(0);
    const double unit = given > 0.0 ? given : 1.0;
    // One step's length in unit distances, using the real step after rounding up. With a length of
    // 10, a step of 0.5 and a unit of 1, there are 20 steps and the exponent is 0.5.
    const double exponent = length / steps / unit;
    vtkPlaneCollection* planes = mapper->GetClippingPlanes();
    const int* extent = image->GetExtent();
    double clear = 1.0;
    for (int n = 0; n <= steps; ++n) {
        // The same t serves both frames, because the volume's matrix maps straight lines to
        // straight lines and keeps ratios along them.
        const double t = enter + (leave - enter) * n / steps;
        double world[3], data[3];
        for (int k = 0; k < 3; ++k) {
            world[k] = a[k] + t * (b[k] - a[k]);
            data[k] = from[k] + t * (to[k] - from[k]);
        }
        bool clipped = false;
        if (planes) {
            vtkCollectionSimpleIterator pit;
            planes->InitTraversal(pit);
            // The planes are given in world coordinates, hence the world point here and not the
            // data point. The negative side of any plane is cut away.
            while (vtkPlane* plane = planes->GetNextPlane(pit))
                clipped = clipped || plane->EvaluateFunction(world) < 0.0;
        }
        if (clipped)
            continue;
        double index[3];
        image->TransformPhysicalPointToContinuousIndex(data, index);
        int ijk[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            // Rounding to the nearest voxel lets a point up to half a voxel outside still count:
            // index -0.4 becomes 0. The extent check must follow, since ComputePointId needs an
            // index within the extent.
            ijk[k] = int(std::lround(index[k]));
            inside = inside && ijk[k] >= extent[2 * k] && ijk[k] <= extent[2 * k + 1];
        }
        if (!inside)
            continue;
        const double o = opacity->GetValue(scalars->GetComponent(image->ComputePointId(ijk), 0));
        if (o <= 0.0)
            continue;
        // Clearness shrinks by each sample's transparency. With opacity 0.3 and exponent 0.5 the
        // factor is about 0.837, so three samples leave 0.59 and the fourth 0.49, which ends the
        // walk there. Opacity is limited to 1 to keep the base of the power from going negative.
        clear *= std::pow(1.0 - std::min(o, 1.0), exponent);
        if (clear <= 0.5)
            return t;
    }
    return -1.0;
}

// Closed unless everything needed for the decision exists: a tool without a restrictor, or a view
// without a viewport, gets no input.
bool gateOf(Tool* tool, ToolView* view)
{
    return tool && view && view->viewport() && tool->getRestrictor() &&
           tool->getRestrictor()->allows(view->viewport()->perspective());
}
}  // namespace

ToolView::ToolView(Tool* tool, QObject* parent)
    : QObject(parent),
      toolObject(tool),
      listener(std::make_unique<krv::ToolViewListener>(this)),
      filterSet(new InteractionFilters(this, tool)),
      markerActorCollection(new ToolMarkerActorCollection)
{
    auto* m = markerActorCollection;
    // Without a tool the view still shows actors and markers; only the traffic with the tool is
    // left out.
    if (tool) {
        connect(tool, &Tool::actorRemoved, this, &ToolView::removeActor);
        connect(tool, &Tool::overlayAdded, this,
                qOverload<const vorl::ImageDataset*, QMap<int, QColor>, double>(&ToolView::addOverlay));
        connect(tool, &Tool::overlayRemoved, this, &ToolView::removeOverlay);
        connect(tool, &Tool::toolReset, this, &ToolView::reset);
        connect(tool, &Tool::viewsUpdated, this, &ToolView::updateView);
        connect(tool, &Tool::toggleToolDisplays, this, qOverload<>(&ToolView::toggleToolDisplays));
        connect(tool, &Tool::annotationLineWidthChanged, m, &ToolMarkerActorCollection::setMarkerLineWidth);
        // Markers take a round trip: the collection's requests go out as the tool's signals, and
        // the collection changes its markers on the tool's separate Triggered signals.
        connect(m, &ToolMarkerActorCollection::markerCreationRequested, tool, &Tool::markerCreationRequested);
        connect(m, &ToolMarkerActorCollection::markerPositionChangeRequested, tool,
                &Tool::markerPositionChangeRequested);
        connect(m, &ToolMarkerActorCollection::markerRemovalRequested, tool, &Tool::markerRemovalRequested);
        connect(tool, &Tool::markerCreationTriggered, m, &ToolMarkerActorCollection::addMarker);
        connect(tool, &Tool::markerPositionChangeTriggered, m, &ToolMarkerActorCollection::setMarkerPosition);
        connect(tool, &Tool::markerColorChangeTriggered, m, &ToolMarkerActorCollection::setMarkerColor);
        connect(tool, &Tool::markerTextChangeTriggered, m, &ToolMarkerActorCollection::setMarkerText);
        connect(tool, &Tool::markerRemovalTriggered, m, &ToolMarkerActorCollection::removeMarker);
    }
    connect(m, &ToolMarkerActorCollection::actorCreated, this, &ToolView::addMarkerActor);
    connect(m, &ToolMarkerActorCollection::actorAboutToBeDeleted, this, &ToolView::removeActor);
}

ToolView::~ToolView()
{
    // Goes first, while the actor list and the signal connections still exist, so that an
    // actorAboutToBeDeleted sent during its destruction can still reach removeActor.
    delete markerActorCollection;
    markerActorCollection = nullptr;
    delete filterSet;
    filterSet = nullptr;
    listener.reset();
    for (const vorl::ImageDataset* o : overlayList)
        emit overlayRemoved(o);
    // The smart pointers in the list keep the actors alive until the receivers have been told;
    // only then are the lists cleared.
    for (const vtkSmartPointer<vtkProp>& a : actorList)
        emit actorRemoved(a);
    overlayList.clear();
    actorList.clear();
    if (port)
        port->toggleToolDisplays(false);
    emit renderUpdateNeeded();
}

void ToolView::attachToView(krv::ToolViewport* viewport)
{
    port = viewport;
    if (!viewport)
        return;
    krv::ViewWidgetBase* v = viewport->view();
    listener->attachToView(v);
    // Anything not known to be a View2D is treated as three-dimensional, a viewport without a view
    // included.
    setupMarkerInteraction(!(v && v->IsA("View2D")));
}

bool ToolView::gateOpen() const
{
    // The cast only satisfies gateOf's signature; it reads the view and changes nothing.
    return gateOf(toolObject, const_cast<ToolView*>(this));
}

void ToolView::setupMarkerInteraction(bool is3D)
{
    markerActorCollection->setThreeDimensional(is3D);
    const bool placement = is3D ? markerPlacement3D() : markerPlacement2D();
    // Editing depends on placement: a view that refuses placement gets no editing, whatever its
    // editing function says.
    const bool editing = placement && (is3D ? markerEditing3D() : markerEditing2D());
    if (placement && editing) {
        // The callbacks hold the view and the collection as plain pointers, so the filter must not
        // receive events once either is gone.
        auto* f = new MarkerInteraction(toolObject, this);
        auto* m = markerActorCollection;
        f->tryPickMarker = [this](const double* p, MarkerInteraction::MarkerID& id) { return tryPickMarkerAt(p, id); };
        f->requestCreation = [m](const double* p) { m->requestMarkerCreation(p); };
        f->requestMove = [m](const MarkerInteraction::MarkerID& id, const double* p) { m->requestMarkerMove(id, p); };
        f->requestRemoval = [m](const MarkerInteraction::MarkerID& id) { m->requestMarkerRemoval(id); };
        filterSet->add(f);
    }
    markerActorCollection->setInteractionFlags(placement, editing);
    markerActorCollection->setPickable(markersPickable());
    markerActorCollection->setMarkerLineWidth(toolObject ? toolObject->annotationLineWidth() : 1);
}

bool ToolView::event(QEvent* e)
{
    const QEvent::Type t = e->type();
    const QEvent::Type sceneType = SceneMouseEvent::sceneTypeOf(t);
    if (sceneType != QEvent::None && port) {
        // The listener hands over the widget's own mouse event: re-send it
        // as a scene event of this viewport.
        SceneMouseEvent scene(sceneType, *static_cast<QMouseEvent*>(e), port);
        // Qt events start out accepted. Clearing the flag makes acceptance mean that a handler
        // really took the event, and that answer is copied back to the widget's event.
        scene.setAccepted(false);
        QCoreApplication::sendEvent(this, &scene);
        e->setAccepted(scene.isAccepted());
        // Handled here in any case; whether somebody wanted the event is told by its accepted flag
        // alone.
        return true;
    }
    if (!isSceneEvent(t))
        return QObject::event(e);
    // Checked after the QObject branch, so timers, queued calls and deferred deletion keep working
    // while the gate is closed.
    if (!gateOpen()) {
        e->ignore();
        return false;
    }
    if (t == SceneMouseEvent::pressType())
        scenePressEvent(static_cast<SceneMouseEvent*>(e));
    else if (t == SceneMouseEvent::releaseType())
        sceneReleaseEvent(static_cast<SceneMouseEvent*>(e));
    else if (t == SceneMouseEvent::doubleClickType())
        sceneDoubleClickEvent(static_cast<SceneMouseEvent*>(e));
    else if (t == SceneMouseEvent::moveType())
        sceneMoveEvent(static_cast<SceneMouseEvent*>(e));
    else if (t == SceneSliceEvent::sliceType())
        sceneSliceEvent(static_cast<SceneSliceEvent*>(e));
    else if (t == QEvent::Wheel)
        sceneWheelEvent(static_cast<QWheelEvent*>(e));
    else if (t == QEvent::KeyPress)
        sceneKeyPressEvent(static_cast<QKeyEvent*>(e));
    else if (t == QEvent::KeyRelease)
        sceneKeyReleaseEvent(static_cast<QKeyEvent*>(e));
    else if (t == QEvent::Enter)
        sceneEnterEvent();
    else if (t == QEvent::Leave)
        sceneLeaveEvent();
    return e->isAccepted();
}

bool ToolView::eventThroughFilters(QEvent* e)
{
    // A filter that takes the event keeps it from the view's own handlers.
    if (filterSet && filterSet->eventFilter(this, e))
        return true;
    // The qualified name calls this class's dispatch directly, even where a subclass overrides
    // event().
    return ToolView::event(e);
}

void ToolView::addActor(vtkProp* actor, int layer)
{
    // The smart pointer adds a reference, so the caller may release its own.
    actorList.append(vtkSmartPointer<vtkProp>(actor));
    emit actorAdded(actor, layer);
}

void ToolView::removeActor(vtkProp* actor)
{
    if (!actor)
        return;
    // Held until the viewport has let go of it too.
    const vtkSmartPointer<vtkProp> held(actor);
    emit actorRemoved(actor);
    actorList.removeAll(held);
}

void ToolView::addOverlay(vorl::ImageDataset* overlay, double r, double g, double b, double a)
{
    QMap<int, QColor> colors;
    // A single colour belongs to label value 1; the components run from 0 to 1.
    colors.insert(1, QColor::fromRgbF(r, g, b));
    addOverlay(static_cast<const vorl::ImageDataset*>(overlay), colors, a);
}

void ToolView::addOverlay(const vorl::ImageDataset* overlay, QMap<int, QColor> colors, double a)
{
    // Only the address is kept. The view doesn't own the dataset, which has to stay valid until it
    // is removed here.
    overlayList.append(overlay);
    emit overlayAdded(overlay, colors, a);
}

void ToolView::removeOverlay(const vorl::ImageDataset* overlay)
{
    overlayList.removeAll(overlay);
    emit overlayRemoved(overlay);
}

void ToolView::reset()
{
    while (!actorList.isEmpty()) {
        // Held by a local copy because a receiver may remove the actor from the list during the
        // signal. The list is read anew on each round, and removeAll also drops duplicates, so the
        // loop always gets shorter.
        const vtkSmartPointer<vtkProp> a = actorList.first();
        emit actorRemoved(a);
        actorList.removeAll(a);
    }
    // A copy, since removeOverlay edits overlayList while the loop runs.
    const QList<const vorl::ImageDataset*> overlays = overlayList;
    for (const vorl::ImageDataset* o : overlays)
        removeOverlay(o);
}

void ToolView::updateView()
{
    if (port && port->view()) {
        // Marks renderer and view as changed before asking for the render, so that neither is
        // taken for up to date.
        if (vtkRenderer* r = port->mainRenderer())
            r->Modified();
        port->view()->Modified();
    }
    emit renderUpdateNeeded();
}

void ToolView::toggleToolDisplays()
{
    // The tool's plain signal lands here and leaves as the signal of the same name with a bool,
    // worked out for this viewport's perspective.
    if (port && toolObject)
        emit toggleToolDisplays(toolObject->toolDisplayAllowedIn(port->perspective()));
}

bool ToolView::tryPickMarkerAt(const double* position, ToolMarkerActorCollection::MarkerID& id)
{
    return markerActorCollection->pickMarker(position, port ? port->mainRenderer() : nullptr, id);
}

void ToolView::pickPosition(SceneMouseEvent* event, double* out, const double* params)
{
    if (!event || !out || !port)
        return;
    // View type 2 has to search along the ray under the cursor, while type 1 takes the position
    // the event itself resolves. Other types leave out untouched.
    if (port->viewType() == 2) {
        double d[2];
        event->displayPosition(d);
        pickDisplayPosition(d, out, params);
    } else if (port->viewType() == 1) {
        const double* w = event->resolveWorldPosition();
        out[0] = w[0];
        out[1] = w[1];
        out[2] = w[2];
    }
}

// Finds the nearest thing seen under a display position, be it a surface or a volume grown half
// opaque. The return value tells a hit from a miss; out is written in both cases, provided neither
// pointer is null.
bool ToolView::pickDisplayPosition(const double* display, double* out, const double* params)
{
    if (!out || !display)
        return false;
    const double* p = params ? params : pickParameters;
    vtkRenderer* r = port ? port->mainRenderer() : nullptr;
    auto picker = vtkSmartPointer<vtkCellPicker>::New();
    picker->SetTolerance(p[1]);
    picker->SetVolumeOpacityIsovalue(p[0]);
    // With no renderer nothing can be picked; out receives the fresh picker's initial position.
    if (!r) {
        picker->GetPickPosition(out);
        return false;
    }
    // Kept as the fallback for a ray that can't be computed or meets nothing in the search below.
    const bool hitAtIsovalue = picker->Pick(display[0], display[1], 0, r) != 0;
    double atIsovalue[3];
    picker->GetPickPosition(atIsovalue);

    // The ray under the display position, from the near to the far plane.
    double nearPoint[4], farPoint[4];
    r->SetDisplayPoint(display[0], display[1], 0.0);
    r->DisplayToWorld();
    r->GetWorldPoint(nearPoint);
    r->SetDisplayPoint(display[0], display[1], 1.0);
    r->DisplayToWorld();
    r->GetWorldPoint(farPoint);
    // The points are homogeneous, and a zero weight would make the division below impossible.
    if (nearPoint[3] == 0.0 || farPoint[3] == 0.0) {
        std::copy(atIsovalue, atIsovalue + 3, out);
        return hitAtIsovalue;
    }
    for (int k = 0; k < 3; ++k) {
        nearPoint[k] /= nearPoint[3];
        farPoint[k] /= farPoint[3];
    }

    // Surfaces and slice planes: a volume never reaches an opacity above
    // one, so this pick meets only them. A volume's sample opacity may stay
    // below the iso-value where the volume shows plainly, and a pick at it
    // lands deep inside or misses.
    picker->SetVolumeOpacityIsovalue(2.0);
    // Lies beyond the ray's 0 to 1 and so stands for nothing found; any volume hit is smaller.
    double best = 2.0;
    if (picker->Pick(display[0], display[1], 0, r)) {
        double q[3];
        picker->GetPickPosition(q);
        best = rayParameter(nearPoint, farPoint, q);
    }
    vtkVolumeCollection* volumes = r->GetVolumes();
    vtkCollectionSimpleIterator it;
    volumes->InitTraversal(it);
    while (vtkVolume* v = volumes->GetNextVolume(it))
        if (v->GetVisibility() && v->GetPickable()) {
            // Surface and volumes compete by ray parameter, so the one nearest the viewer wins; on
            // a tie the earlier find stays. With a surface at 0.6 and a volume half opaque at 0.4,
            // the result lies at 0.4.
            const double t = halfHiddenAlongRay(v, nearPoint, farPoint);
            if (t >= 0.0 && t < best)
                best = t;
        }
    if (best > 1.0) {
        std::copy(atIsovalue, atIsovalue + 3, out);
        return hitAtIsovalue;
    }
    for (int k = 0; k < 3; ++k)
        out[k] = nearPoint[k] + best * (farPoint[k] - nearPoint[k]);
    return true;
}

ToolView::InteractionFilters::~InteractionFilters()
{
    // The set owns its filters.
    qDeleteAll(list);
}

bool ToolView::InteractionFilters::eventFilter(QObject* watched, QEvent* e)
{
    if (!enabled)
        return false;
    // List order is priority: the first filter to take an event hides it from those after it.
    for (InteractionFilter* f : list)
        if (f->eventFilter(watched, e))
            return true;
    return false;
}

bool ToolView::InteractionFilter::eventFilter(QObject*, QEvent* e)
{
    // The gate is asked for each event, so a changed perspective or restrictor takes effect at
    // once.
    if (!enabled || !gateOf(tool, view))
        return false;
    const QEvent::Type t = e->type();
    if (t == SceneMouseEvent::pressType())
        scenePressEvent(static_cast<SceneMouseEvent*>(e));
    else if (t == SceneMouseEvent::moveType())
        sceneMoveEvent(static_cast<SceneMouseEvent*>(e));
    else if (t == SceneMouseEvent::releaseType())
        sceneReleaseEvent(static_cast<SceneMouseEvent*>(e));
    else if (t == QEvent::Wheel)
        sceneWheelEvent(static_cast<QWheelEvent*>(e));
    else if (t == SceneSliceEvent::sliceType())
        sceneSliceEvent(static_cast<SceneSliceEvent*>(e));
    else if (t == QEvent::KeyRelease)
        sceneKeyReleaseEvent(static_cast<QKeyEvent*>(e));
    else if (t == QEvent::KeyPress)
        sceneKeyPressEvent(static_cast<QKeyEvent*>(e));
    else
        return false;  // no handler: never swallow other events
    // A handler claims an event by accepting it. One that returns early leaves a scene mouse event
    // unaccepted, and the next filter gets its turn.
    return e->isAccepted();
}

bool ToolView::InteractionFilter::worldOfVoxel(const SceneSliceEvent* e, double out[3]) const
{
    // Slice events carry voxel coordinates, which need the tool's input dataset to become a world
    // position. Without one, out stays as it was.
    const vorl::ImageDataset* ds = tool ? tool->getInputDataset() : nullptr;
    if (!ds)
        return false;
    const vorl::WorldCoordinates w = ds->worldEmbedding.voxelToWorld(e->coordinates());
    for (int i = 0; i < 3; ++i)
        out[i] = w[i];
    return true;
}

// Sketch

void ToolView::SketchInteraction::cancel()
{
    // Doesn't ask whether a stroke is running, so strokeCancelled has to cope with a call that no
    // strokeStarted preceded.
    if (strokeCancelled)
        strokeCancelled();
    drawing = false;
}

void ToolView::SketchInteraction::scenePressEvent(SceneMouseEvent* e)
{
    if (!onlyButton(e, Qt::LeftButton) || !(e->modifiers() & Qt::ShiftModifier))
        return;
    drawing = true;
    if (strokeStarted)
        strokeStarted(e->resolveWorldPosition(), !(e->modifiers() & Qt::ControlModifier));
    e->accept();
}

void ToolView::SketchInteraction::sceneMoveEvent(SceneMouseEvent* e)
{
    if (!drawing)
        return;
    if (e->modifiers() & Qt::ShiftModifier) {
        if (strokeContinued)
            strokeContinued(e->resolveWorldPosition());
    } else {
        // Letting go of Shift in mid-stroke discards it rather than finishing it.
        cancel();
    }
    e->accept();
}

void ToolView::SketchInteraction::sceneReleaseEvent(SceneMouseEvent* e)
{
    if (!drawing)
        return;
    if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier) && strokeFinished) {
        double d[2];
        e->displayPosition(d);
        // Finishing reports a display position, unlike the world positions before it. Control is
        // read again, so the flag may differ from the one given at the start.
        strokeFinished(d, !(e->modifiers() & Qt::ControlModifier));
    }
    drawing = false;
    e->accept();
}

void ToolView::SketchInteraction::sceneKeyReleaseEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Shift)
        return;
    cancel();
    e->accept();
}

// Threshold

void ToolView::ThresholdInteraction::finish()
{
    // Cleared before the callback, so that an event arriving during it no longer finds a drag in
    // progress.
    dragging = false;
    if (dragFinished)
        dragFinished();
}

void ToolView::ThresholdInteraction::scenePressEvent(SceneMouseEvent* e)
{
    if (!onlyButton(e, Qt::RightButton) || !shiftAlone(e->modifiers()))
        return;
    dragging = true;
    last = e->pos();
    e->accept();
}

void ToolView::ThresholdInteraction::sceneMoveEvent(SceneMouseEvent* e)
{
    if (!dragging)
        return;
    if (shiftAlone(e->modifiers())) {
        // Movement is reported in increments: from a press at (100, 100), moves to (110, 95) and
        // (115, 95) give (10, -5) and (5, 0).
        if (dragMoved)
            dragMoved(e->pos() - last);
        last = e->pos();
    } else {
        // Any change from Shift alone, such as adding Control, ends the drag; the later button
        // release then finds nothing to do.
        finish();
    }
    e->accept();
}

void ToolView::ThresholdInteraction::sceneReleaseEvent(SceneMouseEvent* e)
{
    if (!dragging || e->button() != Qt::RightButton)
        return;
    finish();
    e->accept();
}

// Two points

void ToolView::TwoPointInteraction::scenePressEvent(SceneMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !shiftAlone(e->modifiers()))
        return;
    if (pointCount) {
        view->pickPosition(e, current, pickParameters);
        // The count picks the action: 0 sets point 1, 1 fixes point 2, and 2 tries to grab an
        // existing point. The last argument of setPoint marks the position as final.
        const int n = pointCount();
        if (n == 2) {
            if (pickPoint)
                grabbed = pickPoint(current);
        } else if (setPoint) {
            setPoint(n == 1 ? 2 : 1, current, true);
        }
    }
    e->accept();
}

void ToolView::TwoPointInteraction::sceneMoveEvent(SceneMouseEvent* e)
{
    if (!pointCount || !setPoint)
        return;
    // No button is needed here: point 2 trails the cursor provisionally. pointCount has to keep
    // answering 1 meanwhile, or the trailing stops.
    if (pointCount() == 1) {
        view->pickPosition(e, current, pickParameters);
        setPoint(2, current, false);
    } else if (grabbed != 0) {
        view->pickPosition(e, current, pickParameters);
        // Losing Shift settles the grabbed point where it is and lets go, so the release that
        // follows does nothing. Moves are never accepted here, which leaves them visible to later
        // filters.
        const bool final = !shiftAlone(e->modifiers());
        setPoint(grabbed, current, final);
        if (final)
            grabbed = 0;
    }
}

void ToolView::TwoPointInteraction::sceneReleaseEvent(SceneMouseEvent* e)
{
    // A grabbed value of 0 means that no point is held.
    if (grabbed == 0 || e->button() != Qt::LeftButton || !setPoint)
        return;
    view->pickPosition(e, current, pickParameters);
    setPoint(grabbed, current, true);
    grabbed = 0;
    e->accept();
}

void ToolView::TwoPointInteraction::sceneSliceEvent(SceneSliceEvent* e)
{
    // Scrolling through slices moves the picture under a resting cursor, so the provisional second
    // point has to follow without a mouse move.
    if (!pointCount || !setPoint || pointCount() != 1)
        return;
    if (worldOfVoxel(e, current))
        setPoint(2, current, false);
}

// Markers

std::function<Qt::KeyboardModifiers()>& ToolView::MarkerInteraction::keyboardState()
{
    // One function shared by all marker interactions and returned by reference, so assigning to it
    // replaces the key source for every one of them.
    static std::function<Qt::KeyboardModifiers()> state = [] { return QGuiApplication::keyboardModifiers(); };
    return state;
}

void ToolView::MarkerInteraction::readKeys()
{
    // The keys come from this function, not from the event's modifiers. An empty function counts
    // as no key held.
    const Qt::KeyboardModifiers m = keyboardState() ? keyboardState()() : Qt::NoModifier;
    shift = m & Qt::ShiftModifier;
    control = m & Qt::ControlModifier;
}

void ToolView::MarkerInteraction::scenePressEvent(SceneMouseEvent* e)
{
    readKeys();
    if (e->button() != Qt::LeftButton || !shift || control || !tryPickMarker)
        return;
    // Stored in the member even when no marker is hit, because the release creates a new marker at
    // this press position.
    view->pickPosition(e, position, pickParameters);
    MarkerID id = 0;
    if (tryPickMarker(position, id)) {
        picked = id;
        moving = true;
    }
    e->accept();
}

void ToolView::MarkerInteraction::sceneMoveEvent(SceneMouseEvent* e)
{
    readKeys();
    if (!requestMove)
        return;
    if (moving && shift && !control) {
        double p[3];
        view->pickPosition(e, p, pickParameters);
        requestMove(picked, p);
    } else {
        // A changed key ends the drag; pressing Shift again doesn't resume it.
        moving = false;
    }
}

void ToolView::MarkerInteraction::sceneReleaseEvent(SceneMouseEvent* e)
{
    readKeys();
    // Waits until the last of the three buttons is up, leaving a running drag untouched until
    // then.
    if (e->button() != Qt::LeftButton || (e->buttons() & buttonMask))
        return;
    if (shift && !control) {
        // Shift alone either places a new marker or gives the dragged one its final position,
        // depending on whether the press hit a marker.
        if (!moving) {
            if (requestCreation)
                requestCreation(position);
        } else if (requestMove) {
            double p[3];
            view->pickPosition(e, p, pickParameters);
            requestMove(picked, p);
        }
        e->accept();
    } else if (shift && control) {
        // Shift with Control removes the marker under the release position; where there is none,
        // the event stays unaccepted.
        double p[3];
        view->pickPosition(e, p, pickParameters);
        MarkerID id = 0;
        if (tryPickMarker && tryPickMarker(p, id)) {
            if (requestRemoval)
                requestRemoval(id);
            e->accept();
        }
    }
    moving = false;
}

void ToolView::MarkerInteraction::sceneSliceEvent(SceneSliceEvent* e)
{
    // A dragged marker follows the slice change even though the mouse hasn't moved.
    if (!moving || !requestMove)
        return;
    if (worldOfVoxel(e, position))
        requestMove(picked, position);
}

#include "moc_ToolView.cpp"
