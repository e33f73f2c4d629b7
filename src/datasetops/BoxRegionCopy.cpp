#include "datasetops/BoxRegionCopy.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "core/Progress.h"
#include "datasetops/ParallelSlices.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps {

namespace detail {

bool clipBoxCopy(const std::size_t sourceDims[3], const vorl::DatasetBoundingBox& box,
                 const std::size_t targetDims[3], const vorl::DatasetCoordinates& position, BoxCopyRegion& region)
{
    for (int a = 0; a < 3; ++a) {
        // 64-bit throughout: damaged boxes and positions may lie anywhere in
        // the 32-bit range, and their differences must not wrap.
        const std::int64_t shift = std::int64_t(position[a]) - std::int64_t(box.lower[a]);
        const std::int64_t lo = std::max({std::int64_t(box.lower[a]), std::int64_t(0), -shift});
        const std::int64_t hi = std::min({std::int64_t(box.upper[a]), std::int64_t(sourceDims[a]) - 1,
                                          std::int64_t(targetDims[a]) - 1 - shift});
        if (lo > hi)
            return false;
        region.source[a] = std::uint64_t(lo);
        region.target[a] = std::uint64_t(lo + shift);
        region.size[a] = std::uint64_t(hi - lo + 1);
    }
    return true;
}

void copyBoxRows(const BoxRowCopy& rows, const vorl::DatasetBoundingBox& box, const vorl::DatasetCoordinates& position,
                 vorl::Progress* progress, double start, double end)
{
    const vorl::ImageDataset* source = rows.source;
    vorl::ImageDataset* target = rows.target;
    const std::size_t* sd = source->dimensions();
    const std::size_t* td = target->dimensions();
    std::size_t sourceCount = 0, targetCount = 0;
    BoxCopyRegion r;
    // Storage that does not hold its dimensions' voxels counts as empty.
    if (source->isEmpty() || target->isEmpty() || box.isEmpty() || !vorl::ImageDataset::voxelCount(sd, sourceCount) ||
        !vorl::ImageDataset::voxelCount(td, targetCount) || rows.sourceVoxels < sourceCount ||
        rows.targetVoxels < targetCount || !clipBoxCopy(sd, box, td, position, r)) {
        if (progress)
            progress->report(end);
        return;
    }

    // Rows that span both datasets' full width follow each other in both
    // storages: a slice of them is one run.
    const bool wholeRows = r.size[0] == sd[0] && r.size[0] == td[0];
    const std::size_t runLength = wholeRows ? r.size[0] * r.size[1] : r.size[0];
    const std::size_t runs = wholeRows ? 1 : r.size[1];
    const auto sourceRow = [&](std::size_t z) {
        return ((r.source[2] + z) * sd[1] + r.source[1]) * sd[0] + r.source[0];
    };
    const auto targetRow = [&](std::size_t z) {
        return ((r.target[2] + z) * td[1] + r.target[1]) * td[0] + r.target[0];
    };

    // Copies the part of slice z whose target elements lie in [lo, hi).
    const auto copySliceWithin = [&](std::size_t z, std::size_t lo, std::size_t hi) {
        const BoxSliceRuns runsOfSlice{sourceRow(z), targetRow(z), runs, runLength, sd[0], td[0], lo, hi,
                                       r.size[0] == td[0]};
        rows.copySlice(rows, runsOfSlice);
    };
    constexpr std::size_t everything = ~std::size_t(0);

    ProgressStepper stepper(progress, start, end, double(r.size[2]));
    const unsigned threads = sliceThreads(r.size[0] * r.size[1] * r.size[2], r.size[2]);
    if (threads <= 1) {
        for (std::size_t z = 0; z < r.size[2]; ++z) {
            copySliceWithin(z, 0, everything);
            if (progress) {
                stepper.step();
                if (stepper.isCanceled())
                    return;
            }
        }
        return;
    }
    if (rows.bitTarget) {
        // Slices on other threads may share the word where one ends and the
        // next begins: each slice leaves its bits before its first word start
        // to this thread, which writes them once all threads are done.
        const auto headEnd = [&](std::size_t z) {
            return (targetRow(z) + bitsPerWord - 1) / bitsPerWord * bitsPerWord;
        };
        const std::size_t done =
            runSlices(r.size[2], threads, stepper, [&](std::size_t z) { copySliceWithin(z, headEnd(z), everything); });
        for (std::size_t z = 0; z < done; ++z)
            copySliceWithin(z, targetRow(z), headEnd(z));
    } else {
        runSlices(r.size[2], threads, stepper, [&](std::size_t z) { copySliceWithin(z, 0, everything); });
    }
}

}  // namespace detail

void copyBoxRegion(const vorl::ImageDataset* source, const vorl::DatasetBoundingBox& box, vorl::ImageDataset* target,
                   const vorl::DatasetCoordinates& position, vorl::Progress* progress, double start, double end)
{
    if (!source || !target)
        return;
    detail::BoxRowCopy rows;
    visitVoxelType(source->type_id(), [&](auto s) {
        using S = typename decltype(s)::type;
        rows = detail::boxRowCopyFrom<S>(source, target);
    });
    // A pair outside the eleven voxel types has no row copies.
    if (rows.copySlice)
        detail::copyBoxRows(rows, box, position, progress, start, end);
}

bool copySlice(const vorl::ImageDataset* source, int sourceSlice, vorl::ImageDataset* target, int targetSlice)
{
    if (!source || !target)
        return false;
    const std::size_t* sd = source->dimensions();
    const std::size_t* td = target->dimensions();
    if (sourceSlice < 0 || sourceSlice >= static_cast<int>(sd[2]) || targetSlice < 0 ||
        targetSlice >= static_cast<int>(td[2]) || sd[0] != td[0] || sd[1] != td[1] ||
        source->type_id() != target->type_id())
        return false;
    const std::size_t n = sd[0] * sd[1];
    return dispatchVoxelType(source->type_id(), false, [&](auto tag) {
        using T = typename decltype(tag)::type;
        if (n == 0)
            return true;
        // Both slices must lie in the storage actually held.
        if (detail::blockSize<T>(source) / n <= std::size_t(sourceSlice) ||
            detail::blockSize<T>(target) / n <= std::size_t(targetSlice))
            return false;
        if constexpr (std::is_same<T, bool>::value) {
            detail::copyBits(detail::words(target), std::size_t(targetSlice) * n, detail::words(source),
                             std::size_t(sourceSlice) * n, n);
        } else {
            std::memmove(static_cast<void*>(detail::elements<T>(target) + std::size_t(targetSlice) * n),
                        detail::elements<T>(source) + std::size_t(sourceSlice) * n, n * sizeof(T));
        }
        return true;
    });
}

}  // namespace ImageDatasetOps
