#pragma once

#include <vector>

namespace vorl {
class ImageDataset;
class Progress;
}  // namespace vorl

namespace datasetvalues {

// For every voxel of the bool mask's grid, the Euclidean distance in world
// units (the given voxel spacing per axis) from the centre of the nearest
// voxel inside the mask; voxels inside have 0. Exact (separable lower
// envelopes of parabolas, one pass per axis) and kept in single precision:
// 4 bytes per voxel plus one line of work space per thread. Lines are handed
// out in fixed pieces, so the result does not depend on the thread count.
// False, with `map` emptied, for an empty start area, a non-bool mask, a
// spacing that is not positive and finite, or a cancel (checked per piece).
// Progress runs over [0, 1] of the given object, one third per axis.
bool startAreaDistanceMap(const vorl::ImageDataset* startMask, const double spacing[3], std::vector<float>& map,
                          vorl::Progress* progress);

}  // namespace datasetvalues
