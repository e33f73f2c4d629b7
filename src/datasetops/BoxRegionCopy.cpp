#include "datasetops/BoxRegionCopy.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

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

}  // namespace detail

void copyBoxRegion(const vorl::ImageDataset* source, const vorl::DatasetBoundingBox& box, vorl::ImageDataset* target,
                   const vorl::DatasetCoordinates& position, vorl::Progress* progress, double start, double end)
{
    if (!source || !target)
        return;
    visitVoxelTypePair(target->type_id(), source->type_id(), [&](auto t, auto s) {
        using T = typename decltype(t)::type;
        using S = typename decltype(s)::type;
        copyBoxRegionT<S, T>(source, box, target, position, progress, start, end);
    });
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
