#include "tools/irg/InteractiveRegionGrowingController.h"

#include <QDebug>
#include <algorithm>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include "core/ParallelFor.h"
#include "tools/irg/AlgorithmWorker.h"

namespace {

// A copy with sizes, world embedding, type id and range.
template <typename T>
vorl::DatasetPtr<vorl::TImageDataset<T, 3>> copyOf(const vorl::TImageDataset<T, 3>* source)
{
    if (!source)
        return {};
    vorl::DatasetPtr<vorl::TImageDataset<T, 3>> c(new vorl::TImageDataset<T, 3>());
    if (!source->isEmpty()) {
        c->setDimensionsForOverwrite(source->dimensions());
        c->blocks = source->blocks;
    }
    c->worldEmbedding = source->worldEmbedding;
    c->setOriginalTypeId(source->original_type_id());
    c->setMinMaxValue(source->getMinValue(), source->getMaxValue());
    return c;
}

// The copy made over again in the storage of the last one while nobody
// else holds that: a fresh copy each time costs as many page faults as the
// copy itself. The worker waits for this copy, so it runs on every core,
// and so does a fresh one (its page faults too): the first of a run and
// the only one of a run without animation. The range is left to be found
// by whoever reads it (after the hand-over), not scanned while the growth
// waits.
template <typename T>
void copyOver(vorl::DatasetPtr<vorl::TImageDataset<T, 3>>& held, const vorl::TImageDataset<T, 3>* source,
              vorl::PieceWorkers& workers)
{
    if (!source || source->isEmpty()) {
        held = copyOf(source);
        return;
    }
    if (!held || held->GetRefCount() != 1 || held->isEmpty() ||
        !std::equal(held->extent, held->extent + 3, source->extent)) {
        held = vorl::DatasetPtr<vorl::TImageDataset<T, 3>>(new vorl::TImageDataset<T, 3>());
        held->setDimensionsForOverwrite(source->dimensions());
    }
    const auto& from = source->blocks.front().voxels;
    T* to = held->blocks.front().voxels.data();
    constexpr std::size_t piece = std::size_t(1) << 19;
    const std::size_t n = from.size();
    workers.run((n + piece - 1) / piece, [&](std::size_t k) {
        const std::size_t begin = k * piece;
        std::copy(from.begin() + begin, from.begin() + std::min(n, begin + piece), to + begin);
    });
    held->worldEmbedding = source->worldEmbedding;
    held->setOriginalTypeId(source->original_type_id());
    held->setMinMaxValue(1.0, 0.0);
}

bool inside(const vorl::ImageDataset* d, const vorl::DatasetCoordinates& v)
{
    if (!d || d->isEmpty())
        return false;
    const std::size_t* e = d->dimensions();
    for (int i = 0; i < 3; ++i)
        if (v[i] < 0 || std::uint64_t(v[i]) >= e[i])
            return false;
    return true;
}

std::size_t indexOf(const vorl::ImageDataset* d, const vorl::DatasetCoordinates& v)
{
    const std::size_t* e = d->dimensions();
    return (std::size_t(v[2]) * e[1] + std::size_t(v[1])) * e[0] + std::size_t(v[0]);
}

}  // namespace

void ComponentWorker::setComponentHandler(IRGAH::ComponentHandler* handler)
{
    QMutexLocker lock(&mutex);
    componentHandler = handler;
}

void ComponentWorker::setWaveDataset(vorl::TImageDataset<std::uint16_t, 3>* waveDs)
{
    // Not the handler's lock: an extraction still running would hold the
    // GUI thread for its whole length.
    QMutexLocker lock(&handOverMutex);
    // A reference of its own: the controller replaces its copy when a new
    // run is collected while this one is still being labelled.
    waveDataset = vorl::DatasetPtr<vorl::TImageDataset<std::uint16_t, 3>>::share(waveDs);
}

void ComponentWorker::setHighestWave(std::uint16_t wave)
{
    QMutexLocker lock(&handOverMutex);
    highestWave = wave;
}

ComponentWorker::Result ComponentWorker::takeResult()
{
    QMutexLocker lock(&handOverMutex);
    Result r = std::move(result);
    result = Result();
    return r;
}

void ComponentWorker::doComputation()
{
    QElapsedTimer clock;
    clock.start();
    vorl::DatasetPtr<vorl::TImageDataset<std::uint16_t, 3>> waves;
    std::uint16_t highest = 0;
    {
        QMutexLocker lock(&handOverMutex);
        waves = waveDataset;
        highest = highestWave;
    }
    Result r;
    {
        QMutexLocker lock(&mutex);
        if (componentHandler && waves)
            componentHandler->extractComponents(waves.get(), highest);
        // The labels for the GUI thread are taken here, so that taking them
        // over there never waits for a later extraction. Shared, not copied:
        // an extraction makes new ones and never writes these again.
        if (componentHandler) {
            r.fresh = true;
            r.mask = vorl::DatasetPtr<vorl::TImageDataset<std::uint16_t, 3>>::share(componentHandler->getComponentDataset());
            r.perWave = componentHandler->getComponentsPerWave();
            r.highest = componentHandler->getHighestComponent();
        }
    }
    {
        QMutexLocker lock(&handOverMutex);
        result = std::move(r);
    }
    emit finishedComputation();
    qDebug() << "The component operation (complete) took" << clock.elapsed() << " milliseconds";
}

InteractiveRegionGrowingController::InteractiveRegionGrowingController()
    : algorithmWorker(new AlgorithmWorker),
      componentWorker(new ComponentWorker),
      algorithm(std::make_unique<IRGA>()),
      componentHandler(std::make_unique<IRGAH::ComponentHandler>())
{
    algorithmWorker->setIrga(algorithm.get());
    componentWorker->setComponentHandler(componentHandler.get());
    algorithmThread.adopt(algorithmWorker);
    componentThread.adopt(componentWorker);
    connect(this, &InteractiveRegionGrowingController::startAlgorithm, algorithmWorker,
            &AlgorithmWorker::doComputation);
    connect(algorithmWorker, &AlgorithmWorker::intermediateStepFinished, this,
            &InteractiveRegionGrowingController::processIntermediateStepFinished);
    connect(algorithmWorker, &AlgorithmWorker::finishedComputation, this,
            &InteractiveRegionGrowingController::processFinishedAlgorithm);
    connect(this, &InteractiveRegionGrowingController::startComponentExtraction, componentWorker,
            &ComponentWorker::doComputation);
    connect(componentWorker, &ComponentWorker::finishedComputation, this,
            &InteractiveRegionGrowingController::processFinishedComponentExtraction);
    algorithmThread.start();
    componentThread.start();
}

InteractiveRegionGrowingController::~InteractiveRegionGrowingController()
{
    algorithmWorker->dropPosted();
    algorithmWorker->stop();
    // A wave waiting for a hand-over lets itself go on the stop.
    algorithmThread.stop();
    componentThread.stop();
    delete algorithmWorker;
    delete componentWorker;
}

bool InteractiveRegionGrowingController::withAlgorithm(const std::function<void()>& job, bool stopRun)
{
    if (stopRun)
        algorithmWorker->stop();
    // A stopping run lets its waiting wave go uncollected; a running one has
    // it collected (and shown) here, as its queued signal would.
    const bool here = algorithmWorker->tryTakeStepBetweenWaves([&] {
        if (stopRun)
            algorithmWorker->handOver();
        else
            processIntermediateStepFinished();
    });
    if (!here) {
        algorithmWorker->post(job);
        return false;
    }
    job();
    algorithmWorker->freeStep();
    // With the step free again: the slots may take it.
    std::vector<std::function<void()>> then;
    then.swap(afterStep);
    for (auto& f : then)
        f();
    return true;
}

void InteractiveRegionGrowingController::onGuiThread(std::function<void()> f)
{
    if (QThread::currentThread() == thread())
        afterStep.push_back(std::move(f));
    else
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

bool InteractiveRegionGrowingController::setInputDataset(const vorl::ImageDataset* input)
{
    auto ready = std::make_shared<bool>(true);
    const bool here = withAlgorithm(
        [this, input, ready] {
            algorithm->setInputDataset(input);
            algorithmWorker->forgetRun();
            // A volume too large for this machine leaves the algorithm without one.
            *ready = !input || algorithm->getWaveDataset() != nullptr;
            if (!*ready && QThread::currentThread() != thread())
                onGuiThread([this] { emit inputDatasetRefused(); });
        },
        true);
    // Handed to the worker, the answer comes by inputDatasetRefused.
    return !here || *ready;
}

void InteractiveRegionGrowingController::reset()
{
    {
        QMutexLocker lock(&resultMutex);
        parameters = IRGAH::GrowingParameters();
        displayedWave = 0;
        waveMask.reset();
        waveLabels.clear();
        componentMask.reset();
        barrierMask.reset();
        maxWave = highestComponent = 0;
        highestBarrierId = 0;
        voxelsPerWave.clear();
        componentsPerWave.clear();
    }
    // An animated run is stopped first: its hand-over would never come.
    withAlgorithm(
        [this] {
            algorithm->clear();
            algorithmWorker->forgetRun();
        },
        true);
}

void InteractiveRegionGrowingController::setStateByHistoryPoint(int timePos)
{
    // Going back may take a while on a large region: always the worker's.
    algorithmWorker->post(
        [this, timePos] { algorithm->setStateByWave(std::uint16_t(int(algorithm->getMaxWave()) * timePos / 100)); },
        true);
}

void InteractiveRegionGrowingController::setStateByWave(std::uint16_t wave)
{
    algorithmWorker->post([this, wave] { algorithm->setStateByWave(wave); }, true);
}

void InteractiveRegionGrowingController::setAnimatedGrowing(bool state)
{
    algorithmWorker->setAnimated(state);
}

bool InteractiveRegionGrowingController::start()
{
    return startRun(-1);
}

bool InteractiveRegionGrowingController::startFromWave(std::uint16_t wave)
{
    return startRun(wave);
}

bool InteractiveRegionGrowingController::startRun(int backTo)
{
    // Handed to the worker as it is now; a start asked while an earlier one
    // still waits replaces it.
    const bool startLoop = algorithmWorker->requestRun([this, p = parameters, backTo] {
        algorithm->setParameters(p);
        if (backTo >= 0)
            algorithm->setStateByWave(std::uint16_t(backTo));
    });
    if (startLoop)
        emit startAlgorithm();
    emit startedComputation();
    return true;
}

void InteractiveRegionGrowingController::stop()
{
    emit startPostProcessing();
    algorithmWorker->stop();
}

void InteractiveRegionGrowingController::setThreshold(double lowerThresh, double upperThresh,
                                                      std::uint16_t waveNumber)
{
    parameters.setHomogeneity(waveNumber, IRGAH::Homogeneity{lowerThresh, upperThresh});
}

IRGAH::Homogeneity InteractiveRegionGrowingController::getThreshold(std::uint16_t wave)
{
    return parameters.homogeneity[wave];
}

vorl::PieceWorkers& InteractiveRegionGrowingController::copyWorkers()
{
    // Kept for every wave: threads started for each copy would first wait
    // for a core on a loaded machine, while the worker waits for the copy.
    if (!waveCopyWorkers)
        waveCopyWorkers = std::make_unique<vorl::PieceWorkers>(vorl::hardwareThreads() - 1);
    return *waveCopyWorkers;
}

void InteractiveRegionGrowingController::collectWaveMask()
{
    // The copy follows the growth by the log of the labels written since
    // the last hand-over, applied once the worker is let go, behind the
    // growth. Past a label for every 16 voxels the whole copy is taken
    // while the worker waits. A wave of a large region has more labels than
    // one in 128 voxels: taken whole, every such wave held the growth for a
    // copy of all the labels, a tenth and more of an animated run; its
    // scattered writes behind the growth cost it less. Small volumes may
    // log more; their log stays small.
    const WaveMask* source = algorithm->getWaveDataset();
    const WaveMask* held = waveMask.get();
    const bool logged = algorithm->takeWaveLabelLog(waveLabels);
    if (!logged || !held || !source || held->isEmpty() || source->isEmpty() ||
        !std::equal(held->extent, held->extent + 3, source->extent)) {
        waveLabels.clear();
        copyOver(waveMask, source, copyWorkers());
        const std::size_t voxels = source && !source->isEmpty() ? source->blocks.front().voxels.size() : 0;
        algorithm->startWaveLabelLog(std::max<std::size_t>(4096, voxels / 16));
    }
    // Only an animated run hands over often enough for the log to pay.
    if (!algorithmWorker->isAnimated())
        algorithm->stopWaveLabelLog();
}

void InteractiveRegionGrowingController::applyWaveLabels()
{
    if (waveLabels.empty())
        return;
    // A copy someone else holds (the branch extraction's) stays as it was.
    if (waveMask->GetRefCount() != 1)
        waveMask = copyOf(waveMask.get());
    std::uint16_t* to = waveMask->blocks.front().voxels.data();
    for (const IRGAH::WaveLabel& l : waveLabels)
        to[l.inputIndex] = l.wave;
    waveMask->setMinMaxValue(1.0, 0.0);
    waveLabels.clear();
}

bool InteractiveRegionGrowingController::collectResults()
{
    collectWaveMask();
    // Barriers change only by clicks and resets, never by a wave.
    if (!barrierMask || algorithm->getBarrierRevision() != barrierRevision) {
        copyOver(barrierMask, algorithm->getBarrierDataset(), copyWorkers());
        barrierRevision = algorithm->getBarrierRevision();
    }
    maxWave = algorithm->getMaxWave();
    highestBarrierId = std::uint8_t(algorithm->getHighestBarrierId());
    voxelsPerWave = algorithm->getVoxelsPerWave();
    parameters = algorithm->getParameters();
    // Hands the lock back to a worker that waits after an animated wave; the
    // next wave grows while the copy takes this one's labels.
    algorithmWorker->handOver();
    applyWaveLabels();
    return true;
}

void InteractiveRegionGrowingController::processIntermediateStepFinished()
{
    // A queued signal whose wave was handed over already (by a stop or a
    // reset) finds no waiting worker: dropped.
    if (!algorithmWorker->awaitingHandOver() || !resultMutex.tryLock())
        return;
    if (!algorithmWorker->beginHandOver()) {
        resultMutex.unlock();
        return;
    }
    collectResults();
    emit newWaveMask(waveMask.get());
    resultMutex.unlock();
    emit intermediateStepFinished();
}

void InteractiveRegionGrowingController::processFinishedAlgorithm()
{
    // While a later run (or work handed over) is on, its end reports again;
    // a second report of an end taken already is dropped.
    if (!algorithmWorker->takeFinishedRun())
        return;
    algorithmWorker->stop();
    resultMutex.lock();
    collectResults();
    algorithmWorker->freeStep();
    emit newWaveMask(waveMask.get());
    componentWorker->setWaveDataset(waveMask.get());
    componentWorker->setHighestWave(maxWave);
    resultMutex.unlock();
    emit intermediateStepFinished();
    emit startComponentExtraction();
}

void InteractiveRegionGrowingController::processFinishedComponentExtraction()
{
    resultMutex.lock();
    // A second report of one extraction finds its result taken already.
    ComponentWorker::Result r = componentWorker->takeResult();
    if (r.fresh) {
        componentMask = std::move(r.mask);
        componentsPerWave = std::move(r.perWave);
        highestComponent = r.highest;
    }
    emit newComponentMask(componentMask.get());
    resultMutex.unlock();
    emit finishedComputation();
}

InteractiveRegionGrowingController::ClickAction InteractiveRegionGrowingController::interpret(
    const vorl::DatasetCoordinates& voxel, int mode, const WaveMask* components, int& value) const
{
    const WaveMask* waves = algorithm->getWaveDataset();
    if (!inside(waves, voxel))
        return ClickAction::None;
    if (mode == 1) {
        if (!components || !inside(components, voxel))
            return ClickAction::None;
        value = components->blocks[0].voxels[indexOf(components, voxel)];
        return ClickAction::ComponentBarrier;
    }
    if (mode != 0)
        return ClickAction::None;
    if (IRGAH::Barrier* b = algorithm->findBarrier(voxel)) {
        value = b->wave;
        return ClickAction::JumpToWave;
    }
    const std::vector<int> membership = algorithm->regionMembership(voxel);
    const auto has = [&](int v) { return std::find(membership.begin(), membership.end(), v) != membership.end(); };
    if (has(1)) {
        value = waves->blocks[0].voxels[indexOf(waves, voxel)];
        return ClickAction::PlaceBarrier;
    }
    if (has(0))
        return ClickAction::AddSeed;
    return ClickAction::None;
}

void InteractiveRegionGrowingController::handleClick(const vorl::DatasetCoordinates& voxel, bool shift, bool ctrl,
                                                     int visualizationMode)
{
    // Read and applied under the step, against the wave shown now and the
    // components shown now: at once when the run lets the step go at once
    // (a waiting wave is collected first), else by the worker after the
    // wave that grows; the outcome comes back here either way. The step is
    // kept from reading to applying, so no wave changes the voxel between.
    const std::uint16_t shown = displayedWave;
    const auto components = componentMask;
    withAlgorithm([this, voxel, shift, ctrl, visualizationMode, shown, components] {
        ClickOutcome out;
        if (shift && !ctrl)
            out.action = interpret(voxel, visualizationMode, components.get(), out.value);
        else if (shift && ctrl && inside(algorithm->getWaveDataset(), voxel) && algorithm->findBarrier(voxel))
            out.action = ClickAction::RemoveBarrier;
        bool barriersChanged = false;
        switch (out.action) {
        case ClickAction::None:
        case ClickAction::JumpToWave:
        case ClickAction::AddSeed:
            break;
        case ClickAction::PlaceBarrier:
            if (out.value <= shown) {
                algorithm->addBarrier(voxel);
                barriersChanged = true;
            }
            break;
        case ClickAction::RemoveBarrier:
            if (IRGAH::Barrier* b = algorithm->findBarrier(voxel))
                algorithm->removeBarrier(b);
            break;
        case ClickAction::ComponentBarrier:
            if (out.value != 1) {
                std::int64_t to[3] = {-1, -1, -1};
                algorithm->traceComponentEntry(voxel[0], voxel[1], voxel[2], components.get(), to);
                if (to[0] != -1 || to[1] != -1 || to[2] != -1)
                    algorithm->addBarrier(vorl::DatasetCoordinates(to[0], to[1], to[2], 0, 0));
                barriersChanged = true;
            }
            break;
        }
        out.highestBarrierId = std::uint8_t(algorithm->getHighestBarrierId());
        const bool here = QThread::currentThread() == thread();
        // The barriers go out as a copy taken under the step, except a
        // removal answered at once, which shows the algorithm's own.
        if (barriersChanged || (out.action == ClickAction::RemoveBarrier && !here)) {
            out.barriers = copyOf(algorithm->getBarrierDataset());
            out.revision = algorithm->getBarrierRevision();
        }
        onGuiThread([this, voxel, out] { finishClick(voxel, out); });
    });
}

void InteractiveRegionGrowingController::finishClick(const vorl::DatasetCoordinates& voxel, const ClickOutcome& out)
{
    switch (out.action) {
    case ClickAction::AddSeed:
        parameters.seeds.push_back(voxel);
        emit newSeedPoint(voxel);
        return;
    case ClickAction::JumpToWave:
        emit jumpToWaveNumber(std::uint16_t(out.value));
        return;
    case ClickAction::RemoveBarrier:
        highestBarrierId = out.highestBarrierId;
        emit barrierChange(out.barriers ? out.barriers.get() : algorithm->getBarrierDataset());
        return;
    default:
        break;
    }
    if (!out.barriers)
        return;
    highestBarrierId = out.highestBarrierId;
    {
        QMutexLocker lock(&resultMutex);
        barrierMask = out.barriers;
        barrierRevision = out.revision;
    }
    emit barrierChange(barrierMask.get());
}

InteractiveRegionGrowingController::WaveMask* InteractiveRegionGrowingController::getWaveMask()
{
    QMutexLocker lock(&resultMutex);
    return waveMask.get();
}

InteractiveRegionGrowingController::WaveMask* InteractiveRegionGrowingController::getComponentMask()
{
    QMutexLocker lock(&resultMutex);
    return componentMask.get();
}

InteractiveRegionGrowingController::BarrierMask* InteractiveRegionGrowingController::getBarrierMask()
{
    QMutexLocker lock(&resultMutex);
    return barrierMask.get();
}

std::uint16_t InteractiveRegionGrowingController::getMaxWave()
{
    QMutexLocker lock(&resultMutex);
    return maxWave;
}

std::uint16_t InteractiveRegionGrowingController::getHighestComponent()
{
    QMutexLocker lock(&resultMutex);
    return highestComponent;
}

std::uint8_t InteractiveRegionGrowingController::getHighestBarrierId()
{
    QMutexLocker lock(&resultMutex);
    return highestBarrierId;
}

std::vector<std::int64_t> InteractiveRegionGrowingController::getVoxelsPerWave()
{
    QMutexLocker lock(&resultMutex);
    return voxelsPerWave;
}

std::vector<std::uint16_t> InteractiveRegionGrowingController::getComponentsPerWave()
{
    QMutexLocker lock(&resultMutex);
    return componentsPerWave;
}

#include "moc_InteractiveRegionGrowingController.cpp"
