#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/Progress.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelTypes.h"
#include "support/HeldDataset.h"

// Small typed volumes for the dataset operation tests.
namespace opsfixture {

using Held = vorl::test::HeldDataset;

using vorl::test::volume;

template <typename T>
vorl::TImageDataset<T, 3>* as(vorl::ImageDataset* d)
{
    return static_cast<vorl::TImageDataset<T, 3>*>(d);
}
template <typename T>
const vorl::TImageDataset<T, 3>* as(const vorl::ImageDataset* d)
{
    return static_cast<const vorl::TImageDataset<T, 3>*>(d);
}

inline std::size_t index(const vorl::ImageDataset* d, std::size_t x, std::size_t y, std::size_t z)
{
    const std::size_t* n = d->dimensions();
    return (z * n[1] + y) * n[0] + x;
}

template <typename T>
T at(const vorl::ImageDataset* d, std::size_t x, std::size_t y, std::size_t z)
{
    return as<T>(d)->blocks.front().voxels[index(d, x, y, z)];
}
template <typename T>
void put(vorl::ImageDataset* d, std::size_t x, std::size_t y, std::size_t z, T v)
{
    as<T>(d)->blocks.front().voxels[index(d, x, y, z)] = v;
}
template <typename T>
T at(const vorl::ImageDataset* d, std::size_t i)
{
    return as<T>(d)->blocks.front().voxels[i];
}
template <typename T>
void put(vorl::ImageDataset* d, std::size_t i, T v)
{
    as<T>(d)->blocks.front().voxels[i] = v;
}

// A dataset of a type no kernel knows: every dispatcher must leave it alone.
class ForeignDataset : public vorl::ImageDataset {
public:
    vorl::TypeID type_id() const override { return vorl::TYPE_RGB8; }
    bool isEmpty() const override { return false; }
    const std::size_t* dimensions() const override { return dims; }
    std::size_t dims[3] = {4, 4, 4};
};

// Records every report; cancels itself at the report numbered cancelAt (1-based).
class RecordingProgress : public vorl::Progress {
public:
    explicit RecordingProgress(int cancelAt = 0) : cancelAt(cancelAt) {}
    void report(double v) override
    {
        reports.push_back(v);
        if (cancelAt > 0 && int(reports.size()) == cancelAt)
            cancel();
    }
    std::vector<double> reports;
    int cancelAt;
};

using AllVoxelTypes = ::testing::Types<bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                                       std::uint32_t, long long, unsigned long long, float, double>;

}  // namespace opsfixture
