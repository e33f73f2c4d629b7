/*
 * Holds the voxel loops behind sliceArea and valueRangeInBox. Both kernels get the mask through
 * detail::maskData, as packed bit words or as elements of type M, and ask only whether a voxel is
 * non-zero, so a signed twin can stand in for an unsigned mask. The slice area counts over an
 * index range one slice thick; the value range first clips the box to both grids, then visits the
 * set voxels row by row. The macros at the end are expanded by the per-type source files.
 */
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/DatasetBoundingBox.h"
#include "datasetops/MaskMeasurements.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/ValueHistogramsKernels.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps {

// M has to be the BitTwin of the mask's voxel type, as sliceArea picks it: maskData gives null for
// a type of another width.
template <typename M>
double sliceAreaT(const vorl::ImageDataset* mask, int slice, int axis)
{
    if (axis < 0 || axis > 2 || mask->isEmpty())
        return 0.0;
    const std::size_t* d = mask->dimensions();
    if (slice < 0 || std::size_t(slice) >= d[axis])
        return 0.0;
    const vorl::WorldCoordinates& s = mask->worldEmbedding.getVoxelSpacing();
    // Picks the two axes other than axis: for axis 1 these are s[0] and s[2], for axis 2 s[1] and
    // s[0].
    const double factor = s[(axis + 2) % 3] * s[(axis + 1) % 3];

    std::size_t lo[3] = {0, 0, 0}, hi[3] = {d[0], d[1], d[2]};
    lo[axis] = std::size_t(slice);
    hi[axis] = std::size_t(slice) + 1;
    const void* data = detail::maskData<M>(mask);
    std::int64_t count = 0;
    for (std::size_t z = lo[2]; z < hi[2]; ++z)
        for (std::size_t y = lo[1]; y < hi[1]; ++y) {
            const std::size_t base = (z * d[1] + y) * d[0];
            if constexpr (std::is_same<M, bool>::value) {
                const auto* w = static_cast<const detail::BitWord*>(data);
                // Rows follow each other without padding, so a row can start in the middle of a
                // word and base + x is a bit index, not a word index. With 64-bit words a row of
                // 100 voxels is taken as 64 and then 36 bits; for axis 0 each row gives a single
                // bit.
                for (std::size_t x = lo[0]; x < hi[0]; x += detail::bitsPerWord) {
                    const std::size_t take = std::min(detail::bitsPerWord, hi[0] - x);
                    count += __builtin_popcountl(detail::extractBits(w, base + x, take));
                }
            } else {
                const M* m = static_cast<const M*>(data) + base;
                // A NaN in a float or double mask differs from zero and counts as set.
                for (std::size_t x = lo[0]; x < hi[0]; ++x)
                    count += m[x] != M(0);
            }
        }
    return double(count) * factor;
}

template <typename T, typename M>
void valueRangeInBoxT(double result[2], const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                      const vorl::DatasetBoundingBox& box)
{
    const double imageMin = image->getMinValue();
    const double imageMax = image->getMaxValue();
    if (mask->isEmpty()) {
        result[0] = imageMin;
        result[1] = imageMax;
        return;
    }
    const vorl::DatasetCoordinates offset =
        image->worldEmbedding.worldToVoxel(mask->worldEmbedding.getDatasetOrigin());
    // Seeded the wrong way round, so that the first value inside the cached image range sets both
    // ends: with limits 0 and 100 and one set voxel of 40, lo drops from 100 to 40 and hi rises
    // from 0 to 40.
    double lo = imageMax, hi = imageMin;

    const std::size_t* md = mask->dimensions();
    const std::size_t* id = image->dimensions();
    std::int64_t a[3], b[3];
    bool any = !image->isEmpty();
    for (int k = 0; k < 3; ++k) {
        // Clips in mask coordinates, both ends inclusive. With offset 5, a mask of 10 and an image
        // of 12 voxels, a box of 0 to 9 becomes 0 to 6, as mask voxel 6 is image voxel 11. With
        // offset -3 the range starts at 3, which is image voxel 0.
        a[k] = std::max<std::int64_t>({box.lower[k], 0, -std::int64_t(offset[k])});
        b[k] = std::min<std::int64_t>(
            {box.upper[k], std::int64_t(md[k]) - 1, std::int64_t(id[k]) - 1 - std::int64_t(offset[k])});
        any = any && a[k] <= b[k];
    }
    // No overlap on a single axis is enough to skip the loops and return the seeds.
    const void* mdata = any ? detail::maskData<M>(mask) : nullptr;
    if (mdata) {
        const auto row = detail::imageRow<T>(image);
        for (std::int64_t z = a[2]; z <= b[2]; ++z)
            for (std::int64_t y = a[1]; y <= b[1]; ++y) {
                const std::size_t mbase = (std::size_t(z) * md[1] + std::size_t(y)) * md[0];
                // A negative offset[0] wraps around as std::size_t, and adding x wraps it back: x
                // is at least -offset[0], so ibase + x lands inside the row.
                const std::size_t ibase =
                    (std::size_t(z + offset[2]) * id[1] + std::size_t(y + offset[1])) * id[0] +
                    std::size_t(offset[0]);
                detail::forSetVoxels<M>(mdata, mbase, a[0], b[0], [&](std::int64_t x) {
                    const double v = row(ibase + std::size_t(x));
                    // A NaN image value fails both comparisons and leaves the range as it is.
                    if (v < lo)
                        lo = v;
                    if (v > hi)
                        hi = v;
                });
            }
    }
    result[0] = lo;
    result[1] = hi;
}

}  // namespace ImageDatasetOps

#define VORL_VALUE_RANGE_INSTANCE(T, M)                                                                \
    template void ImageDatasetOps::valueRangeInBoxT<T, M>(double*, const vorl::ImageDataset*,           \
                                                          const vorl::ImageDataset*,                    \
                                                          const vorl::DatasetBoundingBox&);
// The value-range kernels of image type T with the seven mask kinds, and
// the slice area of mask kind BitTwin<T> (made once per kind).
#define VORL_MEASUREMENT_INSTANCES(T)                                                                  \
    VORL_VALUE_RANGE_INSTANCE(T, bool)                                                                 \
    VORL_VALUE_RANGE_INSTANCE(T, std::int8_t)                                                          \
    VORL_VALUE_RANGE_INSTANCE(T, std::int16_t)                                                         \
    VORL_VALUE_RANGE_INSTANCE(T, std::int32_t)                                                         \
    VORL_VALUE_RANGE_INSTANCE(T, vorl::VoxelTypeOf<vorl::TYPE_INT64>)                                  \
    VORL_VALUE_RANGE_INSTANCE(T, float)                                                                \
    VORL_VALUE_RANGE_INSTANCE(T, double)
// Expanded for bool, the signed integers, float and double only. Unsigned masks use their signed
// twin, and a second expansion for the same M would be a duplicate definition.
#define VORL_SLICE_AREA_INSTANCE(M) \
    template double ImageDatasetOps::sliceAreaT<M>(const vorl::ImageDataset*, int, int);
