/*
 * Runs the smoothing filters over the input volume in background tasks and keeps the result until
 * it is handed over. applyFilter picks an apply method, which gets the buffers ready, creates a
 * task and launches it; smoothingFinished then checks the outcome and either starts the next pass
 * or hands over. Gaussian and bilateral whole-volume runs go through three such rounds, with
 * output and passBuffer trading places and passPlane remembering the position. Runs that fail or
 * are cancelled from outside end in stopWithMessage, which puts the tool back to its idle state.
 */
#include "tools/casemods/SmoothingTool.h"

#include <cmath>

#include <QCoreApplication>
#include <QDebug>

#include "dataset/ImageDataset.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/SliceSmoothing.h"
#include "datasetops/VoxelTypeTable.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskMultiParallelFor.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"
#include "tools/casemods/CaseToolViews.h"
#include "tools/casemods/MedianFilter3D.h"
#include "tools/casemods/SliceFilterRun.h"
#include "tools/casemods/SmoothingToolWidget.h"

SmoothingTool::SmoothingTool(QObject* parent)
    : Tool(parent),
      gaussianFilter(std::make_unique<vorl::GaussianFilter>()),
      medianFilter(std::make_unique<vorl::MedianFilter>()),
      bilateralFilter(std::make_unique<vorl::BilateralFilter>())
{
    gaussianFilter->setKernelSize(5);
    medianFilter->setKernelSize(5);
    bilateralFilter->setKernelSize(0);
    bilateralFilter->setSigmaColor(7.0);
    // This is sigmaForSize(7), ((7 - 1) * 0.5 - 1) * 0.3 + 0.8 = 1.4, and so agrees with the
    // initial bilateralKernelSize.
    bilateralFilter->setSigmaSpace(1.4);
}

SmoothingTool::~SmoothingTool()
{
    if (task) {
        // Disconnecting comes first, so that the cancellation cannot call a slot of the tool while
        // it is being destroyed.
        disconnect(task, nullptr, this, nullptr);
        task->cancel();
    }
}

void SmoothingTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    emit finishedLoading();
}

ToolWidget* SmoothingTool::createWidget(QWidget* parent)
{
    return new SmoothingToolWidget(this, parent);
}

ToolView* SmoothingTool::createView(int)
{
    return new SmoothingToolView(this);
}

OwnerResult SmoothingTool::ownerResult()
{
    if (!output)
        return {};
    return DatasetResult{output};
}

// For the 2D entries the plane is 3 minus the index, which is also the index of the dimension the
// slices are counted along: XY gives 2, YZ gives 0. For the whole volume slicingPlane is 3 and not
// used as an axis, since the passes go by passPlane. Other values, such as the -1 the widget sends
// without a method, change nothing.
void SmoothingTool::setSlicingPlane(int plane)
{
    switch (plane) {
    case 0:
        use3D = true;
        slicingPlane = 3;
        break;
    case 1:
        use3D = false;
        slicingPlane = 2;
        break;
    case 2:
        use3D = false;
        slicingPlane = 1;
        break;
    case 3:
        use3D = false;
        slicingPlane = 0;
        break;
    default:
        break;
    }
}

// The size is read back from the filter, so the field holds what the filter took. The field is
// needed beside the filter because a whole-volume run sets the filter to the smaller pass size.
void SmoothingTool::setGaussianKernelSize(int kernelSize)
{
    gaussianFilter->setKernelSize(kernelSize);
    gaussianKernelSize = gaussianFilter->kernelSize();
}

void SmoothingTool::setMedianKernelSize(int kernelSize)
{
    medianFilter->setKernelSize(kernelSize);
    medianKernelSize = medianFilter->kernelSize();
}

void SmoothingTool::setBilateralSigmaSpace(double kernelSize)
{
    bilateralFilter->setSigmaSpace(sigmaForSize(kernelSize));
    // Inverse of sigmaForSize, applied to the sigma the filter kept: 1.4 gives ((1.4 - 0.8) / 0.3
    // + 1) * 2 + 1 = 7.
    bilateralKernelSize = ((bilateralFilter->sigmaSpace() - 0.8) / 0.3 + 1) * 2 + 1;
}

// Computed from the stored size and not read from the filter, which may still hold the reduced
// sigma of a whole-volume pass.
double SmoothingTool::getBilateralSigmaSpace() const
{
    return sigmaForSize(bilateralKernelSize);
}

void SmoothingTool::setBilateralSigmaColor(double sigma)
{
    bilateralFilter->setSigmaColor(sigma);
    bilateralSigmaColor = bilateralFilter->sigmaColor();
}

// Size 5 gives 2.89, rounded to 3. Size 7 gives 4.04, rounded to 4 and then raised to 5, as a
// kernel needs a centre voxel.
int SmoothingTool::passKernelSize(int size)
{
    int k = static_cast<int>(std::floor(size / std::sqrt(3.0) + 0.5));
    if (k % 2 == 0)
        ++k;
    return k;
}

bool SmoothingTool::checkCompatibility(int filterId)
{
    const vorl::ImageDataset* input = getInputDataset();
    if (!input)
        return true;
    const int type = input->type_id();
    bool supported = false;
    switch (filterId) {
    case MEDIAN:
        // The whole-volume median has kernels of its own (no bool); the
        // slice median goes through OpenCV's limits.
        supported = use3D ? medianFilter3DSupports(type) && medianKernelSize % 2 == 1
                          : medianFilter->supportsType(type);
        break;
    case GAUSSIAN:
        supported = gaussianFilter->supportsType(type);
        break;
    case BILATERAL:
        supported = bilateralFilter->supportsType(type);
        break;
    // An unknown id, such as the widget's -1, stays unsupported and is refused with the message
    // below.
    default:
        break;
    }
    if (supported)
        return true;
    emit showStatusMessage(tr("This function is not available for element type '") +
                           ImageDatasetOps::typeDisplayName(type) + tr("'."));
    return false;
}

void SmoothingTool::applyFilter(int filterId)
{
    switch (filterId) {
    case MEDIAN:
        applyMedian();
        break;
    case GAUSSIAN:
        applyGaussian();
        break;
    case BILATERAL:
        applyBilateral();
        break;
    default:
        // Only the tool's own buttons call this; another id is a programming error.
        qDebug() << "SmoothingTool::applyFilter(): unknown filter id" << filterId;
        break;
    }
}

// Gives a dataset of the input's type, dimensions and embedding but copies no voxels. An empty
// pointer stands for no input as well as for a failed allocation, so callers check the input first
// if they want to tell the two apart.
vorl::ImageDatasetPtr SmoothingTool::newLikeInput() const
{
    const vorl::ImageDataset* input = getInputDataset();
    if (!input)
        return {};
    vorl::ImageDatasetPtr made;
    try {
        made = ImageDatasetOps::createHeldDataset(input->type_id(), input->dimensions());
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (!made)
        return {};
    made->worldEmbedding = input->worldEmbedding;
    // The smoothed image replaces the shown one: it keeps the input's
    // modality tables, or its values would read as other units.
    made->modalityLut = input->modalityLut;
    made->originalModalityLut = input->originalModalityLut;
    made->setOriginalTypeId(input->original_type_id());
    return made;
}

void SmoothingTool::prepareOutput()
{
    // Later passes of a whole-volume run come through here again. Their output holds the result of
    // the pass before and must not be replaced.
    if (output)
        return;
    output = newLikeInput();
    if (output && use3D) {
        passBuffer = newLikeInput();
        // The first pass swaps the buffers before it reads, so output has to start as a copy of
        // the input. If either step fails both buffers go, and callers need to test output alone.
        if (!passBuffer || !ImageDatasetOps::copyConvert(getInputDataset(), output.get(), nullptr, 0.0, 1.0)) {
            output = nullptr;
            passBuffer = nullptr;
        }
    }
}

// Drops a running task without the usual clean-up. The tool disconnects before it cancels, because
// smoothingTerminated would otherwise throw away the output meant for the new run. Between two
// passes task is already null and nothing happens.
void SmoothingTool::cancelRunning()
{
    if (!task)
        return;
    KRV_Task* running = task;
    disconnect(running, nullptr, this, nullptr);
    task = nullptr;
    running->cancel();
}

// Common end of runs without a result. The state is reset before the signals go out, so a
// connected slot finds the tool idle, and passPlane returns to 2 so that the next whole-volume run
// begins with XY. An empty message ends the run silently.
void SmoothingTool::stopWithMessage(const QString& message)
{
    task = nullptr;
    passPlane = 2;
    currentFilter = -1;
    output = nullptr;
    passBuffer = nullptr;
    if (!message.isEmpty())
        emit showStatusMessage(message);
    emit smoothingStopped();
}

// Creates the task but leaves starting it to launch. There is one work item per slice along the
// axis numbered plane: a 512 x 512 x 100 volume gives 100 items for plane 2 and 512 for plane 0.
// The filter is captured as a plain pointer, so it has to outlive the task.
void SmoothingTool::startSliceTask(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                                   const vorl::OpencvFilter& filter, int plane)
{
    // The task holds both datasets for as long as its workers may use them.
    vorl::ConstImageDatasetPtr from = vorl::ConstImageDatasetPtr::share(source);
    vorl::ImageDatasetPtr to = vorl::ImageDatasetPtr::share(target);
    const std::uint64_t count = source->dimensions()[plane];
    const vorl::OpencvFilter* f = &filter;
    task = new KRV_TaskMultiParallelFor(
        [from, to, f, plane](std::uint64_t index) {
            return casemods::smoothSlice(from.get(), to.get(), *f, static_cast<int>(index), plane);
        },
        count);
}

void SmoothingTool::launch(KRV_Task* t, const QString& message)
{
    task = t;
    t->setName(message);
    // Connected before the start, so that even a very short task cannot end unnoticed.
    connect(t, &KRV_Task::taskFinished, this, &SmoothingTool::smoothingFinished);
    connect(t, &KRV_Task::taskTerminated, this, &SmoothingTool::smoothingTerminated);
    if (taskManager) {
        taskManager->addTask(t, true);
    } else {
        // No manager (a tool on its own): the task ends itself.
        connect(t, &KRV_Task::taskFinished, t, &QObject::deleteLater);
        connect(t, &KRV_Task::taskTerminated, t, &QObject::deleteLater);
        t->start(true);
    }
}

// Starts one slice task. In a whole-volume run smoothingFinished calls this again until the three
// planes are done, so one call is one pass and not the whole run.
void SmoothingTool::applyGaussian()
{
    const vorl::ImageDataset* input = getInputDataset();
    if (!input)
        return;
    prepareOutput();
    if (!output)
        return stopWithMessage(tr("There is not enough memory to smooth this dataset."));
    currentFilter = GAUSSIAN;
    cancelRunning();
    if (use3D) {
        // The result of the previous pass becomes the source, and the older buffer is overwritten
        // as the target.
        output.swap(passBuffer);
        gaussianFilter->setKernelSize(passKernelSize(gaussianKernelSize));
        startSliceTask(passBuffer.get(), output.get(), *gaussianFilter, passPlane);
        // From here on passPlane names the next pass. Back at 2, it tells smoothingFinished that
        // the last one is running.
        advancePassPlane();
    } else {
        // Sets the full size again, which an earlier whole-volume run may have reduced.
        gaussianFilter->setKernelSize(gaussianKernelSize);
        startSliceTask(input, output.get(), *gaussianFilter, slicingPlane);
    }
    qDebug() << "apply gaussian with kernel size " << gaussianFilter->kernelSize();
    launch(task, tr("Blurring Dataset (Gaussian) ..."));
}

void SmoothingTool::applyBilateral()
{
    qDebug() << "apply bilateral filter";
    const vorl::ImageDataset* input = getInputDataset();
    if (!input)
        return;
    // With size 0 there is nothing to filter, so no task is started and the run ends as a finished
    // one does.
    if (std::abs(bilateralKernelSize) < 1e-6) {
        rewriteMaskToCaseRecord();
        return;
    }
    prepareOutput();
    if (!output)
        return stopWithMessage(tr("There is not enough memory to smooth this dataset."));
    currentFilter = BILATERAL;
    cancelRunning();
    bilateralFilter->setSigmaColor(bilateralSigmaColor);
    if (use3D) {
        output.swap(passBuffer);
        // A sigma need not belong to an odd size, so there is no rounding as in passKernelSize:
        // size 7 becomes 4.04 and its sigma about 0.96. The colour sigma stays the same in each
        // pass.
        bilateralFilter->setSigmaSpace(sigmaForSize(bilateralKernelSize / std::sqrt(3.0)));
        startSliceTask(passBuffer.get(), output.get(), *bilateralFilter, passPlane);
        advancePassPlane();
    } else {
        bilateralFilter->setSigmaSpace(sigmaForSize(bilateralKernelSize));
        startSliceTask(input, output.get(), *bilateralFilter, slicingPlane);
    }
    launch(task, tr("Blurring Dataset (Bilateral) ..."));
}

// A median run is a single task in both modes. It therefore reads the input directly, takes a
// fresh output each time and needs no pass buffer.
void SmoothingTool::applyMedian()
{
    qDebug() << (use3D ? "apply median 3D with kernel size " : "apply median with kernel size ")
             << medianFilter->kernelSize();
    const vorl::ImageDataset* input = getInputDataset();
    if (!input)
        return;
    cancelRunning();
    output = newLikeInput();
    passBuffer = nullptr;
    if (!output)
        return stopWithMessage(tr("There is not enough memory to smooth this dataset."));
    currentFilter = MEDIAN;
    medianFilter->setKernelSize(medianKernelSize);
    if (use3D) {
        vorl::ConstImageDatasetPtr from = vorl::ConstImageDatasetPtr::share(input);
        vorl::ImageDatasetPtr to = output;
        // Clamped before the cast, as a negative size would turn into a huge unsigned one.
        const std::uint64_t k = static_cast<std::uint64_t>(std::max(0, medianFilter->kernelSize()));
        // Starts as Refused, so a task that ends without storing an outcome does not count as
        // complete. The worker shares ownership and can still write after the tool has let go of
        // its pointer.
        medianOutcome = std::make_shared<std::atomic<int>>(int(MedianRun::Refused));
        std::shared_ptr<std::atomic<int>> outcome = medianOutcome;
        task = new KRV_TaskSingle(
            [from, to, k, outcome](ThreadProgress* progress) {
                outcome->store(int(medianFilter3D(from.get(), to.get(), k, progress)));
            },
            1);
        passPlane = 2;
    } else {
        // Without an outcome, smoothingFinished judges the run by its slice counts alone.
        medianOutcome.reset();
        startSliceTask(input, output.get(), *medianFilter, slicingPlane);
    }
    launch(task, tr("Blurring Dataset (Median) ..."));
}

void SmoothingTool::smoothingFinished(KRV_Task* t)
{
    qDebug() << "done!";
    task = nullptr;
    // Only a whole result is handed over.
    if (auto* slices = qobject_cast<KRV_TaskMultiParallelFor*>(t)) {
        // Slices that were not run count as much as failed ones, since either would leave parts of
        // the output unfiltered.
        if (slices->failedCount() > 0 || slices->doneCount() < slices->indices().size())
            return stopWithMessage(tr("The filter could not smooth every slice; the dataset was left unchanged."));
    }
    if (currentFilter == MEDIAN && medianOutcome) {
        const int outcome = medianOutcome->load();
        medianOutcome.reset();
        // A refusal is explained to the user; other incomplete outcomes end with an empty message
        // and so silently.
        if (outcome != int(MedianRun::Completed))
            return stopWithMessage(outcome == int(MedianRun::Refused)
                                       ? tr("This function is not available for element type '") +
                                             ImageDatasetOps::typeDisplayName(getInputDataset()
                                                                                  ? getInputDataset()->type_id()
                                                                                  : 0) +
                                             tr("'.")
                                       : QString());
    }
    // The passes leave passPlane at 1, then 0, then 2, so any value but 2 means that another pass
    // is due. The median is excluded because its one task covers the volume.
    if (use3D && currentFilter != MEDIAN && passPlane != 2) {
        applyFilter(currentFilter);
        return;
    }
    passPlane = 2;
    currentFilter = -1;
    // The intermediate volume is released before the hand-over, while output stays for
    // ownerResult.
    passBuffer = nullptr;
    rewriteMaskToCaseRecord();
}

// Reached for cancellations from outside; those made by cancelRunning are disconnected beforehand.
void SmoothingTool::smoothingTerminated(KRV_Task*)
{
    qDebug() << "smoothing process canceled";
    stopWithMessage(QString());
}

QString SmoothingToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Smooth");
}

#include "moc_SmoothingTool.cpp"
