#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QList>

#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"

class ThreadProgress;

// A cancelable task that maps every item of a list to a result on worker
// threads, one task node per item and at most maxParallelNodes at once, and
// reduces each result on the thread that owns the task as its node ends
// (so the reduce step may touch GUI-thread objects without a lock). A node
// that was cancelled, or whose map threw, reduces nothing. The item list
// must outlive the task: nodes refer to its entries. The map runs on
// several threads at once and must be safe for that.
template <typename I, typename R>
class KRV_TaskMultiMappedReduce : public KRV_Task {
public:
    using Map = std::function<R(const I&, ThreadProgress*)>;
    using Reduce = std::function<void(const I&, const R&)>;

    KRV_TaskMultiMappedReduce(const QList<I>* items, Map map, Reduce reduce)
        : map(std::move(map)), reduce(std::move(reduce))
    {
        if (!items)
            return;
        for (const I& item : *items)
            addNode(new Node(&item, &this->map));
    }
    // Joins the nodes' workers while the map they call is still whole.
    ~KRV_TaskMultiMappedReduce() override
    {
        for (KRV_TaskNode* node : getNodes())
            node->stop();
    }

    bool isCancelable() const override { return true; }
    // Results reduced so far.
    int reducedCount() const { return reduced; }

protected:
    void nodeFinished(KRV_TaskNode* node) override
    {
        auto* own = static_cast<Node*>(node);
        if (node->getState() != KRV_TaskFinished || !own->worker->result)
            return;
        if (reduce)
            reduce(*own->worker->item, *own->worker->result);
        ++reduced;
        own->worker->result.reset();  // ten thousand digests need not stay
    }

private:
    class Worker : public KRV_TaskNodeThread {
    public:
        Worker(const I* item, const Map* map, QObject* parent) : KRV_TaskNodeThread(parent), item(item), map(map) {}
        const I* item;
        const Map* map;
        std::optional<R> result;

    protected:
        void run() override
        {
            if (!*map)
                return;
            try {
                result = (*map)(*item, getThreadProgress());
            } catch (...) {
                result.reset();
            }
        }
    };

    class Node : public KRV_TaskNode {
    public:
        Node(const I* item, const Map* map) : worker(new Worker(item, map, this)) { setThread(worker); }
        Worker* worker;
    };

    Map map;
    Reduce reduce;
    int reduced = 0;
};
