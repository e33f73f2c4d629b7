/*
 * Builds small mask sets over an input with one value throughout, and reads or sets their voxels
 * by position, so tests need no index arithmetic. The accessors do not check the position, and the
 * masks must have been sized before they are used.
 */
#pragma once

#include <cstddef>

#include "dataset/TImageDataset.h"
#include "support/HeldDataset.h"
#include "tools/manual/ManualMasks.h"

namespace manualtest {

using vorl::test::volume;

// Masks over a new zero input of type T; every voxel reads as `value`.
template <typename T>
manualseg::ManualMasks masksOver(std::size_t x, std::size_t y, std::size_t z, T value = T(0))
{
    auto* d = new vorl::TImageDataset<T, 3>();
    const std::size_t dims[3] = {x, y, z};
    d->setDimensions(dims);
    auto& voxels = d->blocks.front().voxels;
    for (std::size_t i = 0; i < voxels.size(); ++i)
        voxels[i] = value;
    manualseg::ManualMasks m;
    // The input goes in before resizeToInput, which sizes the masks to it.
    m.input.reset(d);
    m.resizeToInput();
    m.clearAll();
    return m;
}

inline std::size_t at(const manualseg::ManualMasks& m, std::size_t x, std::size_t y, std::size_t z)
{
    const std::size_t* d = m.input->dimensions();
    // x runs fastest: in an 8 x 6 x 3 volume, voxel (3, 1, 1) is (1 * 6 + 1) * 8 + 3 = 59.
    return (z * d[1] + y) * d[0] + x;
}
inline bool drawn(const manualseg::ManualMasks& m, std::size_t x, std::size_t y, std::size_t z)
{
    return m.drawn->blocks.front().voxels[at(m, x, y, z)];
}
inline void setDrawn(manualseg::ManualMasks& m, std::size_t x, std::size_t y, std::size_t z, bool on)
{
    m.drawn->blocks.front().voxels[at(m, x, y, z)] = on;
}
inline int label(const manualseg::ManualMasks& m, std::size_t x, std::size_t y, std::size_t z)
{
    return m.labelPreview->blocks.front().voxels[at(m, x, y, z)];
}
inline int drawnPreview(const manualseg::ManualMasks& m, std::size_t x, std::size_t y, std::size_t z)
{
    return m.drawnPreview->blocks.front().voxels[at(m, x, y, z)];
}

}  // namespace manualtest
