#pragma once

// Holds an opening's worker where the test wants the user's click to land.
#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"
#include "tasks/ThreadProgress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <atomic>

namespace mainwindowtest {

// Keeps a worker of the opening where it is until its read is cancelled (at
// most ten seconds).
inline void holdUntilCancelled(const ThreadProgress* progress)
{
    QElapsedTimer held;
    held.start();
    while (progress && !progress->canceled() && held.elapsed() < 10000)
        QThread::msleep(1);
}

// Follows the first node of each started task; with holdAtFirstProgress its
// worker waits at its first progress report for the click.
struct ReadGate {
    std::atomic<bool> reached{false};
    std::atomic<ThreadProgress*> progress{nullptr};
    void watch(KRV_TaskManager* tasks, bool holdAtFirstProgress = true)
    {
        auto started = [this, holdAtFirstProgress](KRV_TaskInfo* info) {
            auto* task = dynamic_cast<KRV_Task*>(info);
            if (!task || task->getNodes().isEmpty() || !task->getNodes().first()->getThread())
                return;
            ThreadProgress* first = task->getNodes().first()->getThread()->getThreadProgress();
            progress = first;
            if (!holdAtFirstProgress)
                return;
            QObject::connect(
                first, qOverload<double>(&ThreadProgress::progressUpdated), first,
                [this, first](double fraction) {
                    if (fraction >= 1.0 || reached.exchange(true))
                        return;
                    holdUntilCancelled(first);
                },
                Qt::DirectConnection);
        };
        QObject::connect(tasks, &KRV_TaskManagerInterface::taskStarted, tasks, started);
    }
};

}  // namespace mainwindowtest
