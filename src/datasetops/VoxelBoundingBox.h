#pragma once

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"
#include "datasetops/ContentQueries.h"

namespace vorl {
class ImageDataset;
}

// Voxel boxes of image datasets. Only x, y and z take part; t and the fifth
// component are 0 where a box is built and pass through unchanged elsewhere.
// contentBoundingBox (the box of the non-zero voxels) comes with
// ContentQueries.h.
namespace ImageDatasetOps {

// (0, 0, 0, 0, 0) to (dimX - 1, dimY - 1, dimZ - 1, 0, 0), the dimensions taken
// as 32-bit values: a zero dimension gives -1 there and an empty box.
vorl::DatasetBoundingBox voxelBoundingBox(const vorl::ImageDataset* dataset);

// Each of lower and upper on x, y, z brought into [0, dimension - 1] (a zero
// dimension gives -1), then swapped where lower exceeds upper: the result is
// never empty on x, y, z for a dataset without a zero dimension.
vorl::DatasetBoundingBox clampBoxToDataset(const vorl::ImageDataset* dataset, const vorl::DatasetBoundingBox& box);

// lower <= point <= upper on x, y and z; t and fifth are not compared.
bool isInsideBox(const vorl::DatasetCoordinates& point, const vorl::DatasetBoundingBox& box);
// 0 <= point < dimension on x, y and z.
bool isInsideVoxelBox(const vorl::DatasetCoordinates& point, const vorl::ImageDataset* dataset);

}  // namespace ImageDatasetOps
