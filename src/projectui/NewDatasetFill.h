#pragma once

#include <cstdint>

#include "dataset/ImageDatasetPtr.h"

// Sizing and filling of a new dataset, checked before anything is allocated.
namespace krv::newdataset {

enum class SizeCheck { Fits, Overflows, ExceedsMemory };

// bytesPerVoxel x nx x ny x nz against `available` bytes (0: not known, then
// only the 64-bit range is checked). `bytes` gets the product when it fits in
// 64 bits, else the largest 64-bit value.
SizeCheck checkSize(int bytesPerVoxel, std::uint64_t nx, std::uint64_t ny, std::uint64_t nz,
                    std::uint64_t available, std::uint64_t* bytes = nullptr);

// A new dataset of the type (TypeID 1 to 11) with every voxel `value`,
// converted as the fill operations convert it. The block is sized for
// overwriting, so each voxel is written once. Null for other type numbers
// or when the memory cannot be had; nothing throws.
vorl::ImageDatasetPtr createFilled(int typeId, const std::uint64_t dims[3], double value);

}  // namespace krv::newdataset
