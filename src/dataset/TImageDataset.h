#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

#include "dataset/ImageDataset.h"
#include "dataset/PackedBits.h"
#include "dataset/VoxelBlock.h"
#include "dataset/VoxelMemory.h"
#include "dataset/VoxelTypes.h"

namespace vorl {

// Image dataset of voxel type T (one of the eleven voxel types) in N = 3
// spatial dimensions. Created with new, sized with setDimensions; the voxels
// are reached directly through blocks. Every sized dataset has exactly one
// block holding the whole volume, x fastest.
template <typename T, std::size_t N = 3>
class TImageDataset : public ImageDataset {
    static_assert(N == 3, "image datasets are three-dimensional");

public:
    static constexpr std::size_t blocksPerAxis[3] = {1, 1, 1};

    TImageDataset() = default;
    ~TImageDataset() override = default;

    TypeID type_id() const override { return typeIdOf<T>; }
    bool isEmpty() const override { return blocks.empty(); }
    const std::size_t* dimensions() const override { return extent; }

    // Sizes the storage. Same extents: nothing changes. Otherwise the first
    // min(old, new) voxels keep their values in storage order, added voxels
    // are 0, and the cached range becomes unknown. Extents whose voxel count
    // cannot be represented throw std::bad_alloc and change nothing.
    void setDimensions(const std::size_t newExtent[3]) { resize(newExtent, true); }
    // The same for a caller that writes every voxel next: added voxels are
    // left unspecified instead of being set to 0 (bool voxels are 0).
    void setDimensionsForOverwrite(const std::size_t newExtent[3]) { resize(newExtent, false); }

    std::size_t extent[3] = {0, 0, 0};
    std::vector<VoxelBlock<T>> blocks;

private:
    void resize(const std::size_t newExtent[3], bool zeroAdded);
};

template <typename T, std::size_t N>
void TImageDataset<T, N>::resize(const std::size_t newExtent[3], bool zeroAdded)
{
    if (newExtent[0] == extent[0] && newExtent[1] == extent[1] && newExtent[2] == extent[2])
        return;
    std::size_t count = 0;
    if (!voxelCount(newExtent, count) || count > VoxelVector<T>().max_size())
        throw std::bad_alloc();

    const bool hadStorage = !blocks.empty();
    if (blocks.size() != 1) {
        VoxelBlock<T> unit;
        unit.voxels.assign(1, T(0));
        unit.extent[0] = unit.extent[1] = unit.extent[2] = 1;
        blocks.resize(1, unit);
    }
    VoxelBlock<T>& block = blocks.front();
    try {
        if constexpr (std::is_same<T, bool>::value) {
            (void)zeroAdded;
            // Large masks lie on huge pages, as the voxel memory of every
            // other type does; the advice must come before the zero fill
            // touches the pages.
            if (count > block.voxels.capacity()) {
                block.voxels.reserve(count);
                adviseHugePages(detail::bitWords(block.voxels), (block.voxels.capacity() + 7) / 8);
            }
            block.voxels.resize(count, false);
        } else {
            // Fresh voxel memory is already zero (and its untouched pages
            // cost nothing); only storage kept from a larger size holds old
            // values in the added range.
            const std::size_t old = block.voxels.size();
            const bool fresh = count > block.voxels.capacity();
            if (fresh)
                block.voxels.reserve(count);
            block.voxels.resize(count);
            if (zeroAdded && !fresh && count > old)
                std::fill(block.voxels.begin() + static_cast<std::ptrdiff_t>(old), block.voxels.end(), T(0));
        }
    } catch (...) {
        // A dataset that had no storage stays empty.
        if (!hadStorage)
            blocks.clear();
        throw;
    }
    for (int i = 0; i < 3; ++i) {
        block.extent[i] = newExtent[i];
        extent[i] = newExtent[i];
    }
    setMinMaxValue(1.0, 0.0);
}

}  // namespace vorl

// Every typed kernel and test uses these eleven classes: they (and their
// block vectors) are instantiated once, in vorlDataset, instead of in every
// file that includes this header.
#define VORL_TIMAGEDATASET_INSTANCE(prefix, T)       \
    prefix template class vorl::TImageDataset<T, 3>; \
    prefix template class std::vector<vorl::VoxelBlock<T>>;
#define VORL_TIMAGEDATASET_INSTANCES(prefix)                \
    VORL_TIMAGEDATASET_INSTANCE(prefix, bool)               \
    VORL_TIMAGEDATASET_INSTANCE(prefix, signed char)        \
    VORL_TIMAGEDATASET_INSTANCE(prefix, unsigned char)      \
    VORL_TIMAGEDATASET_INSTANCE(prefix, short)              \
    VORL_TIMAGEDATASET_INSTANCE(prefix, unsigned short)     \
    VORL_TIMAGEDATASET_INSTANCE(prefix, int)                \
    VORL_TIMAGEDATASET_INSTANCE(prefix, unsigned int)       \
    VORL_TIMAGEDATASET_INSTANCE(prefix, long long)          \
    VORL_TIMAGEDATASET_INSTANCE(prefix, unsigned long long) \
    VORL_TIMAGEDATASET_INSTANCE(prefix, float)              \
    VORL_TIMAGEDATASET_INSTANCE(prefix, double)

VORL_TIMAGEDATASET_INSTANCES(extern)
