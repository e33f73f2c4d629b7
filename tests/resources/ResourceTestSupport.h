#pragma once

#include "dataset/TImageDataset.h"
#include "resources/ResourceServices.h"
#include "support/HeldDataset.h"
#include "support/TestSupport.h"

#include <QString>

namespace restest {

inline QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// An int16 volume whose voxel (x, y, z) holds x + 10y + 100z - 50.
inline vorl::TImageDataset<short, 3>* rampVolume(std::size_t x, std::size_t y, std::size_t z)
{
    auto* d = vorl::test::volume<short>(x, y, z);
    auto& v = d->blocks.front().voxels;
    for (std::size_t k = 0; k < z; ++k)
        for (std::size_t j = 0; j < y; ++j)
            for (std::size_t i = 0; i < x; ++i)
                v[(k * y + j) * x + i] = short(i + 10 * j + 100 * k - 50);
    return d;
}

template <typename T>
const vorl::VoxelVector<T>& voxels(const vorl::ImageDataset* d)
{
    return static_cast<const vorl::TImageDataset<T, 3>*>(d)->blocks.front().voxels;
}

// Restores the stand-in services after a test that replaced some.
struct ServicesGuard {
    ~ServicesGuard() { krv::resetResourceServices(); }
};

}  // namespace restest
