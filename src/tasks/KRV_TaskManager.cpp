/*
 * Runs tasks in batches on a limited number of slots. An added task starts at once when a slot is
 * free, otherwise it stays queued until the end of another task starts it. Ended tasks remain in
 * the list until none is waiting or running; then the whole batch is released together and
 * tasksFinished is emitted.
 */
#include "tasks/KRV_TaskManager.h"

#include "tasks/KRV_Task.h"

#include <QPointer>

#include <algorithm>

KRV_TaskManager::KRV_TaskManager(QObject* parent) : KRV_TaskManagerInterface(parent) {}

KRV_TaskManager::~KRV_TaskManager()
{
    // The manager took its tasks: those still waiting or running go with it,
    // their nodes joining their threads, rather than running on unowned.
    const QList<KRV_Task*> left = tasks;
    tasks.clear();
    for (KRV_Task* t : left) {
        disconnect(t, nullptr, this, nullptr);
        delete t;
    }
}

KRV_Task* KRV_TaskManager::addTask(KRV_Task* task, bool forwardSignals)
{
    if (!task)
        return nullptr;
    if (forwardSignals) {
        connect(task, &KRV_Task::taskStarted, this, [this](KRV_Task* t) { emit taskStarted(t); });
        connect(task, qOverload<int>(&KRV_Task::taskProgressUpdated), this,
                qOverload<int>(&KRV_TaskManagerInterface::progressUpdated));
        connect(task, qOverload<double>(&KRV_Task::taskProgressUpdated), this,
                qOverload<double>(&KRV_TaskManagerInterface::progressUpdated));
        connect(task, &KRV_Task::taskFinished, this, [this](KRV_Task* t) { emit taskHasFinished(t); });
        connect(task, &KRV_Task::taskTerminated, this, [this](KRV_Task* t) { emit taskHasFinished(t); });
    }
    // Connected after the forwarding above, so for the last task of a batch taskHasFinished goes
    // out before tasksFinished.
    connect(task, &KRV_Task::taskFinished, this, &KRV_TaskManager::taskFinished);
    connect(task, &KRV_Task::taskTerminated, this, &KRV_TaskManager::taskFinished);
    task->setState(KRV_TaskQueued);
    tasks.append(task);
    const auto running = std::count_if(tasks.begin(), tasks.end(),
                                       [](KRV_Task* t) { return t->getState() == KRV_TaskRunning; });
    if (running < maxRunningTasks)
        task->start(true);
    // Still valid when the task ended inside start(): ended batches are
    // deleted from the event loop, never inside their own signals.
    return task;
}

void KRV_TaskManager::startWaitingTasks()
{
    auto running = std::count_if(tasks.begin(), tasks.end(),
                                 [](KRV_Task* t) { return t->getState() == KRV_TaskRunning; });
    // A task without nodes ends inside start(), which re-enters here through taskFinished. The
    // copy keeps the walk valid, and the checks below skip tasks the inner call released or
    // started.
    const QList<KRV_Task*> copy = tasks;
    for (KRV_Task* t : copy) {
        if (running >= maxRunningTasks)
            break;
        if (tasks.contains(t) && t->getState() == KRV_TaskQueued) {
            t->start(true);
            ++running;
        }
    }
}

void KRV_TaskManager::taskFinished(KRV_Task*)
{
    // A queued task keeps the batch open: with one finished and one queued this is false.
    const bool allEnded = std::all_of(tasks.begin(), tasks.end(), [](KRV_Task* t) {
        return t->getState() == KRV_TaskFinished || t->getState() == KRV_TaskTerminated;
    });
    if (allEnded) {
        const QList<KRV_Task*> batch = tasks;
        // Emptied before the signal, so a task added by a receiver of tasksFinished opens a new
        // batch.
        tasks.clear();
        for (KRV_Task* t : batch) {
            disconnect(t, nullptr, this, nullptr);
            t->deleteLater();
        }
        emit tasksFinished();
        return;
    }
    startWaitingTasks();
}

void KRV_TaskManager::cancelAllTasks()
{
    // Guarded copies: a cancel can end the batch while the walk goes on.
    QList<QPointer<KRV_Task>> copy;
    for (KRV_Task* t : tasks)
        copy.append(t);
    // Ending a running task can start a queued one further on; the walk then cancels that one too.
    for (const QPointer<KRV_Task>& t : copy)
        if (t)
            t->cancel();
}

void KRV_TaskManager::cancelTasks()
{
    QList<QPointer<KRV_Task>> copy;
    for (KRV_Task* t : tasks)
        copy.append(t);
    // Tasks whose isCancelable() is false, the default, go on. A running one that is asked to stop
    // may end later, from the event loop; a queued one ends inside this call.
    for (const QPointer<KRV_Task>& t : copy)
        if (t && t->isCancelable())
            t->requestCancel();
}

#include "moc_KRV_TaskManager.cpp"
