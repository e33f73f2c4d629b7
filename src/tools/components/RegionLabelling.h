#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dataset/VoxelMemory.h"

namespace vorl {
class Progress;
}

// Labels the 6-connected regions of equal value of a volume: the kernel of
// the connected components analyzer, without records or history.
//
// Every voxel gets the dense label of its region: 0 for the region holding
// voxel 0, then in storage order of each region's first voxel. Values are
// compared with ==, so NaN voxels are regions of their own and 0.0 equals
// -0.0. The volume is cut into z slabs of fixed size that are labelled on
// several threads and then joined; the labels do not depend on the number
// of threads. The workspace is one int32 per voxel besides the labels.
//
// Progress runs from 0 to 1 on the calling thread; a cancel seen there stops
// the work and the function returns false, leaving the labels unspecified.
// Volumes of 2^31 voxels or more are refused (false, nothing written): the
// labels are int32. An allocation failure throws std::bad_alloc.
namespace RegionLabelling {

// What the labelling gives per region, indexed by label.
struct Regions {
    // In voxel memory: a noisy volume has millions of regions.
    vorl::VoxelVector<std::int32_t> voxelCount;
    // Storage index of the region's first voxel.
    vorl::VoxelVector<std::int64_t> seed;
    // Inclusive box: x, y, z of the lower corner, then of the upper corner.
    vorl::VoxelVector<std::int32_t> box;  // 6 entries per region

    std::size_t size() const { return voxelCount.size(); }
};

// The largest voxel count labelled.
constexpr std::size_t maxVoxels = std::size_t(0x7FFFFFFF);

// Values of type V, x fastest. For bool volumes V is std::uint8_t and the
// voxels are the packed bit words of the dataset (`packedBits` true).
template <typename V>
bool labelRegions(const void* voxels, bool packedBits, const std::size_t dims[3], std::int32_t* labels,
                  Regions& regions, vorl::Progress* progress);

// The same labelling with the background apart: voxels whose value counts
// as zero get label 0 and every other region 1 to `count`, numbered in
// storage order of its first voxel. Values are compared as Qt's fuzzy
// comparison of 1 + v and 1 + w (|p - q| * 10^12 <= min(|p|, |q|)); v counts
// as zero when 1 + v compares equal to 1. That comparison is not
// transitive: two face neighbours join when they compare equal, and a
// non-zero voxel equal to a zero neighbour before it in storage order joins
// the background. NaN and infinite values are regions of their own. For
// integers of up to 32 bits the comparison is ==. Every voxel of `labels`
// is written, unless false is returned (cancel, or 2^31 - 1 voxels or more).
template <typename V>
bool labelNonZeroRegions(const V* voxels, const std::size_t dims[3], std::int32_t* labels, std::int32_t& count,
                         vorl::Progress* progress);

}  // namespace RegionLabelling
