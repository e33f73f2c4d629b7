#pragma once

// Volumes the region growing tests grow in, and their holder.

#include <cstddef>
#include <functional>

#include "core/DatasetCoordinates.h"
#include "dataset/TImageDataset.h"

namespace rgvolumes {

inline vorl::DatasetCoordinates at(int x, int y, int z)
{
    return vorl::DatasetCoordinates(x, y, z, 0, 0);
}

template <typename T>
vorl::TImageDataset<T, 3>* makeVolume(int nx, int ny, int nz, const std::function<T(int, int, int)>& value)
{
    auto* d = new vorl::TImageDataset<T, 3>();
    const std::size_t e[3] = {std::size_t(nx), std::size_t(ny), std::size_t(nz)};
    d->setDimensions(e);
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                d->blocks[0].voxels[std::size_t(x + nx * (y + ny * z))] = value(x, y, z);
    return d;
}

// Takes over the creator's reference of a dataset for the length of a test.
struct Held {
    vorl::ImageDataset* d;
    explicit Held(vorl::ImageDataset* dataset) : d(dataset) {}
    ~Held() { d->UnRegister(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

}  // namespace rgvolumes
