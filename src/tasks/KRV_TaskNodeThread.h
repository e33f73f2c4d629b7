#pragma once

#include <QObject>

#include <mutex>
#include <thread>

class ThreadProgress;

// The worker of one task node: run() does the work on a thread of its own,
// reports through the thread's progress and polls its cancel flag. The node
// that owns it joins it before deleting it, so run() never sees a
// half-destroyed object.
//
// The hand-over from run() to the owner is the join: whatever run() wrote is
// the owner's to read once wait() has returned (a thread checker follows a
// join, while Qt's own thread end goes through synchronisation it cannot
// see). The signals are notifications only; their receivers read the
// results through the thread object after joining it.
class KRV_TaskNodeThread : public QObject {
    Q_OBJECT
public:
    explicit KRV_TaskNodeThread(QObject* parent = nullptr);
    // Joins a thread still running as a last guard; the owner should have
    // joined it already, while the subclass's members were still whole.
    ~KRV_TaskNodeThread() override;

    ThreadProgress* getThreadProgress() const { return progress; }

    // Starts run() on a new thread; nothing when run() is still running.
    // When the system cannot start a thread, run() does not run: the thread
    // reports threadFailed at once and finished from the event loop, and
    // startFailed() is true.
    void start();
    // Joins the thread: returns when run() has returned (at once when no
    // thread was started). Call it on the owner's thread, never from run().
    void wait();
    // True from start() until run() has returned.
    bool isRunning() const;
    bool startFailed() const;
    // Cancels the progress and waits for run() to return; no time limit.
    void cancelAndWait();
    // The work without a thread of its own (a task started unthreaded).
    void runInCallingThread() { run(); }

signals:
    // run() has returned (or its thread could not start). Emitted on the
    // worker thread as its last act, so receivers on the owner's thread get
    // it queued; they join before they read what run() wrote.
    void finished();
    void nodeThreadProgressUpdated(double progress);
    void threadFailed();

protected:
    virtual void run() {}

private:
    void threadMain();

    ThreadProgress* progress;
    // Guards the state flags, written on both threads.
    mutable std::mutex stateMutex;
    bool running = false;
    bool failedToStart = false;
    // Held while starting or joining: std::thread may be joined only once.
    std::mutex joinMutex;
    std::thread worker;
};
