/*
 * Wraps a function in one node, whose run() passes it the thread's progress.
 */
#include "tasks/KRV_TaskSingle.h"

void KRV_TaskSingle::Thread::run()
{
    if (work)
        work(getThreadProgress());
}

KRV_TaskSingle::KRV_TaskSingle(Work work, int cancelable) : cancelable(cancelable)
{
    setMaxParallelNodes(1);
    addNode(new Node(std::move(work)));
}

#include "moc_KRV_TaskSingle.cpp"
