#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dataset/VoxelMemory.h"

namespace vorl {
template <typename T, std::size_t N>
class TImageDataset;
class Progress;
}  // namespace vorl

namespace separation {

class MaxTree;

// The steps that turn the max tree of a segment's distance map into two
// parts. Every image here is the padded one (a border of background voxels
// on all six sides), indexed x + X (y + Y z).

// For the maxima a and b (voxel indices), the canonical voxels of the
// largest nodes holding one and not the other, A's first. Returns 0; 7 when
// A's node holds B's maximum too, 8 when B's holds A's.
int findMarkerNodes(const MaxTree& tree, std::uint32_t a, std::uint32_t b, std::uint32_t nodes[2]);

// marker: 1 on A's node and the nodes above it, 2 on B's, 0 elsewhere.
void labelMarkerSubtrees(const std::uint32_t nodes[2], const MaxTree& tree, vorl::VoxelVector<std::int8_t>& marker);

// Voxel indices by ascending integer part of the squared distance, equal
// parts by index (a counting sort; parts of 2^25 or more share the last
// bin, so the order stays ascending and stable). False after a cancel.
bool sortByDistance(const float* distance, std::size_t n, vorl::VoxelVector<std::uint32_t>& order,
                    vorl::Progress* progress);

// Segment voxels (value 1 in `image`) in A's marker take labelA, in B's
// maxLabel + 1; the rest are decided by steepest ascent on the distance map
// and then by region adjacency. Returns 0; 1 cancelled; 5 nothing to
// separate; 6 one label only. `order` is scratch (the tree's own order may
// serve once the markers are labelled).
int assignParts(vorl::TImageDataset<int, 3>& image, const vorl::VoxelVector<std::int8_t>& marker, int labelA,
                int maxLabel, const float* distance, vorl::VoxelVector<std::uint32_t>& order, std::uint32_t seedA,
                std::uint32_t seedB, vorl::Progress* progress);

// Decides the undecided voxels (maxLabel + 2) by joining regions of equal
// label greedily by the number of faces they share, never the seeds' two
// sides; isolated regions join after all that touch. Rewrites the image
// into labelA and maxLabel + 1. Memory grows with the touching region pairs,
// not their square. False after a cancel (the image then holds no split).
bool assignUndecidedRegions(vorl::TImageDataset<int, 3>& image, std::uint32_t seedA, std::uint32_t seedB, int labelA,
                            int maxLabel, vorl::Progress* progress);

}  // namespace separation
