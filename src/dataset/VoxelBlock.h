#pragma once

#include <cstddef>
#include <vector>

#include "dataset/VoxelMemory.h"

namespace vorl {

// One block of voxels of an image dataset, x fastest, then y, then z: voxel
// (x, y, z) is element x + nx * (y + ny * z). For T = bool the vector is the
// packed bit vector of the standard library (one bit per voxel, first voxel
// in the least significant bit, no padding at row or slice ends); other
// types live in voxel memory (VoxelMemory.h).
template <typename T>
struct VoxelBlock {
    VoxelVector<T> voxels;
    std::size_t extent[3] = {0, 0, 0};
};

}  // namespace vorl
