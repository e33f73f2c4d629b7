/*
 * Chains logical operations on masks. start picks the inputs and hands the computation to the
 * background job, and algorithmEnds takes the result, swaps it in and republishes the preview.
 * Loading an input structure puts its stored mask in the same place, so resultLoaded decides
 * whether the next operation continues from the held mask or reads structure A.
 */
#include "tools/segmentation/LogicalOpTool.h"

#include "dataset/TImageDataset.h"
#include "tools/segmentation/LogicalOpWidget.h"
#include "tools/segmentation/MaskJob.h"
#include "tools/segmentation/MaskPreview.h"
#include "tools/segmentation/MaskPreviewToolView.h"
#include "tools/segmentation/StructureMask.h"

LogicalOpTool::LogicalOpTool(QObject* parent) : SegmentationTool(parent), job(new MaskJob(this))
{
    segmentation.reset(new MaskDataset);
    connect(job, &MaskJob::progressChanged, this, &Tool::changeProgressBar);
    connect(job, &MaskJob::jobEnded, this, &LogicalOpTool::algorithmEnds);
}

LogicalOpTool::~LogicalOpTool()
{
    // The job is a child object, deleted by the QObject base only after this class's members are
    // gone, so its run is ended here first.
    job->cancelAndWait();
}

ToolWidget* LogicalOpTool::createWidget(QWidget* parent)
{
    return new LogicalOpWidget(this, parent);
}

ToolView* LogicalOpTool::createView(int)
{
    return new MaskPreviewToolView(this);
}

bool LogicalOpTool::isRunning() const
{
    return job->isRunning();
}

void LogicalOpTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    SegmentationTool::setInputStructure(structure);
    job->cancelAndWait();
    if (inputDataset) {
        const vorl::ImageDatasetPtr stored = segtools::structureMaskDataset(resourceManager, structure);
        segtools::MaskPtr loaded = segtools::loadMaskOnGrid(stored.get(), inputDataset);
        if (loaded) {
            // The preview is handed a raw pointer, so this local keeps the old mask alive until
            // the refresh has replaced it.
            const segtools::MaskPtr shown = std::move(segmentation);
            segmentation = std::move(loaded);
            refreshPreview();  // the views let go of the old mask here
        }
        resultLoaded = true;
        emit segmentationSaveable(false);
        emit segmentationAvailable(false);
    }
    refreshPreview();
    emit finishedLoading();
}

void LogicalOpTool::setInputStructureA(int dbID)
{
    structureIdA = dbID;
    emit segmentationAvailable(false);
    reset();
}

void LogicalOpTool::setInputStructureB(int dbID)
{
    structureIdB = dbID;
    emit segmentationAvailable(false);
    // A reset reloads the input structure's mask and would throw away the chain, so a new B is
    // only noted once a result is loaded.
    if (!resultLoaded)
        reset();
}

void LogicalOpTool::start(segtools::LogicalOperation op)
{
    using L = segtools::LogicalOperation;
    const bool twoMasks = op == L::Or || op == L::And || op == L::Difference;
    const vorl::ImageDatasetPtr a = segtools::maskDatasetOfId(resourceManager, structureIdA);
    const vorl::ImageDatasetPtr b = twoMasks ? segtools::maskDatasetOfId(resourceManager, structureIdB) : nullptr;
    if (!a || (twoMasks && !b) || !inputDataset) {
        // Nothing to compute: the result and the chain stay as they are.
        inputErrorKind = twoMasks ? 2 : 1;
        reportInputError();
        return;
    }
    job->cancelAndWait();
    materialMode = twoMasks ? 0 : 2;
    emit algorithmIsRunning(true);
    // Or followed by Difference gives (A or B) minus B, because the second run starts from the
    // held result.
    vorl::ImageDatasetPtr first = resultLoaded && segmentation ? vorl::ImageDatasetPtr(segmentation) : a;
    const vorl::ConstImageDatasetPtr input = vorl::ConstImageDatasetPtr::share(inputDataset);
    // The work captures its own smart pointers and nothing of the tool, since it runs off the GUI
    // thread.
    job->start([op, first, b, input](MaskJob::Control& control) {
        return segtools::runLogicalOperation(op, first.get(), b.get(), input.get(), &control, control.error);
    });
}

void LogicalOpTool::algorithmEnds(bool ok, const QString& error)
{
    if (ok) {
        // The old mask lives until the views show the new one.
        const segtools::MaskPtr shown = std::move(segmentation);
        segmentation = job->takeResult();
        resultLoaded = true;
        refreshPreview();
    }
    emit algorithmIsRunning(false);
    // A failure without text only withdraws the availability and keeps the old mask. With a text,
    // reset announces the unavailability itself, hence the early return.
    if (!error.isEmpty()) {
        emit showErrorMessage(tr(error.toUtf8().constData()));
        reset();
        return;
    }
    emit segmentationAvailable(ok);
}

void LogicalOpTool::refreshPreview()
{
    segtools::publishMaskPreview(this, segmentation.get());
}

void LogicalOpTool::updateTransferfunction()
{
    segtools::emitMaskTransferFunction(this);
}

void LogicalOpTool::reset()
{
    job->cancelAndWait();
    Tool::reset();
    // Setting the structure again reloads its stored mask, which starts the chain over.
    setInputStructure(inputStructure);
    emit segmentationAvailable(false);
    refreshPreview();
}

void LogicalOpTool::reportInputError()
{
    // The kind doubles as the plural count for tr, so one key covers one or two masks. The initial
    // -1 reports nothing.
    if (inputErrorKind == 1 || inputErrorKind == 2)
        emit showErrorMessage(tr("xxxInput-mask-not-set-or-deleted", nullptr, inputErrorKind));
}

#include "moc_LogicalOpTool.cpp"
