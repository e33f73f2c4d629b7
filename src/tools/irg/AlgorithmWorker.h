#pragma once

#include <QObject>
#include <QSemaphore>
#include <atomic>

class IRGA;

// Grows an interactive region wave by wave on a thread of its own. Every
// access to the algorithm, from either thread, happens while the step lock
// is held. The lock is a binary semaphore, so the controller can release it
// on the worker's behalf: in animated mode the worker keeps it after each
// wave until the controller has copied the wave out, so every wave is seen.
class AlgorithmWorker : public QObject {
    Q_OBJECT
public:
    AlgorithmWorker() = default;

    // The step lock, for the controller. takeStep blocks; never call it on the
    // GUI thread while a hand-over may be pending (tryTakeStep instead).
    void takeStep() { stepLock.acquire(); }
    bool tryTakeStep() { return stepLock.tryAcquire(); }
    // Frees the lock whoever holds it; a free lock stays free (one permit).
    void freeStep()
    {
        stepLock.tryAcquire();
        stepLock.release();
    }
    bool stepLockFree() const { return stepLock.available() > 0; }
    // Whether the worker waits, holding the lock, for an animated wave to be
    // collected; handOver lets it go on. A hand-over that is not awaited
    // (a stale queued signal) changes nothing, so the lock never opens
    // under a wave that is growing.
    bool awaitingHandOver() const { return waiting; }
    bool handOver()
    {
        if (!waiting.exchange(false))
            return false;
        stepLock.release();
        return true;
    }

    void setAnimated(bool on) { animated = on; }
    bool isAnimated() const { return animated; }
    void clearStop() { stopFlag = false; }
    bool stopRequested() const { return stopFlag; }

signals:
    void intermediateStepFinished();
    void finishedComputation();

public slots:
    void doComputation();
    void stop() { stopFlag = true; }
    void setIrga(IRGA* irga);
    bool isFinish();

private:
    IRGA* algorithm = nullptr;
    QSemaphore stepLock{1};
    std::atomic<bool> animated{true};
    std::atomic<bool> stopFlag{false};
    std::atomic<bool> waiting{false};
};
