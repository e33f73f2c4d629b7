#pragma once

#include <cstddef>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TypeID.h"

namespace vorl {
class ImageDataset;
template <typename T, std::size_t N>
class TImageDataset;
}

namespace ImageDatasetOps {

// The way back from applyModalityLut, for writing DICOM stored values: a new
// dataset, held for the caller, of the source's original voxel type
// whose voxels are the source's values unmapped through its applied modality
// table, r = ceil((v - intercept) / slope - 0.5) (halves toward minus
// infinity). Integer types take r saturated to their range (NaN gives 0),
// bool is set for r not 0, float and double take r itself. The result's
// modality table is the applied one, its applied table the identity, its
// cached range the source's range unmapped the same way, its embedding the
// source's; no original type is recorded. The source is not changed (only
// its range cache may be filled). Large volumes are unmapped on a few threads.
// Null, creating nothing, when the TypeID or the original TypeID is outside
// 1 to 11, when the applied table cannot be inverted (slope 0, a slope or
// intercept that is not finite) or when the voxels cannot be allocated.
vorl::ImageDatasetPtr revertModalityLut(const vorl::ImageDataset* dataset);

// The kernel for current voxel type C (any original voxel type; null for
// one outside 1 to 11). Expects an invertible applied table.
template <typename C>
vorl::ImageDatasetPtr revertModalityLutFrom(const vorl::TImageDataset<C, 3>* source, vorl::TypeID original);

}  // namespace ImageDatasetOps
