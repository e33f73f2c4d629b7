#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "core/Progress.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelMemory.h"
#include "dataset/VoxelTypes.h"
#include "datasetops/TypedDispatch.h"
#include "support/HeldDataset.h"

// Small typed volumes for the dataset operation tests.
namespace opsfixture {

using Held = vorl::test::HeldDataset;

using vorl::test::volume;

// Voxel blocks above `bytes` fail as when memory runs out, until the scope
// ends: the out-of-memory paths run under the sanitizers.
struct VoxelCeiling {
    explicit VoxelCeiling(std::size_t bytes) { vorl::setVoxelMemoryCeiling(bytes); }
    ~VoxelCeiling() { vorl::setVoxelMemoryCeiling(std::numeric_limits<std::size_t>::max()); }
    VoxelCeiling(const VoxelCeiling&) = delete;
    VoxelCeiling& operator=(const VoxelCeiling&) = delete;
};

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

// Voxels i below n of `got` that differ from voxel sameAs(i) of `want`, both
// of type T: NaN matches NaN, -0 does not match 0. For large volumes, so
// read through the element pointers.
template <typename T, typename F>
std::size_t mismatchedVoxels(const vorl::ImageDataset* got, const vorl::ImageDataset* want, std::size_t n,
                             F sameAs)
{
    std::size_t wrong = 0;
    if constexpr (std::is_same<T, bool>::value) {
        for (std::size_t i = 0; i < n; ++i)
            wrong += at<bool>(got, i) == at<bool>(want, sameAs(i)) ? 0 : 1;
    } else {
        const T* g = as<T>(got)->blocks.front().voxels.data();
        const T* w = as<T>(want)->blocks.front().voxels.data();
        for (std::size_t i = 0; i < n; ++i) {
            const T a = g[i], b = w[sameAs(i)];
            if constexpr (std::is_floating_point<T>::value)
                wrong += (a == b && std::signbit(a) == std::signbit(b)) || (a != a && b != b) ? 0 : 1;
            else
                wrong += a == b ? 0 : 1;
        }
    }
    return wrong;
}

// The same reads, writes and comparison for a type known at run time: one
// switch over the voxel types in each test file instead of a typed copy of
// the calling code per type.
inline vorl::ImageDataset* volumeOfType(int typeId, std::size_t x, std::size_t y, std::size_t z)
{
    vorl::ImageDataset* d = nullptr;
    ImageDatasetOps::visitVoxelType(typeId, [&](auto tag) { d = volume<typename decltype(tag)::type>(x, y, z); });
    return d;
}
inline double voxelAsDouble(const vorl::ImageDataset* d, std::size_t i)
{
    double v = 0.0;
    ImageDatasetOps::visitVoxelType(static_cast<int>(d->type_id()),
                                    [&](auto tag) { v = double(at<typename decltype(tag)::type>(d, i)); });
    return v;
}
inline void putFromDouble(vorl::ImageDataset* d, std::size_t i, double v)
{
    ImageDatasetOps::visitVoxelType(static_cast<int>(d->type_id()), [&](auto tag) {
        using T = typename decltype(tag)::type;
        put<T>(d, i, static_cast<T>(v));
    });
}
// putFromDouble for every step-th voxel from first on, dispatched once.
inline void putEveryFromDouble(vorl::ImageDataset* d, std::size_t first, std::size_t step, double v)
{
    ImageDatasetOps::visitVoxelType(static_cast<int>(d->type_id()), [&](auto tag) {
        using T = typename decltype(tag)::type;
        auto& voxels = as<T>(d)->blocks.front().voxels;
        for (std::size_t i = first; i < voxels.size(); i += step)
            voxels[i] = static_cast<T>(v);
    });
}
// Voxel i of a == voxel j of b, compared in a's type (b of the same type).
inline bool equalVoxels(const vorl::ImageDataset* a, std::size_t i, const vorl::ImageDataset* b, std::size_t j)
{
    bool equal = false;
    ImageDatasetOps::visitVoxelType(static_cast<int>(a->type_id()), [&](auto tag) {
        using T = typename decltype(tag)::type;
        equal = at<T>(a, i) == at<T>(b, j);
    });
    return equal;
}
// The values of a 1-row dataset read as voxels of type typeId.
inline std::vector<double> rowAsDoubles(int typeId, const vorl::ImageDataset* d)
{
    std::vector<double> v;
    ImageDatasetOps::visitVoxelType(typeId, [&](auto tag) {
        for (std::size_t i = 0; i < d->dimensions()[0]; ++i)
            v.push_back(double(at<typename decltype(tag)::type>(d, i)));
    });
    return v;
}
// mismatchedVoxels<T> for T of the TypeID typeId, voxel i compared with
// voxel sameAs[i].
inline std::size_t mismatchedVoxelsOf(int typeId, const vorl::ImageDataset* got, const vorl::ImageDataset* want,
                                      const std::vector<std::size_t>& sameAs)
{
    std::size_t wrong = 0;
    ImageDatasetOps::visitVoxelType(typeId, [&](auto tag) {
        // Read through the raw pointer: this loop runs over large volumes.
        const std::size_t* same = sameAs.data();
        wrong = mismatchedVoxels<typename decltype(tag)::type>(got, want, sameAs.size(),
                                                              [same](std::size_t i) { return same[i]; });
    });
    return wrong;
}

using AllVoxelTypes = ::testing::Types<bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                                       std::uint32_t, long long, unsigned long long, float, double>;

}  // namespace opsfixture
