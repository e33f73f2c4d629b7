#pragma once

#include <cstddef>
#include <functional>
#include <random>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"

namespace maskingtest {

// A held x * y * z dataset of T whose voxel (x, y, z) is f(x, y, z).
template <typename T>
vorl::DatasetPtr<vorl::TImageDataset<T, 3>> volume(std::size_t nx, std::size_t ny, std::size_t nz,
                                                   const std::function<T(std::size_t, std::size_t, std::size_t)>& f)
{
    vorl::DatasetPtr<vorl::TImageDataset<T, 3>> d(new vorl::TImageDataset<T, 3>);
    const std::size_t dims[3] = {nx, ny, nz};
    d->setDimensions(dims);
    auto& v = d->blocks.front().voxels;
    for (std::size_t z = 0; z < nz; ++z)
        for (std::size_t y = 0; y < ny; ++y)
            for (std::size_t x = 0; x < nx; ++x)
                v[(z * ny + y) * nx + x] = f(x, y, z);
    return d;
}

template <typename T>
std::vector<T> voxels(const vorl::ImageDataset* d)
{
    const auto& v = static_cast<const vorl::TImageDataset<T, 3>*>(d)->blocks.front().voxels;
    return std::vector<T>(v.begin(), v.end());
}

// A new empty dataset of the same type and size (what the tools create).
inline vorl::ImageDatasetPtr outputLike(const vorl::ImageDataset* input);

}  // namespace maskingtest

#include "datasetops/DatasetFactory.h"

inline vorl::ImageDatasetPtr maskingtest::outputLike(const vorl::ImageDataset* input)
{
    vorl::ImageDataset* out = nullptr;
    ImageDatasetOps::createDataset(out, int(input->type_id()));
    vorl::ImageDatasetPtr held(out);
    if (out) {
        ImageDatasetOps::setDimensions(out, input->dimensions());
        out->worldEmbedding = input->worldEmbedding;
    }
    return held;
}
