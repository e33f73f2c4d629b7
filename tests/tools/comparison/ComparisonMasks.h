#pragma once

#include <cstdint>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"

namespace comparisontest {

using Mask = vorl::TImageDataset<std::uint8_t, 3>;

// A zero mask of x * y * z voxels placed at an origin with a spacing.
inline vorl::DatasetPtr<Mask> mask(std::size_t x, std::size_t y, std::size_t z, double ox = 0, double oy = 0,
                                   double oz = 0, double sx = 1, double sy = 1, double sz = 1)
{
    auto d = vorl::makeDataset<Mask>();
    const std::size_t dims[3] = {x, y, z};
    d->setDimensions(dims);
    d->worldEmbedding =
        vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(ox, oy, oz, 0), vorl::WorldCoordinates(sx, sy, sz, 1));
    return d;
}

}  // namespace comparisontest
