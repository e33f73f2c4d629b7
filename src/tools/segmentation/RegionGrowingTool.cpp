/*
 * Keeps seed points and a grey value range, and fills the mask with the region grown from them in
 * a background task. Changing a seed or a threshold withdraws the mask from saving, and
 * computeSegmentation() starts a filling from copies of the current values. `runningTask` marks
 * the one task whose end counts: the handlers ignore any other, and dropRunningTask() cuts the
 * connection before it cancels. `writeWhenFinished` carries a save request over to the end of the
 * filling.
 */
#include "tools/segmentation/RegionGrowingTool.h"

#include <algorithm>
#include <cmath>

#include "dataset/TImageDataset.h"
#include "datasetops/Fill.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"
#include "tools/segmentation/MaskKernels.h"
#include "tools/segmentation/MaskPreview.h"
#include "tools/segmentation/RegionGrowingParameterWidget.h"
#include "tools/segmentation/RegionGrowingToolView.h"
#include "tools/segmentation/StructureMask.h"
#include "viewport/SceneHandle.h"

RegionGrowingTool::RegionGrowingTool(QObject* parent) : SegmentationTool(parent)
{
    materialMode = 1;
    // The tool listens to its own signal, so a view only has to forward its drag signal to this
    // one.
    connect(this, &RegionGrowingTool::navigateThreshold, this, &RegionGrowingTool::shiftThreshold);
}

RegionGrowingTool::~RegionGrowingTool()
{
    // Comes first so that no handler runs on a tool that is being destroyed.
    dropRunningTask();
    for (krv::SceneHandle* s : seeds)
        delete s;
}

ToolWidget* RegionGrowingTool::createWidget(QWidget* parent)
{
    return new RegionGrowingParameterWidget(this, parent);
}

ToolView* RegionGrowingTool::createView(int)
{
    return new RegionGrowingToolView(this);
}

vorl::WorldCoordinates RegionGrowingTool::seedPosition(const krv::SceneHandle* seedPoint)
{
    double p[3] = {0, 0, 0};
    if (seedPoint)
        seedPoint->position(p);
    return vorl::WorldCoordinates(p[0], p[1], p[2], 0);
}

// On false, voxel may already hold some components and must not be used.
bool RegionGrowingTool::seedVoxel(const vorl::WorldCoordinates& pt, vorl::DatasetCoordinates& voxel) const
{
    if (!inputDataset)
        return false;
    const std::size_t* d = inputDataset->dimensions();
    for (int a = 0; a < 3; ++a) {
        // NaN would pass both range comparisons below, and converting it to int is undefined.
        if (!std::isfinite(pt[a]))
            return false;
        // Voxel centres lie at whole numbers. With 100 voxels on an axis, -0.5 gives voxel 0 and
        // 99.4 gives 99, while 99.5 rounds to 100 and is refused.
        const double r = std::floor(pt[a] + 0.5);
        if (r < 0 || r >= double(d[a]))
            return false;
        voxel[a] = int(r);
    }
    voxel[3] = voxel[4] = 0;
    return true;
}

// The mask no longer matches the seeds, so it cannot be saved before the next filling; a filling
// is on offer as long as one seed is left.
void RegionGrowingTool::seedsChanged()
{
    emit markerCountChanged(seedCount());
    emit segmentationSaveable(false);
    emit segmentationAvailable(!seeds.empty());
}

krv::SceneHandle* RegionGrowingTool::addSeedPoint(vorl::WorldCoordinates pt)
{
    // Serves only as a check that the point lies inside the input; the handle keeps the unrounded
    // position.
    vorl::DatasetCoordinates v;
    if (!seedVoxel(pt, v))
        return nullptr;
    auto* handle = new krv::SceneHandle;
    handle->setPosition(pt[0], pt[1], pt[2]);
    seeds.push_back(handle);
    seedsChanged();
    return handle;
}

bool RegionGrowingTool::moveSeedPoint(krv::SceneHandle* seedPoint, vorl::WorldCoordinates pt)
{
    vorl::DatasetCoordinates v;
    // The search refuses a handle that the tool does not own, before anything is read from or
    // written to it.
    if (!seedPoint || !seedVoxel(pt, v) || std::find(seeds.begin(), seeds.end(), seedPoint) == seeds.end())
        return false;
    seedPoint->setPosition(pt[0], pt[1], pt[2]);
    emit segmentationSaveable(false);
    emit segmentationAvailable(!seeds.empty());
    return true;
}

void RegionGrowingTool::removeSeedPoint(krv::SceneHandle* seedPoint)
{
    const auto it = std::find(seeds.begin(), seeds.end(), seedPoint);
    if (it != seeds.end()) {
        // Erased before the signal, so that a listener asking for the seeds no longer finds it,
        // and deleted after it, because the views still need the handle's actor.
        seeds.erase(it);
        // Views other than the asking one may still hold it as picked.
        emit seedPointRemoved(seedPoint);
        delete seedPoint;
    }
    seedsChanged();
    // With the last seed gone there is no region left, so the mask is emptied and shown empty.
    if (seeds.empty()) {
        clearMask();
        emit segmentationSaveable(false);
        emit segmentationAvailable(false);
        showPreview();
    }
}

void RegionGrowingTool::dropAllSeeds()
{
    // Each seed leaves the list before it is announced and deleted, the same order as in
    // removeSeedPoint().
    while (!seeds.empty()) {
        krv::SceneHandle* s = seeds.front();
        seeds.erase(seeds.begin());
        emit seedPointRemoved(s);
        delete s;
    }
    emit markerCountChanged(0);
    emit segmentationSaveable(false);
    emit segmentationAvailable(false);
}

void RegionGrowingTool::removeAllSeedPoints()
{
    dropAllSeeds();
    clearMask();
    emit segmentationSaveable(false);
    emit segmentationAvailable(false);
    showPreview();
}

krv::SceneHandle* RegionGrowingTool::getHitSeedPoint(vorl::WorldCoordinates pt) const
{
    if (!inputDataset)
        return nullptr;
    for (krv::SceneHandle* s : seeds)
        if (s->contains(pt[0], pt[1], pt[2]))
            return s;
    return nullptr;
}

void RegionGrowingTool::setThreshold(double lower, double upper)
{
    // Also ends the exchange when a listener of thresholdChanged sets the same range again.
    if (std::abs(lower - lowerThreshold) < 1e-7 && std::abs(upper - upperThreshold) < 1e-7)
        return;
    lowerThreshold = lower;
    upperThreshold = upper;
    emit thresholdChanged(lower, upper);
    emit segmentationSaveable(false);
}

// Horizontal movement changes the width of the range, vertical movement shifts it. From [-1024,
// 4096], a delta of (10, 0) gives [-1044, 4116] and (0, 10) gives [-1004, 4116].
void RegionGrowingTool::shiftThreshold(QPoint delta)
{
    setThreshold(lowerThreshold - 2.0 * delta.x() + 2.0 * delta.y(), upperThreshold + 2.0 * delta.x() + 2.0 * delta.y());
}

void RegionGrowingTool::computeAutomaticThresholds()
{
    if (seeds.empty() || !inputDataset)
        return;
    double lower = 0, upper = 0;
    bool first = true;
    // The range spans the seeds' own values: seeds reading 40, 95 and 60 give [40, 95], and a
    // single seed of 40 gives [40, 40]. If no seed can be read, `first` stays true and the
    // thresholds are left alone.
    for (const krv::SceneHandle* s : seeds) {
        vorl::DatasetCoordinates v;
        if (!seedVoxel(seedPosition(s), v))
            continue;  // a seed outside a new, smaller input reads nothing
        const double value = double(float(segtools::voxelValue(inputDataset, v[0], v[1], v[2])));
        // A NaN would make the result of std::min and std::max depend on the order of the seeds.
        if (std::isnan(value))
            continue;
        lower = first ? value : std::min(lower, value);
        upper = first ? value : std::max(upper, value);
        first = false;
    }
    if (!first)
        setThreshold(lower, upper);
}

void RegionGrowingTool::dropRunningTask()
{
    // A superseded filling ends without reaching the termination handler,
    // which would clear a pending write meant for its successor.
    if (!runningTask)
        return;
    // Emits no taskRunning(false) itself: clearMask() and setInputStructure() do so after the
    // call, while computeSegmentation() goes on to start a successor.
    KRV_Task* old = runningTask;
    runningTask = nullptr;
    disconnect(old, nullptr, this, nullptr);
    old->cancel();
}

void RegionGrowingTool::clearMask()
{
    if (!segmentation)
        return;
    if (runningTask) {
        dropRunningTask();  // the task writes the mask; it ends first
        writeWhenFinished = false;
        emit taskRunning(false);
    }
    // Zeroed in place, so the mask pointer stays the same and the views refresh their overlay
    // instead of replacing it.
    ImageDatasetOps::fillWithByte(segmentation.get(), 0);
}

void RegionGrowingTool::showPreview()
{
    if (inputDataset && segmentation)
        segtools::publishMaskPreview(this, segmentation.get());
}

void RegionGrowingTool::updateTransferfunction()
{
    segtools::emitMaskTransferFunction(this);
}

void RegionGrowingTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    SegmentationTool::setInputStructure(structure);
    if (inputDataset) {
        if (runningTask) {
            dropRunningTask();
            writeWhenFinished = false;
            emit taskRunning(false);
        }
        const vorl::ImageDatasetPtr stored = segtools::structureMaskDataset(resourceManager, structure);
        segtools::MaskPtr loaded = segtools::loadMaskOnGrid(stored.get(), inputDataset);
        // The current mask is replaced only once a new one has been loaded.
        if (loaded) {
            // Keeps the old mask alive until showPreview() has given the views the new one.
            const segtools::MaskPtr shown = std::move(segmentation);
            segmentation = std::move(loaded);
            emit segmentationSaveable(false);
            emit segmentationAvailable(false);
            showPreview();
        }
    }
    emit finishedLoading();
}

void RegionGrowingTool::computeSegmentation()
{
    if (!inputDataset || !segmentation || !taskManager)
        return;
    // An earlier filling writes to the same mask, so it is given up before another starts.
    dropRunningTask();
    // Seeds are turned into voxels before the task starts, so moving one later does not affect it.
    // A seed outside the current input is left out.
    std::vector<vorl::DatasetCoordinates> voxels;
    for (const krv::SceneHandle* s : seeds) {
        vorl::DatasetCoordinates v;
        if (seedVoxel(seedPosition(s), v))
            voxels.push_back(v);
    }
    emit segmentationSaveable(false);
    emit segmentationAvailable(false);
    emit taskRunning(true);
    // These references keep both volumes alive for the task, even if the tool takes another input
    // or mask meanwhile.
    const vorl::ConstImageDatasetPtr input = vorl::ConstImageDatasetPtr::share(inputDataset);
    const segtools::MaskPtr target = segmentation;
    const double lower = lowerThreshold, upper = upperThreshold;
    auto* task = new KRV_TaskSingle(
        [input, target, lower, upper, voxels](ThreadProgress* progress) {
            // A task cancelled before its turn leaves the mask untouched.
            if (progress && progress->canceled())
                return;
            segtools::growRegion(input.get(), target.get(), lower, upper, voxels,
                                 static_cast<vorl::Progress*>(progress));
        },
        1);
    // Set before addTask(), because both end handlers compare against it and would ignore the task
    // otherwise.
    runningTask = task;
    task->setName(tr("Filling..."));
    connect(task, &KRV_Task::taskFinished, this, &RegionGrowingTool::regionGrowingFinished);
    connect(task, &KRV_Task::taskTerminated, this, &RegionGrowingTool::regionGrowingTerminated);
    taskManager->addTask(task, true);
}

void RegionGrowingTool::regionGrowingFinished(KRV_Task* task)
{
    if (task != runningTask)
        return;
    // Cleared before the signals, so that isFilling() is already false when a listener asks.
    runningTask = nullptr;
    emit taskRunning(false);
    emit segmentationSaveable(!seeds.empty());
    emit segmentationAvailable(!seeds.empty());
    showPreview();
    if (writeWhenFinished) {
        // The request is used up before the signal, so a listener that starts another filling does
        // not cause a second write.
        writeWhenFinished = false;
        emit rewriteMaskToCaseRecordClicked(results());
    }
}

void RegionGrowingTool::regionGrowingTerminated(KRV_Task* task)
{
    if (task != runningTask)
        return;
    runningTask = nullptr;
    // A cancelled filling writes nothing later either.
    writeWhenFinished = false;
    emit taskRunning(false);
    // The filling writes straight into the shown mask, so a cancelled one can leave part of a
    // region behind. With runningTask already null, this only empties the mask.
    clearMask();
    emit segmentationSaveable(false);
    emit segmentationAvailable(false);
    showPreview();
}

// A saveable mask is handed over at once. Otherwise the request is noted and a filling started,
// and regionGrowingFinished() hands over the result.
void RegionGrowingTool::rewriteMaskToCaseRecord()
{
    if (saveableFlag) {
        emit rewriteMaskToCaseRecordClicked(results());
        return;
    }
    writeWhenFinished = true;
    computeSegmentation();
}

void RegionGrowingTool::reset()
{
    SegmentationTool::reset();
    removeAllSeedPoints();
    setThreshold(0, 4096);
    if (inputDataset)
        emit thresholdChanged(inputDataset->getMinValue(), inputDataset->getMaxValue());
}

#include "moc_RegionGrowingTool.cpp"
