#pragma once

#include <cstdint>
#include <cstring>

#include "datasetops/VoxelAccess.h"

// Packing of per-voxel tests into mask words for the box copy and label
// kernels: the tests are first written as bytes (a loop the compiler turns
// into vector compares), then gathered eight at a time by one multiply.
namespace ImageDatasetOps::detail {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "bytes are gathered in little-endian order");
static_assert(sizeof(BitWord) == 8, "a mask word holds 64 voxels");

// Word of the 64 bytes b[0..63], each 0 or 1: bit j = b[j].
inline BitWord packBytes(const std::uint8_t* b)
{
    BitWord w = 0;
    for (int k = 0; k < 8; ++k) {
        std::uint64_t x;
        std::memcpy(&x, b + 8 * k, 8);
        // Byte i of x lands on bit 56 + i of the product; nothing carries into it.
        w |= BitWord((x * 0x0102040810204080ull) >> 56) << (8 * k);
    }
    return w;
}

// Bit j set where p[j] == v, for 64 voxels (a NaN never equals).
template <typename R>
inline BitWord equalWord64(const R* p, R v)
{
    std::uint8_t t[64];
    for (int j = 0; j < 64; ++j)
        t[j] = p[j] == v;
    return packBytes(t);
}

// Bit j set where p[j] is not zero, for 64 voxels (NaN set, -0.0 clear).
template <typename R>
inline BitWord nonZeroWord64(const R* p)
{
    std::uint8_t t[64];
    for (int j = 0; j < 64; ++j)
        t[j] = p[j] != R(0);
    return packBytes(t);
}

// The same for the first n voxels (n <= 64); the other bits are 0.
template <typename R>
inline BitWord equalWordN(const R* p, std::size_t n, R v)
{
    std::uint8_t t[64] = {};
    for (std::size_t j = 0; j < n; ++j)
        t[j] = p[j] == v;
    return packBytes(t);
}
template <typename R>
inline BitWord nonZeroWordN(const R* p, std::size_t n)
{
    std::uint8_t t[64] = {};
    for (std::size_t j = 0; j < n; ++j)
        t[j] = p[j] != R(0);
    return packBytes(t);
}

// Bytes 0..7 of entry b are the bits 0..7 of b, as 0 or 1.
struct ByteSpreadTable {
    std::uint64_t bytes[256];
    constexpr ByteSpreadTable() : bytes()
    {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i)
                bytes[b] |= std::uint64_t((b >> i) & 1) << (8 * i);
    }
};
inline constexpr ByteSpreadTable byteSpread{};

// out[j] = bit j of `bits` as 0 or 1, for j < n (n <= 64).
template <typename T>
inline void spreadBits(BitWord bits, std::size_t n, T* out)
{
    if constexpr (sizeof(T) == 1) {
        std::size_t j = 0;
        for (; j + 8 <= n; j += 8)
            std::memcpy(out + j, &byteSpread.bytes[(bits >> j) & 0xff], 8);
        for (; j < n; ++j)
            out[j] = T((bits >> j) & 1u);
    } else {
        for (std::size_t j = 0; j < n; ++j)
            out[j] = T((bits >> j) & 1u);
    }
}

}  // namespace ImageDatasetOps::detail
