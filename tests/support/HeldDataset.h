#pragma once

#include <cstddef>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"

namespace vorl::test {

// Tests hold datasets with the program's own holder.
using HeldDataset = vorl::ImageDatasetPtr;

// A new zero-filled dataset of x * y * z voxels, owned by the caller.
template <typename T>
vorl::TImageDataset<T, 3>* volume(std::size_t x, std::size_t y, std::size_t z)
{
    auto* d = new vorl::TImageDataset<T, 3>();
    const std::size_t dims[3] = {x, y, z};
    d->setDimensions(dims);
    return d;
}

}  // namespace vorl::test
