/*
 * Loads a structure's mask onto the input dataset's grid, smooths it in a background job and keeps
 * the results for undo and redo. applyGaussian starts the job, and jobEnded leads to
 * smoothingFinished, which makes the result the new working mask. Job, history and preview share
 * that working mask, so loading ends a running job first, while undo and redo do nothing until it
 * is over.
 */
#include "tools/segmentation/SegmentationSmoothingTool.h"

#include <QDebug>

#include "dataset/TImageDataset.h"
#include "tools/segmentation/MaskJob.h"
#include "tools/segmentation/MaskPreview.h"
#include "tools/segmentation/MaskPreviewToolView.h"
#include "tools/segmentation/SegmentationSmoothingToolWidget.h"
#include "tools/segmentation/StructureMask.h"

SegmentationSmoothingTool::SegmentationSmoothingTool(QObject* parent) : SegmentationTool(parent), job(new MaskJob(this))
{
    connect(job, &MaskJob::progressChanged, this, &Tool::changeProgressBar);
    connect(job, &MaskJob::jobEnded, this, [this](bool ok, const QString&) { smoothingFinished(ok); });
}

SegmentationSmoothingTool::~SegmentationSmoothingTool()
{
    // The job is a QObject child, deleted only in the base destructor after this class's members
    // are gone, so it has to end here.
    job->cancelAndWait();
}

ToolWidget* SegmentationSmoothingTool::createWidget(QWidget* parent)
{
    return new SegmentationSmoothingToolWidget(this, parent);
}

ToolView* SegmentationSmoothingTool::createView(int)
{
    return new MaskPreviewToolView(this);
}

bool SegmentationSmoothingTool::isRunning() const
{
    return job->isRunning();
}

int SegmentationSmoothingTool::correctedKernelSize(int v)
{
    // So 2 becomes 3, 4 becomes 3 and 64 becomes 63, while odd values pass unchanged.
    if (v % 2 == 0)
        return v < 4 ? v + 1 : v - 1;
    return v;
}

void SegmentationSmoothingTool::setSlicingPlane(int comboIndex)
{
    // The plane number runs opposite to the index: 0 gives 3, 1 gives 2 and 3 gives 0. Another
    // index, such as the -1 of a combo without a selection, leaves the plane as it was.
    if (comboIndex >= 0 && comboIndex <= 3)
        slicingPlane = 3 - comboIndex;
}

void SegmentationSmoothingTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    SegmentationTool::setInputStructure(structure);
    // The running job reads the working mask: it ends before the mask goes.
    job->cancelAndWait();
    // This reference keeps the old mask until the function returns, after updatePreview has
    // published the new one.
    const segtools::MaskPtr shown = std::move(segmentation);
    if (inputDataset) {
        const vorl::ImageDatasetPtr stored = segtools::structureMaskDataset(resourceManager, structure);
        segmentation = segtools::loadMaskOnGrid(stored.get(), inputDataset);
        emit segmentationSaveable(false);
    }
    if (segmentation)
        history.push(segmentation.get());
    updatePreview();
    emit finishedLoading();
}

void SegmentationSmoothingTool::applyGaussian()
{
    qDebug() << "apply gaussian with kernel size " << kernelSize;
    job->cancelAndWait();
    if (!inputDataset || !segmentation)
        return;
    // The job holds its own reference to the source and copies of both settings, so later panel
    // changes do not reach it.
    const segtools::MaskPtr source = segmentation;
    const int k = kernelSize, plane = slicingPlane;
    job->start([source, k, plane](MaskJob::Control& control) {
        return segtools::smoothMask(source.get(), k, plane, control.stop,
                                    [&control](int percent) { control.setPercent(percent); });
    });
}

void SegmentationSmoothingTool::cancelThread()
{
    job->cancelAndWait();
    emit algorithmRunning();
}

void SegmentationSmoothingTool::smoothingFinished(bool ok)
{
    if (!ok) {
        emit algorithmRunning();
        return;
    }
    const segtools::MaskPtr shown = std::move(segmentation);
    segmentation = job->takeResult();
    // The push comes before resultComputed, whose receiver in the panel asks the history whether
    // undo and redo are possible.
    history.push(segmentation.get());
    updatePreview();
    emit changeProgressBar(100);
    emit resultComputed();
    emit algorithmRunning();
    emit segmentationSaveable(true);
}

void SegmentationSmoothingTool::restoreHistoryEntry(const segtools::Mask* entry)
{
    if (!segmentation || !entry)
        return;
    const std::size_t* a = segmentation->dimensions();
    const std::size_t* b = entry->dimensions();
    if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) {
        segmentation->blocks = entry->blocks;  // the working mask keeps its identity
    } else {
        const segtools::MaskPtr shown = std::move(segmentation);
        segmentation = segtools::loadMaskOnGrid(entry, inputDataset);
    }
    emit resultComputed();
    updatePreview();
}

void SegmentationSmoothingTool::undo()
{
    // Restoring can replace the working mask's blocks in place, which a running job would still be
    // reading.
    if (job->isRunning())
        return;
    if (history.position() > 0)
        history.setPosition(history.position() - 1);
    restoreHistoryEntry(history.entry(history.position()));
    emit segmentationSaveable(history.position() > 0);
}

void SegmentationSmoothingTool::redo()
{
    if (job->isRunning())
        return;
    if (history.canRedo())
        history.setPosition(history.position() + 1);
    // With nothing to redo, the position stays and the current entry is restored once more.
    restoreHistoryEntry(history.entry(history.position()));
    emit segmentationSaveable(true);
}

void SegmentationSmoothingTool::updatePreview()
{
    if (segmentation)
        segtools::publishMaskPreview(this, segmentation.get());
}

void SegmentationSmoothingTool::updateTransferfunction()
{
    segtools::emitMaskTransferFunction(this);
}

void SegmentationSmoothingTool::reset()
{
    Tool::reset();
    setInputStructure(inputStructure);
    updatePreview();
    history.clear();
}

#include "moc_SegmentationSmoothingTool.cpp"
