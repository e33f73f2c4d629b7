#pragma once

// Helpers kept for short passes over large buffers (a few milliseconds or
// less), where starting threads for every call would cost a large part of
// the pass: kept helpers only need waking, and one that wakes late finds the
// pieces taken and holds nobody up. Included only by the kernels' sources.

#include <cstddef>
#include <memory>
#include <mutex>

#include "core/ParallelFor.h"

namespace ImageDatasetOps::detail {

class KeptWorkers {
public:
    // Up to `helpers` threads besides the caller's, started at the first
    // pass that uses them and joined when this ends.
    explicit KeptWorkers(unsigned helpers) : helperCount(helpers) {}

    // Runs work(k) once for every k in [0, pieces). One pass at a time has
    // the kept helpers; a pass while another has them starts up to
    // `threads` threads of its own (0: one per core) instead of waiting.
    template <typename F>
    void run(std::size_t pieces, unsigned threads, F&& work)
    {
        std::unique_lock<std::mutex> lock(inUse, std::try_to_lock);
        if (!lock.owns_lock()) {
            vorl::parallelPieces(pieces, threads, work);
            return;
        }
        if (!workers)
            workers = std::make_unique<vorl::PieceWorkers>(helperCount);
        workers->run(pieces, work);
    }

private:
    unsigned helperCount;
    std::mutex inUse;
    std::unique_ptr<vorl::PieceWorkers> workers;  // guarded by inUse
};

}  // namespace ImageDatasetOps::detail
