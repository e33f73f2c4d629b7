#include "tools/manual/ui/ManualSegmentationTool.h"

#include <algorithm>

#include <QColor>
#include <QCoreApplication>
#include <QThread>
#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include "actors/Curve.h"
#include "app/services/ColorManager.h"
#include "app/services/GlobalDefinitions.h"
#include "caselayer/CaseEntries.h"
#include "datasetops/ContentQueries.h"
#include "datasetops/CropPaste.h"
#include "datasetops/Fill.h"
#include "datasetops/SliceDistance.h"
#include "datasetops/TypedDispatch.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tools/bases/ToolMaterials.h"
#include "tools/manual/ui/CurveSegmentationToolCurve.h"
#include "tools/manual/ui/ManualSegmentationToolParameterWidget.h"
#include "tools/manual/ui/ManualSegmentationToolView.h"
#include "tools/manual/ManualSlice.h"
#include "tools/thresholds/OtsuThreshold.h"
#include "tools/thresholds/ThresholdEstimator.h"
#include "volumerender/ui/Material.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

std::mutex& workMutex()
{
    // Created on first use and never destroyed: pool tasks may still end
    // while static objects are torn down.
    static std::mutex* m = new std::mutex;
    return *m;
}
int workCount = 0;

// Starts a task; when the system has no thread for it, the job runs here
// (its end is still reported from the event loop).
void startOrRunHere(ManualToolTask& task)
{
    task.start();
    if (task.startFailed())
        task.runInCallingThread();
}

void colorFractions(const QColor& c, double rgb[3])
{
    rgb[0] = c.redF();
    rgb[1] = c.greenF();
    rgb[2] = c.blueF();
}

}  // namespace

void ManualSegmentationTool::beginBackgroundWork()
{
    std::lock_guard<std::mutex> lock(workMutex());
    ++workCount;
}

void ManualSegmentationTool::endBackgroundWork()
{
    std::lock_guard<std::mutex> lock(workMutex());
    workCount = std::max(0, workCount - 1);
}

int ManualSegmentationTool::backgroundWorkCount()
{
    std::lock_guard<std::mutex> lock(workMutex());
    return workCount;
}

void ManualSegmentationTool::waitForBackgroundWork(int limit)
{
    while (backgroundWorkCount() > limit)
        processEventsFor(50, 50);
}

ManualSegmentationTool::ManualSegmentationTool(QObject* parent) : SegmentationTool(parent)
{
    contentBox = vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0), vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    // Sent from the task's thread as its last act: queued to this thread.
    connect(&sliceTask, &KRV_TaskNodeThread::finished, this, &ManualSegmentationTool::sliceTaskEnded);
    connect(&axisTask, &KRV_TaskNodeThread::finished, this, &ManualSegmentationTool::axisTaskEnded);
    materialMode = 1;
}

ManualSegmentationTool::~ManualSegmentationTool()
{
    destroying = true;
    // Own tasks first: they use the masks and the slice map.
    for (ManualToolTask* task : {&sliceTask, &axisTask, &contentTask, &resultTask})
        task->wait();
    std::lock_guard<std::recursive_mutex> lock(maskMutex);
    sliceMap.clear();
}

ToolWidget* ManualSegmentationTool::createWidget(QWidget* parent)
{
    return new ManualSegmentationToolParameterWidget(this, parent);
}

ToolView* ManualSegmentationTool::createView(int)
{
    return new ManualSegmentationToolView(this);
}

void ManualSegmentationTool::setInputDataset(const vorl::ImageDataset* ds)
{
    {
        std::lock_guard<std::recursive_mutex> lock(maskMutex);
        masks.input = vorl::ImageDatasetPtr::share(const_cast<vorl::ImageDataset*>(ds));
    }
    SegmentationTool::setInputDataset(ds);
}

int ManualSegmentationTool::currentIndex() const
{
    return currentPosition[sliceAxis];
}

ThresholdIntervalMap ManualSegmentationTool::drawnSlices() const
{
    ThresholdIntervalMap out;
    std::lock_guard<std::recursive_mutex> lock(maskMutex);
    for (const auto& e : sliceMap)
        out[e.first] = {e.second->lowerThreshold(), e.second->upperThreshold()};
    return out;
}

void ManualSegmentationTool::setModes(int mode, int variant, bool automatic)
{
    drawModeValue = mode;
    modeVariantValue = variant;
    autoOutline = automatic;
}

// ---------------------------------------------------------------- input

void ManualSegmentationTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    const vorl::ImageDataset* maskData = nullptr;
    KRV_ResourceManager::ResourcePtr resource;
    if (structure && resourceManager) {
        resource = krv::CaseEntries::maskOf(resourceManager, structure);
        auto* maskResource = dynamic_cast<KRV_ResourceMask*>(resource.get());
        if (maskResource && maskResource->dataset() && !maskResource->dataset()->isEmpty())
            maskData = maskResource->dataset();
    }
    SegmentationTool::setInputStructure(maskData ? structure : nullptr);
    loadMask(maskData);
}

void ManualSegmentationTool::initDefaultMaskMaterial()
{
    const Material* full =
        materialsController ? materialsController->findMaterialByKey(QLatin1String(krv::materialpresets::SpecialFull))
                            : nullptr;
    if (!full)
        return;
    maskMaterial->copyFrom(full, false);
    emit maskMaterialChanged(maskMaterial.get());
}

void ManualSegmentationTool::setInputMask(const vorl::ImageDataset* structureMask)
{
    loadMask(structureMask && !structureMask->isEmpty() ? structureMask : nullptr);
}

void ManualSegmentationTool::loadMask(const vorl::ImageDataset* structureMask)
{
    if (!inputDataset)
        return;
    waitForBackgroundWork(0);
    beginBackgroundWork();
    {
        std::lock_guard<std::recursive_mutex> lock(maskMutex);
        // A box still being computed reads the drawn mask.
        contentTask.wait();
        masks.resizeToInput();
        axisFixed = false;
        initialRethresholdDone = false;
        if (structureMask) {
            manualseg::loadStructureMask(masks, structureMask, lower, upper);
            sliceMap.clear();
            emit toggleEnablingAutomaticThreshold(false);
            const vorl::ImageDataset* drawn = masks.drawn.get();
            beginBackgroundWork();
            contentTask.job = [this, drawn] {
                computedContentBox = ImageDatasetOps::contentBoundingBox(drawn);
                endBackgroundWork();
            };
            startOrRunHere(contentTask);
            contentBoxValid = true;
            nothingDrawn = false;
            emit toggleEnablingAutomaticThreshold(true);
        } else {
            clearSliceMap();
            masks.clearAll();
            contentBoxValid = false;
            contentBox = vorl::DatasetBoundingBox(vorl::DatasetCoordinates(1, 1, 1, 0, 0),
                                                  vorl::DatasetCoordinates(0, 0, 0, 0, 0));
            nothingDrawn = true;
            initialRethresholdDone = true;
        }
    }
    new2DPreview();
    if (!structureMask) {
        previewFunction = vtkSmartPointer<VolumeTransferFunction>::New();
        previewFunction->scalarOpacity()->AddPoint(0, 0);
        previewFunction->setKind(0);
        previewFunction->setKindParameter(0);
        emit previewTransferFunctionChanged(previewFunction);
    }
    emit segmentationAvailable(true);
    endBackgroundWork();
    emit finishedLoading();
}

vorl::DatasetBoundingBox ManualSegmentationTool::contentBoxResult()
{
    if (contentBoxValid) {
        contentTask.wait();
        return computedContentBox;
    }
    return contentBox;
}

// ---------------------------------------------------------------- strokes

void ManualSegmentationTool::applyStroke(CurveSegmentationToolCurve* stroke, bool finished)
{
    if (stroke)
        applyStroke(stroke->curve(), stroke->fillMode(), finished);
}

void ManualSegmentationTool::applyStroke(orv::Curve& stroke, int fillMode, bool finished)
{
    if (!inputDataset || !masks.fits())
        return;
    // A pool task owns the masks now: the stroke is dropped, not queued.
    if (taskRunning() || !maskMutex.try_lock())
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(maskMutex, std::adopt_lock);
        const int i = currentIndex();
        if (i < 0 || std::size_t(i) >= inputDataset->dimensions()[sliceAxis])
            return;
        nothingDrawn = false;
        getOrCreateSlice(i)->addStroke(stroke, fillMode, autoOutline && drawModeValue == 0);
        if (finished && interpolationEnabled) {
            interpolateSlicesAround(i);
        } else if (!initialRethresholdDone && finished) {
            rethresholdSlices(false);
            initialRethresholdDone = true;
        }
    }
    if (finished)
        new3DPreview();
    new2DPreview();
    refreshViews();
}

ManualSlice* ManualSegmentationTool::getOrCreateSlice(int i)
{
    auto it = sliceMap.find(i);
    if (it == sliceMap.end()) {
        adoptInterpolatedSlice(i);
        it = sliceMap.emplace(i, std::make_unique<ManualSlice>(masks, sliceAxis, i)).first;
        emit toggleEnablingAutomaticThreshold(true);
    }
    it->second->setLowerThreshold(lower);
    it->second->setUpperThreshold(upper);
    return it->second.get();
}

void ManualSegmentationTool::adoptInterpolatedSlice(int i)
{
    if (!masks.fits())
        return;
    const std::size_t* d = masks.input->dimensions();
    if (i < 0 || std::size_t(i) >= d[sliceAxis])
        return;
    const manualseg::SlicePlane pl = manualseg::slicePlane(sliceAxis);
    auto& drawnBits = masks.drawn->blocks.front().voxels;
    auto& interpBits = masks.interpolated->blocks.front().voxels;
    std::size_t p[3];
    p[sliceAxis] = std::size_t(i);
    for (p[pl.v] = 0; p[pl.v] < d[pl.v]; ++p[pl.v])
        for (p[pl.u] = 0; p[pl.u] < d[pl.u]; ++p[pl.u]) {
            const std::size_t k = (p[2] * d[1] + p[1]) * d[0] + p[0];
            drawnBits[k] = bool(interpBits[k]);
            interpBits[k] = false;
        }
}

void ManualSegmentationTool::createSlicesFromContent(bool useContentBox)
{
    const vorl::DatasetBoundingBox box =
        useContentBox ? contentBoxResult() : ImageDatasetOps::contentBoundingBox(masks.drawn.get());
    const int from = std::max(0, box.lower[sliceAxis]);
    const int to = masks.input ? std::min<int>(box.upper[sliceAxis], int(masks.input->dimensions()[sliceAxis]) - 1) : -1;
    for (int i = from; i <= to && !destroying; ++i) {
        auto slice = std::make_unique<ManualSlice>(masks, sliceAxis, i);
        slice->setLowerThreshold(lower);
        slice->setUpperThreshold(upper);
        sliceMap[i] = std::move(slice);
    }
    if (!box.isEmpty())
        emit toggleEnablingAutomaticThreshold(true);
}

std::vector<int> ManualSegmentationTool::collectNeighbourSlices(int i) const
{
    std::vector<int> list;
    auto at = sliceMap.lower_bound(i);
    if (at != sliceMap.begin())
        list.push_back(std::prev(at)->first);
    if (at != sliceMap.end() && at->first == i) {
        list.push_back(i);
        ++at;
    }
    if (at != sliceMap.end())
        list.push_back(at->first);
    return list;
}

void ManualSegmentationTool::interpolateMasks(const std::vector<int>& list)
{
    if (!interpolationEnabled || !masks.fits())
        return;
    DistanceTransformOptions options;
    options.setPlane(sliceAxis);
    ImageDatasetOps::interpolateSlices(options, masks.drawn.get(), masks.interpolated.get(), list);
}

void ManualSegmentationTool::writeSlice(int i, const manualseg::BoolMask* selection, double lowerValue,
                                        double upperValue)
{
    manualseg::writeSliceThresholded(masks, sliceAxis, i, selection, lowerValue, upperValue);
}

void ManualSegmentationTool::interpolateThresholds(const std::vector<int>& list)
{
    if (list.size() < 2)
        return;
    auto it = sliceMap.find(list.front());
    std::size_t used = 1;
    while (it != sliceMap.end() && used < list.size() && !destroying) {
        auto next = std::next(it);
        if (next == sliceMap.end())
            break;
        const int a = it->first, b = next->first;
        const ManualSlice& sa = *it->second;
        const ManualSlice& sb = *next->second;
        writeSlice(a, masks.drawn.get(), sa.lowerThreshold(), sa.upperThreshold());
        writeSlice(b, masks.drawn.get(), sb.lowerThreshold(), sb.upperThreshold());
        for (int j = a + 1; j < b && !destroying; ++j) {
            const double t = double(j - a) / double(b - a);
            writeSlice(j, masks.interpolated.get(), (1 - t) * sa.lowerThreshold() + t * sb.lowerThreshold(),
                       (1 - t) * sa.upperThreshold() + t * sb.upperThreshold());
        }
        it = next;
        ++used;
    }
}

void ManualSegmentationTool::interpolateSlicesAround(int i)
{
    const std::vector<int> list = collectNeighbourSlices(i);
    interpolateMasks(list);
    interpolateThresholds(list);
}

void ManualSegmentationTool::rethresholdAround(int i)
{
    interpolateThresholds(collectNeighbourSlices(i));
}

void ManualSegmentationTool::reinterpolateAll()
{
    if (!interpolationEnabled || sliceMap.empty())
        return;
    std::vector<int> list;
    for (const auto& e : sliceMap)
        list.push_back(e.first);
    interpolateMasks(list);
    interpolateThresholds(list);
}

void ManualSegmentationTool::writeSliceWithOwnThreshold(const ManualSlice& slice)
{
    writeSlice(slice.sliceIndex(), masks.drawn.get(), slice.lowerThreshold(), slice.upperThreshold());
}

void ManualSegmentationTool::rethresholdSlices(bool wholeVolume)
{
    if (!inputDataset || nothingDrawn || !masks.fits())
        return;
    if (wholeVolume || !axisFixed) {
        const int n = int(masks.input->dimensions()[sliceAxis]);
        const bool onGui = QThread::currentThread() == thread();
        for (int i = 0; i < n && !destroying; ++i) {
            writeSlice(i, masks.drawn.get(), lower, upper);
            if (onGui && i % 10 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } else {
        std::vector<int> collected;
        for (const auto& e : sliceMap) {
            if (destroying)
                break;
            writeSliceWithOwnThreshold(*e.second);
            collected.push_back(e.first);
        }
        interpolateThresholds(collected);
    }
}

void ManualSegmentationTool::applyThresholdToSlices()
{
    for (auto& e : sliceMap) {
        e.second->setLowerThreshold(lower);
        e.second->setUpperThreshold(upper);
    }
}

// ---------------------------------------------------------------- ranges

void ManualSegmentationTool::setThreshold(double lowerValue, double upperValue)
{
    if (std::abs(lowerValue - lower) < 1e-7 && std::abs(upperValue - upper) < 1e-7)
        return;
    lower = lowerValue;
    upper = upperValue;
    emit thresholdChanged(lower, upper);
    {
        std::lock_guard<std::recursive_mutex> lock(maskMutex);
        if (globalThreshold) {
            applyThresholdToSlices();
            if (inputDataset && !nothingDrawn && !(axisFixed && sliceMap.empty())) {
                const int pos[3] = {currentPosition[0], currentPosition[1], currentPosition[2]};
                const bool narrow = !sliceMap.empty();
                manualseg::rethresholdPlanes(masks, sliceAxis, narrow, narrow ? sliceMap.begin()->first : 0,
                                             narrow ? sliceMap.rbegin()->first : 0, pos, lower, upper);
            }
        } else {
            const int i = currentIndex();
            auto it = sliceMap.find(i);
            if (it != sliceMap.end()) {
                it->second->setLowerThreshold(lower);
                it->second->setUpperThreshold(upper);
                writeSlice(i, masks.drawn.get(), lower, upper);
                rethresholdAround(i);
            }
        }
    }
    refreshViews();
}

void ManualSegmentationTool::updateThreshold()
{
    if (!inputDataset)
        return;
    if (globalThreshold) {
        std::lock_guard<std::recursive_mutex> lock(maskMutex);
        rethresholdSlices(false);
    }
    redrawPreviews();
}

void ManualSegmentationTool::applySliceThreshold(int i, double lowerValue, double upperValue)
{
    auto it = sliceMap.find(i);
    if (it == sliceMap.end())
        return;
    it->second->setLowerThreshold(lowerValue);
    it->second->setUpperThreshold(upperValue);
    writeSlice(i, masks.drawn.get(), lowerValue, upperValue);
    rethresholdAround(i);
}

void ManualSegmentationTool::setCurrentPosition(vorl::DatasetCoordinates position)
{
    SegmentationTool::setCurrentPosition(position);
    if (axisFixed) {
        std::lock_guard<std::recursive_mutex> lock(maskMutex);
        const int i = position[sliceAxis];
        auto s = sliceMap.lower_bound(i);
        if (s != sliceMap.end() && s->first == i) {
            lower = s->second->lowerThreshold();
            upper = s->second->upperThreshold();
            emit thresholdChanged(lower, upper);
        } else if (s != sliceMap.end() && s != sliceMap.begin()) {
            auto p = std::prev(s);
            const double t = double(i - p->first) / double(s->first - p->first);
            lower = (1 - t) * p->second->lowerThreshold() + t * s->second->lowerThreshold();
            upper = (1 - t) * p->second->upperThreshold() + t * s->second->upperThreshold();
            emit thresholdChanged(lower, upper);
        }
    }
    refreshViews();
}

void ManualSegmentationTool::setGlobalThreshold(bool on)
{
    if (on == globalThreshold || !inputDataset)
        return;
    globalThreshold = on;
    materialMode = on ? 1 : 0;
    if (!on)
        return;
    applyGlobalThresholdToSlices();
}

void ManualSegmentationTool::setInterpolationEnabled(bool on)
{
    if (on == interpolationEnabled)
        return;
    interpolationEnabled = on;
    {
        std::lock_guard<std::recursive_mutex> lock(maskMutex);
        if (on) {
            reinterpolateAll();
        } else if (masks.fits()) {
            ImageDatasetOps::fillWithByte(masks.interpolated.get(), 0);
            ImageDatasetOps::fillWithByte(masks.drawnPreview.get(), 0);
            ImageDatasetOps::fillWithByte(masks.labelPreview.get(), 0);
            if (!axisFixed)
                createSlicesFromContent(false);
            for (const auto& e : sliceMap)
                writeSliceWithOwnThreshold(*e.second);
        }
    }
    redrawPreviews();
}

void ManualSegmentationTool::setBrushWidth(int width)
{
    if (width == brushWidthValue)
        return;
    brushWidthValue = std::max(1, width);
    emit brushWidthChanged(brushWidthValue);
}

void ManualSegmentationTool::autoEstimateThreshold()
{
    if (!inputDataset)
        return;
    ThresholdEstimator estimator;
    estimator.setImageDataset(inputDataset);
    estimator.setMaskDataset(masks.drawn.get());
    estimator.setSliceAxis(sliceAxis);
    applyEstimate([&] { return estimator.estimate(true); }, [&] { return estimator.estimateAll(true); });
}

void ManualSegmentationTool::estimateOtsuThreshold(bool lowerSide)
{
    if (!inputDataset)
        return;
    OtsuThreshold otsu;
    otsu.setImage(inputDataset);
    otsu.setMask(masks.drawn.get());
    otsu.setSliceAxis(sliceAxis);
    applyEstimate([&] { return otsu.compute(lowerSide); }, [&] { return otsu.computeAll(lowerSide); });
}

void ManualSegmentationTool::applyEstimate(const std::function<std::pair<double, double>()>& wholeRange,
                                           const std::function<ThresholdIntervalMap()>& perSlice)
{
    // Every estimate starts from slices thresholded with the full range.
    const bool keep = globalThreshold;
    globalThreshold = true;
    setThreshold(inputDataset->getMinValue(), inputDataset->getMaxValue());
    {
        std::lock_guard<std::recursive_mutex> lock(maskMutex);
        applyThresholdToSlices();
    }
    globalThreshold = keep;
    if (!keep) {
        applyEstimatedThresholds(perSlice());
        return;
    }
    const auto range = wholeRange();
    setThreshold(range.first, range.second);
    applyGlobalThresholdToSlices();
}

void ManualSegmentationTool::applyGlobalThresholdToSlices()
{
    {
        std::lock_guard<std::recursive_mutex> lock(maskMutex);
        applyThresholdToSlices();
        rethresholdSlices(false);
    }
    redrawPreviews();
}

void ManualSegmentationTool::redrawPreviews()
{
    new3DPreview();
    new2DPreview();
    refreshViews();
}

void ManualSegmentationTool::applyEstimatedThresholds(const ThresholdIntervalMap& map)
{
    {
        std::lock_guard<std::recursive_mutex> lock(maskMutex);
        std::vector<std::pair<int, std::pair<double, double>>> entries(map.begin(), map.end());
        const std::size_t n = entries.size();
        for (std::size_t k = 0; k < n; ++k) {
            std::pair<double, double> range = entries[k].second;
            if (n > 2 && k == 0)
                range = entries[1].second;
            else if (n > 2 && k == n - 1)
                range = entries[n - 2].second;
            applySliceThreshold(entries[k].first, range.first, range.second);
        }
        if (inputDataset && globalThreshold)
            rethresholdSlices(false);
    }
    if (inputDataset)
        redrawPreviews();
    setCurrentPosition(currentPosition);
}

// ---------------------------------------------------------------- axis

void ManualSegmentationTool::fixSliceAxis()
{
    axisFixed = true;
    emit toggleToolDisplays();
}

void ManualSegmentationTool::changeSliceAxis(int axis)
{
    if (axis < 0 || axis > 2)
        return;
    const bool wasFixed = axisFixed;
    {
        std::lock_guard<std::recursive_mutex> lock(maskMutex);
        if (wasFixed && masks.fits()) {
            ImageDatasetOps::fillWithByte(masks.interpolated.get(), 0);
            // Every shown voxel becomes drawn content of the new axis.
            manualseg::drawnFromLabels(masks);
            const bool keep = globalThreshold;
            globalThreshold = true;
            rethresholdSlices(true);
            globalThreshold = keep;
            clearSliceMap();
        }
        if (!wasFixed)
            axisFixed = true;
        sliceAxis = axis;
        const bool build = wasFixed || (inputDataset && !contentBoxResult().isEmpty());
        if (build && masks.fits())
            createSlicesFromContent(!wasFixed);
    }
    const bool onGui = QThread::currentThread() == thread();
    if (onGui) {
        if (!wasFixed)
            emit toggleToolDisplays();
        if (wasFixed)
            redrawPreviews();
        restrictor->clearRestriction();
        restrictor->restrictTo((axis + 1) % 3);
        emit toggleToolDisplays();
    }
    // Off the GUI thread the restrictor and the views follow in axisTaskEnded.
}

void ManualSegmentationTool::startSliceAxisChange(int axis)
{
    if (taskRunning())
        return;
    setUpdatesSuspended(true);
    ++runningTasks;
    beginBackgroundWork();
    axisTask.job = [this, axis] {
        changeSliceAxis(axis);
        endBackgroundWork();
    };
    startOrRunHere(axisTask);
}

void ManualSegmentationTool::axisTaskEnded()
{
    axisTask.wait();
    restrictor->clearRestriction();
    restrictor->restrictTo((sliceAxis + 1) % 3);
    --runningTasks;
    emit toggleToolDisplays();
    setUpdatesSuspended(false);
    redrawPreviews();
    emit axisTaskFinished();
}

// ---------------------------------------------------------------- clearing

void ManualSegmentationTool::clearCurrentSlice()
{
    if (!axisFixed || taskRunning())
        return;
    beginBackgroundWork();
    waitForBackgroundWork(1);
    ++runningTasks;
    const int i = currentIndex();
    sliceTask.job = [this, i] { clearCurrentSliceTask(i); };
    startOrRunHere(sliceTask);
}

void ManualSegmentationTool::sliceTaskEnded()
{
    sliceTask.wait();
    --runningTasks;
    if (sliceMapEmptied)
        emit toggleEnablingAutomaticThreshold(false);
    new2DPreview();
    new3DPreview();
    updateViews();
    emit sliceTaskFinished();
}

void ManualSegmentationTool::clearCurrentSliceTask(int i)
{
    {
        std::lock_guard<std::recursive_mutex> lock(maskMutex);
        sliceMapEmptied = false;
        auto it = sliceMap.find(i);
        if (it != sliceMap.end()) {
            it->second->clearSlice();
            interpolateSlicesAround(i);
            sliceMap.erase(it);
            reinterpolateAll();
            rethresholdSlices(false);
            sliceMapEmptied = sliceMap.empty();
        }
    }
    endBackgroundWork();
}

void ManualSegmentationTool::clearSliceMap()
{
    sliceMap.clear();
    emit toggleEnablingAutomaticThreshold(false);
}

// ---------------------------------------------------------------- results

void ManualSegmentationTool::computeSegmentation()
{
    if (!inputDataset)
        return;
    if (!segmentation)
        segmentation.reset(new MaskDataset);
    beginBackgroundWork();
    resultTask.job = [this] {
        {
            std::lock_guard<std::recursive_mutex> lock(maskMutex);
            if (masks.fits()) {
                auto& dp = masks.drawnPreview->blocks.front().voxels;
                const auto& lp = masks.labelPreview->blocks.front().voxels;
                for (std::size_t k = 0; k < dp.size(); ++k)
                    if (lp[k] != 0)
                        dp[k] = 1;
                ImageDatasetOps::cropToContentWithMargin(masks.drawnPreview.get(), segmentation.get(),
                                                         vorl::DatasetCoordinates(0, 0, 0, 0, 0));
            }
        }
    };
    startOrRunHere(resultTask);
    while (resultTask.isRunning())
        processEventsFor(50, 50);
    resultTask.wait();
    endBackgroundWork();
}

void ManualSegmentationTool::reset()
{
    setInputStructure(inputStructure);
    SegmentationTool::reset();
}

// ---------------------------------------------------------------- previews

void ManualSegmentationTool::new2DPreview()
{
    double light[3], dark[3];
    colorFractions(ColorManager::getLighterAnnotationColor(), light);
    colorFractions(ColorManager::getAnnotationColor(), dark);
    emit previewMaskChanged(masks.labelPreview.get(), light[0], light[1], light[2]);
    emit previewMaskChanged(masks.drawnPreview.get(), dark[0], dark[1], dark[2]);
}

void ManualSegmentationTool::new3DPreview()
{
    if (updatesSuspended)
        return;
    double light[3], dark[3];
    colorFractions(ColorManager::getLighterAnnotationColor(), light);
    colorFractions(ColorManager::getAnnotationColor(), dark);
    previewFunction = vtkSmartPointer<VolumeTransferFunction>::New();
    previewFunction->colorTransferFunction()->AddRGBPoint(0, 0, 0, 0);
    previewFunction->colorTransferFunction()->AddRGBPoint(1, light[0], light[1], light[2]);
    previewFunction->colorTransferFunction()->AddRGBPoint(2, dark[0], dark[1], dark[2]);
    previewFunction->scalarOpacity()->AddPoint(0, 0);
    previewFunction->scalarOpacity()->AddPoint(1, 1);
    previewFunction->setKind(0);
    emit previewTransferFunctionChanged(previewFunction);
    emit previewVolumeChanged(masks.labelPreview.get());
}

void ManualSegmentationTool::refreshViews()
{
    if (!updatesSuspended)
        updateViews();
}

#include "moc_ManualSegmentationTool.cpp"
