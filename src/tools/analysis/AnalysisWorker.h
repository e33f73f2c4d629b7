#pragma once

#include <atomic>

#include <QObject>

#include "tasks/BackgroundRun.h"

// The worker of an analysis: one run at a time on a thread of the task
// framework, joined before the next run starts and before the worker goes,
// so that every write of a run is ordered before the owner's reads.
// finished() arrives on the owner's thread after the run's thread has been
// joined; a run started before the previous one's finished() arrived
// replaces it (only the newer one is announced). A derived class joins in
// its own destructor, before the members its run uses are destroyed.
class AnalysisWorker : public QObject {
    Q_OBJECT
public:
    AnalysisWorker();
    ~AnalysisWorker() override;

    // A run is in progress.
    bool isBusy() const { return runner.isRunning(); }
    bool isRunning() const { return isBusy(); }
    // Waits for the run in progress, if any, and joins its thread.
    void join();
    void wait() { join(); }
    // The same within `milliseconds`; false when the run goes on.
    bool wait(unsigned long milliseconds);
    // For the receiver of finished(), on the owner's thread: true once for
    // the runs that have ended since it last said true, and only while no
    // newer run is in progress, the ended thread joined. A finished()
    // handled late, after a newer run started or was already reported, thus
    // reads nothing twice and nothing unfinished.
    bool takeEnd();

signals:
    void finished();

protected:
    // Starts run() in the background; false, changing nothing, while a run
    // is in progress. When no thread can be started, run() runs in the
    // calling thread before this returns.
    bool launch();
    virtual void run() = 0;

private:
    BackgroundRun runner;
    std::atomic<unsigned> ends{0};
    unsigned endsTaken = 0;
};
