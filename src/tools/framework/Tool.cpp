/*
 * Holds the state tools share: inputs, current slices, markers, progress and the view restriction.
 * Marker requests run from the tool's own signals into the marker collection; its triggered
 * signals are passed on, and its reports of finished changes call the process methods. On Apply,
 * rewriteMaskToCaseRecord sends out either the owner result or the list of tool results, never
 * both. Setters store the new value before they emit, so listeners that read the tool back see the
 * new state.
 */
#include "tools/framework/Tool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/ThreadProgress.h"

// The fields are set before the signal, so a listener that asks for the restriction gets the new
// one.
void ViewPerspectiveRestrictor::restrictTo(int perspective)
{
    restricted = true;
    restrictedTo = perspective;
    emit toggleToolDisplays();
}

void ViewPerspectiveRestrictor::clearRestriction()
{
    restricted = false;
    // Emitted even if nothing was restricted, so setting an input structure or annotation makes
    // the displays update each time.
    emit toggleToolDisplays();
}

Tool::Tool(QObject* parent)
    : QObject(parent), restrictor(new ViewPerspectiveRestrictor), threadProgress(new ThreadProgress)
{
    // Comes before the connections, because queued delivery of these types needs them registered.
    registerToolResultTypes();
    connect(restrictor, &ViewPerspectiveRestrictor::toggleToolDisplays, this, &Tool::toggleToolDisplays);
    connect(threadProgress, qOverload<int>(&ThreadProgress::progressUpdated), this, &Tool::changeProgressBar);
    // Direct, so the collection has handled a request by the time the emit returns, in the thread
    // that emitted it.
    connect(this, &Tool::markerCreationRequested, &markers, &ToolMarkerCollection::addMarker, Qt::DirectConnection);
    connect(this, &Tool::markerPositionChangeRequested, &markers, &ToolMarkerCollection::setMarkerPosition,
            Qt::DirectConnection);
    connect(this, &Tool::markerColorChangeRequested, &markers, &ToolMarkerCollection::setMarkerColor,
            Qt::DirectConnection);
    connect(this, &Tool::markerTextChangeRequested, &markers, &ToolMarkerCollection::setMarkerText,
            Qt::DirectConnection);
    connect(this, &Tool::markerRemovalRequested, &markers, &ToolMarkerCollection::deleteMarker, Qt::DirectConnection);
    connect(&markers, &ToolMarkerCollection::markerCreationTriggered, this, &Tool::markerCreationTriggered);
    connect(&markers, &ToolMarkerCollection::markerPositionChangeTriggered, this, &Tool::markerPositionChangeTriggered);
    connect(&markers, &ToolMarkerCollection::markerColorChangeTriggered, this, &Tool::markerColorChangeTriggered);
    connect(&markers, &ToolMarkerCollection::markerTextChangeTriggered, this, &Tool::markerTextChangeTriggered);
    connect(&markers, &ToolMarkerCollection::markerRemovalTriggered, this, &Tool::markerRemovalTriggered);
    connect(&markers, &ToolMarkerCollection::newMarkerAvailable, this, [this](auto id) { processMarkerAdded(id); });
    connect(&markers, &ToolMarkerCollection::markerPositionChanged, this,
            [this](auto id, const double*) { processMarkerMoved(id); });
    connect(&markers, &ToolMarkerCollection::markerRemoved, this, [this](auto id) { processMarkerRemoved(id); });
}

Tool::~Tool()
{
    delete restrictor;
    restrictor = nullptr;
    delete threadProgress;
    threadProgress = nullptr;
    // Connections last until the QObject base is destroyed, so listeners still get these two
    // signals. The subclass part is already gone by then, so receivers must not call into it.
    emit previewTransferFunctionChanged(nullptr);
    // The 3D view shows the image again, not the last preview.
    emit previewVolumeChanged(nullptr);
}

void Tool::applyMarkerCountLimit()
{
    // Stays 0 unless markerCountLimit sets it; the returned flag tells the collection whether the
    // number applies.
    int maximum = 0;
    const bool limited = markerCountLimit(maximum);
    markers.setMarkerCountLimit(limited, maximum);
}

int Tool::currentSliceForAxis(int axis)
{
    // Slices are stored by perspective, not by axis: axes 0, 1 and 2 read entries 1, 2 and 0, and
    // other values read entry 5.
    const int perspective = (axis >= 0 && axis <= 2) ? (axis + 1) % 3 : 5;
    return currentSlices[perspective];
}

void Tool::setInputDataset(const vorl::ImageDataset* ds)
{
    if (ds == inputDataset)
        return;
    // A new dataset starts at the origin; clearing the input with null keeps the last position.
    // Passing the current dataset again does nothing and emits nothing.
    if (ds)
        currentPosition = vorl::DatasetCoordinates(0, 0, 0, 0, 0);
    inputDataset = ds;
    emit inputDatasetChanged(ds);
}

void Tool::setInputStructure(kernel::CRSegmentedStructure* s)
{
    inputStructure = s;
    restrictor->clearRestriction();
}

void Tool::setInputAnnotation(kernel::CRAnnotation* a)
{
    inputAnnotation = a;
    restrictor->clearRestriction();
}

void Tool::setAllStructures(QList<kernel::CRSegmentedStructure*> list)
{
    structures = list;
    emit allStructuresChanged();
}

void Tool::setAllAnnotations(QList<kernel::CRAnnotationLeaf*> list)
{
    annotations = list;
    emit allAnnotationsChanged();
}

void Tool::rewriteMaskToCaseRecord()
{
    // An owner result takes precedence: when there is one, results() is not even called.
    OwnerResult owned = ownerResult();
    if (!owned.isEmpty()) {
        emit ownerResultClicked(std::move(owned));
        return;
    }
    emit rewriteMaskToCaseRecordClicked(results());
}

void Tool::reset()
{
    emit toolReset();
}

void Tool::handleSliceChanged(int direction, int slice)
{
    setCurrentSlice(direction, slice);
}

void Tool::setCurrentSlice(int direction, int slice)
{
    // The direction is used as the index as it stands, so callers must pass a valid perspective
    // number, the same numbering currentSliceForAxis reads.
    currentSlices[direction] = slice;
}

void Tool::setAnnotationLineWidth(int width)
{
    lineWidth = width;
    emit annotationLineWidthChanged(width);
}

void Tool::addOverlay(vorl::ImageDataset* overlay, QColor color, double a)
{
    QMap<int, QColor> colors;
    // Key 1 holds the overlay's only colour.
    colors.insert(1, color);
    emit overlayAdded(overlay, colors, a);
}

namespace {

template <typename Resource, typename Entry>
QList<kernel::CRSegmentedStructure*> selectStructures(const QList<kernel::CRSegmentedStructure*>& all,
                                                      KRV_ResourceManager* resources, const char* kind,
                                                      kernel::ITList<Entry>* (*listOf)(kernel::InformationTreeNode*))
{
    // Keeps the structures whose recorded data type equals kind and whose first list entry has a
    // resource of the wanted class. Later entries are not looked at. Null structures and empty
    // lists are skipped, and the input order is kept.
    QList<kernel::CRSegmentedStructure*> picked;
    if (!resources)
        return picked;
    for (kernel::CRSegmentedStructure* s : all) {
        kernel::ITStringAttribute* type = s ? kernel::getOriginalDataType(s) : nullptr;
        if (!type || type->getValue() != kind)
            continue;
        kernel::ITList<Entry>* list = listOf(s);
        kernel::ITListDataContainer* entries = list ? list->getEntries() : nullptr;
        if (!entries || entries->getChildCount() == 0)
            continue;
        auto* entry = dynamic_cast<kernel::InformationTreeNode*>(entries->childAt(0));
        // The resource is only tested, so the temporary pointer need not outlive this expression.
        if (dynamic_cast<Resource*>(krv::CaseEntries::resource(resources, entry).get()))
            picked.append(s);
    }
    return picked;
}

}  // namespace

QList<kernel::CRSegmentedStructure*> Tool::selectMaskStructures() const
{
    return selectStructures<KRV_ResourceMask>(structures, resourceManager, "Mask", &kernel::getMaskList);
}

QList<kernel::CRSegmentedStructure*> Tool::selectMeshStructures() const
{
    return selectStructures<KRV_ResourceMesh>(structures, resourceManager, "Mesh", &kernel::getMeshList);
}

int previousAxisIndex(int perspective)
{
    // Undoes the step in currentSliceForAxis: perspectives 0, 1 and 2 give axes 2, 0 and 1.
    // Anything above 2 gives 3, which is no axis.
    return perspective <= 2 ? (perspective + 2) % 3 : 3;
}

void processEventsFor(int totalMs, int stepMs)
{
    // Has no permits and is never released, so each tryAcquire on it is a plain sleep of the given
    // time.
    QSemaphore never;
    QElapsedTimer clock;
    clock.start();
    int remaining = totalMs;
    // Runs at least once, so a total of 0 still handles pending events. With 100 and 30 the sleeps
    // are about 30, 30, 30 and 10 ms if the events take no time; slow events mean fewer passes.
    do {
        // The floor of 0 matters: a negative timeout would make tryAcquire wait forever.
        const int wait = std::max(0, std::min(remaining, stepMs));
        never.tryAcquire(1, wait);
        // Mouse and key events stay queued for later, so the user cannot start another action in
        // the middle of the wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, wait);
        remaining = totalMs - int(clock.elapsed());
    } while (remaining > 0);
}

void registerToolResultTypes()
{
    // The static runs the lambda once, however many tools are made. The names are spelled as the
    // types are written in signal signatures, since queued connections look types up by that text.
    static const bool done = [] {
        qRegisterMetaType<ToolResult>("ToolResult");
        qRegisterMetaType<QList<ToolResult>>("QList<ToolResult>");
        qRegisterMetaType<OwnerResult>("OwnerResult");
        qRegisterMetaType<Material*>("Material*");
        qRegisterMetaType<vorl::ImageDataset*>("vorl::ImageDataset*");
        qRegisterMetaType<ConstDatasetPointer>("const vorl::ImageDataset*");
        qRegisterMetaType<VolumeTransferFunction*>("VolumeTransferFunction*");
        qRegisterMetaType<ToolMarkerCollection::MarkerID>("ToolMarkerCollection::MarkerID");
        qRegisterMetaType<Tool::ToolRenderMode>("Tool::ToolRenderMode");
        return true;
    }();
    (void)done;
}

#include "moc_Tool.cpp"
