#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/WorldCoordinates.h"
#include "dataset/DatasetWorldEmbedding.h"

namespace vorl {
class ImageDataset;
}

// Volumes, overlap, contact surfaces and cutting depths of two masks placed
// on one voxel grid. Free of GUI.
namespace comparison {

struct ContactOverlapResult {
    // Spacing-weighted face counts: each face between a voxel of the mask and
    // one that only the other mask holds adds the spacing of its own axis.
    double contactSurfaceInput = 0.0;
    double contactSurfaceTarget = 0.0;
    // Faces between a voxel only the input holds and one only the target holds.
    double adjacentBoundarySurface = 0.0;
    double volumeInput = 0.0;
    double volumeTarget = 0.0;
    double volumeOverlap = 0.0;
    // How deep the overlap reaches from the input's boundary: the world
    // distance in mm between the deepest overlap voxel and the overlap voxel
    // on the input's boundary nearest to it. NaN (both points at the grid's
    // first voxel) when no overlap voxel lies on that boundary.
    double depthInInput = 0.0;
    vorl::WorldCoordinates deepestPointInInput;
    vorl::WorldCoordinates boundaryPointInInput;
    double depthInTarget = 0.0;
    vorl::WorldCoordinates deepestPointInTarget;
    vorl::WorldCoordinates boundaryPointInTarget;
};

enum class ContactOverlapStatus {
    Complete,
    Cancelled,
    // Not both unsigned 8-bit with voxels, or spacing or orientation differ.
    Incomparable,
    // The common grid would hold 2^31 voxels or more; refused before any
    // voxel memory is taken.
    TooLarge,
};

// Both masks on the grid that spans them, in the first mask's voxel frame;
// one byte per voxel each (non-zero: set), x fastest.
struct CommonGrid {
    std::size_t dims[3] = {0, 0, 0};
    vorl::DatasetWorldEmbedding embedding;
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> target;
    std::size_t voxelCount() const { return dims[0] * dims[1] * dims[2]; }
};

constexpr std::uint64_t maximumGridVoxels = 2147483647u;

ContactOverlapStatus buildCommonGrid(const vorl::ImageDataset* input, const vorl::ImageDataset* target, CommonGrid& grid);

// True when the voxel is unset in `mask`, or set with a face neighbour unset
// or outside the grid.
bool isBoundaryVoxel(const std::uint8_t* mask, const std::size_t dims[3], std::size_t x, std::size_t y, std::size_t z);

// The overlap voxel farthest from the overlap voxels on the boundary of
// one mask (the target's when fromTarget), in squared voxel steps, with the
// nearest such boundary voxel. Ties: the deepest voxel first in storage
// order, then its boundary voxel with the smallest x, then y, then z. An
// exact separable distance transform over the overlap's bounding box: linear
// in its voxels, 4 bytes each (8 for boxes whose diagonal exceeds 65535
// voxels). squaredDistance -1 when there is no such boundary voxel; cancelled
// set, and nothing found, when `cancel` was raised.
struct DeepestVoxel {
    long long squaredDistance = -1;
    std::size_t deepest = 0;
    std::size_t boundary = 0;
    bool cancelled = false;
};
DeepestVoxel deepestOverlapVoxel(const CommonGrid& grid, bool fromTarget, const std::atomic<bool>* cancel,
                                 unsigned threads = 0);

// The whole analysis. progress(percent) 0 to 100 on the calling thread;
// `out` is written only when the result is Complete. Work runs on up to
// `threads` threads (0: the cores, at most 4) in fixed pieces, so results do
// not depend on the thread count; cancel is polled per few rows.
ContactOverlapStatus computeContactOverlap(const vorl::ImageDataset* input, const vorl::ImageDataset* target,
                                           ContactOverlapResult& out, const std::atomic<bool>* cancel,
                                           const std::function<void(int)>& progress, unsigned threads = 0);

}  // namespace comparison
