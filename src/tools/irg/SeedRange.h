#pragma once

#include "core/DatasetCoordinates.h"

namespace vorl {
class ImageDataset;
}

namespace IRGAH {

// The grey-value range a growth from `seed` starts with when the user has
// not set one: the mean of the seed's neighbourhood (the voxels at most
// `radius` voxels away along each axis, cut at the volume's faces) plus and
// minus `deviations` standard deviations, widened to hold the seed's own
// value and clamped to the dataset's value range. Values are stored voxel
// values, as the growth compares them. False, with the range untouched, for
// a seed outside the volume, a bool or empty dataset, or no finite value.
bool proposeSeedRange(const vorl::ImageDataset* dataset, const vorl::DatasetCoordinates& seed, double& lower,
                      double& upper, int radius = 2, double deviations = 3.0);

}  // namespace IRGAH
