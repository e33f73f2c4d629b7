#include "tools/irg/AlgorithmWorker.h"

#include <QDebug>
#include <QElapsedTimer>

#include "core/ParallelFor.h"
#include "tools/regiongrowing/RegionGrowing.h"

namespace {

// An animated run's waves are copied out on the event loop's thread while
// the next one grows: its growth leaves that thread a core (on 15 cores the
// hand-over then cost some 0.03 of the growth less). Changed only between
// runs of the other kind, as the change rebuilds the growth's threads.
void fitGrowthThreads(IRGA& algorithm, bool handsOver)
{
    IRGAH::GrowthThreads t = algorithm.getGrowthThreads();
    if (t.mode != IRGAH::GrowthThreads::Auto)
        return;
    const unsigned cores = vorl::hardwareThreads();
    const unsigned wanted = handsOver && cores >= 4 ? cores - 1 : 0;
    if (t.threads == wanted)
        return;
    t.threads = wanted;
    algorithm.setGrowthThreads(t);
}

}  // namespace

void AlgorithmWorker::takeStep()
{
    std::unique_lock<std::mutex> lock(stepMutex);
    stepChanged.wait(lock, [&] { return !held; });
    held = true;
}

bool AlgorithmWorker::tryTakeStep()
{
    std::lock_guard<std::mutex> lock(stepMutex);
    if (held)
        return false;
    held = true;
    return true;
}

void AlgorithmWorker::takeStepBetweenWaves(const std::function<void()>& serve)
{
    std::unique_lock<std::mutex> lock(stepMutex);
    // While this waits the run starts no further wave.
    ++wanted;
    while (held) {
        if (!waiting) {
            stepChanged.wait(lock);
            continue;
        }
        // The worker waits for us: serving it may emit signals whose slots
        // take the step themselves, so the lock is not kept.
        lock.unlock();
        serve();
        lock.lock();
        // No wave grew meanwhile (wanted holds the run), so a wave still
        // waiting is the one `serve` did not take.
        if (waiting) {
            waiting = false;
            held = false;
        }
    }
    --wanted;
    held = true;
}

bool AlgorithmWorker::tryTakeStepBetweenWaves(const std::function<void()>& serve)
{
    std::unique_lock<std::mutex> lock(stepMutex);
    if (held && waiting && jobs.empty()) {
        // As in takeStepBetweenWaves: the run starts no wave while this
        // serves its waiting one.
        ++wanted;
        lock.unlock();
        serve();
        lock.lock();
        --wanted;
        if (waiting) {
            waiting = false;
            held = false;
        }
    }
    if (held || !jobs.empty()) {
        lock.unlock();
        stepChanged.notify_all();
        return false;
    }
    held = true;
    return true;
}

bool AlgorithmWorker::queue(Job job)
{
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(stepMutex);
        if (job.move) {
            // Latest wins: the moves after the last other work give way.
            while (!jobs.empty() && jobs.back().move) {
                job.grows = job.grows || jobs.back().grows;
                jobs.pop_back();
            }
        }
        if (job.grows)
            stopFlag = false;
        jobs.push_back(std::move(job));
        start = !active;
        active = true;
    }
    stepChanged.notify_all();
    return start;
}

void AlgorithmWorker::post(std::function<void()> job, bool move)
{
    // Started here only for work that grows nothing; a growing move is
    // started by its caller.
    if (queue(Job{std::move(job), move, false}))
        QMetaObject::invokeMethod(this, "serveJobs", Qt::QueuedConnection);
}

bool AlgorithmWorker::requestRun(std::function<void()> job)
{
    return queue(Job{std::move(job), true, true});
}

void AlgorithmWorker::dropPosted()
{
    std::lock_guard<std::mutex> lock(stepMutex);
    jobs.clear();
}

bool AlgorithmWorker::busy() const
{
    std::lock_guard<std::mutex> lock(stepMutex);
    return active;
}

bool AlgorithmWorker::takeFinishedRun()
{
    std::lock_guard<std::mutex> lock(stepMutex);
    if (active || !endOwed || held)
        return false;
    endOwed = false;
    held = true;
    return true;
}

void AlgorithmWorker::forgetRun()
{
    std::lock_guard<std::mutex> lock(stepMutex);
    growing = false;
    ran = false;
    endOwed = false;
}

bool AlgorithmWorker::beginHandOver()
{
    std::lock_guard<std::mutex> lock(stepMutex);
    if (!waiting)
        return false;
    collecting = true;
    return true;
}

void AlgorithmWorker::freeStep()
{
    {
        std::lock_guard<std::mutex> lock(stepMutex);
        held = false;
    }
    stepChanged.notify_all();
}

bool AlgorithmWorker::stepLockFree() const
{
    std::lock_guard<std::mutex> lock(stepMutex);
    return !held;
}

bool AlgorithmWorker::awaitingHandOver() const
{
    std::lock_guard<std::mutex> lock(stepMutex);
    return waiting;
}

bool AlgorithmWorker::handOver()
{
    {
        std::lock_guard<std::mutex> lock(stepMutex);
        if (!waiting)
            return false;
        waiting = false;
        collecting = false;
        held = false;
    }
    stepChanged.notify_all();
    return true;
}

void AlgorithmWorker::stop()
{
    {
        // Under the mutex: a worker between its check and its wait would
        // otherwise miss the wake-up.
        std::lock_guard<std::mutex> lock(stepMutex);
        stopFlag = true;
    }
    stepChanged.notify_all();
}

void AlgorithmWorker::setAfterWave(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(stepMutex);
    afterWave = std::move(hook);
}

void AlgorithmWorker::setIrga(IRGA* irga)
{
    takeStep();
    algorithm = irga;
    freeStep();
}

bool AlgorithmWorker::isFinish()
{
    takeStep();
    const bool finished = !algorithm || algorithm->isFinished();
    freeStep();
    return finished;
}

void AlgorithmWorker::doComputation()
{
    runLoop(true);
}

void AlgorithmWorker::serveJobs()
{
    runLoop(false);
}

void AlgorithmWorker::runLoop(bool grow)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_lock<std::mutex> lock(stepMutex);
    active = true;
    growing = grow;
    ran = grow;
    for (;;) {
        // The safe point between two waves: a stop ends the run here once
        // the work handed over is done, and a GUI thread that wants the step
        // gets it before the next wave.
        stepChanged.wait(lock, [&] { return (stopFlag && jobs.empty()) || (!held && wanted == 0); });
        if (stopFlag && jobs.empty())
            break;
        held = true;
        std::vector<Job> todo;
        todo.swap(jobs);
        lock.unlock();
        for (Job& j : todo) {
            growing = growing || j.grows;
            j.run();
        }
        lock.lock();
        ran = ran || growing;
        const bool handsOver = animated;
        lock.unlock();
        const bool finished = !growing || stopFlag || !algorithm || algorithm->isFinished();
        if (!finished) {
            fitGrowthThreads(*algorithm, handsOver);
            algorithm->growWaves(1);
            if (afterWave)
                afterWave();
        }
        lock.lock();
        // A stopped run's last wave is not handed over: nobody collects it.
        if (!finished && animated && !stopFlag) {
            // The step stays held for the wave until it is collected.
            waiting = true;
            lock.unlock();
            stepChanged.notify_all();
            emit intermediateStepFinished();
            lock.lock();
            stepChanged.wait(lock, [&] { return !waiting || (stopFlag && !collecting); });
            // Stopped while the wave still waited: no hand-over will come.
            if (waiting) {
                waiting = false;
                held = false;
            }
        } else {
            held = false;
        }
        lock.unlock();
        stepChanged.notify_all();
        lock.lock();
        if (finished && jobs.empty())
            break;
    }
    active = false;
    // A run whose end is not collected yet (a later one started first)
    // reports it again.
    endOwed = endOwed || ran;
    const bool report = endOwed;
    lock.unlock();
    stepChanged.notify_all();
    if (report)
        emit finishedComputation();
    if (report)
        qDebug() << "The operation (complete) took" << clock.elapsed() << " milliseconds";
}

#include "moc_AlgorithmWorker.cpp"
