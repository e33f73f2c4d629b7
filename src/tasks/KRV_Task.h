#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "tasks/KRV_TaskState.h"
#include "tasks/TaskInterfaces.h"

class KRV_TaskNode;

// A list of task nodes run on worker threads, at most maxParallelNodes at
// once, with the mean of their progress as its own.
class KRV_Task : public QObject, public KRV_TaskInfo {
    Q_OBJECT
public:
    KRV_Task();
    ~KRV_Task() override;

    virtual bool isCancelable() const { return false; }
    KRV_TaskNode* addNode(KRV_TaskNode* node);
    KRV_TaskNode* createNode();
    void setName(const QString& n) { name = n; }
    QString getName() const override { return name; }
    void setMaxParallelNodes(int n) { maxParallelNodes = n; }
    int getMaxParallelNodes() const { return maxParallelNodes; }
    virtual void start(bool threaded);
    double computeProgress() const;
    double getProgress() const { return progress; }
    KRV_TaskState getState() const { return state; }
    void setState(KRV_TaskState s) { state = s; }
    const QList<KRV_TaskNode*>& getNodes() const { return nodes; }

signals:
    void taskStarted(KRV_Task* task);
    void taskFinished(KRV_Task* task);
    void taskTerminated(KRV_Task* task);
    void taskProgressUpdated(double progress);
    void taskProgressUpdated(int progress);
    void taskFailed();

public slots:
    virtual void taskNodeFinished(KRV_TaskNode* node);
    virtual void taskNodeProgressUpdate(double nodeProgress);
    // Stops every node and waits for its work to return, then reports the
    // task terminated; nothing once it has ended. Asked while a node's end
    // is being handed over (a receiver running a nested event loop), the
    // stop comes right after the hand-over: what was handed over stays
    // valid for its receivers, and the task ends terminated all the same.
    void cancel();
    // The same without holding the caller: the nodes are asked to stop, and
    // the task ends terminated once the last of their threads has returned,
    // while the event loop goes on. Some work never looks at the cancel
    // (VTK's normal orientation of a big mesh): a user's Cancel waits for
    // it without freezing the window. A cancel() meanwhile waits as ever.
    void requestCancel();

protected:
    // After requestCancel, what becomes of a node that ended: nothing is
    // handed over, and the task ends with the last working thread. True
    // when a stop was asked (the caller then does nothing more with it).
    bool endsAsked(KRV_TaskNode* node);
    // Called first for every node that ends, finished or terminated.
    virtual void nodeFinished(KRV_TaskNode*) {}
    // Called on a cancel once every node's work has returned, before the
    // nodes go: what they did can still be read.
    virtual void nodesStopped() {}

private:
    void emitProgress(double p);
    void terminate(KRV_TaskNode* handedOver);

    QList<KRV_TaskNode*> nodes;
    unsigned finishedCount = 0;
    bool threaded = false;
    double progress = 0.0;
    KRV_TaskState state = KRV_TaskCreated;
    int maxParallelNodes = 10;
    QString name;
    // Set while nodeFinished runs; a cancel meanwhile waits for its end.
    int handingOver = 0;
    bool cancelAfterHandOver = false;
    // Set by requestCancel until the task has ended.
    bool stopping = false;
};
