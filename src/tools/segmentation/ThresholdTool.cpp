/*
 * Segments an input dataset by a gray value range. Drags, Otsu proposals and a new dataset set the
 * range through setThreshold, which announces it and refreshes a light preview; the full mask is
 * computed only on request, in a background task. Applying either sends out the mask already
 * computed or starts that task, whose end sends it. The range is shared by both, and runningTask
 * names the one task whose signals still count.
 */
#include "tools/segmentation/ThresholdTool.h"

#include <cmath>

#include "app/services/ColorManager.h"
#include "dataset/TImageDataset.h"
#include "datasetops/ThresholdMask.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"
#include "tools/segmentation/MaskKernels.h"
#include "tools/segmentation/MaskPreview.h"
#include "tools/segmentation/ThresholdParameterWidget.h"
#include "tools/segmentation/ThresholdToolView.h"
#include "tools/thresholds/OtsuThreshold.h"

ThresholdTool::ThresholdTool(QObject* parent) : SegmentationTool(parent)
{
    materialMode = 1;
    connect(this, &ThresholdTool::navigateThreshold, this, &ThresholdTool::shiftThreshold);
}

ThresholdTool::~ThresholdTool()
{
    if (runningTask) {
        // Disconnected first, so that no signal of the ending task reaches a tool being destroyed.
        // The task holds its own references to input and mask.
        disconnect(runningTask, nullptr, this, nullptr);
        runningTask->cancel();
    }
}

ToolWidget* ThresholdTool::createWidget(QWidget* parent)
{
    return new ThresholdParameterWidget(this, parent);
}

ToolView* ThresholdTool::createView(int)
{
    return new ThresholdToolView(this);
}

void ThresholdTool::setThreshold(double lower, double upper)
{
    // A listener that answers thresholdChanged by setting the same values again ends here instead
    // of looping.
    if (std::abs(lower - lowerThreshold) < 1e-7 && std::abs(upper - upperThreshold) < 1e-7)
        return;
    lowerThreshold = lower;
    upperThreshold = upper;
    emit thresholdChanged(lower, upper);
    updatePreview();
}

void ThresholdTool::shiftThreshold(QPoint delta)
{
    // Horizontal movement widens or narrows the range, vertical movement shifts it. From 100 to
    // 200, a delta of (5, 0) gives 90 to 210 and (0, 5) gives 110 to 210.
    setThreshold(lowerThreshold - 2.0 * delta.x() + 2.0 * delta.y(), upperThreshold + 2.0 * delta.x() + 2.0 * delta.y());
}

void ThresholdTool::setInputDataset(const vorl::ImageDataset* ds)
{
    SegmentationTool::setInputDataset(ds);
    if (ds)
        setThreshold(ds->getMinValue(), ds->getMaxValue());
    // Still needed after setThreshold, which returns early when the new dataset has the same value
    // range as the old.
    updatePreview();
}

void ThresholdTool::fitPreviewToInput()
{
    if (!inputDataset || !previewMask)
        return;
    // A new input of another size gets a preview of its own size, cleared.
    const std::size_t* a = inputDataset->dimensions();
    const std::size_t* b = previewMask->dimensions();
    if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
        vorl::DatasetPtr<PreviewDataset> fitted(new PreviewDataset);
        try {
            fitted->setDimensions(a);
        } catch (const std::bad_alloc&) {
            return;
        }
        // Holds the old preview until the views have been given the new one.
        const vorl::DatasetPtr<PreviewDataset> shown = std::move(previewMask);
        previewMask = std::move(fitted);
        changePreviewMask(previewMask.get());  // the views drop the old one first
    }
    // Copied even when the sizes agree, since an input of equal size can lie elsewhere in the
    // world.
    previewMask->worldEmbedding = inputDataset->worldEmbedding;
}

void ThresholdTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    SegmentationTool::setInputStructure(structure);
    // The first preview is created here; fitPreviewToInput only replaces an existing one. Without
    // enough memory it stays null and updatePreview leaves out the planes.
    if (inputDataset && !previewMask) {
        previewMask.reset(new PreviewDataset);
        try {
            previewMask->setDimensions(inputDataset->dimensions());
        } catch (const std::bad_alloc&) {
            previewMask = nullptr;
        }
        if (previewMask)
            previewMask->worldEmbedding = inputDataset->worldEmbedding;
    }
    updatePreview();
    emit finishedLoading();
}

void ThresholdTool::updatePreview()
{
    fitPreviewToInput();
    // Only the three planes through the current position are filled, one per axis, which keeps the
    // work small while the range is being dragged.
    if (inputDataset && previewMask)
        for (int axis = 0; axis < 3; ++axis)
            segtools::thresholdPlane(inputDataset, previewMask.get(), currentPosition, lowerThreshold, upperThreshold,
                                     axis);
    const QColor c = ColorManager::getAnnotationColor();
    changePreviewMask(previewMask.get(), c.redF(), c.greenF(), c.blueF());
    emit segmentationAvailable(true);
    // A mask computed earlier may not match the present range, so it is no longer offered for
    // saving.
    emit segmentationSaveable(false);
    compute3DVolumePreview();
}

void ThresholdTool::compute3DVolumePreview()
{
    if (!inputDataset)
        return;
    segtools::emitOpacityTransferFunction(
        this, segtools::thresholdOpacityPoints(inputDataset->getMinValue(), inputDataset->getMaxValue(),
                                               lowerThreshold, upperThreshold));
}

void ThresholdTool::computeSegmentation()
{
    if (!inputDataset || !taskManager)
        return;
    if (runningTask) {
        KRV_Task* old = runningTask;
        // Cleared before the cancel, so that the old task no longer counts as the running one.
        runningTask = nullptr;
        disconnect(old, nullptr, this, nullptr);
        old->cancel();  // stops and joins its thread before the mask is touched
    }
    if (!segmentation)
        segmentation.reset(new MaskDataset);
    try {
        segmentation->setDimensions(inputDataset->dimensions());
    } catch (const std::bad_alloc&) {
        return;
    }
    segmentation->worldEmbedding = inputDataset->worldEmbedding;
    emit segmentationSaveable(false);
    // The task keeps its own references and a copy of the range, so a new input or a further drag
    // does not disturb the running computation.
    const vorl::ConstImageDatasetPtr input = vorl::ConstImageDatasetPtr::share(inputDataset);
    const segtools::MaskPtr target = segmentation;
    const double lower = lowerThreshold, upper = upperThreshold;
    auto* task = new KRV_TaskSingle(
        [input, target, lower, upper](ThreadProgress* progress) {
            ImageDatasetOps::thresholdToMask(input.get(), target.get(), lower, upper,
                                             static_cast<vorl::Progress*>(progress));
        },
        1);
    runningTask = task;
    // Connected before the task is added, so that even a very quick end is noticed.
    connect(task, &KRV_Task::taskFinished, this, &ThresholdTool::computationFinished);
    connect(task, &KRV_Task::taskTerminated, this, &ThresholdTool::computationTerminated);
    task->setName(tr("Computing threshold..."));
    taskManager->addTask(task, true);
}

void ThresholdTool::computationFinished(KRV_Task* task)
{
    // A task that has been replaced in the meantime must not report its mask as the current
    // result.
    if (task != runningTask)
        return;
    runningTask = nullptr;
    compute3DVolumePreview();
    emit segmentationSaveable(true);
    emit rewriteMaskToCaseRecordClicked(results());
}

void ThresholdTool::computationTerminated(KRV_Task* task)
{
    if (task == runningTask)
        runningTask = nullptr;
}

void ThresholdTool::rewriteMaskToCaseRecord()
{
    // Without a saveable mask the computation starts first, and computationFinished then sends the
    // result by itself, so one click is enough.
    if (saveableFlag)
        emit rewriteMaskToCaseRecordClicked(results());
    else
        computeSegmentation();
}

void ThresholdTool::computeOtsuThreshold(bool lowerRange)
{
    OtsuThreshold otsu;
    otsu.setImage(inputDataset);
    const std::pair<double, double> range = otsu.compute(lowerRange);
    // Going through setThreshold also announces the proposal and updates the preview, as a drag
    // does.
    setThreshold(range.first, range.second);
}

#include "moc_ThresholdTool.cpp"
