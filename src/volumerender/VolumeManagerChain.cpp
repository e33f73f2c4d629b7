/*
 * Runs a dataset through an ordered list of stages and emits what the last one leaves. Setters
 * edit a shared input record and mark it dirty; a start copies that record under a new generation
 * number and hands it to computeNextManager, which passes the throughput from stage to stage. A
 * blocking job loops there; otherwise a stage runs in the background, collectStages joins it on
 * the chain's thread and a queued signal brings the job back for its next stage. Running stages
 * are joined before the managers are reset or a new job starts.
 */
#include "volumerender/VolumeManagerChain.h"

#include <algorithm>

#include <QReadLocker>
#include <QWriteLocker>
#include <vtkMultiThreader.h>

#include "dataset/ImageDataset.h"
#include "datasetops/CropPaste.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/Fill.h"
#include "volumerender/MaskClippingManager.h"
#include "volumerender/MaskVolumeManager.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace krv {

namespace {

// Ray casters need at least two voxels along every axis, and 2 x 2 x 2 is
// taken for a degenerate volume: such datasets are rendered from a padded
// copy, the original at voxel (0, 0, 0).
vorl::ImageDatasetPtr enlargedIfTiny(vorl::ImageDataset* d)
{
    if (!d)
        return nullptr;
    const std::size_t* e = d->dimensions();
    const bool flat = e[0] == 1 || e[1] == 1 || e[2] == 1;
    const bool tiny = e[0] == 2 && e[1] == 2 && e[2] == 2;
    if (!flat && !tiny)
        return vorl::ImageDatasetPtr::share(d);
    // Raising short axes to two gives 2 x 5 x 2 for 1 x 5 x 1, but 1 x 2 x 1 becomes the
    // degenerate 2 x 2 x 2; the first axis then grows to three.
    std::size_t dims[3] = {std::max<std::size_t>(e[0], 2), std::max<std::size_t>(e[1], 2),
                           std::max<std::size_t>(e[2], 2)};
    if (dims[0] == 2 && dims[1] == 2 && dims[2] == 2)
        dims[0] = 3;
    vorl::ImageDatasetPtr copy = ImageDatasetOps::createHeldDataset(d->type_id(), dims);
    if (!copy)
        return vorl::ImageDatasetPtr::share(d);
    ImageDatasetOps::fillWithReal(copy.get(), 0.0);
    ImageDatasetOps::pasteDataset(d, copy.get(), vorl::DatasetCoordinates(0, 0, 0, 0, 0), nullptr, 0, 1);
    copy->worldEmbedding = d->worldEmbedding;
    copy->modalityLut = d->modalityLut;
    copy->rgba = d->rgba;
    return copy;
}

}  // namespace

VolumeManagerChain::VolumeManagerChain(const VolumeMaskSource* masks, QObject* parent)
    : AbstractVolumeManagerChain(parent), maskSource(masks)
{
    // The queued connection below copies its arguments into an event, which Qt can do only for
    // registered types.
    qRegisterMetaType<AbstractVolumeManager::Input>("krv::AbstractVolumeManager::Input");
    qRegisterMetaType<AbstractVolumeManager::Throughput>("krv::AbstractVolumeManager::Throughput");
    qRegisterMetaType<AbstractVolumeManagerChain::Output>("krv::AbstractVolumeManagerChain::Output");
    connect(this, &VolumeManagerChain::singleKernelFinished, this, &VolumeManagerChain::computeNextManager,
            Qt::QueuedConnection);
    // The order here is the order of the stages, as nextManager indexes this list.
    managers.append(new MaskClippingManager(this));
    managers.append(new MaskVolumeManager(this));
}

VolumeManagerChain::~VolumeManagerChain()
{
    destroying = true;
    // A stage still running reads the managers: it ends before they go.
    cancelRunningStage();
    for (auto& job : jobs)
        if (job->input.future && !job->input.future->isFinished()) {
            job->input.future->reportCanceled();
            job->input.future->reportFinished();
        }
    // A job whose stage was collected but whose queued continuation has not run is no longer in
    // the list; its future is ended here so that nobody waits on it for good.
    if (newestFuture && !newestFuture->isFinished()) {
        newestFuture->reportCanceled();
        newestFuture->reportFinished();
    }
}

int VolumeManagerChain::effectiveThreads(int requested)
{
    const int ideal = std::max(1, vtkMultiThreader::GetGlobalDefaultNumberOfThreads());
    // With a default of 8, a request of 0 gives 8, 5 stays 5 and 100 is cut to 32.
    if (requested <= 0)
        return ideal;
    return std::min(requested, 4 * ideal);
}

void VolumeManagerChain::setDataset(vorl::ImageDataset* d)
{
    // The join inside comes first, so no stage is still running when the input changes;
    // forceBlocking then outlasts refused starts until one goes ahead.
    resetManagers();
    input.dataset = enlargedIfTiny(d);
    dirty = true;
    forceBlocking = true;
}

void VolumeManagerChain::setVolumeTransferFunction(VolumeTransferFunction* tf)
{
    if (!tf) {
        input.transferFunction = nullptr;
    } else {
        // A deep copy keeps later edits of the caller's function away from a stage on another
        // thread. Take adopts the reference that New returns, so the count stays right.
        auto copy = vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New());
        copy->DeepCopy(tf);
        input.transferFunction = copy;
    }
    dirty = true;
}

#define KRV_CHAIN_FLAG_SETTER(name, field)     \
    void VolumeManagerChain::name(bool on)     \
    {                                          \
        if (input.field != on) {               \
            input.field = on;                  \
            dirty = true;                      \
        }                                      \
    }
KRV_CHAIN_FLAG_SETTER(setClipWithMasks, clipWithMasks)
KRV_CHAIN_FLAG_SETTER(setIncludeDataset, includeDataset)
KRV_CHAIN_FLAG_SETTER(setMaskVolumeEnabled, maskVolumeEnabled)
KRV_CHAIN_FLAG_SETTER(setBlendDatasetWithMasks, blendDatasetWithMasks)
KRV_CHAIN_FLAG_SETTER(setDatasetAsContext, datasetAsContext)
#undef KRV_CHAIN_FLAG_SETTER

void VolumeManagerChain::resetManagers()
{
    cancelRunningStage();
    for (AbstractVolumeManager* m : managers)
        m->reset();
}

void VolumeManagerChain::maskDataChanged(const vorl::ImageDataset* mask)
{
    if (!mask)
        return;
    dirty = true;
    for (AbstractVolumeManager* m : managers)
        m->maskChanged(mask);
}

void VolumeManagerChain::waitForFinished()
{
    // Joins the threads only: the continuation is queued, so a background job stays unfinished
    // until the chain's event loop has run.
    joinStages();
}

void VolumeManagerChain::joinStages()
{
    for (auto& job : jobs)
        job->run.waitForFinished();
}

void VolumeManagerChain::startStage(AbstractVolumeManager* manager, AbstractVolumeManager::Input in,
                                    AbstractVolumeManager::Throughput throughput)
{
    auto job = std::make_unique<StageJob>();
    job->input = std::move(in);
    job->throughput = std::move(throughput);
    // The heap-held job keeps its address while the vector grows or erases, so the thread may use
    // this pointer.
    StageJob* j = job.get();
    // Without a thread to be had, the run does the stage here.
    j->run.start([this, manager, j] {
        manager->run(j->input, j->throughput);
        // The release pairs with the acquire in collectStages: whoever sees done also sees the
        // throughput the stage wrote.
        j->done.store(true, std::memory_order_release);
        // Dropped if the chain is gone; its destructor joined this run.
        QMetaObject::invokeMethod(this, "collectStages", Qt::QueuedConnection);
    });
    jobs.push_back(std::move(job));
}

void VolumeManagerChain::collectStages()
{
    // Finished jobs leave the list before any signal goes out, so a receiver that starts or
    // cancels stages cannot disturb the loop. One call may take several jobs; the later calls then
    // find nothing.
    std::vector<std::unique_ptr<StageJob>> ready;
    for (auto it = jobs.begin(); it != jobs.end();) {
        if ((*it)->done.load(std::memory_order_acquire)) {
            (*it)->run.waitForFinished();
            ready.push_back(std::move(*it));
            it = jobs.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& job : ready)
        emit singleKernelFinished(job->input, job->throughput);
}

std::shared_ptr<int> VolumeManagerChain::acquireUpdateBlocker()
{
    QWriteLocker locker(&blockerLock);
    if (auto live = updateBlocker.lock())
        return live;
    // The chain keeps only a weak reference, so starts are refused until the last holder lets its
    // token go. Holders share one token.
    auto token = std::make_shared<int>(0);
    updateBlocker = token;
    return token;
}

UpdateHandle VolumeManagerChain::nothingStarted()
{
    QFutureInterface<void> none;
    // Canceled and finished at once: a waiting caller returns immediately and can tell the refusal
    // from a result.
    none.reportStarted();
    none.reportCanceled();
    none.reportFinished();
    return none.future();
}

void VolumeManagerChain::cancelRunningStage()
{
    // The flag stays up until the join is over, or a stage that had not yet seen it would run on;
    // it must come down again for the next job.
    for (AbstractVolumeManager* m : managers)
        m->setCancelled(true);
    // Their results come back as aborted and end their computations.
    joinStages();
    for (AbstractVolumeManager* m : managers)
        m->setCancelled(false);
}

UpdateHandle VolumeManagerChain::updateComputation(bool blocking)
{
    if (computed && !dirty) {
        QFutureInterface<void> done;
        done.reportStarted();
        done.reportFinished();
        return done.future();
    }
    return start(blocking || forceBlocking);
}

UpdateHandle VolumeManagerChain::start(bool blocking)
{
    if (!restartWhileRunning && !idle)
        return nothingStarted();
    if (!maskSource)
        return nothingStarted();
    computed = true;
    // Set ahead of the checks below, so a refused start leaves the chain dirty and the next
    // request tries again.
    dirty = true;
    if (!input.dataset || !input.transferFunction || destroying)
        return nothingStarted();
    {
        QReadLocker locker(&blockerLock);
        if (!updateBlocker.expired())
            return nothingStarted();
    }
    idle = false;
    forceBlocking = false;
    cancelRunningStage();
    ++input.generation;
    AbstractVolumeManager::Input job = input;
    job.threads = effectiveThreads(requestedThreads);
    for (const MaskEntry& m : maskSource->volumeMasks())
        if (m.mask)
            job.masks.push_back(m);
    job.blocking = blocking;
    job.future = std::make_shared<QFutureInterface<void>>();
    job.future->reportStarted();
    newestFuture = job.future;

    AbstractVolumeManager::Throughput first;
    first.current = job.dataset;
    first.transferFunction = job.transferFunction;
    if (!job.dataset->isRGBA()) {
        first.rangesValid = true;
        first.componentRanges[0] = {job.dataset->getMinValue(), job.dataset->getMaxValue()};
    }
    const UpdateHandle handle = job.future->future();
    computeNextManager(job, first);
    return handle;
}

void VolumeManagerChain::computeNextManager(AbstractVolumeManager::Input job,
                                            AbstractVolumeManager::Throughput throughput)
{
    for (;;) {
        if (!throughput.current || throughput.aborted || destroying) {
            // Only the newest computation can leave the chain waiting: an
            // aborted one of that generation ends the run.
            if (job.generation == input.generation)
                idle = true;
            job.future->reportCanceled();
            job.future->reportFinished();
            return;
        }
        dirty = true;
        // A job of generation 3 arriving when the input is at 4 ends here as canceled; idle is
        // left alone, since it belongs to the newer job.
        if (job.generation < input.generation) {
            job.future->reportCanceled();
            job.future->reportFinished();
            return;
        }
        if (throughput.nextManager < managers.size()) {
            AbstractVolumeManager* manager = managers[throughput.nextManager];
            ++throughput.nextManager;
            throughput.source = throughput.current;
            if (job.blocking) {
                manager->run(job, throughput);
                continue;
            }
            startStage(manager, job, throughput);
            return;
        }
        Output out;
        out.dataset = throughput.current;
        out.transferFunction = throughput.transferFunction;
        if (throughput.rangesValid) {
            out.componentRanges = throughput.componentRanges;
            out.rangesValid = true;
        }
        out.faintDataset = throughput.faintDataset;
        out.message = throughput.message;
        job.future->reportFinished();
        // Idle before the receivers hear of it: a catch-up request from a
        // direct connection must find the chain ready.
        idle = true;
        // Cleared before the signal, so a change made by a receiver marks the chain dirty again
        // and is not lost.
        dirty = false;
        emit finished(out);
        return;
    }
}

}  // namespace krv

#include "moc_VolumeManagerChain.cpp"
