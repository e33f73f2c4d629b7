/*
 * Runs morphology on the working mask in the background and shows the outcome. run() gives the
 * MaskJob a reference to `segmentation` and copies of the settings; the end of the job arrives in
 * jobEnded(), which takes over the result on success and republishes the mask and its transfer
 * function either way.
 */
#include "tools/segmentation/MorphoTool.h"

#include "dataset/TImageDataset.h"
#include "tools/segmentation/MaskJob.h"
#include "tools/segmentation/MaskPreview.h"
#include "tools/segmentation/MorphoToolParameterWidget.h"
#include "tools/segmentation/MaskPreviewToolView.h"
#include "tools/segmentation/StructureMask.h"

#include "app/services/ColorManager.h"

MorphoTool::MorphoTool(QObject* parent) : SegmentationTool(parent), job(new MaskJob(this))
{
    connect(job, &MaskJob::progressChanged, this, &MorphoTool::progressBarChanged);
    connect(job, &MaskJob::progressChanged, this, &Tool::changeProgressBar);
    connect(job, &MaskJob::jobEnded, this, [this](bool ok, const QString&) { jobEnded(ok); });
}

MorphoTool::~MorphoTool()
{
    // Ends the job while the tool's members still exist; as a child object it is deleted only in
    // the QObject destructor, after them.
    job->cancelAndWait();
}

ToolWidget* MorphoTool::createWidget(QWidget* parent)
{
    return new MorphoToolParameterWidget(this, parent);
}

ToolView* MorphoTool::createView(int)
{
    return new MaskPreviewToolView(this);
}

bool MorphoTool::isRunning() const
{
    return job->isRunning();
}

void MorphoTool::updatePreview()
{
    const QColor c = ColorManager::getAnnotationColor();
    changePreviewMask(segmentation.get(), c.redF(), c.greenF(), c.blueF());
    emit segmentationAvailable(true);
}

void MorphoTool::updateTransferfunction()
{
    segtools::emitMaskTransferFunction(this);
}

void MorphoTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    SegmentationTool::setInputStructure(structure);
    // A running job still works on the previous mask, so it has to end before a new one is loaded.
    job->cancelAndWait();
    // Holds the old mask until the method returns, because the views keep its raw pointer until
    // the signals below hand them the new one.
    const segtools::MaskPtr shown = std::move(segmentation);
    if (inputDataset) {
        const vorl::ImageDatasetPtr stored = segtools::structureMaskDataset(resourceManager, structure);
        segmentation = segtools::loadMaskOnGrid(stored.get(), inputDataset);
    }
    emit previewVolumeChanged(segmentation.get());
    updatePreview();
    updateTransferfunction();
    emit finishedLoading();
}

void MorphoTool::reset()
{
    Tool::reset();
    setInputStructure(inputStructure);
}

void MorphoTool::cancelOperation()
{
    job->cancelAndWait();
    updatePreview();
}

void MorphoTool::run(segtools::MorphOperation op)
{
    emit segmentationAvailable(false);
    if (!inputDataset || !segmentation)
        return;
    job->cancelAndWait();
    if (op == segtools::MorphOperation::Erode || op == segtools::MorphOperation::Dilate)
        materialMode = 2;
    // The job holds its own reference of the mask it reads.
    const segtools::MaskPtr source = segmentation;
    // Copied here so that changes made in the panel during the job do not reach it.
    const long long n = functionCount;
    const int type = applicationType;
    job->start([source, n, type, op](MaskJob::Control& control) {
        return segtools::runMorphology(op, source.get(), n, type, &control);
    });
}

void MorphoTool::jobEnded(bool ok)
{
    // The shown mask stays alive until the views have let go of it.
    const segtools::MaskPtr shown = segmentation;
    if (ok) {
        segmentation = job->takeResult();
        emit previewVolumeChanged(segmentation.get());
    }
    // Needed after a failed or cancelled job too: its segmentationAvailable(true) brings back the
    // controls that run() had hidden.
    updatePreview();
    updateTransferfunction();
    if (ok)
        emit operationFinished();
}

#include "moc_MorphoTool.cpp"
