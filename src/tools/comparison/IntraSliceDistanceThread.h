#pragma once

#include <atomic>
#include <mutex>

#include <QObject>

#include "tools/comparison/IntraSliceDistance.h"
#include "tasks/BackgroundRun.h"

// The worker of the intra-slice distance tool. Its owner hands it inputs and
// starts it only while it does not run (setInputs and start refuse
// otherwise), and reads its results only once it has finished: the run
// computes into a record of its own and publishes it as its last step, so
// nothing is ever read while it is written. A stopped run publishes nothing
// and keeps the earlier results; a stop holds until clearStop. The run goes
// through the task framework; finished() arrives on the owner's thread once
// the worker is joined.
class IntraSliceDistanceThread : public QObject {
    Q_OBJECT
public:
    IntraSliceDistanceThread();
    // Stops the run and waits for it.
    ~IntraSliceDistanceThread() override;

    bool isRunning() const { return background.isRunning(); }
    // Waits for the run to end, at most msecs (negative: no limit); false
    // when it still runs then.
    bool wait(int msecs = -1) { return background.waitForFinished(msecs); }

    bool setInputs(const comparison::IntraSliceInputs& inputs);
    const comparison::IntraSliceInputs& inputs() const { return in; }
    // Starts one run unless one runs or a stop is pending; true when started.
    bool startRun();

    void requestStop() { stopRequested.store(true); }
    bool stopIsRequested() const { return stopRequested.load(); }
    // Only while no run is going.
    void clearStop();

    // After finished(): whether the last run went through, and a copy of
    // what the last complete run found (empty before the first).
    bool lastRunComplete() const { return complete.load(); }
    comparison::IntraSliceResults results() const;
    // Test seam: threads of the slice loop (0: the cores, at most 4).
    void setSliceThreads(unsigned n) { sliceThreads = n; }

signals:
    // From the worker.
    void progressBarChanged(int percent);
    // On the owner's thread, after the worker is joined; not for a run a
    // newer one replaced before its end was announced.
    void finished();

private:
    void run();

    comparison::IntraSliceInputs in;
    comparison::IntraSliceResults published;
    std::atomic<bool> stopRequested{false};
    // The hand-over of the published record (a lock the race checker sees,
    // whatever Qt's own waits do).
    mutable std::mutex publishMutex;
    std::atomic<bool> complete{false};
    unsigned sliceThreads = 0;
    BackgroundRun background;
};
