#pragma once

// Volumes the region growing tests grow in, their holder, and the compares
// of whole growths.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/DatasetCoordinates.h"
#include "dataset/TImageDataset.h"
#include "tools/regiongrowing/RegionGrowing.h"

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

// Whole growths are compared as whole arrays: a memcmp is one range check
// for the sanitizers, where a loop is one check per element (the state read
// after every call of a growth made that loop most of a test's run).
// Equal bits are equal costs unless a cost is not a number, which equals
// nothing; unequal bits may still be equal ones (0 and -0).
inline bool sameCosts(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    if (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) != 0)
        return a == b;
    return std::none_of(a.begin(), a.end(), [](double c) { return c != c; });
}

// Where two per-voxel arrays of a volume nx voxels wide and ny deep differ:
// how many voxels and the first one with both values, for a failure message
// (computed only once they are known to differ).
template <typename T>
std::string firstDifference(const std::vector<T>& a, const std::vector<T>& b, std::size_t nx, std::size_t ny)
{
    if (a.size() != b.size())
        return std::to_string(a.size()) + " vs " + std::to_string(b.size()) + " voxels";
    std::size_t count = 0, first = 0;
    for (std::size_t i = a.size(); i-- > 0;)
        if (!(a[i] == b[i])) {
            ++count;
            first = i;
        }
    if (count == 0)
        return "equal";
    std::ostringstream s;
    s.precision(17);
    s << count << " voxels, first (" << first % nx << ", " << first / nx % ny << ", " << first / nx / ny
      << "): " << +a[first] << " vs " << +b[first];
    return s.str();
}

}  // namespace rgvolumes
