#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "datasetops/VoxelAccess.h"

// Packing of per-voxel tests into mask words and spreading of mask words into
// bytes, for the box copy and label kernels. With SSE2 (every x86-64) a word
// is sixteen voxels at a time: vector compares narrowed to bytes and gathered
// by movemask; elsewhere the tests are written as bytes and gathered eight at
// a time by one multiply.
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

#if defined(__SSE2__)
// Bit j set where p[j] == v, for 16 voxels (a NaN never equals; -0.0 equals 0).
template <typename R>
inline unsigned equalMask16(const R* p, R v)
{
    if constexpr (sizeof(R) == 1) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_set1_epi8(char(v)))));
    } else if constexpr (sizeof(R) == 2) {
        const __m128i k = _mm_set1_epi16(short(v));
        const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), k);
        const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), k);
        return unsigned(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
    } else if constexpr (sizeof(R) == 4) {
        __m128i c[4];
        if constexpr (std::is_same<R, float>::value) {
            const __m128 k = _mm_set1_ps(v);
            for (int i = 0; i < 4; ++i)
                c[i] = _mm_castps_si128(_mm_cmpeq_ps(_mm_loadu_ps(p + 4 * i), k));
        } else {
            const __m128i k = _mm_set1_epi32(int(v));
            for (int i = 0; i < 4; ++i)
                c[i] = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i)), k);
        }
        // Lanes are 0 or -1: the saturating narrowing keeps them.
        return unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(c[0], c[1]), _mm_packs_epi32(c[2], c[3]))));
    } else {
        static_assert(sizeof(R) == 8, "voxel widths are 1, 2, 4 or 8 bytes");
        unsigned m = 0;
        if constexpr (std::is_same<R, double>::value) {
            const __m128d k = _mm_set1_pd(v);
            for (int i = 0; i < 8; ++i)
                m |= unsigned(_mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(p + 2 * i), k))) << (2 * i);
        } else {
            const __m128i k = _mm_set1_epi64x(static_cast<long long>(v));
            for (int i = 0; i < 8; ++i) {
                // Both 32-bit halves equal: the lane and its halves swapped.
                const __m128i e = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i)), k);
                const __m128i both = _mm_and_si128(e, _mm_shuffle_epi32(e, _MM_SHUFFLE(2, 3, 0, 1)));
                m |= unsigned(_mm_movemask_pd(_mm_castsi128_pd(both))) << (2 * i);
            }
        }
        return m;
    }
}
#endif

// Bit j set where p[j] == v, for 64 voxels (a NaN never equals).
template <typename R>
inline BitWord equalWord64(const R* p, R v)
{
#if defined(__SSE2__)
    return BitWord(equalMask16(p, v)) | BitWord(equalMask16(p + 16, v)) << 16 |
           BitWord(equalMask16(p + 32, v)) << 32 | BitWord(equalMask16(p + 48, v)) << 48;
#else
    std::uint8_t t[64];
    for (int j = 0; j < 64; ++j)
        t[j] = p[j] == v;
    return packBytes(t);
#endif
}

// Bit j set where p[j] is not zero, for 64 voxels (NaN set, -0.0 clear).
template <typename R>
inline BitWord nonZeroWord64(const R* p)
{
    return ~equalWord64(p, R(0));
}

// The same for the first n voxels (n <= 64); the other bits are 0. `room` is
// the number of voxels from p on that may be read (at least n): with 64 of
// them one whole word is tested and cut, else the n voxels are tested from a
// padded copy.
template <typename R>
inline BitWord equalWordN(const R* p, std::size_t n, R v, std::size_t room)
{
    if (room >= bitsPerWord)
        return equalWord64(p, v) & lowBits(n);
    R t[64] = {};
    std::memcpy(t, p, n * sizeof(R));
    return equalWord64(t, v) & lowBits(n);
}
template <typename R>
inline BitWord nonZeroWordN(const R* p, std::size_t n, std::size_t room)
{
    return ~equalWordN(p, n, R(0), room) & lowBits(n);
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
#if defined(__SSE2__)
        // Each byte of 16 bits copied to 8 lanes, then each lane tests its own bit.
        const __m128i select = _mm_set1_epi64x(0x8040201008040201ll);
        const __m128i one = _mm_set1_epi8(1);
        for (; j + 16 <= n; j += 16) {
            __m128i v = _mm_cvtsi32_si128(int((bits >> j) & 0xffff));
            v = _mm_unpacklo_epi8(v, v);
            v = _mm_unpacklo_epi16(v, v);
            v = _mm_unpacklo_epi32(v, v);
            v = _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(v, select), select), one);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), v);
        }
#endif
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
