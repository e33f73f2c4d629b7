#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class ProgressStepper;

namespace ImageDatasetOps::detail {

// Threads worth giving a job of `voxels` voxels over `slices` slices: one per
// 2^21 voxels (below that a thread's start outweighs its share), at most
// four (the copies wait on memory, which a few threads already fill) and at
// most one a slice.
unsigned sliceThreads(std::uint64_t voxels, std::uint64_t slices);

// Runs work(z) for every slice z in [0, count) on `threads` threads while
// the calling thread, waiting between, steps `stepper` once per finished
// slice, in slice order, and asks it for a cancel after each step (with one
// thread the calling thread copies and steps in turn). A cancel lets no
// further slice start, while those started are finished. Returns the number
// of slices done, always the slices [0, n). Threads that cannot be started
// leave their share to the others, or to the calling thread.
std::size_t runSlices(std::size_t count, unsigned threads, ProgressStepper& stepper,
                      const std::function<void(std::size_t)>& work);

}  // namespace ImageDatasetOps::detail
