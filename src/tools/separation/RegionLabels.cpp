/*
 * Gives each connected region of equal nonzero voxels its own number, for many combinations of
 * source and label voxel types. labelRegions checks the arguments and picks the typed version,
 * which runs the labelling and stores the numbers in the label type. Refusals are decided before
 * the label image is resized, so it keeps its contents then; a labelling that fails later leaves
 * it resized and zeroed.
 */
#include "tools/separation/RegionLabels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "tools/components/RegionLabelling.h"

namespace separation {

namespace {

bool supported(int typeId)
{
    return typeId >= vorl::TYPE_UINT8 && typeId <= vorl::TYPE_DOUBLE;
}

// The largest label L holds exactly.
template <typename L>
double largestExact()
{
    // A float has 24 digits, so the limit is 2^24 = 16777216; 16777217 would already be rounded.
    if constexpr (std::is_floating_point<L>::value)
        return std::ldexp(1.0, std::numeric_limits<L>::digits);
    else
        return double(std::numeric_limits<L>::max());
}

template <typename L, typename S>
bool labelTyped(vorl::ImageDataset* labelSet, const vorl::ImageDataset* sourceSet, vorl::Progress* progress,
                std::int64_t* regions)
{
    const auto* source = static_cast<const vorl::TImageDataset<S, 3>*>(sourceSet);
    auto* labels = static_cast<vorl::TImageDataset<L, 3>*>(labelSet);
    const std::size_t* d = source->dimensions();
    std::size_t n = 0;
    if (!vorl::ImageDataset::voxelCount(d, n) || n >= RegionLabelling::maxVoxels)
        return false;
    // An empty image has no voxel data to point at, so the labelling gets the address of this
    // dummy instead.
    static const S none{};
    const S* voxels = n ? source->blocks.front().voxels.data() : &none;
    std::int32_t count = 0;
    // 32-bit labels are written straight into the result, which saves the working buffer. Their
    // count always fits, as n is below the voxel limit.
    if constexpr (std::is_same<L, std::int32_t>::value) {
        labels->setDimensionsForOverwrite(d);
        std::int32_t* out = n ? labels->blocks.front().voxels.data() : nullptr;
        if (!RegionLabelling::labelNonZeroRegions<S>(voxels, d, out, count, progress)) {
            std::fill(out, out + n, 0);
            return false;
        }
    } else {
        vorl::VoxelVector<std::int32_t> work;
        work.resize(n);
        const bool ok = RegionLabelling::labelNonZeroRegions<S>(voxels, d, work.data(), count, progress);
        // Must come before the resize, so that labels stays untouched: 300 regions do not fit
        // uint8, whose limit is 255.
        if (ok && double(count) > largestExact<L>())
            return false;
        labels->setDimensionsForOverwrite(d);
        L* out = n ? labels->blocks.front().voxels.data() : nullptr;
        if (!ok) {
            std::fill(out, out + n, L(0));
            return false;
        }
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<L>(work[i]);
    }
    if (regions)
        *regions = count;
    return true;
}

}  // namespace

bool labelRegions(vorl::ImageDataset* labels, const vorl::ImageDataset* source, vorl::Progress* progress,
                  std::int64_t* regions)
{
    if (!labels || !source || labels == source || !supported(labels->type_id()) || !supported(source->type_id()))
        return false;
    return ImageDatasetOps::dispatchVoxelTypePair(
        labels->type_id(), source->type_id(), false, [&](auto l, auto s) {
            using L = typename decltype(l)::type;
            using S = typename decltype(s)::type;
            // Of the one-byte types only unsigned char is accepted. The test is made at compile
            // time, so labelTyped is not instantiated for the others.
            if constexpr (sizeof(L) == 1 && !std::is_same<L, unsigned char>::value)
                return false;
            else if constexpr (sizeof(S) == 1 && !std::is_same<S, unsigned char>::value)
                return false;
            else
                return labelTyped<L, S>(labels, source, progress, regions);
        });
}

}  // namespace separation
