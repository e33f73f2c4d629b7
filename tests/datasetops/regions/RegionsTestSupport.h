#pragma once

#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"
#include "dataset/TImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/TypedDispatch.h"
#include "VolumeFixtures.h"

// Helpers for the box, crop, label and bridge tests.
namespace regionstest {

inline vorl::DatasetBoundingBox box(int x0, int y0, int z0, int x1, int y1, int z1, int t = 0)
{
    return vorl::DatasetBoundingBox(vorl::DatasetCoordinates(x0, y0, z0, t, 0),
                                    vorl::DatasetCoordinates(x1, y1, z1, t, 0));
}

inline vorl::DatasetCoordinates at3(int x, int y, int z)
{
    return vorl::DatasetCoordinates(x, y, z, 0, 0);
}

inline void expectBox(const vorl::DatasetBoundingBox& b, const vorl::DatasetBoundingBox& expected)
{
    for (int a = 0; a < 5; ++a) {
        EXPECT_EQ(b.lower[a], expected.lower[a]) << "lower " << a;
        EXPECT_EQ(b.upper[a], expected.upper[a]) << "upper " << a;
    }
}

// A new dataset of the TypeID (reference held by the caller) with the given
// dimensions, all voxels 0.
inline vorl::ImageDataset* make(int typeId, std::size_t x, std::size_t y, std::size_t z)
{
    vorl::ImageDataset* d = nullptr;
    ImageDatasetOps::createDataset(d, typeId);
    ImageDatasetOps::setDimensionsXYZ(d, x, y, z);
    return d;
}

// Voxel i of any voxel type, as double (bool 0 or 1).
inline double valueAt(const vorl::ImageDataset* d, std::size_t i)
{
    double v = 0;
    ImageDatasetOps::visitVoxelType(d->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        v = static_cast<double>(static_cast<const vorl::TImageDataset<T, 3>*>(d)->blocks.front().voxels[i]);
    });
    return v;
}

// Stores a small non-negative integer into voxel i of any voxel type.
inline void setValue(vorl::ImageDataset* d, std::size_t i, int v)
{
    ImageDatasetOps::visitVoxelType(d->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        static_cast<vorl::TImageDataset<T, 3>*>(d)->blocks.front().voxels[i] = static_cast<T>(v);
    });
}

inline std::size_t voxels(const vorl::ImageDataset* d)
{
    const std::size_t* n = d->dimensions();
    return n[0] * n[1] * n[2];
}

}  // namespace regionstest
