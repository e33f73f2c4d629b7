#include "tools/irg/AlgorithmWorker.h"

#include <QDebug>
#include <QElapsedTimer>

#include "tools/RegionGrowing.h"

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
    QElapsedTimer clock;
    clock.start();
    std::unique_lock<std::mutex> lock(stepMutex);
    for (;;) {
        // The safe point between two waves: a stop ends the run here, and a
        // GUI thread that wants the step gets it before the next wave.
        stepChanged.wait(lock, [&] { return stopFlag || (!held && wanted == 0); });
        if (stopFlag)
            break;
        held = true;
        lock.unlock();
        if (backBeforeRun >= 0) {
            if (algorithm)
                algorithm->setStateByWave(std::uint16_t(backBeforeRun));
            backBeforeRun = -1;
        }
        const bool finished = !algorithm || algorithm->isFinished();
        if (!finished) {
            algorithm->growWaves(1);
            if (afterWave)
                afterWave();
        }
        lock.lock();
        if (!finished && animated) {
            // The step stays held for the wave until it is collected.
            waiting = true;
            lock.unlock();
            stepChanged.notify_all();
            emit intermediateStepFinished();
            lock.lock();
            stepChanged.wait(lock, [&] { return !waiting || stopFlag; });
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
        if (finished)
            break;
    }
    lock.unlock();
    emit finishedComputation();
    qDebug() << "The operation (complete) took" << clock.elapsed() << " milliseconds";
}

#include "moc_AlgorithmWorker.cpp"
