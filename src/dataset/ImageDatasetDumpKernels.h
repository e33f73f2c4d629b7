#pragma once

// Templates behind vorl::dump. Included only by the per-type instance files.

#include <cstring>
#include <limits>
#include <type_traits>

#include "core/NumericCast.h"
#include "dataset/ImageDatasetDumpInstances.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelTypes.h"

namespace vorl::detail {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "double to float relies on IEEE 754 rounding and infinities");

// The plain numeric conversion between two element types with the results
// fixed for every input: bool is 0/1 one way and "not zero" the other;
// integers keep their low bits (modulo conversion); floating values are
// truncated toward zero through a 32-bit, 64-bit or unsigned 64-bit
// intermediate whose out-of-range and NaN results are fixed by
// truncateToInteger; narrower targets keep the intermediate's low bits.
template <typename S, typename D>
inline D convertValue(S v)
{
    if constexpr (std::is_same<D, bool>::value) {
        return v != S(0);
    } else if constexpr (std::is_same<S, bool>::value) {
        return v ? D(1) : D(0);
    } else if constexpr (std::is_floating_point<S>::value && std::is_integral<D>::value) {
        if constexpr (sizeof(D) < 4 || std::is_same<D, int>::value)
            return static_cast<D>(truncateToInteger<std::int32_t>(v));
        else if constexpr (std::is_same<D, unsigned int>::value || std::is_same<D, long long>::value)
            return static_cast<D>(truncateToInteger<std::int64_t>(v));
        else
            return static_cast<D>(truncateToInteger<std::uint64_t>(v));
    } else {
        return static_cast<D>(v);
    }
}

// Pairs whose element copy is a plain byte move: the same type, or two
// integers of one width that differ only in signedness.
template <typename S, typename D>
constexpr bool sameBits =
    std::is_same<S, D>::value ||
    (std::is_integral<S>::value && std::is_integral<D>::value && !std::is_same<S, bool>::value &&
     !std::is_same<D, bool>::value && sizeof(S) == sizeof(D));

template <typename S, typename D>
inline void convertRun(const S* src, D* dst, std::size_t n)
{
    if constexpr (sameBits<S, D>) {
        std::memcpy(dst, src, n * sizeof(S));
    } else {
        for (std::size_t i = 0; i < n; ++i)
            dst[i] = convertValue<S, D>(src[i]);
    }
}

// Calls run(block, offsetInBlock, offsetInBuffer, count) for the stretches of
// voxels that are contiguous in both the block and the flat x-fastest buffer.
// Each block's position and size are checked once against the dataset's
// extents; a block that does not fit (storage edited by hand) is skipped.
template <typename Dataset, typename Run>
void forEachRun(Dataset& ds, Run run)
{
    if (ds.blocks.empty())
        return;
    const std::size_t X = ds.extent[0], Y = ds.extent[1], Z = ds.extent[2];
    const std::size_t* first = ds.blocks.front().extent;
    const std::size_t* perAxis = std::remove_const<Dataset>::type::blocksPerAxis;
    for (std::size_t b = 0; b < ds.blocks.size(); ++b) {
        auto& block = ds.blocks[b];
        const std::size_t bx = b % perAxis[0];
        const std::size_t by = (b / perAxis[0]) % perAxis[1];
        const std::size_t bz = b / (perAxis[0] * perAxis[1]);
        const std::size_t nx = block.extent[0], ny = block.extent[1], nz = block.extent[2];
        std::size_t ox = 0, oy = 0, oz = 0, n = 0;
        if (__builtin_mul_overflow(bx, first[0], &ox) || __builtin_mul_overflow(by, first[1], &oy) ||
            __builtin_mul_overflow(bz, first[2], &oz) || !ImageDataset::voxelCount(block.extent, n))
            continue;
        if (n == 0 || n > block.voxels.size() || ox > X || nx > X - ox || oy > Y ||
            ny > Y - oy || oz > Z || nz > Z - oz)
            continue;
        if (nx == X && ny == Y) {
            run(block, 0, X * Y * oz, n);
            continue;
        }
        for (std::size_t z = 0; z < nz; ++z)
            for (std::size_t y = 0; y < ny; ++y)
                run(block, nx * (y + ny * z), ox + X * ((oy + y) + Y * (oz + z)), nx);
    }
}

template <typename T, typename B>
void readOut(const TImageDataset<T, 3>& ds, B* buffer)
{
    forEachRun(ds, [buffer](const VoxelBlock<T>& block, std::size_t at, std::size_t to,
                            std::size_t n) {
        if constexpr (std::is_same<T, bool>::value)
            readBits(bitWords(block.voxels), at, n, buffer + to);
        else
            convertRun(block.voxels.data() + at, buffer + to, n);
    });
}

template <typename B, typename T>
void fillIn(const B* buffer, TImageDataset<T, 3>& ds)
{
    forEachRun(ds, [buffer](VoxelBlock<T>& block, std::size_t at, std::size_t from,
                            std::size_t n) {
        if constexpr (std::is_same<T, bool>::value)
            writeBits(buffer + from, at, n, bitWords(block.voxels));
        else
            convertRun(buffer + from, block.voxels.data() + at, n);
    });
}

template <typename T>
void dumpOut(const ImageDataset* dataset, void* buffer, TypeID bufferType)
{
    const auto& ds = static_cast<const TImageDataset<T, 3>&>(*dataset);
    dispatchTypeId<BufferTypes>(bufferType, [&](auto tag) {
        using B = typename decltype(tag)::type;
        readOut(ds, static_cast<B*>(buffer));
    });
}

template <typename B>
void fillFrom(const void* buffer, ImageDataset* dataset)
{
    dispatchTypeId<VoxelTypes>(dataset->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        fillIn(static_cast<const B*>(buffer), static_cast<TImageDataset<T, 3>&>(*dataset));
    });
}

}  // namespace vorl::detail

// Explicit instances for one source type: reading out of datasets of type T,
// and filling datasets from buffers of type T (every type but bool).
#define VORL_DUMP_OUT_INSTANCE(T) \
    template void vorl::detail::dumpOut<T>(const vorl::ImageDataset*, void*, vorl::TypeID);
#define VORL_DUMP_INSTANCES(T) \
    VORL_DUMP_OUT_INSTANCE(T)  \
    template void vorl::detail::fillFrom<T>(const void*, vorl::ImageDataset*);
