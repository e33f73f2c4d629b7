/*
 * Wraps the whole loop in one task node, whose work lets the parallel helper hand out positions in
 * the index list while its callbacks count failures, report progress and pass a cancel back.
 */
#include "tasks/KRV_TaskMultiParallelFor.h"

#include <algorithm>

#include "core/ParallelFor.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"

KRV_TaskMultiParallelFor::KRV_TaskMultiParallelFor(Function f, std::uint64_t count) : function(std::move(f))
{
    indexList.resize(count);
    for (std::uint64_t i = 0; i < count; ++i)
        indexList[i] = i;
    addNode(new KRV_TaskSingle::Node([this](ThreadProgress* progress) {
        const std::size_t n = indexList.size();
        if (n == 0 || !function)
            return;
        // Read when the node runs, not at construction; a limit of 0 or less becomes 1 thread.
        const unsigned threads = static_cast<unsigned>(std::max(1, getMaxParallelNodes()));
        const std::size_t ran = vorl::parallelPiecesReporting(
            n, threads,
            [this](std::size_t k) {
                if (!function(indexList[k]))
                    failed.fetch_add(1);
            },
            [progress, n](std::size_t finished) {
                // With 50 of 200 indices finished this reports 0.25.
                if (progress)
                    progress->report(double(finished) / double(n));
                return !(progress && progress->canceled());
            });
        done.store(ran);
    }));
}

KRV_TaskMultiParallelFor::~KRV_TaskMultiParallelFor()
{
    // The node's work also uses the index list and the counters.
    for (KRV_TaskNode* node : getNodes())
        node->stop();
}

#include "moc_KRV_TaskMultiParallelFor.cpp"
