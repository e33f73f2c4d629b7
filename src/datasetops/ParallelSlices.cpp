#include "datasetops/ParallelSlices.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "core/ParallelFor.h"
#include "datasetops/ProgressStepper.h"

namespace ImageDatasetOps::detail {

unsigned sliceThreads(std::uint64_t voxels, std::uint64_t slices)
{
    const std::uint64_t hardware = vorl::hardwareThreads();
    return unsigned(std::max<std::uint64_t>(1, std::min<std::uint64_t>({hardware, 4, slices, voxels >> 21})));
}

std::size_t runSlices(std::size_t count, unsigned threads, ProgressStepper& stepper,
                      const std::function<void(std::size_t)>& work)
{
    std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[count]);
    for (std::size_t z = 0; z < count; ++z)
        done[z].store(false, std::memory_order_relaxed);
    // Steps for the slices finished in order since the last report, until a
    // cancel is seen.
    std::size_t reported = 0;
    const auto report = [&](std::size_t) {
        while (reported < count && done[reported].load(std::memory_order_acquire)) {
            ++reported;
            stepper.step();
            if (stepper.isCanceled())
                return false;
        }
        return true;
    };
    const auto copy = [&](std::size_t z) {
        work(z);
        done[z].store(true, std::memory_order_release);
    };
    // Every slice started was finished, and they were started in order.
    return vorl::parallelPiecesReporting(count, threads, copy, report);
}

}  // namespace ImageDatasetOps::detail
