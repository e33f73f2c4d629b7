#pragma once

#include <QObject>

#include "tasks/KRV_TaskState.h"

class KRV_TaskNodeThread;

// One unit of a task, run on its own thread.
class KRV_TaskNode : public QObject {
    Q_OBJECT
public:
    KRV_TaskNode();
    // Cancels a running thread and waits for it before anything is freed.
    ~KRV_TaskNode() override;

    virtual void start(bool threaded);
    // Cancels the work and waits until it has returned.
    void stop();
    // Cancels the work without waiting; whether its thread is still working.
    bool askToStop();
    double getProgress() const;
    KRV_TaskState getState() const { return state; }
    void setState(KRV_TaskState s) { state = s; }
    KRV_TaskNodeThread* getThread() const { return thread; }

signals:
    void workFinished(KRV_TaskNode* node);
    void terminated(KRV_TaskNode* node);
    void progressUpdated(double progress);
    void nodeFailed();

public slots:
    void threadWorkFinished();

protected:
    // Takes the thread; it is joined and deleted with the node (the node's
    // Qt children are deleted after its destructor has joined them).
    void setThread(KRV_TaskNodeThread* t);

private:
    KRV_TaskNodeThread* thread = nullptr;
    KRV_TaskState state = KRV_TaskCreated;
};
