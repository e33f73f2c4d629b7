#pragma once

#include <atomic>
#include <functional>

#include <QObject>

#include "tasks/CancellableRun.h"
#include "tools/comparison/IntraSliceDistance.h"

// The worker of the intra-slice distance tool: one sweep over the slices of
// two structures per start, on a CancellableRun. The inputs go in as
// Parameters; the run's Outcome comes back whole with finished(), on the
// owner's thread once the run's thread is joined. A cancelled run's outcome
// says so and carries no results, so the owner keeps what it showed.
class IntraSliceDistanceThread : public QObject {
    Q_OBJECT
public:
    struct Parameters {
        comparison::IntraSliceInputs inputs;
        // Threads of the slice loop (0: the cores, at most 4).
        unsigned sliceThreads = 0;
    };
    struct Outcome {
        Outcome();
        bool cancelled = true;
        // Empty unless the run went through.
        comparison::IntraSliceResults results;
    };

    IntraSliceDistanceThread();
    // Cancels the run and waits for it.
    ~IntraSliceDistanceThread() override;

    // False, changing nothing, while a run is in progress.
    bool start(Parameters parameters);
    void cancel() { run.cancel(); }
    bool isRunning() const { return run.isRunning(); }
    // Started and its outcome not yet announced (see CancellableRun).
    bool isPending() const { return run.isPending(); }
    // Joins the run, waiting at most msecs (negative: no limit); false when
    // it still runs then.
    bool wait(int msecs = -1) { return run.wait(msecs); }

    // The sweep itself, on the calling thread.
    static Outcome compute(const Parameters& parameters, const std::atomic<bool>& cancelled,
                           const std::function<void(int)>& progress);

signals:
    // From the run's thread.
    void progressBarChanged(int percent);
    // On the owner's thread, after the join; not for a run a newer one
    // replaced before its end was announced.
    void finished(const IntraSliceDistanceThread::Outcome& outcome);

private:
    CancellableRun<Parameters, Outcome> run;
};
