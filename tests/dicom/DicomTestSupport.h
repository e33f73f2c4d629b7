#pragma once

#include <memory>
#include <string>
#include <vector>

#include <limits>
#include <type_traits>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"

namespace vorl::test::dicom {

// Every voxel of an integer dataset as a 64-bit value (uint64 as its bits).
inline std::vector<long long> voxels(const vorl::ImageDataset& d)
{
    std::vector<long long> out;
    auto copy = [&out](const auto& typed) {
        for (const auto& block : typed.blocks)
            for (auto v : block.voxels)
                out.push_back(static_cast<long long>(v));
    };
    switch (d.type_id()) {
    case vorl::TYPE_INT8: copy(static_cast<const vorl::TImageDataset<signed char>&>(d)); break;
    case vorl::TYPE_UINT8: copy(static_cast<const vorl::TImageDataset<unsigned char>&>(d)); break;
    case vorl::TYPE_INT16: copy(static_cast<const vorl::TImageDataset<short>&>(d)); break;
    case vorl::TYPE_UINT16: copy(static_cast<const vorl::TImageDataset<unsigned short>&>(d)); break;
    case vorl::TYPE_INT32: copy(static_cast<const vorl::TImageDataset<int>&>(d)); break;
    case vorl::TYPE_UINT32: copy(static_cast<const vorl::TImageDataset<unsigned int>&>(d)); break;
    case vorl::TYPE_INT64: copy(static_cast<const vorl::TImageDataset<long long>&>(d)); break;
    case vorl::TYPE_UINT64: copy(static_cast<const vorl::TImageDataset<unsigned long long>&>(d)); break;
    default: break;
    }
    return out;
}

// A volume of x * y * z voxels whose values spread over the type's range
// (floats from -3.7 up in steps of 0.25; masks a third set), placed by the
// embedding.
template <typename T>
vorl::ImageDatasetPtr spreadVolume(std::size_t x, std::size_t y, std::size_t z,
                                   const vorl::DatasetWorldEmbedding& embedding)
{
    auto* d = new vorl::TImageDataset<T, 3>();
    const std::size_t extent[3] = {x, y, z};
    d->setDimensions(extent);
    auto& voxels = d->blocks.front().voxels;
    for (std::size_t i = 0; i < voxels.size(); ++i) {
        if constexpr (std::is_same<T, bool>::value)
            voxels[i] = (i * 7919) % 3 == 0;
        else if constexpr (std::is_floating_point<T>::value)
            voxels[i] = T(i) * T(0.25) - T(3.7);
        else
            voxels[i] = static_cast<T>(std::numeric_limits<T>::min() + T((i * 7919) % 251) * T(sizeof(T) > 1 ? 257 : 1));
    }
    d->worldEmbedding = embedding;
    return vorl::ImageDatasetPtr(d);
}

}  // namespace vorl::test::dicom
