#pragma once

// Volumes the region growing tests grow in, and their holder.

#include <cstddef>
#include <functional>
#include <vector>

#include "core/DatasetCoordinates.h"
#include "dataset/TImageDataset.h"
#include "tools/RegionGrowing.h"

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

// Per voxel in x-fastest order: its path cost and its predecessor as one
// number (-1 none), for comparing whole growths. The vectors are refilled in
// place: reusing their storage from one comparison to the next spares the
// sanitizers a fresh large allocation (and its shadow pages) every call.
inline void costsAndPredecessors(const IRGA& a, int nx, int ny, int nz, std::vector<double>& costs,
                                 std::vector<int>& predecessors)
{
    const std::size_t count = std::size_t(nx) * std::size_t(ny) * std::size_t(nz);
    costs.resize(count);
    predecessors.resize(count);
    vorl::DatasetCoordinates p;
    std::size_t i = 0;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x, ++i) {
                const vorl::DatasetCoordinates v = at(x, y, z);
                double c = 0;
                a.getCost(v, c);
                costs[i] = c;
                predecessors[i] = a.getPredecessor(v, p) ? p[0] + 1000 * (p[1] + 1000 * p[2]) : -1;
            }
}

}  // namespace rgvolumes
