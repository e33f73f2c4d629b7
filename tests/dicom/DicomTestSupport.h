#pragma once

#include <memory>
#include <string>
#include <vector>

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

}  // namespace vorl::test::dicom
