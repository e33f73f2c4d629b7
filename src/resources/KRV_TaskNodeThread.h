#pragma once

#include <QThread>

class ThreadProgress;

// The worker of one task node: run() does the work, reports through the
// thread's progress and polls its cancel flag.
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

signals:
    void nodeThreadProgressUpdated(double progress);
    void threadFailed();

protected:
    void run() override {}

private:
    ThreadProgress* progress;
};
