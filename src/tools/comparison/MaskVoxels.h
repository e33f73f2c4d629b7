#pragma once

#include <cstddef>

#include "dataset/ImageDataset.h"

namespace comparison {

// A dataset with voxel storage and no zero extent.
inline bool hasVoxels(const vorl::ImageDataset* d)
{
    if (!d || d->isEmpty())
        return false;
    const std::size_t* n = d->dimensions();
    return n[0] != 0 && n[1] != 0 && n[2] != 0;
}

}  // namespace comparison
