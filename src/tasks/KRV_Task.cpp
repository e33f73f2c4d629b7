#include "tasks/KRV_Task.h"

#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"

#include <algorithm>

KRV_Task::KRV_Task() = default;

KRV_Task::~KRV_Task()
{
    qDeleteAll(nodes);
}

KRV_TaskNode* KRV_Task::addNode(KRV_TaskNode* node)
{
    if (!node)
        return nullptr;
    connect(node, &KRV_TaskNode::workFinished, this, &KRV_Task::taskNodeFinished);
    connect(node, &KRV_TaskNode::terminated, this, &KRV_Task::taskNodeFinished);
    connect(node, &KRV_TaskNode::progressUpdated, this, &KRV_Task::taskNodeProgressUpdate);
    connect(node, &KRV_TaskNode::nodeFailed, this, &KRV_Task::taskFailed);
    nodes.append(node);
    return node;
}

KRV_TaskNode* KRV_Task::createNode()
{
    return addNode(new KRV_TaskNode);
}

void KRV_Task::emitProgress(double p)
{
    emit taskProgressUpdated(p);
    emit taskProgressUpdated(static_cast<int>(p * 100.0));
}

void KRV_Task::start(bool runThreaded)
{
    threaded = runThreaded;
    state = KRV_TaskRunning;
    emit taskStarted(this);
    taskNodeProgressUpdate(0.0);
    if (!nodes.isEmpty()) {
        for (KRV_TaskNode* node : nodes)
            node->setState(KRV_TaskQueued);
        if (threaded) {
            int started = 0;
            // A copy: a node that ends at once must not invalidate the walk.
            const QList<KRV_TaskNode*> toStart = nodes;
            for (KRV_TaskNode* node : toStart) {
                if (started >= maxParallelNodes)
                    break;
                if (node->getState() == KRV_TaskQueued) {
                    node->start(true);
                    ++started;
                }
            }
            return;
        }
        for (KRV_TaskNode* node : nodes)
            node->start(false);
    }
    state = KRV_TaskFinished;
    emit taskFinished(this);
}

void KRV_Task::taskNodeFinished(KRV_TaskNode* node)
{
    // A node stopped by a cancel still reports its end from the event loop;
    // the task has ended already.
    if (state == KRV_TaskTerminated || state == KRV_TaskFinished)
        return;
    if (endsAsked(node))
        return;
    ++handingOver;
    nodeFinished(node);
    --handingOver;
    if (cancelAfterHandOver && handingOver == 0) {
        cancelAfterHandOver = false;
        terminate(node);
        return;
    }
    ++finishedCount;
    const bool anyOpen = std::any_of(nodes.begin(), nodes.end(), [](KRV_TaskNode* n) {
        return n->getState() != KRV_TaskFinished && n->getState() != KRV_TaskTerminated;
    });
    if (anyOpen) {
        for (KRV_TaskNode* n : nodes) {
            if (n->getState() == KRV_TaskQueued) {
                n->start(true);
                break;
            }
        }
    }
    emitProgress(computeProgress());
    if (threaded && finishedCount >= static_cast<unsigned>(nodes.size())) {
        state = KRV_TaskFinished;
        emit taskFinished(this);
    }
}

void KRV_Task::taskNodeProgressUpdate(double)
{
    progress = computeProgress();
    emitProgress(progress);
}

double KRV_Task::computeProgress() const
{
    if (nodes.isEmpty())
        return 0.0;
    const double n = nodes.size();
    double sum = 0.0;
    for (const KRV_TaskNode* node : nodes)
        sum += node->getProgress() / n;
    return std::min(sum, 1.0);
}

void KRV_Task::cancel()
{
    if (state == KRV_TaskFinished || state == KRV_TaskTerminated)
        return;
    if (handingOver > 0) {
        cancelAfterHandOver = true;
        return;
    }
    terminate(nullptr);
}

bool KRV_Task::endsAsked(KRV_TaskNode* node)
{
    if (!stopping)
        return false;
    // Nothing is handed over once a stop was asked: the task ends as a
    // cancel() would have ended it, when no thread works any more.
    const bool working = std::any_of(nodes.begin(), nodes.end(), [](KRV_TaskNode* n) {
        return n->getThread() && n->getThread()->isRunning();
    });
    if (!working)
        terminate(node);
    return true;
}

void KRV_Task::requestCancel()
{
    if (state != KRV_TaskRunning || handingOver > 0 || !threaded) {
        cancel();
        return;
    }
    if (stopping)
        return;
    stopping = true;
    bool working = false;
    for (KRV_TaskNode* node : nodes)
        working = node->askToStop() || working;
    if (!working)
        terminate(nullptr);
}

void KRV_Task::terminate(KRV_TaskNode* handedOver)
{
    // Every thread has returned before the receivers below free what it
    // used. The node whose end was just handed over is still sending the
    // signal being delivered: it goes from the event loop.
    for (KRV_TaskNode* node : nodes)
        node->stop();
    nodesStopped();
    for (KRV_TaskNode* node : nodes) {
        if (node == handedOver) {
            disconnect(node, nullptr, this, nullptr);
            node->deleteLater();
        } else {
            delete node;
        }
    }
    nodes.clear();
    state = KRV_TaskTerminated;
    emit taskTerminated(this);
}

#include "moc_KRV_Task.cpp"
