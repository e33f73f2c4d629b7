/*
 * Moves a box of voxels into a packed bool dataset, row by row. The box is first clipped against
 * both datasets; each remaining row then becomes a pair of linear offsets, and its set tests are
 * written a word at a time. Bool sources are packed already and are copied as runs of bits, so
 * voxelData hands out words for them and elements for other types. The macro at the end builds the
 * copy for one voxel type.
 */
#pragma once

#include <algorithm>
#include <type_traits>

#include "datasetops/MaskBooleanOps.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelLoops.h"

namespace ImageDatasetOps {

namespace detail {

template <typename T>
inline const void* voxelData(const vorl::ImageDataset* d)
{
    if constexpr (std::is_same<T, bool>::value)
        return words(d);
    else
        return elements<T>(d);
}

template <typename S>
void copyRegionToBool(const vorl::ImageDataset* source, const long long srcLower[3],
                      vorl::ImageDataset* target, const long long dstLower[3], const long long size[3],
                      vorl::Progress* progress, double from, double to)
{
    const std::size_t* sd = source->dimensions();
    const std::size_t* td = target->dimensions();
    long long lo[3], hi[3];
    bool any = !source->isEmpty() && !target->isEmpty();
    for (int a = 0; a < 3; ++a) {
        // lo and hi are offsets within the block, not voxels of either dataset. With srcLower -3,
        // dstLower 0, size 10, a source of 5 and a target of 20, lo is 3 and hi is 8: source
        // voxels 0 to 4 land on target voxels 3 to 7.
        lo[a] = std::max({0LL, -srcLower[a], -dstLower[a]});
        hi[a] = std::min({size[a], (long long)sd[a] - srcLower[a], (long long)td[a] - dstLower[a]});
        any = any && lo[a] < hi[a];
    }
    // Leaves the target untouched, and keeps hi - lo from going negative in the unsigned row
    // length below.
    if (!any)
        return;
    ProgressStepper stepper(progress, from, to, double(hi[2] - lo[2]));
    BitWord* dst = words(target);
    const void* src = voxelData<S>(source);
    const std::size_t n = std::size_t(hi[0] - lo[0]);
    for (long long z = lo[2]; z < hi[2]; ++z) {
        for (long long y = lo[1]; y < hi[1]; ++y) {
            const std::size_t si = (std::size_t(z + srcLower[2]) * sd[1] + std::size_t(y + srcLower[1])) * sd[0] +
                                   std::size_t(lo[0] + srcLower[0]);
            const std::size_t di = (std::size_t(z + dstLower[2]) * td[1] + std::size_t(y + dstLower[1])) * td[0] +
                                   std::size_t(lo[0] + dstLower[0]);
            if constexpr (std::is_same<S, bool>::value) {
                copyBits(dst, di, static_cast<const BitWord*>(src), si, n);
            } else {
                const BitTwin<S>* p = static_cast<const BitTwin<S>*>(src) + si;
                // The last piece of a row may be shorter than a word; take keeps the read within
                // the row.
                for (std::size_t j = 0; j < n; j += bitsPerWord) {
                    const std::size_t take = std::min(bitsPerWord, n - j);
                    depositBits(dst, di + j, setWord(p + j, take), take);
                }
            }
        }
        stepper.step();
        if (stepper.isCanceled())
            return;
    }
}

}  // namespace detail

}  // namespace ImageDatasetOps

// The mask kernel of voxel type A that still takes its type as a template.
#define VORL_MASK_INSTANCES(A)                                                                             \
    template void ImageDatasetOps::detail::copyRegionToBool<A>(const vorl::ImageDataset*, const long long*, \
                                                               vorl::ImageDataset*, const long long*,      \
                                                               const long long*, vorl::Progress*, double,  \
                                                               double);
