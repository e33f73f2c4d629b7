#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Work that holds its thread until the test lets it go (or it is cancelled).
struct Gate {
    QSemaphore open;
    std::atomic<int> entered{0};
    KRV_TaskSingle::Work work(double reportOnEntry = -1.0)
    {
        return [this, reportOnEntry](ThreadProgress* p) {
            ++entered;
            if (reportOnEntry >= 0)
                p->update(reportOnEntry);
            while (!p->canceled())
                if (open.tryAcquire(1, 5))
                    return;
        };
    }
};

void deleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Records signals by name, in emission order.
struct Log {
    QStringList events;
    void watch(KRV_Task* t, const QString& name)
    {
        QObject::connect(t, &KRV_Task::taskStarted, [=] { events << name + " started"; });
        QObject::connect(t, qOverload<int>(&KRV_Task::taskProgressUpdated),
                         [=](int p) { events << name + " " + QString::number(p); });
        QObject::connect(t, &KRV_Task::taskFinished, [=] { events << name + " finished"; });
        QObject::connect(t, &KRV_Task::taskTerminated, [=] { events << name + " terminated"; });
    }
    void watch(KRV_TaskManager* m)
    {
        QObject::connect(m, &KRV_TaskManager::taskHasFinished, [=] { events << "manager hasFinished"; });
        QObject::connect(m, &KRV_TaskManager::tasksFinished, [=] { events << "manager tasksFinished"; });
    }
};

TEST(TaskFramework, TaskWithoutNodesEndsInsideAddTaskAndStaysValidUntilTheEventLoop)
{
    KRV_TaskManager manager;
    auto* task = new KRV_Task;
    Log log;
    log.watch(task, "t");
    log.watch(&manager);
    QPointer<KRV_Task> guard(task);
    KRV_Task* returned = manager.addTask(task, true);
    ASSERT_EQ(returned, task);
    EXPECT_EQ(returned->getState(), KRV_TaskFinished);  // readable: not deleted yet
    EXPECT_EQ(log.events, QStringList({"t started", "t 0", "t finished", "manager hasFinished",
                                       "manager tasksFinished"}));
    EXPECT_TRUE(manager.isIdle());
    deleteLaterNow();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(manager.addTask(nullptr, true), nullptr);
}

TEST(TaskFramework, TwoNodesOneAtATimeReportInOrder)
{
    Gate gate;
    auto* task = new KRV_Task;
    task->setMaxParallelNodes(1);
    task->addNode(new KRV_TaskSingle::Node(gate.work()));
    task->addNode(new KRV_TaskSingle::Node(gate.work()));
    Log log;
    log.watch(task, "t");
    KRV_TaskManager manager;
    QSignalSpy done(&manager, &KRV_TaskManager::tasksFinished);
    manager.addTask(task, true);
    EXPECT_EQ(task->getNodes()[1]->getState(), KRV_TaskQueued);
    gate.open.release(2);
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(gate.entered.load(), 2);
    EXPECT_EQ(log.events, QStringList({"t started", "t 0", "t 50", "t 100", "t finished"}));
    deleteLaterNow();
}

TEST(TaskFramework, TwelveNodesStartTenThenOnePerEndedNode)
{
    Gate gate;
    auto* task = new KRV_Task;
    for (int i = 0; i < 12; ++i)
        task->addNode(new KRV_TaskSingle::Node(gate.work()));
    KRV_TaskManager manager;
    QSignalSpy done(&manager, &KRV_TaskManager::tasksFinished);
    manager.addTask(task, false);
    auto countRunning = [&] {
        int n = 0;
        for (KRV_TaskNode* node : task->getNodes())
            n += node->getState() == KRV_TaskRunning;
        return n;
    };
    EXPECT_EQ(countRunning(), 10);
    EXPECT_EQ(task->getNodes()[10]->getState(), KRV_TaskQueued);
    QSignalSpy ended(task, qOverload<int>(&KRV_Task::taskProgressUpdated));
    gate.open.release(1);
    while (task->getNodes()[10]->getState() == KRV_TaskQueued)
        ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(task->getNodes()[11]->getState(), KRV_TaskQueued);
    EXPECT_EQ(countRunning(), 10);
    gate.open.release(11);
    ASSERT_TRUE(done.wait(10000));
    deleteLaterNow();
}

TEST(TaskFramework, ProgressIsTheTruncatedMeanOfTheNodes)
{
    KRV_Task task;
    std::vector<KRV_TaskNode*> nodes;
    for (int i = 0; i < 4; ++i)
        nodes.push_back(task.addNode(new KRV_TaskSingle::Node({})));
    nodes[0]->setState(KRV_TaskFinished);
    nodes[1]->setState(KRV_TaskRunning);
    nodes[1]->getThread()->getThreadProgress()->update(0.5);
    nodes[2]->setState(KRV_TaskQueued);
    QSignalSpy ints(&task, qOverload<int>(&KRV_Task::taskProgressUpdated));
    task.taskNodeProgressUpdate(0.0);
    EXPECT_DOUBLE_EQ(task.getProgress(), 0.375);
    EXPECT_EQ(ints.at(0).at(0).toInt(), 37);

    KRV_Task one;
    KRV_TaskNode* node = one.addNode(new KRV_TaskSingle::Node({}));
    node->setState(KRV_TaskRunning);
    node->getThread()->getThreadProgress()->update(0.999);
    QSignalSpy ints2(&one, qOverload<int>(&KRV_Task::taskProgressUpdated));
    one.taskNodeProgressUpdate(0.0);
    EXPECT_EQ(ints2.at(0).at(0).toInt(), 99);
}

TEST(TaskFramework, CancelWaitsForTheWorkerDeletesTheNodesAndTerminatesOnce)
{
    Gate gate;
    auto* task = new KRV_TaskSingle(gate.work(0.2), 1);
    QPointer<KRV_TaskNode> node(task->getNodes()[0]);
    KRV_TaskManager manager;
    QSignalSpy terminated(task, &KRV_Task::taskTerminated);
    QSignalSpy done(&manager, &KRV_TaskManager::tasksFinished);
    manager.addTask(task, true);
    while (gate.entered.load() == 0)
        QThread::yieldCurrentThread();
    task->cancel();
    EXPECT_TRUE(node.isNull());
    EXPECT_EQ(terminated.count(), 1);
    EXPECT_EQ(done.count(), 1);
    task->cancel();  // ended: nothing
    EXPECT_EQ(terminated.count(), 1);
    QCoreApplication::processEvents();  // a queued end of the deleted thread is dropped
    deleteLaterNow();
}

// A task whose receivers of a node's end may run a nested event loop (a
// question about the data read), in which a cancel can arrive.
class CancelledWhileHandingOver : public KRV_Task {
public:
    std::function<void()> duringHandOver;

protected:
    void nodeFinished(KRV_TaskNode*) override
    {
        if (duringHandOver)
            duringHandOver();
    }
};

// A cancel while a node's end is handed over waits for the hand-over, then
// stops the other nodes: the task ends once, terminated, and the node whose
// end was delivered is not freed under its own signal.
TEST(TaskFramework, ACancelDuringAHandOverStopsTheTaskOnceItHasReturned)
{
    Gate gate;
    auto* task = new CancelledWhileHandingOver;
    task->addNode(new KRV_TaskSingle::Node([](ThreadProgress*) {}));
    task->addNode(new KRV_TaskSingle::Node(gate.work()));
    Log log;
    log.watch(task, "t");
    bool stoppedInside = true;
    task->duringHandOver = [&] {
        task->cancel();
        stoppedInside = task->getState() == KRV_TaskTerminated;
    };
    KRV_TaskManager manager;
    QSignalSpy ended(&manager, &KRV_TaskManager::tasksFinished);
    manager.addTask(task, true);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_FALSE(stoppedInside) << "the receivers of the hand-over ran to their end first";
    EXPECT_EQ(log.events.filter(QRegularExpression(" (finished|terminated)$")).join(", ").toStdString(),
              "t terminated");
    EXPECT_EQ(gate.entered.load(), 1) << "the gated node ran and was stopped";
    QCoreApplication::processEvents();
    deleteLaterNow();
}

// Counts what is handed over as nodes end.
class CountingHandOvers : public KRV_Task {
public:
    int handedOver = 0;
    bool isCancelable() const override { return true; }

protected:
    void nodeFinished(KRV_TaskNode*) override { ++handedOver; }
};

// A user's Cancel does not hold the event loop for work that never looks at
// it: the task ends terminated, once, when that work has returned, and hands
// nothing over meanwhile (nor the stopped node that ended first).
TEST(TaskFramework, ARequestedCancelEndsTheTaskWhenItsStubbornWorkReturnsWhileTheLoopRuns)
{
    QSemaphore release;
    std::atomic<int> entered{0};
    auto* task = new CountingHandOvers;
    task->addNode(new KRV_TaskSingle::Node([&](ThreadProgress*) {
        ++entered;
        release.tryAcquire(1, 10000);  // deaf to the cancel
    }));
    Gate gate;
    task->addNode(new KRV_TaskSingle::Node(gate.work()));
    QSignalSpy terminated(task, &KRV_Task::taskTerminated);
    KRV_TaskManager manager;
    QSignalSpy done(&manager, &KRV_TaskManager::tasksFinished);
    manager.addTask(task, true);
    while (entered.load() == 0 || gate.entered.load() == 0)
        QThread::yieldCurrentThread();
    QElapsedTimer asked;
    asked.start();
    manager.cancelTasks();
    EXPECT_LT(asked.elapsed(), 1000);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GT(ticks, 5) << "the event loop ran while the work went on";
    EXPECT_EQ(terminated.count(), 0);
    EXPECT_EQ(task->getState(), KRV_TaskRunning);
    manager.cancelTasks();  // asked again: nothing more
    EXPECT_EQ(terminated.count(), 0);
    release.release();
    ASSERT_TRUE(done.count() == 1 || done.wait(10000));
    EXPECT_EQ(terminated.count(), 1);
    EXPECT_EQ(task->handedOver, 0);
    QCoreApplication::processEvents();
    deleteLaterNow();
}

// Work that reads memory it owns (captured in the work function, so freed
// with the thread object) until it is cancelled, then writes it once more.
// Its two-second limit keeps a thread that is never cancelled from hanging.
struct OwnedMemoryWork {
    std::atomic<bool> entered{false};
    std::atomic<bool> returned{false};
    KRV_TaskSingle::Work work()
    {
        return [this, data = std::vector<int>(4096, 1)](ThreadProgress* p) mutable {
            entered = true;
            QElapsedTimer timer;
            timer.start();
            long sum = 0;
            for (std::size_t i = 0; !p->canceled() && timer.elapsed() < 2000; ++i)
                sum += data[i % data.size()];
            data[0] = int(sum);
            returned = true;
        };
    }
    void waitUntilEntered() const
    {
        while (!entered.load())
            QThread::yieldCurrentThread();
    }
};

TEST(TaskFramework, DestroyingARunningTaskStopsAndJoinsTheWorkBeforeFreeingIt)
{
    // Deleted directly.
    {
        OwnedMemoryWork w;
        auto* task = new KRV_TaskSingle(w.work(), 0);
        task->start(true);
        w.waitUntilEntered();
        QElapsedTimer timer;
        timer.start();
        delete task;
        EXPECT_TRUE(w.returned.load());
        EXPECT_LT(timer.elapsed(), 1500) << "the work was cancelled, not waited out";
        QCoreApplication::processEvents();
    }
    // Deleted with the manager that took it, a second task still queued.
    {
        OwnedMemoryWork w, queued;
        {
            KRV_TaskManager manager;
            manager.addTask(new KRV_TaskSingle(w.work(), 0), true);
            manager.addTask(new KRV_TaskSingle(queued.work(), 0), true);
            w.waitUntilEntered();
        }
        EXPECT_TRUE(w.returned.load());
        EXPECT_FALSE(queued.entered.load());
        QCoreApplication::processEvents();
    }
}

TEST(TaskFramework, NodeThreadRunsOncePerStartAndIsJoinedByWait)
{
    Gate gate;
    std::atomic<int> runs{0};
    KRV_TaskSingle::Thread thread(
        [&](ThreadProgress* p) {
            ++runs;
            gate.work()(p);
        },
        nullptr);
    EXPECT_FALSE(thread.isRunning());
    thread.wait();  // never started: returns at once
    QSignalSpy finished(&thread, &KRV_TaskNodeThread::finished);
    thread.start();
    EXPECT_TRUE(thread.isRunning());
    thread.start();  // still running: no second run beside it
    gate.open.release();
    thread.wait();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread.startFailed());
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(finished.count(), 1);
    // Started again once it has ended.
    gate.open.release();
    thread.start();
    thread.wait();
    EXPECT_EQ(runs.load(), 2);
    EXPECT_EQ(finished.count(), 2);
    QCoreApplication::processEvents();
}

// The work writes plain data and the receivers of its node's end read it,
// all of it: the node joins the thread before it announces the end.
TEST(TaskFramework, WhatTheWorkWroteIsWholeWhenItsNodeEnds)
{
    struct Written {
        std::vector<int> values;
        QStringList lines;
    };
    constexpr int nodeCount = 4;
    std::vector<Written> written(nodeCount);
    auto* task = new KRV_Task;
    std::vector<std::size_t> seen(nodeCount, 0);
    for (int i = 0; i < nodeCount; ++i) {
        KRV_TaskNode* node = task->addNode(new KRV_TaskSingle::Node([&written, i](ThreadProgress* p) {
            for (int k = 0; k < 1000; ++k) {
                written[i].values.push_back(i * k);
                p->update(k / 1000.0);
            }
            written[i].lines << QString("node %1").arg(i);
        }));
        QObject::connect(node, &KRV_TaskNode::workFinished, [&, i] {
            seen[i] = written[i].values.size();
            EXPECT_EQ(written[i].lines, QStringList{QString("node %1").arg(i)});
        });
    }
    KRV_TaskManager manager;
    QSignalSpy done(&manager, &KRV_TaskManager::tasksFinished);
    manager.addTask(task, true);
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(seen, std::vector<std::size_t>(nodeCount, 1000));
    deleteLaterNow();
}

// A thread whose work has returned but whose end the event loop has not
// delivered yet is still joined when its task goes.
TEST(TaskFramework, TaskDeletedBeforeItHearsItsNodesEndJoinsThem)
{
    std::atomic<bool> returned{false};
    auto* task = new KRV_TaskSingle([&](ThreadProgress*) { returned = true; }, 0);
    task->start(true);
    while (!returned.load())
        QThread::yieldCurrentThread();
    QSignalSpy finished(task, &KRV_Task::taskFinished);
    delete task;
    QCoreApplication::processEvents();  // the queued end of the deleted node is dropped
    EXPECT_EQ(finished.count(), 0);
}

TEST(TaskFramework, NodeCancelledByItsOwnWorkEndsTerminatedAndTheTaskStillFinishes)
{
    auto* task = new KRV_Task;
    KRV_TaskNode* node = task->addNode(new KRV_TaskSingle::Node([](ThreadProgress* p) { p->cancel(); }));
    KRV_TaskManager manager;
    QSignalSpy finished(task, &KRV_Task::taskFinished);
    manager.addTask(task, true);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(node->getState(), KRV_TaskTerminated);
    EXPECT_EQ(task->getState(), KRV_TaskFinished);
    deleteLaterNow();
}

TEST(TaskFramework, ManagerRunsTasksInTurnAndDeletesTheBatchTogether)
{
    Gate gateA, gateB;
    auto* a = new KRV_TaskSingle(gateA.work(), 0);
    auto* b = new KRV_TaskSingle(gateB.work(), 1);
    QPointer<KRV_Task> pa(a), pb(b);
    KRV_TaskManager manager;
    Log log;
    log.watch(a, "A");
    log.watch(b, "B");
    log.watch(&manager);
    manager.addTask(a, true);
    manager.addTask(b, true);
    EXPECT_EQ(a->getState(), KRV_TaskRunning);
    EXPECT_EQ(b->getState(), KRV_TaskQueued);

    // cancelTasks spares the running non-cancelable task.
    Gate gateC;
    auto* c = new KRV_TaskSingle(gateC.work(), 1);
    manager.addTask(c, false);
    QSignalSpy cTerminated(c, &KRV_Task::taskTerminated);
    manager.cancelTasks();
    EXPECT_EQ(a->getState(), KRV_TaskRunning);
    EXPECT_EQ(cTerminated.count(), 1);
    // b was cancelable and queued too.
    EXPECT_EQ(b->getState(), KRV_TaskTerminated);

    QSignalSpy aFinished(a, &KRV_Task::taskFinished);
    QSignalSpy done(&manager, &KRV_TaskManager::tasksFinished);
    gateA.open.release();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(aFinished.count(), 1);
    EXPECT_EQ(log.events.last(), "manager tasksFinished");
    EXPECT_EQ(log.events.at(log.events.size() - 2), "manager hasFinished");
    deleteLaterNow();
    EXPECT_TRUE(pa.isNull());
    EXPECT_TRUE(pb.isNull());
}

TEST(TaskFramework, QueuedTaskStartsWhenTheRunningOneFinishes)
{
    Gate gateA, gateB;
    auto* a = new KRV_TaskSingle(gateA.work(), 0);
    auto* b = new KRV_TaskSingle(gateB.work(), 0);
    QPointer<KRV_Task> pa(a);
    KRV_TaskManager manager;
    Log log;
    log.watch(a, "A");
    log.watch(b, "B");
    log.watch(&manager);
    QSignalSpy bStarted(b, &KRV_Task::taskStarted);
    manager.addTask(a, true);
    manager.addTask(b, false);
    gateA.open.release();
    ASSERT_TRUE(bStarted.wait(10000));
    EXPECT_FALSE(pa.isNull());  // A lives until the batch is over
    QSignalSpy done(&manager, &KRV_TaskManager::tasksFinished);
    gateB.open.release();
    ASSERT_TRUE(done.wait(10000));
    // B's signals are not forwarded; the manager still ends the batch after it.
    EXPECT_EQ(log.events, QStringList({"A started", "A 0", "A 100", "A finished", "manager hasFinished",
                                       "B started", "B 0", "B 100", "B finished", "manager tasksFinished"}));
    deleteLaterNow();
}

}  // namespace
