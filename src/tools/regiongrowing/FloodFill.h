#pragma once

#include <vector>

#include "core/DatasetCoordinates.h"

namespace vorl {
class ImageDataset;
class Progress;
}

// Flood fill from seed voxels, the work of the region growing task.
//
// The region is every voxel whose value lies in [lower, upper] (compared in
// the input's voxel type) and that is connected through the neighbourhood
// (6 faces, 18 faces and edges, 26 all) and through such voxels to a grid
// neighbour of a seed. Seeds themselves are not tested: a seed is part of the
// region only when it is in range and an in-range neighbour reaches it, and a
// seed just outside the grid still reaches the grid voxels next to it.
//
// The output, on the input's grid and of any voxel type, receives 1 in the
// region and 0 elsewhere and the cached value range 0..1. Progress runs over
// [0, 0.9] while growing (one step per seed and per region voxel, out of the
// voxel count) and over the rest up to 1.0 while writing. A cancel leaves the
// output as it was. An input TypeID outside 1 to 11, or an output whose
// extents differ from the input's, leaves the output untouched and reports
// nothing; another neighbourhood than 6, 18 or 26 yields an empty region.
namespace ImageDatasetOps {

void floodFillFromSeeds(const vorl::ImageDataset* input, vorl::ImageDataset* output, double lower, double upper,
                        const std::vector<vorl::DatasetCoordinates>& seeds, vorl::Progress* progress,
                        int neighbourhood);

// The dispatcher: the instance for the input's voxel type.
void floodFill(const vorl::ImageDataset* input, vorl::ImageDataset* output, double lower, double upper,
               std::vector<vorl::DatasetCoordinates> seeds, vorl::Progress* progress, int neighbourhood);

// Bounds as compared in T: bool true when not 0 (NaN too); integers truncated
// toward zero, bounds beyond the type's range clamped to it (an interval that
// misses the range, or a NaN bound, selects nothing); float rounded to single
// precision; double unchanged. NaN voxels are never in range.
template <typename T>
void floodFillT(const vorl::ImageDataset* input, vorl::ImageDataset* output, double lower, double upper,
                const std::vector<vorl::DatasetCoordinates>& seeds, vorl::Progress* progress, int neighbourhood);

}  // namespace ImageDatasetOps
