/*
 * Measures the distance between an input and a target, each a mesh, a mask or a point, and shows
 * it as an arrow. The setInput methods start a conversion run on the worker thread, the setTarget
 * methods a measuring run; both fill runInputs and go through startAnalysis. An evaluated outcome
 * lands in shown, then threadFinished announces it, finalizeDistanceAnalysis publishes it, and a
 * target held back during the run gets its turn. Measurements to be kept move to keptPairs, which
 * results() turns into annotations and empties.
 */
#include "tools/analysis/ui/DistanceAnalysisTool.h"

#include <QCoreApplication>
#include <QDebug>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "caselayer/CaseEntries.h"
#include "annotations/AnnotationsData.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "tools/analysis/AnalysisLog.h"
#include "tools/analysis/ui/AnalysisNames.h"
#include "tools/analysis/ui/DistanceAnalysisToolWidget.h"
#include "tools/framework/SceneEvents.h"

DistanceAnalysisTool::DistanceAnalysisTool() : AnalysisTool(nullptr)
{
    connect(this, &DistanceAnalysisTool::analysisFinished, this, &DistanceAnalysisTool::finalizeDistanceAnalysis);
    // An outcome that was not evaluated leaves the earlier result in shown. Both members must be
    // set before threadFinished, whose signals lead to code that reads them.
    connect(&thread, &DistanceAnalysisThread::finished, this, [this](const DistanceAnalysisThread::Outcome& o) {
        if (o.evaluated)
            shown = o.result;
        lastRunCancelled = o.cancelled;
        threadFinished();
    });
    connect(&thread, &DistanceAnalysisThread::progressBarChanged, this, &DistanceAnalysisTool::progressBarChanged);
}

// Cancelling first keeps the wait short; waiting makes sure the worker has ended before the
// members go. The disconnect keeps late signals from a tool that is being destroyed.
DistanceAnalysisTool::~DistanceAnalysisTool()
{
    thread.cancel();
    thread.wait();
    disconnect(&thread, nullptr, this, nullptr);
}

// The kind describes the input when inputConversion is true and the target when it is false.
void DistanceAnalysisTool::startAnalysis(bool inputConversion, int kind)
{
    emit progressBarChanged(0);
    emit analysisStarted(true);
    thread.start({inputConversion, kind, vorl::ConstImageDatasetPtr::share(inputDataset), runInputs});
}

// Ends the loading state as well, so a listener waiting for finishedLoading is released on failure
// too.
void DistanceAnalysisTool::failInput()
{
    inputValid = false;
    emit finishedLoading();
    emit showInvalidFrame();
}

void DistanceAnalysisTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    AnalysisTool::setInputStructure(structure);
    if (!structure) {
        emit noInputAvailable();
        return;
    }
    // A new input waits for the run that still reads the old one.
    if (thread.isRunning()) {
        thread.cancel();
        thread.wait();
    }
    // Both are cleared so that only the branch taken below leaves an input set.
    runInputs.inputMesh = nullptr;
    runInputs.inputMask = nullptr;
    KRV_ResourceMesh* mesh = nullptr;
    KRV_ResourceMask* mask = nullptr;
    if (isMeshStructure(structure)) {
        const auto resource = krv::CaseEntries::meshOf(resourceManager, structure);
        mesh = resource.get();
        // A mesh with points but no polygons is refused too, as it has no surface.
        if (!mesh || mesh->isEmpty() || !mesh->polyData() || mesh->polyData()->GetNumberOfPolys() == 0)
            return failInput();
        runInputs.inputMesh = placedStructureMesh(structure, mesh->polyData());
        startAnalysis(true, DistanceAnalysisThread::Mesh);
    } else if (isMaskStructure(structure)) {
        const auto resource = krv::CaseEntries::maskOf(resourceManager, structure);
        mask = resource.get();
        if (!mask || mask->isEmpty() || !mask->dataset() || mask->dataset()->isEmpty())
            return failInput();
        runInputs.inputMask = vorl::ConstImageDatasetPtr::share(mask->dataset());
        startAnalysis(true, DistanceAnalysisThread::Mask);
    }
    // The pointers serve only as a sign that a branch was taken; the resource handles they came
    // from are already out of scope. A structure that is neither mesh nor mask falls through to
    // noInputAvailable.
    if (mesh || mask) {
        inputValid = true;
        emit finishedLoading();
        return;
    }
    emit noInputAvailable();
}

// Only a leaf annotation has a point to measure from, and its endPoint is the one used. There is
// no emptiness check as for structures, so the input counts as valid at once.
void DistanceAnalysisTool::setInputAnnotation(kernel::CRAnnotation* annotation)
{
    AnalysisTool::setInputAnnotation(annotation);
    auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(annotation);
    if (!leaf) {
        emit noInputAvailable();
        return;
    }
    if (thread.isRunning()) {
        thread.cancel();
        thread.wait();
    }
    const AnnotationsData data = annotationsDataFromCaseRecord(*leaf);
    runInputs.inputMask = nullptr;
    runInputs.inputMesh = nullptr;
    runInputs.inputPoint = vorl::WorldCoordinates(data.endPoint[0], data.endPoint[1], data.endPoint[2], 0.0);
    startAnalysis(true, DistanceAnalysisThread::Point);
    inputValid = true;
    emit finishedLoading();
}

void DistanceAnalysisTool::discardResult()
{
    // The worker's outcome may still be on its way: drop it when it comes.
    if (thread.isPending())
        discardWhenFinished = true;
    else
        shown = {};
}

// Remembers one request only: mask 7 followed by a point during the same run leaves just the
// point. True means that the caller must return, because threadFinished will repeat the call.
bool DistanceAnalysisTool::holdWhileRunning(Held kind, int dbId, const vorl::WorldCoordinates& point)
{
    if (!thread.isPending())
        return false;
    heldKind = kind;
    heldId = dbId;
    heldPoint = point;
    return true;
}

void DistanceAnalysisTool::changeDistanceMode(int mode)
{
    distanceMode = DistanceAnalysis::DistanceMode(mode);
    // A target held back under the old mode must not start in the new one.
    heldKind = Held::None;
    discardResult();
    emit distancePointCleared();
    emit actorWithIdRemoved(arrowId);
    emit allowViewInteraction(distanceMode == DistanceAnalysis::Point);
}

// An id of -1 means no target and clears it quietly; another id without a usable mask also reports
// analysisImpossible. A resource of another type ends up there too, through the failed
// dynamic_cast.
void DistanceAnalysisTool::setTargetMask(int dbId)
{
    if (holdWhileRunning(Held::Mask, dbId, {}))
        return;
    runInputs.targetMesh = nullptr;
    KRV_ResourceMask* mask = nullptr;
    if (dbId != -1 && resourceManager) {
        auto resource = krv::CaseEntries::resourceOfId(resourceManager, dbId);
        mask = dynamic_cast<KRV_ResourceMask*>(resource.get());
    }
    // A mask without voxels has no surface to measure to.
    if (mask && mask->dataset() && !mask->dataset()->isEmpty()) {
        runInputs.targetMask = vorl::ConstImageDatasetPtr::share(mask->dataset());
        startAnalysis(false, DistanceAnalysisThread::Mask);
        qCDebug(geometryAnalysisLog) << "Target Mask Changed:" << dbId;
        return;
    }
    runInputs.targetMask = nullptr;
    if (dbId != -1)
        emit analysisImpossible();
}

void DistanceAnalysisTool::setTargetMesh(int dbId)
{
    if (holdWhileRunning(Held::Mesh, dbId, {}))
        return;
    // A mask target and a mesh target replace each other, so the other one is cleared first.
    runInputs.targetMask = nullptr;
    KRV_ResourceMesh* mesh = nullptr;
    if (dbId != -1 && resourceManager) {
        auto resource = krv::CaseEntries::resourceOfId(resourceManager, dbId);
        mesh = dynamic_cast<KRV_ResourceMesh*>(resource.get());
    }
    if (!mesh) {
        runInputs.targetMesh = nullptr;
        return;
    }
    // Measured where the transform tool put it, as the input is.
    runInputs.targetMesh = placedStructureMesh(krv::CaseEntries::meshHolder(structures, dbId), mesh->polyData());
    startAnalysis(false, DistanceAnalysisThread::Mesh);
    qCDebug(geometryAnalysisLog) << "Target Mesh Changed:" << dbId;
}

void DistanceAnalysisTool::setTargetPoint(const vorl::WorldCoordinates& coords)
{
    if (holdWhileRunning(Held::Point, -1, coords))
        return;
    runInputs.targetPoint = coords;
    startAnalysis(false, DistanceAnalysisThread::Point);
    qCDebug(geometryAnalysisLog) << "Target Point Changed:" << coords[0] << coords[1] << coords[2];
}

// A held point survives, since it is not a structure. During a pending run the stored targets stay
// as they are.
void DistanceAnalysisTool::clearTargetStructure()
{
    if (heldKind == Held::Mask || heldKind == Held::Mesh)
        heldKind = Held::None;
    if (thread.isPending())
        return;
    runInputs.targetMask = nullptr;
    runInputs.targetMesh = nullptr;
}

void DistanceAnalysisTool::resetDistancePoint()
{
    discardResult();
    emit distancePointCleared();
    emit actorWithIdRemoved(arrowId);
}

void DistanceAnalysisTool::threadFinished()
{
    // Comes before analysisFinished, so a discarded result is neither reported nor drawn.
    if (discardWhenFinished) {
        discardWhenFinished = false;
        shown = {};
    }
    emit analysisFinished();
    emit initialConversionFinished();
    // Copied and reset before the switch, because the setTarget call may hold a new request, which
    // a later reset would lose.
    const Held held = heldKind;
    heldKind = Held::None;
    switch (held) {
    case Held::Mask: setTargetMask(heldId); break;
    case Held::Mesh: setTargetMesh(heldId); break;
    case Held::Point:
        // finalizeDistanceAnalysis may just have drawn the previous result; it is removed before
        // the held point is measured.
        shown = {};
        emit actorWithIdRemoved(arrowId);
        setTargetPoint(heldPoint);
        break;
    case Held::None: break;
    }
}

void DistanceAnalysisTool::finalizeDistanceAnalysis()
{
    if (shown.hasResult())
        emit distanceResultComputed(shown.distance);
    else if (shown.nothingFound && !lastRunCancelled && !thread.isCancelled())
        emit analysisImpossible();
    if (arrowEnabled)
        showArrow();
}

void DistanceAnalysisTool::showArrow()
{
    // qFuzzyCompare is of no use against zero, so both sides are shifted by 1: a distance of 0
    // compares 1 with 1 and gets no arrow, 0.5 compares 1.5 with 1 and gets one. endPoints holds
    // the two ends as three numbers each.
    if (arrowEnabled && shown.hasResult() && !qFuzzyCompare(1.0 + shown.distance, 1.0)) {
        const double* p = shown.endPoints.data();
        emit actorCreated(arrowId, Distance);
        emit actorPositionChanged(arrowId, p, p + 3);
        emit actorDistanceInverted(arrowId, shown.distance < 0);
        updateViews();
        return;
    }
    emit actorWithIdRemoved(arrowId);
    updateViews();
}

void DistanceAnalysisTool::setShowArrow(bool show)
{
    arrowEnabled = show;
    showArrow();
}

// Keeps the current arrow by moving on to a new id: with arrowId 4 on screen, later calls draw and
// remove 5 and leave 4 alone. During a pending run nothing is kept.
void DistanceAnalysisTool::increaseArrowId()
{
    if (!thread.isPending() && shown.hasResult() && arrowEnabled) {
        ++arrowId;
        keptPairs.append(QVector<double>(shown.endPoints.begin(), shown.endPoints.end()));
    }
    discardResult();
    emit distancePointCleared();
}

void DistanceAnalysisTool::cancelAnalysis()
{
    // Otherwise threadFinished would start the held target right after the cancelled run.
    heldKind = Held::None;
    thread.cancel();
    discardResult();
    emit distancePointCleared();
    emit actorWithIdRemoved(arrowId);
}

void DistanceAnalysisTool::waitForFinishedThread()
{
    thread.wait();
}

// Calling this changes state: the kept pairs are handed out once, and a second call without a new
// measurement returns an empty list. A pending run contributes nothing.
QList<ToolResult> DistanceAnalysisTool::results()
{
    const QString prefix = analysisNamePrefix(inputStructure);
    if (!thread.isPending() && shown.hasResult() && arrowEnabled && shown.distance != -1.0) {
        ++arrowId;
        keptPairs.append(QVector<double>(shown.endPoints.begin(), shown.endPoints.end()));
        // Kept now: a second Apply must not store it again.
        shown = {};
    }
    QList<ToolResult> list;
    for (const QVector<double>& pair : keptPairs)
        list.append(AnnotationResult{
            distanceAnnotation(pair.data(), prefix + QCoreApplication::translate("DistanceAnalysisTool", "distance")),
            {}});
    keptPairs.clear();
    return list;
}

ToolWidget* DistanceAnalysisTool::createWidget(QWidget* parent)
{
    // One widget per tool; a parent passed in later calls has no effect.
    if (!widget)
        widget = new DistanceAnalysisToolWidget(this, parent);
    return widget;
}

ToolView* DistanceAnalysisTool::createView(int)
{
    return new DistanceAnalysisToolView(this);
}

DistanceAnalysisToolInfo::DistanceAnalysisToolInfo()
{
    inputInfo().accepts = ToolInputInfo::distanceInput;
}

QString DistanceAnalysisToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Distance");
}

QString DistanceAnalysisToolInfo::identifier() const
{
    // Not translated, unlike displayName, so it is the same in every language.
    return QStringLiteral("abstand");
}

DistanceAnalysisToolView::DistanceAnalysisToolView(DistanceAnalysisTool* tool)
    : AnalysisToolView(tool), distanceTool(tool)
{
    connect(tool, &DistanceAnalysisTool::allowViewInteraction, this, &DistanceAnalysisToolView::setAllowMouseEvents);
}

bool DistanceAnalysisToolView::pickTarget(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                          const double* world)
{
    if (!allowMouseEvents || !distanceTool->isInputValid())
        return false;
    // The modifiers must be exactly Shift; Shift together with Ctrl is refused.
    if (button != Qt::LeftButton || modifiers != Qt::ShiftModifier || !world)
        return false;
    // The reset must come first: after setTargetPoint a run would be pending, and discardResult
    // would mark the new measurement for dropping.
    distanceTool->resetDistancePoint();
    distanceTool->setTargetPoint(vorl::WorldCoordinates(world[0], world[1], world[2], 0.0));
    return true;
}

void DistanceAnalysisToolView::scenePressEvent(krv::SceneMouseEvent* event)
{
    if (!allowMouseEvents || !distanceTool->isInputValid())
        return;
    // Ignoring the event leaves other clicks to whoever handles them next.
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::ShiftModifier || !viewport()) {
        event->ignore();
        return;
    }
    double world[3] = {0, 0, 0};
    bool hit = false;
    if (viewport()->viewType() == 2) {
        // Only a pick that hits something is a point; empty space is none.
        double display[2];
        event->displayPosition(display);
        hit = pickDisplayPosition(display, world, pickParameters);
    } else {
        // Other view types resolve the position themselves; it counts as a hit only in state 1.
        const double* w = event->resolveWorldPosition();
        hit = event->worldPositionState() == 1;
        if (hit)
            std::copy(w, w + 3, world);
    }
    if (hit && pickTarget(event->button(), event->modifiers(), world))
        event->accept();
    else
        event->ignore();
}

#include "moc_DistanceAnalysisTool.cpp"
