#include "datasetops/ParallelSlices.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "datasetops/ProgressStepper.h"

namespace ImageDatasetOps::detail {

unsigned sliceThreads(std::uint64_t voxels, std::uint64_t slices)
{
    const std::uint64_t hardware = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::max<std::uint64_t>(1, std::min<std::uint64_t>({hardware, 4, slices, voxels >> 21})));
}

std::size_t runSlices(std::size_t count, unsigned threads, ProgressStepper& stepper,
                      const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[count]);
    for (std::size_t z = 0; z < count; ++z)
        done[z].store(false, std::memory_order_relaxed);
    // Takes the next slice and copies it; false when none is left to start.
    const auto takeOne = [&] {
        if (stop.load(std::memory_order_relaxed))
            return false;
        const std::size_t z = next.fetch_add(1, std::memory_order_relaxed);
        if (z >= count)
            return false;
        work(z);
        done[z].store(true, std::memory_order_release);
        return true;
    };

    std::vector<std::thread> workers;
    workers.reserve(threads);  // no reallocation once threads run
    try {
        for (unsigned k = 1; k < threads; ++k)
            workers.emplace_back([&] {
                while (takeOne()) {
                }
            });
    } catch (const std::system_error&) {
        // The threads started and this one share the slices.
    }

    // Steps for the slices finished in order since the last call, until a
    // cancel is seen.
    std::size_t reported = 0;
    bool canceled = false;
    const auto report = [&] {
        while (!canceled && reported < count && done[reported].load(std::memory_order_acquire)) {
            ++reported;
            stepper.step();
            if (stepper.isCanceled()) {
                canceled = true;
                stop.store(true, std::memory_order_relaxed);
            }
        }
    };
    while (takeOne())
        report();
    for (std::thread& w : workers)
        w.join();
    report();
    // Every slice taken was finished, and they were taken in order.
    return std::min(next.load(), count);
}

}  // namespace ImageDatasetOps::detail
