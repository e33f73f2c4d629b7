#pragma once

namespace vorl {
class ImageDataset;
class Progress;
}

namespace ImageDatasetOps {

// Sets each mask voxel exactly when the source voxel of the same index lies
// in [lower, upper], compared in the source's own voxel type. The bounds are
// first converted to that type: integer types (and bool, as 0 and 1) take
// ceil(lower) and floor(upper), clamped to the type's range, so that only
// values inside the given range count; float takes the nearest float, double
// the bounds as they are. A NaN bound, or converted bounds in the wrong
// order, leave no voxel inside; NaN voxels are never inside.
// When the converted bounds miss the source's cached value range (lower
// above its maximum, or upper below its minimum), the mask is only cleared
// at its current dimensions (fillWithByte, progress over [0, 1], cancel
// honoured). Otherwise the mask takes the source's dimensions and every
// bit of every scanned block is written; a cancel seen before a block leaves
// that block and the later ones as they were, and each scanned block
// reports (blocks done) / (source blocks).
// Nothing happens for a null dataset, a mask that is not a bool dataset, or
// a source TypeID outside 1 to 11.
void thresholdToMask(const vorl::ImageDataset* source, vorl::ImageDataset* mask, double lower, double upper,
                     vorl::Progress* progress);

// The kernel for source voxel type T (bool mask already checked).
template <typename T>
void thresholdToMaskTyped(const vorl::ImageDataset* source, vorl::ImageDataset* mask, double lower,
                          double upper, vorl::Progress* progress);

}  // namespace ImageDatasetOps
