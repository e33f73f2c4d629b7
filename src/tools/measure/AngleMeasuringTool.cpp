/*
 * Measures the angle between two arms from three placed points and draws it in 2D and 3D
 * viewports. A view passes mouse events through its gesture to the tool, whose state machine
 * stores the points and emits added, changed and removed signals with a measurement id. The tool's
 * views listen to these signals and keep one actor per id, so a point placed in one viewport also
 * appears in the others. A finished angle moves into a list when the next one is begun, and
 * results() turns that list and a complete current angle into annotations.
 */
#include "tools/measure/AngleMeasuringTool.h"

#include <cmath>

#include <QCoreApplication>

#include <vtkRenderer.h>

#include "actors/AngleMath.h"
#include "actors/View2DAngleMeasurementActor.h"
#include "actors/View3DAngleMeasurementActor.h"
#include "app/services/ColorManager.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRAnnotationLeaf.h"
#include "tools/framework/SceneEvents.h"
#include "tools/measure/AngleMeasuringToolParameterWidget.h"
#include "tools/measure/MeasuringGesture.h"
#include "tools/measure/MeasuringResults.h"
#include "views/ToolViewListener.h"
#include "views/vtkQtEventListener.h"

using measuring::toPoint;

QString AngleMeasuringToolInfo::displayName() const
{
    const QString name = QCoreApplication::translate("Tool", "Angle");
    return name.isEmpty() ? QStringLiteral("Angle") : name;
}

AngleMeasuringTool::AngleMeasuringTool(QObject* parent) : Tool(parent) {}

AngleMeasuringTool::~AngleMeasuringTool()
{
    // The range includes currentId because the angle in progress can have an actor too.
    for (int id = 0; id <= currentId; ++id)
        emit angleMeasuringRemoved(id);
    clearCurrent();
    emit statusChanged();
}

ToolWidget* AngleMeasuringTool::createWidget(QWidget* parent)
{
    return new AngleMeasuringToolParameterWidget(this, parent);
}

ToolView* AngleMeasuringTool::createView(int kind)
{
    if (kind == 1)
        return new AngleMeasuringToolView2D(this);
    if (kind == 2)
        return new AngleMeasuringToolView3D(this);
    return nullptr;
}

// Returns a reference so that callers can write the point; an index other than 0 or 1 means the
// end point.
AngleMeasuringTool::Point& AngleMeasuringTool::pointNumber(int which)
{
    return which == 0 ? startPoint : which == 1 ? anglePoint : endPoint;
}

void AngleMeasuringTool::emitChanged()
{
    emit angleMeasuringChanged(currentId, startPoint.data(), anglePoint.data(), endPoint.data());
}

void AngleMeasuringTool::computeAngle()
{
    // Clamped: a straight angle reads 180, and an arm of zero length 0,
    // never "not a number".
    const double u[3] = {startPoint[0] - anglePoint[0], startPoint[1] - anglePoint[1], startPoint[2] - anglePoint[2]};
    // Both arms start at the vertex: with start (3,1,0), vertex (1,1,0) and end (1,4,0) they are
    // (2,0,0) and (0,3,0), which gives 90 degrees.
    const double w[3] = {endPoint[0] - anglePoint[0], endPoint[1] - anglePoint[1], endPoint[2] - anglePoint[2]};
    angle = krv::angleBetween(u, w);
    // Written as a negation because a comparison with NaN is false, so NaN becomes 0 along with
    // negative values.
    if (!(angle > 0))
        angle = 0;
    emit angleChanged(angle);
}

void AngleMeasuringTool::completeAngle(const double* point, int which)
{
    pointNumber(which) = toPoint(point);
    // The state must be Complete before computeAngle() emits angleChanged, since the panel enables
    // Apply in that handler only if it finds the tool complete.
    state = Complete;
    movingPoint = 2;
    dragging = false;
    computeAngle();
    emitChanged();
}

// Takes a press as the next step: start, vertex, then end. The handle is the grabbed point, or -1
// if none was hit. A press beside the handles of a complete angle returns false and changes
// nothing.
bool AngleMeasuringTool::placePoint(const double* point, int handle)
{
    if (!point || !measuring::isFinite(point))
        return false;
    bool dragBegan = false;
    // Grabbing a handle reopens a complete angle: a press on the vertex sets movingPoint to 1 and
    // steps back to VertexPlaced, with dragging telling this apart from an end point still to be
    // placed.
    if (state == Complete && !dragging && handle >= 0 && handle <= 2) {
        dragging = true;
        movingPoint = handle;
        state = VertexPlaced;
        dragBegan = true;
    }
    // The press that starts a drag must stop here, or the VertexPlaced case would complete the
    // angle at once and end the drag.
    if (dragging && dragBegan)
        return true;
    switch (state) {
    case Idle:
        // All three points start at the same place, so the actor has valid coordinates while
        // vertex and end are still open.
        startPoint = anglePoint = endPoint = toPoint(point);
        state = FirstPlaced;
        dragging = false;
        emit angleMeasuringAdded(currentId, startPoint.data(), anglePoint.data(), endPoint.data());
        return true;
    case FirstPlaced:
        anglePoint = toPoint(point);
        state = VertexPlaced;
        dragging = false;
        emitChanged();
        return true;
    case VertexPlaced:
        // movingPoint is 2 outside a drag, so the third press sets the end point.
        completeAngle(point, movingPoint);
        return true;
    default:
        return false;
    }
}

bool AngleMeasuringTool::movePoint(const double* point, bool leftButtonHeld)
{
    if (!point || !measuring::isFinite(point))
        return false;
    if (state == FirstPlaced && !dragging) {
        // The vertex follows the pointer in the views only; anglePoint is not written until the
        // next press.
        emit angleMeasuringChanged(currentId, startPoint.data(), point, endPoint.data());
        return true;
    }
    if (state == VertexPlaced && !dragging) {
        emit angleMeasuringChanged(currentId, startPoint.data(), anglePoint.data(), point);
        // Unlike the vertex preview, this one stores the point, because computeAngle() reads
        // endPoint for the live angle. The state stays VertexPlaced, so results() does not report
        // the preview.
        endPoint = toPoint(point);
        computeAngle();
        return true;
    }
    if (state == VertexPlaced && dragging && leftButtonHeld) {
        pointNumber(movingPoint) = toPoint(point);
        computeAngle();
        emitChanged();
        return true;
    }
    return false;
}

// Ends a drag. After a real move the released position becomes final; after a click without
// movement, or with a non-finite point, the last stored points stay. Returns true only in the
// first case.
bool AngleMeasuringTool::releasePoint(const double* point, bool unmoved)
{
    if (!point || !dragging)
        return false;
    bool result = false;
    if (state == VertexPlaced) {
        if (!unmoved && measuring::isFinite(point)) {
            completeAngle(point, movingPoint);
            emitChanged();
            result = true;
        }
        // Needed when completeAngle() was skipped: the press had stepped back to VertexPlaced, and
        // without this a plain click on a handle would leave the angle open.
        state = Complete;
    }
    dragging = false;
    movingPoint = 2;
    return result;
}

// Emits nothing and keeps currentId, so callers must announce the removal themselves.
void AngleMeasuringTool::clearCurrent()
{
    startPoint = anglePoint = endPoint = Point{{0, 0, 0}};
    angle = 0;
    state = Idle;
    dragging = false;
    movingPoint = 2;
}

void AngleMeasuringTool::deleteCurrentAngleMeasuring()
{
    // The id does not change, so the next angle reuses it.
    emit angleMeasuringRemoved(currentId);
    clearCurrent();
}

void AngleMeasuringTool::increaseAngleMeasurment()
{
    if (state == Complete) {
        // Raising the id protects the stored angle's actor from the removal below: with angle 0
        // complete, currentId becomes 1, and removing 1 finds no actor while actor 0 stays
        // visible. For an unfinished angle the id is unchanged, so its own actor goes.
        ++currentId;
        measurements.push_back({startPoint, anglePoint, endPoint, angle});
    }
    emit angleMeasuringRemoved(currentId);
    clearCurrent();
}

void AngleMeasuringTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    emit finishedLoading();
}

void AngleMeasuringTool::setInputAnnotation(kernel::CRAnnotation* annotation)
{
    auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(annotation);
    if (!leaf)
        return;
    const AnnotationsData data = annotationsDataFromCaseRecord(*leaf);
    if (data.type != Angle)
        return;
    // Handle -1 means that nothing is grabbed. From Idle the three calls run through the same
    // states as three presses and end in Complete, so their order matters.
    placePoint(data.startPoint.data(), -1);
    placePoint(data.angularPoint.data(), -1);
    placePoint(data.endPoint.data(), -1);
}

QList<ToolResult> AngleMeasuringTool::results()
{
    // The complete current angle is reported without being stored, so that
    // a refused "Apply" and a second one give no duplicate.
    std::vector<Measurement> all = measurements;
    // An angle whose handle is being dragged is in VertexPlaced and is therefore left out.
    if (state == Complete)
        all.push_back({startPoint, anglePoint, endPoint, angle});
    QList<ToolResult> list;
    for (const Measurement& m : all) {
        AnnotationsData data;
        data.startPoint = m.startPoint;
        data.endPoint = m.endPoint;
        data.angularPoint = m.anglePoint;
        data.name = QCoreApplication::translate("AngleMeasuringTool", "Angle");
        data.nameFromText = false;
        // Rounds to whole degrees, halves upwards: 47.5 becomes floor(48.0), written as 48 with
        // the degree sign.
        data.text = QString::number(std::floor(m.angle + 0.5), 'g', 6) + QChar(0x00B0);
        data.type = Angle;
        data.viewports = {{true, true, true, true}};
        list.append(measuring::annotationResult(data));
    }
    return list;
}

// ---------------------------------------------------------------------------

AngleMeasuringToolView::AngleMeasuringToolView(AngleMeasuringTool* tool, QObject* parent)
    : ToolView(tool, parent), measuring(tool)
{
    connect(tool, &AngleMeasuringTool::angleMeasuringAdded, this, &AngleMeasuringToolView::addAngleMeasuring);
    connect(tool, &AngleMeasuringTool::angleMeasuringChanged, this, &AngleMeasuringToolView::changeAngleMeasuring);
    connect(tool, &AngleMeasuringTool::angleMeasuringRemoved, this, &AngleMeasuringToolView::removeAngleMeasuring);
    connect(tool, &Tool::annotationColorChanged, this, &AngleMeasuringToolView::updateArrowColor);
    // Ahead of the other tool views' listeners (0.7).
    if (viewListener() && viewListener()->listener())
        viewListener()->listener()->SetPriority(0.91f);
}

AngleMeasuringToolView::~AngleMeasuringToolView()
{
    for (const auto& actor : angleActors)
        ToolView::removeActor(actor);
    angleActors.clear();
}

void AngleMeasuringToolView::addAngleMeasuring(int id, const double* start, const double* vertex, const double* end)
{
    vtkSmartPointer<AnnotationActor> actor = createActor();
    if (!actor)
        return;
    updateActor(actor, start, vertex, end);
    // An older actor under this id must leave the view before its map entry is overwritten, or
    // nothing here could remove it later.
    if (angleActors.contains(id))
        ToolView::removeActor(angleActors.value(id));
    addActor(actor, 1);
    angleActors.insert(id, actor);
}

void AngleMeasuringToolView::changeAngleMeasuring(int id, const double* start, const double* vertex, const double* end)
{
    if (AnnotationActor* actor = angleActors.value(id))
        updateActor(actor, start, vertex, end);
    emit renderUpdateNeeded();
}

void AngleMeasuringToolView::removeAngleMeasuring(int id)
{
    // An unknown id is normal here: increaseAngleMeasurment() also announces the removal of an id
    // that has not been drawn yet.
    if (angleActors.contains(id)) {
        ToolView::removeActor(angleActors.value(id));
        angleActors.remove(id);
    }
    emit renderUpdateNeeded();
}

void AngleMeasuringToolView::updateArrowColor()
{
    const QColor c = ColorManager::getAnnotationColor();
    for (const auto& actor : angleActors)
        actor->setColor(c.redF(), c.greenF(), c.blueF());
    emit renderUpdateNeeded();
}

void AngleMeasuringToolView::scenePressEvent(krv::SceneMouseEvent* event)
{
    gesture.press(this, measuring, event, [&](const double* world) {
        // Only the current angle's actor is searched for handles, so stored angles cannot be
        // dragged. Without an actor or a viewport the answer is -1.
        AnnotationActor* actor = angleActors.value(measuring->getCurrentId());
        vtkRenderer* renderer = viewport() ? viewport()->mainRenderer() : nullptr;
        return actor ? handleAt(actor, renderer, world) : -1;
    });
}

void AngleMeasuringToolView::sceneMoveEvent(krv::SceneMouseEvent* event)
{
    gesture.move(this, measuring, event);
}

void AngleMeasuringToolView::sceneReleaseEvent(krv::SceneMouseEvent* event)
{
    gesture.release(this, measuring, event);
}

void AngleMeasuringToolView::sceneSliceEvent(krv::SceneSliceEvent* event)
{
    gesture.slice(measuring, event);
}

AngleMeasuringToolView2D::AngleMeasuringToolView2D(AngleMeasuringTool* tool, QObject* parent)
    : AngleMeasuringToolView(tool, parent)
{
    connect(tool, &Tool::annotationLineWidthChanged, this, &AngleMeasuringToolView2D::setArrowWidth);
}

void AngleMeasuringToolView2D::setArrowWidth(int lineWidth)
{
    // Clamped before the cast, since a negative int would turn into a huge unsigned width.
    for (const auto& actor : angleActors)
        actor->setLineWidth(unsigned(std::max(0, lineWidth)));
    emit renderUpdateNeeded();
}

vtkSmartPointer<AnnotationActor> AngleMeasuringToolView2D::createActor()
{
    // Take() adopts the reference that New() returns; plain assignment would add a second one and
    // leak the actor.
    auto actor = vtkSmartPointer<krv::View2DAngleMeasurementActor>::Take(krv::View2DAngleMeasurementActor::New());
    const QColor c = ColorManager::getAnnotationColor();
    actor->setColor(c.redF(), c.greenF(), c.blueF());
    actor->setLineWidth(unsigned(std::max(0, measuring->annotationLineWidth())));
    actor->setOffSliceOpacity(0.5);
    return actor;
}

void AngleMeasuringToolView2D::updateActor(AnnotationActor* actor, const double* start, const double* vertex,
                                           const double* end)
{
    // The static cast relies on angleActors holding only actors made by this class's
    // createActor().
    auto* angleActor = static_cast<krv::View2DAngleMeasurementActor*>(actor);
    angleActor->setStartPoint(start);
    angleActor->setAnglePoint(vertex);
    angleActor->setEndPoint(end);
}

int AngleMeasuringToolView2D::handleAt(AnnotationActor* actor, vtkRenderer* renderer, const double* world)
{
    auto* angleActor = dynamic_cast<krv::View2DAngleMeasurementActor*>(actor);
    const int part = angleActor && renderer ? angleActor->pickPoint(renderer, world) : 0;
    // pickPoint() counts parts from 1 but handles count from 0, so part 2, the vertex, becomes
    // handle 1. Other values mean no handle.
    return part >= 1 && part <= 3 ? part - 1 : -1;
}

// Unlike the 2D view, this one neither sets a line width nor follows its changes.
vtkSmartPointer<AnnotationActor> AngleMeasuringToolView3D::createActor()
{
    auto actor = vtkSmartPointer<krv::View3DAngleMeasurementActor>::Take(krv::View3DAngleMeasurementActor::New());
    const QColor c = ColorManager::getAnnotationColor();
    actor->setColor(c.redF(), c.greenF(), c.blueF());
    return actor;
}

void AngleMeasuringToolView3D::updateActor(AnnotationActor* actor, const double* start, const double* vertex,
                                           const double* end)
{
    auto* angleActor = static_cast<krv::View3DAngleMeasurementActor*>(actor);
    angleActor->setStartPoint(start);
    angleActor->setAnglePoint(vertex);
    angleActor->setEndPoint(end);
}

// Same mapping as in the 2D view; a null renderer or an actor of another type gives -1.
int AngleMeasuringToolView3D::handleAt(AnnotationActor* actor, vtkRenderer* renderer, const double* world)
{
    auto* angleActor = dynamic_cast<krv::View3DAngleMeasurementActor*>(actor);
    const int part = angleActor && renderer ? angleActor->pickPoint(renderer, world) : 0;
    return part >= 1 && part <= 3 ? part - 1 : -1;
}

#include "moc_AngleMeasuringTool.cpp"
