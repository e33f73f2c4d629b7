#pragma once

#include <cstdint>

namespace vorl {
class ImageDataset;
}

namespace krv {

// Where a mask's voxel grid lies in a target dataset's grid. Masks are
// placed by a whole-voxel offset only: a mask whose spacing, orientation or
// origin does not land on the target's voxels (within a thousandth of a
// voxel) cannot be placed and is left out rather than written skewed.
struct MaskPlacement {
    bool placed = false;
    std::int64_t offset[3] = {0, 0, 0};
};

MaskPlacement placeMask(const vorl::ImageDataset* mask, const vorl::ImageDataset* target);

}  // namespace krv
