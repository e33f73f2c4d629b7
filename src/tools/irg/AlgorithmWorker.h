#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class IRGA;

// Grows an interactive region wave by wave on a thread of its own. Every
// access to the algorithm, from either thread, happens while the step is
// held. The step is a flag under a mutex with a condition beside it, so
// that either side waits for it instead of polling, and so the controller
// can free it on the worker's behalf: in animated mode the worker keeps it
// after each wave until the controller has copied the wave out (the
// hand-over), so every wave is seen.
class AlgorithmWorker : public QObject {
    Q_OBJECT
public:
    AlgorithmWorker() = default;

    // The step, for the controller. takeStep blocks; never call it on the
    // GUI thread while a hand-over may be pending (takeStepBetweenWaves).
    void takeStep();
    bool tryTakeStep();
    // On the GUI thread: waits until the step is free. A run yields it at
    // its next safe point (between two waves) and grows on once it is freed
    // again; a wave that waits for its hand-over meanwhile is given to
    // `serve`, which hands it over (when it does not, the wave is let go
    // uncollected: the next hand-over takes what it missed).
    void takeStepBetweenWaves(const std::function<void()>& serve);
    // Frees the step whoever holds it; a free step stays free.
    void freeStep();
    bool stepLockFree() const;
    // Whether the worker waits, holding the step, for an animated wave to be
    // collected; handOver lets it go on. A hand-over that is not awaited
    // (a stale queued signal) changes nothing, so the step never opens
    // under a wave that is growing.
    bool awaitingHandOver() const;
    bool handOver();

    // The wave a run goes back to before it grows (none below 0): set while
    // the step is held, so that going back, which may take a while on a
    // large region, runs here rather than on the thread that asked.
    void setBackBeforeRun(int wave) { backBeforeRun = wave; }

    void setAnimated(bool on) { animated = on; }
    bool isAnimated() const { return animated; }
    void clearStop() { stopFlag = false; }
    bool stopRequested() const { return stopFlag; }
    // For tests, set before a run: runs on the worker thread after each
    // wave, the step held (a slow wave on demand).
    void setAfterWave(std::function<void()> hook);

signals:
    void intermediateStepFinished();
    void finishedComputation();

public slots:
    void doComputation();
    // The run ends at its next safe point; a wave waiting for its hand-over
    // lets itself go.
    void stop();
    void setIrga(IRGA* irga);
    bool isFinish();

private:
    IRGA* algorithm = nullptr;
    std::function<void()> afterWave;
    mutable std::mutex stepMutex;
    // Signalled whenever the step is freed, a hand-over is asked for or a
    // stop is requested.
    std::condition_variable stepChanged;
    bool held = false;     // the step, under stepMutex
    bool waiting = false;  // held for a hand-over, under stepMutex
    int wanted = 0;        // GUI-thread waiters the run yields to, under stepMutex
    int backBeforeRun = -1;  // under the step
    std::atomic<bool> animated{true};
    std::atomic<bool> stopFlag{false};
};
