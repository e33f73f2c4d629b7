#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class IRGA;

// Grows an interactive region wave by wave on a thread of its own. Every
// access to the algorithm, from either thread, happens while the step is
// held. The step is a flag under a mutex with a condition beside it, so
// that either side waits for it instead of polling, and so the controller
// can free it on the worker's behalf: in animated mode the worker keeps it
// after each wave until the controller has copied the wave out (the
// hand-over), so every wave is seen. What the GUI thread cannot do at once
// because a wave holds the step is handed over and done here between
// waves, so that thread never waits for a wave.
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
    // The same without ever waiting, for the GUI thread: takes the step when
    // no wave grows and no work handed over waits; a wave that waits for
    // its hand-over is given to `serve` first. False when the step stays
    // with the run: hand the work over with post instead.
    bool tryTakeStepBetweenWaves(const std::function<void()>& serve);
    // Frees the step whoever holds it; a free step stays free.
    void freeStep();
    bool stepLockFree() const;
    // Whether the worker waits, holding the step, for an animated wave to be
    // collected; handOver lets it go on. A hand-over that is not awaited
    // (a stale queued signal) changes nothing, so the step never opens
    // under a wave that is growing.
    bool awaitingHandOver() const;
    bool handOver();
    // Claims the waiting wave for a collection that ends with handOver; a
    // stop then waits for that hand-over instead of letting the wave go
    // under the collection. False when no wave waits.
    bool beginHandOver();

    // Work for the step, done on the worker at the next safe point of the
    // run in the order handed over (a run is started for it when none is
    // on). A move (going back, a new start) replaces the moves handed over
    // after the last other work: while one is computed only the latest
    // waits. A move that grows makes the run grow to the end; it stays
    // asked for when a later move replaces it.
    void post(std::function<void()> job, bool move = false);
    // A growing move; true when no run is on, so the caller starts one
    // (doComputation) that finds the move at its first safe point.
    bool requestRun(std::function<void()> job);
    // Work handed over that no run has done yet is forgotten (on closing).
    void dropPosted();
    // Whether a run or handed-over work is on.
    bool busy() const;
    // After finishedComputation, on the GUI thread: takes the step for the
    // collection of the run's end, once; false while a later run is on
    // (it reports the end again when it ends) or when it was taken already.
    bool takeFinishedRun();
    // Under the step, when the algorithm is cleared: the run on grows no
    // further and reports no end, nor does one not yet collected.
    void forgetRun();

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
    // The run started for work handed over while none was on.
    void serveJobs();
    // The run ends at its next safe point; a wave waiting for its hand-over
    // lets itself go.
    void stop();
    void setIrga(IRGA* irga);
    bool isFinish();

private:
    struct Job {
        std::function<void()> run;
        bool move = false;
        bool grows = false;
    };
    bool queue(Job job);  // true when it marked a run on that was not
    void runLoop(bool grow);

    IRGA* algorithm = nullptr;
    std::function<void()> afterWave;
    mutable std::mutex stepMutex;
    // Signalled whenever the step is freed, a hand-over is asked for or a
    // stop is requested.
    std::condition_variable stepChanged;
    bool held = false;     // the step, under stepMutex
    bool waiting = false;  // held for a hand-over, under stepMutex
    int wanted = 0;        // GUI-thread waiters the run yields to, under stepMutex
    bool collecting = false;  // a collection claimed the waiting wave, under stepMutex
    std::vector<Job> jobs;    // handed over, under stepMutex
    bool active = false;      // a run is on or started, under stepMutex
    bool endOwed = false;     // an end reported and not yet collected, under stepMutex
    bool growing = false;     // the run on grows, under the step
    bool ran = false;         // the run on grew, under stepMutex
    std::atomic<bool> animated{true};
    std::atomic<bool> stopFlag{false};
};
