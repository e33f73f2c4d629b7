#pragma once

#include <cmath>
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

// How a world position rounds to a voxel of an embedding.
enum class VoxelPlace { Found, NotFinite, TooFar };

// The voxel nearest to w, unless w is not finite or lies so far out that its
// index would not fit an int (rounding it then would overflow).
inline VoxelPlace nearestVoxel(const vorl::DatasetWorldEmbedding& e, const vorl::WorldCoordinates& w,
                               vorl::DatasetCoordinates& out)
{
    const vorl::WorldCoordinates v = e.worldToExactVoxel(w);
    for (int a = 0; a < 3; ++a) {
        if (!std::isfinite(v[a]))
            return VoxelPlace::NotFinite;
        if (std::fabs(v[a]) > 1.0e9)
            return VoxelPlace::TooFar;
    }
    out = e.worldToVoxel(w);
    return VoxelPlace::Found;
}

}  // namespace comparison
