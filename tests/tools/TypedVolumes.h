#pragma once

#include <cstddef>
#include <functional>

#include "../datasetops/DatasetOpsTestSupport.h"
#include "datasetops/TypedDispatch.h"

namespace tools_test {

// A dataset of the voxel type numbered typeId with voxel (x, y, z) =
// value(x, y, z), converted; empty for numbers outside 1 to 11.
inline datasetops_test::Ref<> makeTyped(int typeId, std::size_t nx, std::size_t ny, std::size_t nz,
                                        const std::function<double(int, int, int)>& value)
{
    return ImageDatasetOps::dispatchVoxelType(typeId, datasetops_test::Ref<>(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        auto* d = new vorl::TImageDataset<T, 3>();
        const std::size_t dims[3] = {nx, ny, nz};
        d->setDimensions(dims);
        std::size_t i = 0;
        for (std::size_t z = 0; z < nz; ++z)
            for (std::size_t y = 0; y < ny; ++y)
                for (std::size_t x = 0; x < nx; ++x)
                    d->blocks[0].voxels[i++] = static_cast<T>(value(int(x), int(y), int(z)));
        return datasetops_test::Ref<>(d);
    });
}

}  // namespace tools_test
