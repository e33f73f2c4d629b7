#pragma once

#include <cstddef>
#include <cstdint>

namespace vorl {
class ImageDataset;
}

namespace geometry {

// The voxel at (x, y, z) as one byte: a bool voxel's bit, the low eight bits
// of an integer voxel, a float or double voxel truncated toward zero to a
// 32-bit integer and then its low eight bits (so 257 reads as 1). 0 for a
// position outside the dataset, a dataset without voxels or another TypeID.
std::uint8_t readMaskVoxel(const vorl::ImageDataset* dataset, std::size_t x, std::size_t y, std::size_t z);

}  // namespace geometry
