#pragma once

#include <cstddef>
#include <cstdint>

#include "dataset/VoxelMemory.h"

namespace vorl {
template <typename T, std::size_t N>
class TImageDataset;
class Progress;
}  // namespace vorl

namespace separation {

// The max tree of a 16-bit image: every 6-connected component of the voxels
// of value at least v, for every v, is a node, and its parent the component
// of the next lower level holding it. Stored as a parent per voxel: every
// parent is canonical (a voxel whose parent differs from it in value, or
// the root), and `order` lists the voxels root first, each after its parent.
//
// Built over slabs of whole z slices, each by union-find on a thread of its
// own, joined across the slab borders in a pairwise reduction, then made
// canonical in one pass. The nodes do not depend on the slab count; a count
// of 0 takes one per core, and no more slabs than slices are cut.
// Images of 2^32 - 1 voxels or more are refused (empty tree). A cancel,
// polled after the joins, leaves `order` empty. Working memory: 8 bytes per
// voxel for the tree and 13 during the build.
class MaxTree {
public:
    MaxTree(const vorl::TImageDataset<unsigned short, 3>& image, vorl::Progress* progress, unsigned partitions = 0);

    std::size_t size() const { return voxels; }
    // False after a cancel or a refusal.
    bool complete() const { return order.size() == voxels && voxels > 0; }

    vorl::VoxelVector<std::uint32_t> parent;
    vorl::VoxelVector<std::uint32_t> order;
    std::size_t dims[3] = {0, 0, 0};

private:
    std::size_t voxels = 0;
};

}  // namespace separation
