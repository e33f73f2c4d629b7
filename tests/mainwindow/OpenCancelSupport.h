#pragma once

// Holds an opening's worker where the test wants the user's click to land.
#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "widgets/StatusBarWidget.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QToolButton>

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

// The status bar's cancel button, clicked as the user does, timed from the
// click.
struct StatusBarCancel {
    explicit StatusBarCancel(MainWindow& window)
        : bar(window.form()->statusBarWidget), button(bar->cancelButton())
    {
    }
    void click()
    {
        EXPECT_TRUE(button->isVisibleTo(bar)) << "no cancel was offered";
        sinceClick.start();
        button->click();
    }
    StatusBarWidget* bar;
    QToolButton* button;
    QElapsedTimer sinceClick;
};

// Other work that no cancel of the load stops: it keeps the load waiting
// until `release`.
inline void occupyTasksUntil(KRV_TaskManager* tasks, const std::atomic<bool>& release)
{
    tasks->addTask(new KRV_TaskSingle([&release](ThreadProgress*) {
        while (!release.load())
            QThread::msleep(1);
    }));
}

}  // namespace mainwindowtest
