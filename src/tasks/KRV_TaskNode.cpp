#include "tasks/KRV_TaskNode.h"

#include "tasks/KRV_TaskNodeThread.h"
#include "tasks/ThreadProgress.h"

KRV_TaskNode::KRV_TaskNode() = default;

KRV_TaskNode::~KRV_TaskNode()
{
    // The node owns the thread: stop and join it here, while the thread
    // object (and everything its run() uses) is still whole. Its own base
    // destructor would wait only after the subclass's members are gone.
    if (thread)
        thread->cancelAndWait();
    if (thread && thread->parent() != this)
        delete thread;
}

void KRV_TaskNode::setThread(KRV_TaskNodeThread* t)
{
    thread = t;
    if (thread)
        connect(thread, &KRV_TaskNodeThread::threadFailed, this, &KRV_TaskNode::nodeFailed);
}

void KRV_TaskNode::start(bool threaded)
{
    state = KRV_TaskRunning;
    if (!thread)
        return;
    connect(thread, &KRV_TaskNodeThread::finished, this, &KRV_TaskNode::threadWorkFinished, Qt::UniqueConnection);
    connect(thread, &KRV_TaskNodeThread::nodeThreadProgressUpdated, this, &KRV_TaskNode::progressUpdated,
            Qt::UniqueConnection);
    if (threaded) {
        thread->start();
    } else {
        thread->runInCallingThread();
    }
}

void KRV_TaskNode::stop()
{
    if (thread)
        thread->cancelAndWait();
}

bool KRV_TaskNode::askToStop()
{
    if (!thread || !thread->isRunning())
        return false;
    thread->getThreadProgress()->cancel();
    return true;
}

double KRV_TaskNode::getProgress() const
{
    switch (state) {
    case KRV_TaskRunning:
        return thread ? thread->getThreadProgress()->getValue() : 0.0;
    case KRV_TaskFinished:
    case KRV_TaskTerminated:
        return 1.0;
    default:
        return 0.0;
    }
}

void KRV_TaskNode::threadWorkFinished()
{
    // The join hands over what run() wrote; the receivers of the signals
    // below read it.
    if (thread)
        thread->wait();
    if (thread && (thread->startFailed() || thread->getThreadProgress()->canceled())) {
        state = KRV_TaskTerminated;
        emit terminated(this);
    } else {
        state = KRV_TaskFinished;
        emit workFinished(this);
    }
}

#include "moc_KRV_TaskNode.cpp"
