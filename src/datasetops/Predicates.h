#pragma once

#include <cstdint>

#include "core/WorldCoordinates.h"
// The slice queries that belong with these questions live beside their
// kernels: sliceHasContent and sliceContentExtent in ContentQueries.h,
// sliceArea in MaskMeasurements.h.
#include "datasetops/ContentQueries.h"
#include "datasetops/MaskMeasurements.h"

namespace vorl {
class ImageDataset;
}

// Read-only questions about datasets and masks, asked before or after the
// heavier work. None of them changes a dataset, except that the value-range
// cache may be filled on first use.
namespace ImageDatasetOps {

// Same voxel spacing (each component within 1e-7) and the same row and column
// directions (difference vectors shorter than 1e-7). Origins and dimensions
// are not compared.
bool haveSimilarWorldEmbedding(const vorl::ImageDataset* a, const vorl::ImageDataset* b);

// Whether the inner dataset's voxel box, placed at the outer dataset's voxel
// nearest to the inner origin, lies inside the outer dataset's dimensions.
// Spacing and orientation are not compared.
bool liesWithinDataset(const vorl::ImageDataset* inner, const vorl::ImageDataset* outer);

// liesWithinDataset(mask, dataset) and haveSimilarWorldEmbedding(mask, dataset).
bool fitsIntoDataset(const vorl::ImageDataset* dataset, const vorl::ImageDataset* mask);

// Whether the row or column direction differs from (1, 0, 0) or (0, 1, 0) by
// more than 1e-7 in any component; the third direction is not looked at.
bool hasRotation(const vorl::ImageDataset* dataset);

// False when the cached range max - min is exactly 0 or 1, true otherwise
// (NaN included).
bool hasNonBinaryRange(const vorl::ImageDataset* dataset);

// Whether the voxel nearest to the world position lies inside the dataset and
// is not zero (NaN counts, -0.0 does not; bool: bit set). False for TypeIDs
// outside 1 to 11.
bool isSetAtWorldPosition(const vorl::ImageDataset* dataset, vorl::WorldCoordinates world);

// Voxels of every block that are not zero in Qt's fuzzy sense
// (qFuzzyCompare(v + 1, 1) false: integers other than 0, set bits, NaN, and
// reals of magnitude above about 1e-12). 64-bit, so volumes of 2^32 voxels
// and more are counted right. 0 without blocks and for TypeIDs outside 1 to 11.
std::uint64_t countNonZeroVoxels(const vorl::ImageDataset* dataset);

// The counting kernel for voxel type T.
template <typename T>
std::uint64_t countNonZeroVoxelsTyped(const vorl::ImageDataset* dataset);

}  // namespace ImageDatasetOps
