#pragma once

#include <QObject>
#include <QString>

// What the dialog layer needs of the background task framework and the
// resource manager. The task framework derives its task, task manager and
// resource manager from these, so the wait dialog and the status bar do not
// depend on it.

// A running task as the status bar names it.
class KRV_TaskInfo {
public:
    virtual ~KRV_TaskInfo() = default;
    // The task's display name; may be empty.
    virtual QString getName() const = 0;
};

class KRV_TaskManagerInterface : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~KRV_TaskManagerInterface() override;

    // True when the manager holds no task.
    virtual bool isIdle() const = 0;

signals:
    // Every held task has ended; isIdle() is true when this arrives.
    void tasksFinished();
    void taskStarted(KRV_TaskInfo* task);
    void taskHasFinished(KRV_TaskInfo* task);
    void progressUpdated(int percent);
    void progressUpdated(double fraction);

public slots:
    // Cancels the tasks that can be cancelled safely; the others keep running.
    // It does not wait: each ends terminated once its work has returned.
    virtual void cancelTasks() = 0;
    virtual void cancelAllTasks() = 0;
};

class KRV_ResourceLoadingInterface : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~KRV_ResourceLoadingInterface() override;

signals:
    void loadingStarted();
    void loadingComplete();
    void progressChanged(int percent);
};
