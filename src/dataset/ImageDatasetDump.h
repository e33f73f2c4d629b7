#pragma once

#include "dataset/TypeID.h"

namespace vorl {

class ImageDataset;

// Reads every voxel out into a flat buffer of X*Y*Z elements of the buffer
// type (x fastest, then y, then z), converting each value. The buffer type
// must be 2 to 11 and the dataset type 1 to 11; otherwise, and for a null or
// empty dataset, nothing happens. The caller provides a large enough buffer.
void dump(const ImageDataset* const dataset, void* const buffer, const TypeID type);

// Overwrites every voxel of the dataset from a flat buffer of the same
// layout, converting each value into the voxel type. Same silent refusals.
// The cached value range is left as it was.
void dump(const void* const buffer, const TypeID type, ImageDataset* const dataset);

}  // namespace vorl
