/*
 * Computes the distance between two outlines in every slice on a worker and shows the current,
 * smallest and largest one as labels and arrows. The setters collect masks and mesh copies in
 * inputs, and startComputation hands a copy of them to the worker, stopping an older run first. A
 * run that went through replaces shown, and everything displayed is read from there. Changing the
 * plane or the slice therefore computes nothing anew. Once closing is set, no further run starts.
 */
#include "tools/comparison/ui/IntraSliceDistanceTool.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <vtkPolyData.h>

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentedStructure.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "tools/comparison/ui/IntraSliceDistanceToolWidget.h"

namespace {

// The handle is null when the resource is missing, is not a mask or has no dataset; the sweep then
// takes that side as having no mask.
vorl::ConstImageDatasetPtr heldMask(const std::shared_ptr<KRV_Resource>& resource)
{
    auto* mask = dynamic_cast<KRV_ResourceMask*>(resource.get());
    return mask && mask->dataset() ? vorl::ConstImageDatasetPtr::share(mask->dataset()) : nullptr;
}

// The worker cuts its own copy: VTK fills caches of a mesh it reads, and the
// views draw this one meanwhile. The copy stands where the structure's world
// matrix puts the mesh, as the views draw it.
vtkSmartPointer<vtkPolyData> meshCopy(const std::shared_ptr<KRV_Resource>& resource,
                                      kernel::CRSegmentedStructure* holder)
{
    auto* mesh = dynamic_cast<KRV_ResourceMesh*>(resource.get());
    if (!mesh || !mesh->polyData())
        return nullptr;
    vtkSmartPointer<vtkPolyData> placed = placedStructureMesh(holder, mesh->polyData());
    // A different object is already separate from the mesh the views draw and can go to the worker
    // as it is. When the same object comes back, a deep copy is needed, as a shallow one would
    // still share its data.
    if (placed.Get() != mesh->polyData())
        return placed;
    auto copy = vtkSmartPointer<vtkPolyData>::New();
    copy->DeepCopy(mesh->polyData());
    return copy;
}

QString millimetres(double d)
{
    return QString::number(d, 'f', 3) + QCoreApplication::translate("IntraSliceDistanceTool", " mm");
}

}  // namespace

IntraSliceDistanceTool::IntraSliceDistanceTool() : thread(new IntraSliceDistanceThread)
{
    currentSlices[0] = currentSlices[2] = currentSlices[1] = 0;
    connect(thread.get(), &IntraSliceDistanceThread::progressBarChanged, this,
            &IntraSliceDistanceTool::progressBarChanged, Qt::QueuedConnection);
    connect(thread.get(), &IntraSliceDistanceThread::finished, this,
            [this](const IntraSliceDistanceThread::Outcome& o) {
                // A cancelled outcome has no results, so the previous ones stay on display. The
                // closing step below runs in both cases.
                if (!o.cancelled)
                    shown = o.results;
                finishLateralCutComputation();
            });
}

IntraSliceDistanceTool::~IntraSliceDistanceTool()
{
    // The run is joined while the members its handlers use, such as shown, still exist.
    thread->cancel();
    thread->wait();
    thread.reset();
}

ToolWidget* IntraSliceDistanceTool::createWidget(QWidget* parent)
{
    // The panel is created once and returned again on later calls, because the labels and check
    // boxes are reached through this pointer.
    if (!widget)
        widget = new IntraSliceDistanceToolWidget(this, parent);
    return widget;
}

ToolView* IntraSliceDistanceTool::createView(int)
{
    return new IntraSliceDistanceToolView(this);
}

int IntraSliceDistanceTool::minimumSlice() const
{
    return shown.minimum[analysisAxis()].slice;
}

int IntraSliceDistanceTool::maximumSlice() const
{
    return shown.maximum[analysisAxis()].slice;
}

void IntraSliceDistanceTool::setAnalysisPlane(int newPerspective)
{
    perspective = newPerspective;
    // All three axes were computed in one run, so a new plane only needs its labels and arrows
    // redrawn, extremes included.
    displayPropertyData(true);
}

void IntraSliceDistanceTool::startComputation()
{
    if (closing)
        return;
    emit analysisStarted();
    // The worker refuses to start while a run is in progress, so the old one is cancelled and
    // joined first; otherwise the new inputs would be ignored.
    if (thread->isRunning()) {
        thread->cancel();
        thread->wait();
    }
    thread->start({inputs});
}

void IntraSliceDistanceTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    // The base class goes first and then the old sides are dropped, so that no early return below
    // leaves the former input in place.
    AnalysisTool::setInputStructure(structure);
    inputMaskResource.reset();
    inputMeshResource.reset();
    targetMaskResource.reset();
    inputs.inputMask = nullptr;
    inputs.inputMesh = nullptr;
    inputs.targetMask = nullptr;
    inputs.reference = inputDataset ? vorl::ConstImageDatasetPtr::share(inputDataset) : nullptr;
    if (!structure) {
        emit noInputAvailable();
        return;
    }
    if (isMeshStructure(structure)) {
        const std::shared_ptr<KRV_Resource> resource = krv::CaseEntries::meshOf(resourceManager, structure);
        if (!resource) {
            emit finishedLoading();
            return;
        }
        inputMeshResource = resource;
        inputs.inputMesh = meshCopy(resource, structure);
    }
    if (isMaskStructure(structure)) {
        const std::shared_ptr<KRV_ResourceMask> mask = krv::CaseEntries::maskOf(resourceManager, structure);
        if (!mask || mask->isEmpty()) {
            emit finishedLoading();
            return;
        }
        inputMaskResource = mask;
        inputs.inputMask = heldMask(mask);
    }
    if (inputMaskResource || inputMeshResource) {
        perspective = 0;
        // This runs even when no target is chosen: the sweep then succeeds with empty results,
        // which replace those of the former structure on display.
        startComputation();
        emit finishedLoading();
        return;
    }
    emit noInputAvailable();
}

void IntraSliceDistanceTool::setTargetMask(int dbId)
{
    // A target is either a mask or a mesh. The mesh is dropped before the id is looked at, so it
    // is gone for -1 too.
    inputs.targetMesh = nullptr;
    if (dbId == -1) {
        inputs.targetMask = nullptr;
        return;
    }
    auto resource = krv::CaseEntries::resourceOfId(resourceManager, dbId);
    if (!dynamic_cast<KRV_ResourceMask*>(resource.get())) {
        emit noInputAvailable();
        return;
    }
    targetMaskResource = resource;
    inputs.targetMask = heldMask(resource);
    // A target alone gives nothing to measure, so no run starts, but it stays stored in inputs.
    if (!inputs.inputMask && !inputs.inputMesh) {
        emit noInputAvailable();
        return;
    }
    startComputation();
    qDebug().noquote() << "Target Mask Changed: " + resource->fileName();
}

void IntraSliceDistanceTool::setTargetMesh(int dbId)
{
    // The sweep prefers a mask with voxels over a mesh, so a mask left here would hide the newly
    // chosen mesh.
    inputs.targetMask = nullptr;
    if (dbId == -1) {
        inputs.targetMesh = nullptr;
        return;
    }
    auto resource = krv::CaseEntries::resourceOfId(resourceManager, dbId);
    // An id that leads to no mesh leaves this null, and meshCopy then returns null as well. The
    // run still starts and comes back empty, which clears the old distances from the display.
    targetMeshResource = dynamic_cast<KRV_ResourceMesh*>(resource.get()) ? resource : nullptr;
    inputs.targetMesh = meshCopy(targetMeshResource, krv::CaseEntries::meshHolder(structures, dbId));
    startComputation();
    if (targetMeshResource)
        qDebug().noquote() << "Target Mesh Changed: " + targetMeshResource->fileName();
}

void IntraSliceDistanceTool::clearTargetStructure()
{
    inputs.targetMask = nullptr;
    inputs.targetMesh = nullptr;
}

bool IntraSliceDistanceTool::arrowChecked(int index) const
{
    // Without a panel no arrow counts as ticked, so showArrow removes them all.
    if (!widget)
        return false;
    // The index is also the actor id of the arrow: 0 for the minimum, 1 for the maximum and 2 for
    // the current slice.
    QCheckBox* box = index == 0 ? widget->checkBoxDistanceMin : index == 1 ? widget->checkBoxDistanceMax
                                                                           : widget->checkBoxDistanceCur;
    return box->isChecked();
}

void IntraSliceDistanceTool::handleArrowVisibility()
{
    showArrow(arrowChecked(0), 0);
    showArrow(arrowChecked(1), 1);
    showArrow(arrowChecked(2), 2);
}

void IntraSliceDistanceTool::showArrow(bool show, int index)
{
    if (!show) {
        emit actorWithIdRemoved(index);
        return;
    }
    const int axis = analysisAxis();
    const comparison::SliceDistanceResult* r =
        index == 0 ? &shown.minimum[axis] : index == 1 ? &shown.maximum[axis] : shown.find(axis, currentSliceForAxis(axis));
    // Six numbers make an arrow: {1, 2, 3, 4, 6, 3} runs from (1, 2, 3) on the input to (4, 6, 3)
    // on the target. A slice without a result gives null and an unfilled extreme has no points; in
    // both cases an arrow left from before is removed.
    if (r && r->points.size() >= 6) {
        emit actorCreated(index, Distance);
        emit actorPositionChanged(index, r->points.data(), r->points.data() + 3);
    } else {
        emit actorWithIdRemoved(index);
    }
}

void IntraSliceDistanceTool::handleSliceChanged(int direction, int slice)
{
    setCurrentSlice(direction, slice);
    // Moving a slice does not alter the extremes, so only the values of the current slice are
    // refreshed.
    if (direction == perspective)
        displayPropertyData(false);
    else
        showArrow(arrowChecked(2), 2);
}

void IntraSliceDistanceTool::cancelComputation()
{
    // Set first, so that no call to startComputation can begin another run while the tool waits to
    // close.
    closing = true;
    // A run whose end is still on its way asks to close when it arrives.
    if (!thread->isPending()) {
        emit closeRequest();
        return;
    }
    // Connected before the cancel, so the end of the run cannot be missed. Being queued, the
    // request is delivered from the event loop, after the handler that stores and shows the
    // outcome has returned.
    connect(thread.get(), &IntraSliceDistanceThread::finished, this, &IntraSliceDistanceTool::closeRequest,
            Qt::QueuedConnection);
    thread->cancel();
}

void IntraSliceDistanceTool::displayPropertyData(bool complete)
{
    if (perspective > 2)
        return;
    const int axis = analysisAxis();
    const int c = currentSliceForAxis(axis);
    if (widget) {
        // Only a new result or a new plane changes the captions and extremes; a slice change
        // passes false and skips them.
        if (complete) {
            updateLabelCaptions();
            const comparison::SliceDistanceResult& lo = shown.minimum[axis];
            const comparison::SliceDistanceResult& hi = shown.maximum[axis];
            const QString none = tr("not available");
            widget->labelDistanceMinResult->setText(lo.points.empty() ? none : millimetres(lo.distance));
            widget->labelDistanceMaxResult->setText(hi.points.empty() ? none : millimetres(hi.distance));
            widget->buttonSliceMinDistanceResult->setText(QString::number(lo.slice));
            widget->buttonSliceMaxDistanceResult->setText(QString::number(hi.slice));
        }
        // No entry means that one side has no outline in this slice or that the slice lies outside
        // a mask. That is shown in words, whereas touching outlines show 0.000 mm.
        const comparison::SliceDistanceResult* r = shown.find(axis, c);
        widget->labelDistanceCurResult->setText(r ? millimetres(r->distance) : tr("not available"));
        widget->labelSliceCurResult->setText(QString::number(c));
    }
    showArrow(arrowChecked(2), 2);
    showArrow(arrowChecked(1), 1);
    showArrow(arrowChecked(0), 0);
}

void IntraSliceDistanceTool::updateLabelCaptions()
{
    // The table of planes below has three entries, so a perspective beyond 2 is turned away first.
    if (!widget || perspective > 2)
        return;
    // The index is the axis the slices are stacked along, and the name gives the other two: axis 2
    // (z) has slices in XY.
    static const char* const planes[3] = {"YZ", "XZ", "XY"};
    const QString plane = QString::fromLatin1(planes[analysisAxis()]);
    widget->labelDistanceCur->setText(tr("Distance (%1) (current):").arg(plane));
    widget->labelDistanceMin->setText(tr("Distance (%1) (minimal):").arg(plane));
    widget->labelDistanceMax->setText(tr("Distance (%1) (maximum):").arg(plane));
}

void IntraSliceDistanceTool::finishLateralCutComputation()
{
    // The end of a run stopped for a newer one: that one reports itself.
    if (thread->isRunning())
        return;
    // This also follows a cancelled run, whose own progress may have stopped short of 100, so the
    // bar ends full either way.
    emit progressBarChanged(100);
    displayPropertyData(true);
    emit analysisFinished();
}

#include "moc_IntraSliceDistanceTool.cpp"
