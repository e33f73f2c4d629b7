#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <utility>

#include "tasks/BackgroundRun.h"

// One typed, cancellable piece of work at a time on a BackgroundRun: the
// way an analysis worker runs. Its parameters go in whole at start(), its
// result comes back whole to `done`, on the owner's thread once the run's
// thread has been joined; nothing else is shared with the run but the cancel
// flag, which the work polls.
//
// start() clears the flag before the run begins, never the run itself, so a
// cancel given once start() has returned always reaches that run. A run the
// owner replaced before its end was announced is not announced (as
// BackgroundRun). The destructor cancels and joins; an owner whose `compute`
// uses the owner's own members calls cancelAndWait() in its own destructor,
// before those members go.
template <typename Parameters, typename Result>
class CancellableRun {
public:
    // On the run's thread: the result for the parameters, given the flag.
    // The parameters are moved in, so what they hold is released with the
    // run, on its thread.
    using Compute = std::function<Result(Parameters, std::atomic<bool>& cancelled)>;
    // On the owner's thread, after the join.
    using Done = std::function<void(const Result&)>;

    CancellableRun(Compute compute, Done done) : compute(std::move(compute)), done(std::move(done))
    {
        QObject::connect(&background, &BackgroundRun::finished, &background, [this] {
            pending = false;
            if (this->done)
                this->done(result);
        });
    }
    ~CancellableRun() { cancelAndWait(); }
    CancellableRun(const CancellableRun&) = delete;
    CancellableRun& operator=(const CancellableRun&) = delete;

    // False, changing nothing, while a run is in progress.
    bool start(Parameters p)
    {
        if (background.isRunning())
            return false;
        parameters = std::move(p);
        cancelled.store(false);
        pending = true;
        background.start([this] { result = compute(std::move(parameters), cancelled); });
        return true;
    }
    // Any thread, at any time; returns at once.
    void cancel() { cancelled.store(true); }
    bool isCancelled() const { return cancelled.load(); }
    // The run's thread is going.
    bool isRunning() const { return background.isRunning(); }
    // On the owner's thread: a run was started and its result has not been
    // handed to `done` yet (it runs, or its end still waits in the event
    // loop). What the owner shows of the last result is stale until then.
    bool isPending() const { return pending; }
    // On the owner's thread: joins the run, waiting at most msecs (negative:
    // no limit); false, nothing joined, when it still runs at the limit.
    bool wait(int msecs = -1) { return background.waitForFinished(msecs); }
    void cancelAndWait()
    {
        cancel();
        background.waitForFinished();
    }

private:
    Compute compute;
    Done done;
    // Written by start() and taken by the run; the run's result is read by
    // the owner only after the join.
    Parameters parameters{};
    Result result{};
    std::atomic<bool> cancelled{false};
    bool pending = false;
    BackgroundRun background;
};
