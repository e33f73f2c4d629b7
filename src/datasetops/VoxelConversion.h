#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/NumericCast.h"
#include "dataset/PackedBits.h"
#include "datasetops/VoxelAccess.h"

// Conversion of single values into a voxel type, shared by the resampling,
// raw copy, modality table and fill kernels. Results are those of the
// original x86 build, reached without undefined behaviour:
// - into bool: set when the value is not zero (NaN set, -0.0 clear);
// - from bool: 0 or 1;
// - real into 8-, 16- and 32-bit signed types through int32 (low bits kept),
//   into uint32 through int64 (low 32 bits), into int64 and uint64 through
//   the fixed truncations of vorl::truncateToInteger;
// - integers into integers keep the two's complement pattern (low bits, or
//   sign/zero extension); everything else is the plain rounding conversion.
namespace ImageDatasetOps::detail {

template <typename T, typename S>
inline T storeAs(S v)
{
    if constexpr (std::is_same<T, bool>::value) {
        return v != S(0);
    } else if constexpr (std::is_same<S, bool>::value) {
        return v ? T(1) : T(0);
    } else if constexpr (std::is_floating_point<S>::value && std::is_integral<T>::value) {
        if constexpr (sizeof(T) < 4 || std::is_same<T, std::int32_t>::value)
            return static_cast<T>(vorl::truncateToInteger<std::int32_t>(v));
        else if constexpr (std::is_same<T, std::uint32_t>::value)
            return static_cast<T>(vorl::truncateToInteger<std::int64_t>(v));
        else if constexpr (std::is_signed<T>::value)
            return static_cast<T>(vorl::truncateToInteger<std::int64_t>(v));
        else
            return static_cast<T>(vorl::truncateToInteger<std::uint64_t>(v));
    } else {
        return static_cast<T>(v);
    }
}

// floor(x), faster than the library call on plain x86-64 for the values
// that fit an int64; equal results (the argument is never -0.0 where used).
inline double floorFast(double x)
{
    if (std::fabs(x) < 4.0e15) {
        const double t = static_cast<double>(static_cast<std::int64_t>(x));
        return t > x ? t - 1.0 : t;
    }
    return std::floor(x);
}

// Writes bits one after another from bit 0 of a packed bit vector, a word
// at a time. finish() merges the last partial word so that bits beyond the
// written count keep their values.
class SequentialBitWriter {
public:
    explicit SequentialBitWriter(vorl::detail::BitWord* words) : out(words) {}
    void put(bool bit)
    {
        word |= vorl::detail::BitWord(bit) << fill;
        if (++fill == vorl::detail::bitsPerWord) {
            *out++ = word;
            word = 0;
            fill = 0;
        }
    }
    void finish()
    {
        if (fill != 0) {
            const vorl::detail::BitWord mask = (vorl::detail::BitWord(1) << fill) - 1;
            *out = (*out & ~mask) | word;
            fill = 0;
            word = 0;
        }
    }

private:
    vorl::detail::BitWord* out;
    vorl::detail::BitWord word = 0;
    std::size_t fill = 0;
};

// Reads source voxels by linear index: typed elements, or bits of a mask.
template <typename S>
struct VoxelReader {
    const S* p;
    explicit VoxelReader(const vorl::ImageDataset* d) : p(elements<S>(d)) {}
    S operator[](std::uint64_t i) const { return p[i]; }
};
template <>
struct VoxelReader<bool> {
    const BitWord* w;
    explicit VoxelReader(const vorl::ImageDataset* d) : w(words(d)) {}
    bool operator[](std::uint64_t i) const { return bitAt(w, i); }
};

// Writes target voxels in storage order.
template <typename T>
struct VoxelWriter {
    T* p;
    explicit VoxelWriter(vorl::ImageDataset* d) : p(elements<T>(d)) {}
    void put(T v) { *p++ = v; }
    void finish() {}
};
template <>
struct VoxelWriter<bool> {
    SequentialBitWriter bits;
    explicit VoxelWriter(vorl::ImageDataset* d) : bits(words(d)) {}
    void put(bool v) { bits.put(v); }
    void finish() { bits.finish(); }
};

}  // namespace ImageDatasetOps::detail
