#pragma once

#include <cstddef>
#include <cstdint>

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"

namespace vorl {
class ImageDataset;
class Progress;
}

// Copies of voxel boxes between image datasets, converting between voxel
// types, and of whole z-slices between datasets of one type.
namespace ImageDatasetOps {

// Copies the voxels of `box` (source voxel coordinates, corners inclusive)
// into the target so that the box's lower corner lands on `position`,
// converting each value into the target's voxel type (no clamping: integers
// keep their low bits, reals are truncated toward zero, bool is set for any
// non-zero value and NaN). Only the voxels that lie inside the source and,
// moved, inside the target are copied, so a box or position read from a
// damaged file never reaches outside either dataset. The target's
// dimensions, embedding, cached range and other fields are not touched.
// An empty source, target or box (or a box that misses either dataset)
// reports `end` once and copies nothing; a TypeID outside 1 to 11 does
// nothing at all. Progress over [start, end], one step per slice; a cancel
// seen after a slice stops the copy with the slices so far written. Boxes of
// over four million voxels are copied on up to four threads, slices taken
// in order: steps still come once per slice in order, from the calling
// thread, and a cancel also lets the slices other threads began finish, so
// the slices written are always the first ones.
void copyBoxRegion(const vorl::ImageDataset* source, const vorl::DatasetBoundingBox& box, vorl::ImageDataset* target,
                   const vorl::DatasetCoordinates& position, vorl::Progress* progress, double start, double end);

// Copies z-slice sourceSlice of the source unchanged into z-slice
// targetSlice of the target. False, with nothing written, for a slice index
// outside its dataset, different x or y dimensions, different voxel types or
// a TypeID outside 1 to 11; true otherwise (also for slices of 0 voxels).
bool copySlice(const vorl::ImageDataset* source, int sourceSlice, vorl::ImageDataset* target, int targetSlice);

namespace detail {

// The part of a box copy that stays inside both datasets: source lower
// corner, target lower corner and size per axis (x, y, z).
struct BoxCopyRegion {
    std::uint64_t source[3];
    std::uint64_t target[3];
    std::uint64_t size[3];
};

// Intersects `box` with the source's voxel grid and the box moved to
// `position` with the target's; false when nothing is left.
bool clipBoxCopy(const std::size_t sourceDims[3], const vorl::DatasetBoundingBox& box,
                 const std::size_t targetDims[3], const vorl::DatasetCoordinates& position, BoxCopyRegion& region);

// The runs of one slice of a box copy: `runs` runs of runLength voxels, the
// first at source element si and target element di, the next a stride
// further in each. Only target elements in [lo, hi) are written; joined
// runs follow each other in the target's storage.
struct BoxSliceRuns {
    std::size_t si, di, runs, runLength, sourceStride, targetStride, lo, hi;
    bool joined;
};

// The typed part of a box copy for one pair of voxel types: the copy of a
// slice's runs, and the voxels each storage holds. The walk over slices and
// threads (copyBoxRows) is the same for every pair.
struct BoxRowCopy {
    const vorl::ImageDataset* source = nullptr;
    vorl::ImageDataset* target = nullptr;
    std::size_t sourceVoxels = 0;
    std::size_t targetVoxels = 0;
    bool bitTarget = false;
    void (*copySlice)(const BoxRowCopy&, const BoxSliceRuns&) = nullptr;
};

// Row copies from source voxel type S into the target's voxel type (none
// for a TypeID outside 1 to 11); instances for the eleven source types.
template <typename S>
BoxRowCopy boxRowCopyFrom(const vorl::ImageDataset* source, vorl::ImageDataset* target);

void copyBoxRows(const BoxRowCopy& rows, const vorl::DatasetBoundingBox& box, const vorl::DatasetCoordinates& position,
                 vorl::Progress* progress, double start, double end);

}  // namespace detail

}  // namespace ImageDatasetOps
