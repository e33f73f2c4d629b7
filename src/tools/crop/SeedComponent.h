#pragma once

#include "core/DatasetCoordinates.h"
#include "dataset/ImageDatasetPtr.h"

namespace vorl {
class Progress;
}

namespace krv::crop {

// The 6-connected piece of a bool mask that holds `seed`: with keepComponent
// that piece alone, otherwise the mask without it, as a new mask with the
// input's dimensions, embedding and value range 0..1. Null when the seed
// lies outside the mask or on a clear voxel, or when the progress was
// cancelled. Grown by the flood fill (floodFill over the set bits, 6
// faces), whose progress it reports: 0 to 0.9 by component voxels out of all
// voxels, then 1.
vorl::ImageDatasetPtr extractSeedComponent(const vorl::DatasetCoordinates& seed, const vorl::ImageDataset* mask,
                                           bool keepComponent, vorl::Progress* progress);

}  // namespace krv::crop
