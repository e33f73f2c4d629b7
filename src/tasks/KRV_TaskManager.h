#pragma once

#include <QList>

#include "tasks/TaskInterfaces.h"

class KRV_Task;

// Runs the tasks it is given one at a time in the order they came, relays
// their signals and deletes the whole batch once its last task has ended.
class KRV_TaskManager : public KRV_TaskManagerInterface {
    Q_OBJECT
public:
    explicit KRV_TaskManager(QObject* parent = nullptr);
    ~KRV_TaskManager() override;

    // Takes the task. forwardSignals false keeps its start, progress and end
    // out of the manager's signals.
    KRV_Task* addTask(KRV_Task* task, bool forwardSignals = true);
    bool hasTasks() const { return !tasks.isEmpty(); }
    bool isIdle() const override { return tasks.isEmpty(); }

public slots:
    void taskFinished(KRV_Task* task);
    void cancelAllTasks() override;
    void cancelTasks() override;

private:
    void startWaitingTasks();

    QList<KRV_Task*> tasks;
    int maxRunningTasks = 1;
};
