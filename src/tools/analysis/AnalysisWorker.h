#pragma once

#include <atomic>
#include <thread>

#include <QObject>

// The worker thread of an analysis: one run at a time on a thread of its
// own, joined before the next run starts and before the worker goes, so
// that every write of a run is ordered before the owner's reads (a join is
// an order race checkers see; QThread's lock is not). finished() is emitted
// on the worker's thread as a run ends; receivers on other threads get it
// queued. A derived class joins in its own destructor, before the members
// its run uses are destroyed.
class AnalysisWorker : public QObject {
    Q_OBJECT
public:
    AnalysisWorker();
    ~AnalysisWorker() override;

    // A run is in progress.
    bool isBusy() const { return busy.load(std::memory_order_acquire); }
    bool isRunning() const { return isBusy(); }
    // Waits for the run in progress, if any, and joins its thread.
    void join();
    // The same within `milliseconds`; false when the run goes on.
    bool wait(unsigned long milliseconds);
    // For the receiver of finished(), on the owner's thread: true once for
    // the runs that have ended since it last said true, and only while no
    // newer run is in progress (its own finished() follows), the ended
    // thread joined. A finished() handled late, after a newer run started or
    // was already reported, thus reads nothing twice and nothing unfinished.
    bool takeEnd();

signals:
    void finished();

protected:
    // Starts run() on a new thread; false, changing nothing, while a run is
    // in progress or when no thread can be started.
    bool launch();
    virtual void run() = 0;

private:
    std::thread thread;
    std::atomic<bool> busy{false};
    std::atomic<unsigned> ends{0};
    unsigned endsTaken = 0;
};
