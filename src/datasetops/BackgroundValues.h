#pragma once

namespace vorl {
class ImageDataset;
}

// Background values that differ from a dataset's voxel values, for tools
// that fill outside regions. They keep a distance from the cached value range
// that grows with the range, within the limits of the voxel type.
namespace ImageDatasetOps {

double outOfRangeMargin(const vorl::ImageDataset* dataset);
double valueBelowRange(const vorl::ImageDataset* dataset);
double valueAboveRange(const vorl::ImageDataset* dataset);

}  // namespace ImageDatasetOps
