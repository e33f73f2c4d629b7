#pragma once

#include <functional>

#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"

class ThreadProgress;

// Any function of a progress object as a task with one node.
class KRV_TaskSingle : public KRV_Task {
    Q_OBJECT
public:
    using Work = std::function<void(ThreadProgress*)>;

    class Thread : public KRV_TaskNodeThread {
    public:
        Thread(Work work, QObject* parent) : KRV_TaskNodeThread(parent), work(std::move(work)) {}

    protected:
        void run() override;

    private:
        Work work;
    };

    class Node : public KRV_TaskNode {
    public:
        explicit Node(Work work) { setThread(new Thread(std::move(work), this)); }
    };

    // cancelable 1 makes the task cancelable.
    explicit KRV_TaskSingle(Work work, int cancelable = 0);

    bool isCancelable() const override { return cancelable == 1; }

private:
    int cancelable;
};
