#pragma once

#include <QThread>

#include <atomic>

class ThreadProgress;

// The worker of one task node: run() does the work, reports through the
// thread's progress and polls its cancel flag. The node that owns it joins it
// before deleting it, so run() never sees a half-destroyed object.
class KRV_TaskNodeThread : public QThread {
    Q_OBJECT
public:
    explicit KRV_TaskNodeThread(QObject* parent = nullptr);
    ~KRV_TaskNodeThread() override;

    ThreadProgress* getThreadProgress() const { return progress; }
    // Cancels the progress and waits for run() to return; no time limit.
    void cancelAndWait();
    // The work without a thread of its own (a task started unthreaded).
    void runInCallingThread() { run(); }
    // Whether run() has returned on the thread. Read after the thread's end
    // (its queued finished signal or a wait), it also orders everything run()
    // wrote before what the reader does next, in a way thread checkers see:
    // Qt signals a thread's end through synchronisation they cannot follow.
    bool workEnded() const { return ended.load(std::memory_order_acquire); }

signals:
    void nodeThreadProgressUpdated(double progress);
    void threadFailed();

protected:
    void run() override {}

private:
    ThreadProgress* progress;
    std::atomic<bool> ended{false};
};
