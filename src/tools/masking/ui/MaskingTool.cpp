/*
 * Prepares a mask on the input's grid, inverts it on request and applies it to a new output
 * dataset. Choosing a mask starts prepareMask in the background; its queued request then returns
 * to the GUI thread, where setInvertState starts invertMask if inversion is switched on. Applying
 * waits for such runs, checks type and mask, and starts the masking itself. The three jobs share
 * one BackgroundRun, so its finished signal always reaches threadFinished, while
 * computationFinished is connected just for a masking run. The masks, the output and the progress
 * object are shared with the worker and must outlive it.
 */
#include "tools/masking/ui/MaskingTool.h"

#include <limits>

#include <QCoreApplication>
#include <QDebug>

#include "app/services/ColorManager.h"
#include "dataset/TImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/Fill.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "tasks/ThreadProgress.h"
#include "tools/bases/AnalysisTool.h"
#include "tools/masking/DatasetValueKernels.h"
#include "tools/masking/MaskResourcePaste.h"
#include "tools/masking/ui/MaskingToolView.h"
#include "tools/masking/ui/MaskingToolWidget.h"

QString MaskingToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Masking");
}

MaskingTool::MaskingTool(QObject* parent) : Tool(parent), ProgressTrackable(progress())
{
    connect(&background, &BackgroundRun::finished, this, &MaskingTool::threadFinished);
    // prepareMask emits this on the worker thread. The queued connection moves the slot to the
    // tool's own thread, where it may start the next run and touch the preview.
    connect(this, &MaskingTool::updateInvertedBoxStateRequested, this, &MaskingTool::updateInvertedBoxState,
            Qt::QueuedConnection);
}

MaskingTool::~MaskingTool()
{
    // Cancelling first shortens the wait. The wait itself is needed because the worker uses
    // members of this object.
    if (trackedProgress)
        trackedProgress->cancel();
    background.waitForFinished();
}

OwnerResult MaskingTool::ownerResult()
{
    if (!output)
        return {};
    return DatasetResult{output};
}

ToolWidget* MaskingTool::createWidget(QWidget* parent)
{
    return new MaskingToolWidget(this, parent);
}

ToolView* MaskingTool::createView(int)
{
    return new MaskingToolView(this);
}

const MaskingTool::BoolDataset* MaskingTool::maskInUse() const
{
    return invert ? invertedMask.get() : mask.get();
}

void MaskingTool::waitForRuns()
{
    // Events are processed during the wait, so the GUI keeps responding and queued slots get their
    // turn. The last call delivers what was posted just as the run ended.
    while (background.isRunning())
        processEventsFor(50, 50);
    QCoreApplication::processEvents();
}

void MaskingTool::emitPreview()
{
    const QColor c = ColorManager::getAnnotationColor();
    emit previewMaskChanged(const_cast<BoolDataset*>(maskInUse()), c.redF(), c.greenF(), c.blueF());
}

void MaskingTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    const int type = inputDataset ? int(inputDataset->type_id()) : 0;
    // Types 10 and 11 get the full range of double, the others that of a signed 32-bit integer.
    if (type == 10 || type == 11)
        emit setSpinBoxRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    else
        emit setSpinBoxRange(-2147483648.0, 2147483647.0);
    emit finishedLoading();
    // A mask structure opened as input is preselected as its own mask; other inputs start with the
    // whole dataset, id -1.
    if (structure && kernel::getOriginalDataType(structure)->getValue() == "Mask")
        selectMask(structureMaskId(structure));
    else
        selectMask(-1);
}

void MaskingTool::setSpinBoxValueMin()
{
    if (inputDataset)
        emit setSpinBoxValue(inputDataset->getMinValue());
}

void MaskingTool::setSpinBoxValueMax()
{
    if (inputDataset)
        emit setSpinBoxValue(inputDataset->getMaxValue());
}

void MaskingTool::selectMask(int id)
{
    // The worker may still read or write the masks that are replaced below.
    waitForRuns();
    selectedMask = id;
    invertedValid = false;
    invertedMask = nullptr;
    const QColor c = ColorManager::getAnnotationColor();
    emit previewMaskChanged(nullptr, c.redF(), c.greenF(), c.blueF());
    mask = nullptr;
    maskProblem.clear();
    if (!inputDataset) {
        maskProblem = tr("No dataset is loaded.");
        emit structureSelected(id);
        return;
    }
    mask.reset(new BoolDataset);
    ImageDatasetOps::setDimensions(mask.get(), inputDataset->dimensions());
    mask->worldEmbedding = inputDataset->worldEmbedding;
    vorl::ImageDatasetPtr source;
    if (id >= 0) {
        // Looked up here, on the GUI thread that owns the resources; the
        // worker only pastes the held dataset.
        source = datasetvalues::maskResourceDataset(resourceManager, id, inputDataset, &maskProblem);
        if (!source)
            mask = nullptr;
    }
    // A negative id starts the run with a null source, which stands for the whole dataset. If the
    // lookup failed, nothing is started and maskProblem keeps the reason for applyMasking. The
    // lambda holds its own reference to source for the length of the run.
    if (id < 0 || source)
        background.start([this, source] { prepareMask(source); });
    emit structureSelected(id);
    // Without a run there is no finished signal to unlock the controls, so it is done here.
    if (!mask)
        emit segmentationAvailable(true);
}

void MaskingTool::prepareMask(vorl::ImageDatasetPtr source)
{
    if (source)
        datasetvalues::pasteMaskSource(source.get(), inputDataset, mask.get());
    else
        ImageDatasetOps::fillWithByte(mask.get(), 1, trackedProgress, 0.0, 1.0);
    emit updateInvertedBoxStateRequested();
}

void MaskingTool::updateInvertedBoxState()
{
    // Repeats the current state after a new mask is ready. With inversion on, invertedValid is
    // false by now, so this builds the inverse; otherwise nothing changes.
    setInvertState(invert ? 2 : 0);
}

void MaskingTool::setInvertState(int state)
{
    const bool old = invert;
    invert = state != 0;
    // The inverse is built once per mask: switching off and on again later reuses it while
    // invertedValid holds.
    if (invert && !invertedValid && mask) {
        // A preparation still ending (its request arrives queued) is waited
        // for, so the inversion reads the finished mask.
        background.waitForFinished();
        invertedMask.reset(new BoolDataset);
        ImageDatasetOps::setDimensions(invertedMask.get(), inputDataset->dimensions());
        invertedMask->worldEmbedding = inputDataset->worldEmbedding;
        emit setProgressBarVisible(true);
        background.start([this] { invertMask(); });
    } else if (!invert && inverting) {
        // Switching off during an inversion stops it and waits for its end. The cancel flag is
        // then reset, or the next run would see itself cancelled at once. invertedValid stays
        // false, so a later switch-on starts over.
        if (trackedProgress)
            trackedProgress->cancel();
        background.waitForFinished();
        if (trackedProgress)
            trackedProgress->resetCancel();
    }
    if (invert != old)
        emitPreview();
}

void MaskingTool::invertMask()
{
    // exchange() sets the flag and returns its old value, so a second call during an inversion
    // leaves without touching the output.
    if (!mask || inverting.exchange(true))
        return;
    const std::size_t* d = mask->dimensions();
    // Voxels lie slice after slice in one block. With dimensions 4, 3, 2 a slice has 12 voxels, so
    // z = 1 covers indices 12 to 23 and reports 2/2 = 1.0.
    const std::size_t slice = d[0] * d[1];
    const std::vector<bool>& in = mask->blocks.front().voxels;
    std::vector<bool>& out = invertedMask->blocks.front().voxels;
    for (std::size_t z = 0; z < d[2]; ++z) {
        for (std::size_t i = z * slice; i < (z + 1) * slice; ++i)
            out[i] = !in[i];
        if (trackedProgress) {
            trackedProgress->report(double(z + 1) / double(d[2]));
            // Checked once per slice. Leaving here keeps invertedValid false, so the half-written
            // mask is not applied.
            if (trackedProgress->canceled()) {
                inverting = false;
                return;
            }
        }
    }
    invertedValid = true;
    inverting = false;
}

void MaskingTool::threadFinished()
{
    emit segmentationAvailable(true);
    emit setProgressBarVisible(false);
    emitPreview();
}

void MaskingTool::applyMasking()
{
    emit segmentationAvailable(false);
    emit setProgressBarVisible(true);
    qDebug() << "apply masking";
    waitForRuns();
    const int type = inputDataset ? int(inputDataset->type_id()) : 0;
    QString problem;
    // The first reason that applies is reported: type, then a failed mask lookup, then an inverse
    // that was cancelled or not yet built.
    if (type < 2 || type > 11)
        problem = tr("Only datasets of integer or real voxel values can be masked.");
    else if (!maskProblem.isEmpty())
        problem = maskProblem;
    else if (!maskInUse() || (invert && !invertedValid))
        problem = tr("The mask is not ready yet.");
    if (!problem.isEmpty()) {
        // Drops the result of an earlier run too, so ownerResult() cannot return it after this
        // refusal.
        output = nullptr;
        emit setProgressBarVisible(false);
        emit segmentationAvailable(true);
        emit maskingStopped(problem);
        return;
    }
    vorl::ImageDataset* created = nullptr;
    ImageDatasetOps::createDataset(created, type);
    output.reset(created);
    ImageDatasetOps::setDimensions(created, inputDataset->dimensions());
    created->worldEmbedding = inputDataset->worldEmbedding;
    outputWritten = false;
    // Connected per masking run and removed in computationFinished, so the end of a mask
    // preparation does not trigger a handover. threadFinished was connected earlier and therefore
    // runs first.
    connect(&background, &BackgroundRun::finished, this, &MaskingTool::computationFinished,
            Qt::UniqueConnection);
    const BoolDataset* used = maskInUse();
    // Value and mode are copied, so changes made in the panel during the run do not reach the
    // worker.
    const double v = value;
    const bool r = replace;
    background.start([this, used, created, v, r] {
        outputWritten = datasetvalues::maskValues(inputDataset, used, created, v, r, trackedProgress);
    });
}

void MaskingTool::computationFinished()
{
    disconnect(&background, &BackgroundRun::finished, this, &MaskingTool::computationFinished);
    if (!outputWritten) {
        output = nullptr;
        emit maskingStopped(tr("Masking was cancelled; the dataset is unchanged."));
        return;
    }
    rewriteMaskToCaseRecord();
}

#include "moc_MaskingTool.cpp"
