/*
 * Measures lengths between two points with a small state machine: Idle, Placing while an end is
 * still open, and Complete. The view hands its mouse events and the tool to a gesture helper,
 * while placePoint, movePoint and releasePoint carry the measurement from state to state. The tool
 * tells of created, moved and removed actors by signals that carry currentId. A finished
 * measurement is stored when the next one is started, and results reports the stored ones together
 * with a complete current one.
 */
#include "tools/measure/DistanceMeasuringTool.h"

#include <cmath>

#include <QCoreApplication>

#include <vtkRenderer.h>

#include "actors/DistanceActor.h"
#include "actors/View2DDistanceMeasurementActor.h"
#include "annotations/AnnotationsData.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRAnnotationLeaf.h"
#include "tools/framework/SceneEvents.h"
#include "tools/measure/DistanceMeasuringToolParameterWidget.h"
#include "tools/measure/MeasuringGesture.h"
#include "tools/measure/MeasuringResults.h"
#include "views/ToolViewListener.h"
#include "views/vtkQtEventListener.h"

namespace {

// Straight distance in space: (0, 0, 0) and (3, 4, 0) give the root of 9 + 16 + 0, that is 5.
double lengthBetween(const DistanceMeasuringTool::Point& a, const DistanceMeasuringTool::Point& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

using measuring::toPoint;

QString DistanceMeasuringToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Length");
}

DistanceMeasuringTool::DistanceMeasuringTool(QObject* parent) : AnalysisTool(parent) {}

DistanceMeasuringTool::~DistanceMeasuringTool()
{
    // Stored measurements keep their actors under the numbers below currentId and the current one
    // uses currentId itself, so the loop includes its upper end.
    for (int id = 0; id <= currentId; ++id)
        emit actorWithIdRemoved(id);
}

ToolWidget* DistanceMeasuringTool::createWidget(QWidget* parent)
{
    return new DistanceMeasuringToolParameterWidget(this, parent);
}

ToolView* DistanceMeasuringTool::createView(int)
{
    return new DistanceMeasuringToolView(this);
}

void DistanceMeasuringTool::emitPosition()
{
    emit actorPositionChanged(currentId, startPoint.data(), endPoint.data());
}

// Sets the start for 0, otherwise the end. State and distance are set before the signals go out,
// so a receiver that calls results finds the finished measurement.
void DistanceMeasuringTool::completeMeasurement(const double* point, int which)
{
    (which == 0 ? startPoint : endPoint) = toPoint(point);
    dragging = false;
    state = Complete;
    distance = lengthBetween(startPoint, endPoint);
    emit distanceChanged(distance);
    emitPosition();
    emit measuringCompleted();
}

// Returns whether the press or point had an effect. handle is 0 for the start, 1 for the end and
// -1 for neither. The first point opens a measurement, the second completes it, and on a complete
// one only a press on a handle counts.
bool DistanceMeasuringTool::placePoint(const double* point, int handle)
{
    bool dragBegan = false;
    if (state == Complete && !dragging && handle != -1) {
        dragging = true;
        movingPoint = handle;
        state = Placing;
        dragBegan = true;
    }
    if (!point)
        return dragBegan;
    if (!measuring::isFinite(point))
        return dragBegan;
    // Without this the state, just set to Placing, would lead into the completing branch below and
    // the drag would be over at once.
    if (dragging && dragBegan)
        return true;  // the press grabs the end; moves carry it
    if (state == Idle) {
        startPoint = endPoint = toPoint(point);
        dragging = false;
        endCarried = false;
        state = Placing;
        emit actorCreated(currentId, Distance);
        emitPosition();
        return true;
    }
    if (state == Placing) {
        completeMeasurement(point, movingPoint);
        return true;
    }
    return false;
}

bool DistanceMeasuringTool::movePoint(const double* point, bool leftButtonHeld)
{
    if (!point || !measuring::isFinite(point) || state != Placing)
        return false;
    if (!dragging) {
        emit actorPositionChanged(currentId, startPoint.data(), point);
        endPoint = toPoint(point);
        // Once set it stays set until the next start; releasePoint takes it as the sign that the
        // line was drawn with the button down.
        endCarried = endCarried || leftButtonHeld;
    } else {
        if (!leftButtonHeld)
            return false;
        if (movingPoint == 0)
            emit actorPositionChanged(currentId, point, endPoint.data());
        else
            emit actorPositionChanged(currentId, startPoint.data(), point);
        (movingPoint == 0 ? startPoint : endPoint) = toPoint(point);
    }
    distance = lengthBetween(startPoint, endPoint);
    emit distanceChanged(distance);
    return true;
}

bool DistanceMeasuringTool::releasePoint(const double* point, bool unmoved)
{
    if (!point)
        return false;
    if (!dragging) {
        // A new end carried from the start with the button held ends where
        // the button goes up: the user drew the line. A click (released
        // where it was pressed) leaves the end following the mouse.
        if (state != Placing || !endCarried || unmoved || !measuring::isFinite(point))
            return false;
        completeMeasurement(point, 1);
        return true;
    }
    bool result = false;
    if (state == Placing) {
        if (!unmoved) {
            completeMeasurement(point, movingPoint);
            emitPosition();
            result = true;
        }
        // A handle that was only clicked left the state at Placing. Back at Complete, the
        // measurement is again reported by results and can be grabbed anew.
        state = Complete;
    }
    dragging = false;
    // placePoint completes a new measurement with movingPoint, so it has to mean the end again
    // after the start was dragged.
    movingPoint = 1;
    return result;
}

void DistanceMeasuringTool::changeDistanceMeasuring(uint, const double* start, const double* end)
{
    if (!start || !end)
        return;
    startPoint = toPoint(start);
    endPoint = toPoint(end);
    distance = lengthBetween(startPoint, endPoint);
    emit distanceChanged(distance);
    emitPosition();
}

void DistanceMeasuringTool::removeDistanceMeasuring(uint)
{
    deleteCurrentDistanceMeasuring();
}

void DistanceMeasuringTool::deleteCurrentDistanceMeasuring()
{
    emit actorWithIdRemoved(currentId);
    distance = 0;
    startPoint = endPoint = Point{{0, 0, 0}};
    state = Idle;
    dragging = false;
    movingPoint = 1;
}

void DistanceMeasuringTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    emit finishedLoading();
}

void DistanceMeasuringTool::setInputAnnotation(kernel::CRAnnotation* annotation)
{
    auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(annotation);
    if (!leaf)
        return;
    const AnnotationsData data = annotationsDataFromCaseRecord(*leaf);
    if (data.type != Distance)
        return;
    // From Idle, the first call places the start and the second completes the measurement. The -1
    // keeps either from being taken as a grab.
    placePoint(data.startPoint.data(), -1);
    placePoint(data.endPoint.data(), -1);
}

// Raising the number first decides which actor goes: with a complete measurement 0, currentId
// becomes 1, the removal names 1 and the actor of 0 stays. An unfinished 0 keeps its number, and
// its own actor is removed.
void DistanceMeasuringTool::storeAndRestart()
{
    if (state == Complete) {
        ++currentId;
        measurements.push_back({startPoint, endPoint, distance});
    }
    emit actorWithIdRemoved(currentId);
    startPoint = endPoint = Point{{0, 0, 0}};
    distance = 0;
    state = Idle;
    dragging = false;
    movingPoint = 1;
}

void DistanceMeasuringTool::increaseDistanceMeasurment(bool isContinuity)
{
    storeAndRestart();
    if (measurements.empty() || !isContinuity)
        return;
    const Point last = measurements.back().endPoint;
    placePoint(last.data(), -1);
}

// Closes a chain: after A to B and B to C it adds C to A, complete but still current. If the last
// end already equals the first start, nothing is added.
void DistanceMeasuringTool::closeDistanceMeasurement()
{
    storeAndRestart();
    if (measurements.empty())
        return;
    const Point last = measurements.back().endPoint;
    const Point first = measurements.front().startPoint;
    if (last != first) {
        placePoint(last.data(), -1);
        placePoint(first.data(), -1);
    }
}

QList<ToolResult> DistanceMeasuringTool::results()
{
    // The complete current measurement is reported without being stored, so
    // that a refused "Apply" and a second one give no duplicate.
    std::vector<Measurement> all = measurements;
    if (state == Complete)
        all.push_back({startPoint, endPoint, distance});
    QList<ToolResult> list;
    for (const Measurement& m : all) {
        AnnotationsData data;
        data.startPoint = m.startPoint;
        data.endPoint = m.endPoint;
        data.name = QCoreApplication::translate("DistanceMeasuringTool", "Length");
        data.nameFromText = false;
        data.text = measuring::roundedMillimetres(m.distance);
        data.type = Distance;
        data.viewports = {{true, true, true, true}};
        list.append(measuring::annotationResult(data));
    }
    return list;
}

// ---------------------------------------------------------------------------

DistanceMeasuringToolView::DistanceMeasuringToolView(DistanceMeasuringTool* tool, QObject* parent)
    : AnalysisToolView(tool, parent), measuring(tool)
{
    // Ahead of the other tool views' listeners (0.7).
    if (viewListener() && viewListener()->listener())
        viewListener()->listener()->SetPriority(0.91f);
}

// The pick functions number the ends from 1, the tool from 0: part 1 becomes 0, part 2 becomes 1,
// and anything else, also a missing actor, becomes -1.
int DistanceMeasuringToolView::handleUnderMouse(krv::SceneMouseEvent* event, const double* world)
{
    AnnotationActor* actor = findActor(measuring->getCurrentId(), Distance);
    int part = 0;
    if (auto* actor2D = dynamic_cast<krv::View2DDistanceMeasurementActor*>(actor))
        part = actor2D->pickPart(world);
    else if (auto* actor3D = dynamic_cast<krv::DistanceActor*>(actor))
        part = viewport() ? actor3D->pickPoint(viewport()->mainRenderer(), world) : 0;
    (void)event;
    return part == 1 ? 0 : part == 2 ? 1 : -1;
}

void DistanceMeasuringToolView::scenePressEvent(krv::SceneMouseEvent* event)
{
    // The lambda holds event by reference, so it may only be called while this handler runs.
    gesture.press(this, measuring, event, [&](const double* world) { return handleUnderMouse(event, world); });
}

void DistanceMeasuringToolView::sceneMoveEvent(krv::SceneMouseEvent* event)
{
    gesture.move(this, measuring, event);
}

void DistanceMeasuringToolView::sceneReleaseEvent(krv::SceneMouseEvent* event)
{
    gesture.release(this, measuring, event);
}

void DistanceMeasuringToolView::sceneSliceEvent(krv::SceneSliceEvent* event)
{
    gesture.slice(measuring, event);
}

#include "moc_DistanceMeasuringTool.cpp"
