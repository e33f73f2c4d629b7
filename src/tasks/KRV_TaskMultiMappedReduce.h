#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QList>

#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"
#include "tasks/ThreadProgress.h"

// A cancelable task that maps every item of a list to a result on worker
// threads, one task node per item (or per run of itemsPerNode items) and at
// most maxParallelNodes at once, and reduces each result on the thread that
// owns the task as its node ends (so the reduce step may touch GUI-thread
// objects without a lock). Every node starts a thread: where items are many
// and cheap (thousands of files to prescan), a run of items per node keeps
// that cost from outweighing the work. An item whose map threw, and the
// items of a cancelled node, reduce nothing. The item list must outlive the
// task: nodes refer to its entries. The map runs on several threads at once
// and must be safe for that.
template <typename I, typename R>
class KRV_TaskMultiMappedReduce : public KRV_Task {
public:
    using Map = std::function<R(const I&, ThreadProgress*)>;
    using Reduce = std::function<void(const I&, const R&)>;

    KRV_TaskMultiMappedReduce(const QList<I>* items, Map map, Reduce reduce, int itemsPerNode = 1)
        : KRV_TaskMultiMappedReduce(items, std::move(map), std::move(reduce), std::vector<int>{itemsPerNode})
    {
    }
    // Runs of these lengths in list order, the last length repeated for the
    // items left (lengths below 1 count as 1). Runs that shrink towards the
    // end let the nodes that run at once end close together.
    KRV_TaskMultiMappedReduce(const QList<I>* items, Map map, Reduce reduce, const std::vector<int>& runLengths)
        : map(std::move(map)), reduce(std::move(reduce))
    {
        if (!items)
            return;
        std::size_t r = 0;
        for (int first = 0; first < items->size();) {
            const int run = std::max(1, runLengths.empty() ? 1 : runLengths[std::min(r++, runLengths.size() - 1)]);
            std::vector<const I*> part;
            for (int k = first; k < std::min(first + run, int(items->size())); ++k)
                part.push_back(&items->at(k));
            first += int(part.size());
            addNode(new Node(std::move(part), &this->map));
        }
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

    // The task's bookkeeping as each node ends: the next waiting node
    // starts, progress is the mean over the nodes (a walk over them: give
    // thousands of items runs per node, not a node each), the last one
    // finishes the task.
    void start(bool threaded) override
    {
        threadedRun = threaded;
        KRV_Task::start(threaded);
    }
    void taskNodeFinished(KRV_TaskNode* node) override
    {
        if (getState() != KRV_TaskRunning || endsAsked(node))
            return;
        if (!threadedRun) {
            nodeFinished(node);
            ++ended;
            return;  // the base runs the nodes one after another and ends the task
        }
        // The next node starts before this one's results are reduced: its
        // worker need not wait for the owner's thread to get through them.
        const QList<KRV_TaskNode*>& all = getNodes();
        ++ended;
        while (next < all.size() && all[next]->getState() != KRV_TaskQueued)
            ++next;
        if (next < all.size())
            all[next++]->start(true);
        nodeFinished(node);
        // The mean over the nodes, as the node progress reports give it:
        // the share of nodes ended alone would step back behind what the
        // running nodes reported.
        const double fraction = ended >= all.size() ? 1.0 : computeProgress();
        emit taskProgressUpdated(fraction);
        emit taskProgressUpdated(static_cast<int>(fraction * 100.0));
        if (ended >= all.size()) {
            setState(KRV_TaskFinished);
            emit taskFinished(this);
        }
    }

protected:
    void nodeFinished(KRV_TaskNode* node) override
    {
        auto* own = static_cast<Node*>(node);
        if (node->getState() != KRV_TaskFinished)
            return;
        Worker& w = *own->worker;
        for (std::size_t k = 0; k < w.items.size() && k < w.results.size(); ++k) {
            if (!w.results[k])
                continue;
            if (reduce)
                reduce(*w.items[k], *w.results[k]);
            ++reduced;
        }
        w.results.clear();  // ten thousand digests need not stay
    }

private:
    class Worker : public KRV_TaskNodeThread {
    public:
        Worker(std::vector<const I*> items, const Map* map, QObject* parent)
            : KRV_TaskNodeThread(parent), items(std::move(items)), map(map)
        {
        }
        std::vector<const I*> items;
        const Map* map;
        std::vector<std::optional<R>> results;

    protected:
        void run() override
        {
            results.assign(items.size(), std::nullopt);
            if (!*map)
                return;
            ThreadProgress* progress = getThreadProgress();
            for (std::size_t k = 0; k < items.size(); ++k) {
                if (progress->canceled())
                    return;
                try {
                    results[k] = (*map)(*items[k], progress);
                } catch (...) {
                    results[k].reset();
                }
                // In tenths of the run: a report per item crosses threads
                // for each of thousands of small files.
                const std::size_t n = items.size();
                if (n > 1 && ((k + 1) * 10 / n != k * 10 / n || k + 1 == n))
                    progress->report(double(k + 1) / double(n));
            }
        }
    };

    class Node : public KRV_TaskNode {
    public:
        Node(std::vector<const I*> items, const Map* map) : worker(new Worker(std::move(items), map, this))
        {
            setThread(worker);
        }
        Worker* worker;
    };

    Map map;
    Reduce reduce;
    int reduced = 0;
    int ended = 0;
    int next = 0;
    bool threadedRun = true;
};
