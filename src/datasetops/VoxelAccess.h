#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"

// Raw access to the single voxel block of typed datasets, for kernels. Only
// kernels include this header: it pulls in the typed dataset template.
namespace ImageDatasetOps::detail {

using vorl::detail::BitWord;
using vorl::detail::bitsPerWord;

template <typename T>
inline vorl::TImageDataset<T, 3>* typed(vorl::ImageDataset* d)
{
    return static_cast<vorl::TImageDataset<T, 3>*>(d);
}
template <typename T>
inline const vorl::TImageDataset<T, 3>* typed(const vorl::ImageDataset* d)
{
    return static_cast<const vorl::TImageDataset<T, 3>*>(d);
}

// Number of voxels held by the dataset's first block (0 without storage).
template <typename T>
inline std::size_t blockSize(const vorl::ImageDataset* d)
{
    const auto* t = typed<T>(d);
    return t->blocks.empty() ? 0 : t->blocks.front().voxels.size();
}

// Element pointer of the first block, read as type R (R is T or its signed or
// unsigned twin of the same width). Null without storage. Not for bool.
template <typename R, typename T = R>
inline const R* elements(const vorl::ImageDataset* d)
{
    static_assert(!std::is_same<T, bool>::value, "bool voxels are packed");
    static_assert(sizeof(R) == sizeof(T), "read only as a type of the same width");
    const auto* t = typed<T>(d);
    return t->blocks.empty() ? nullptr : reinterpret_cast<const R*>(t->blocks.front().voxels.data());
}
template <typename R, typename T = R>
inline R* elements(vorl::ImageDataset* d)
{
    static_assert(!std::is_same<T, bool>::value, "bool voxels are packed");
    static_assert(sizeof(R) == sizeof(T), "read only as a type of the same width");
    auto* t = typed<T>(d);
    return t->blocks.empty() ? nullptr : reinterpret_cast<R*>(t->blocks.front().voxels.data());
}

inline const BitWord* words(const vorl::ImageDataset* d)
{
    const auto* t = typed<bool>(d);
    return t->blocks.empty() ? nullptr : vorl::detail::bitWords(t->blocks.front().voxels);
}
inline BitWord* words(vorl::ImageDataset* d)
{
    auto* t = typed<bool>(d);
    return t->blocks.empty() ? nullptr : vorl::detail::bitWords(t->blocks.front().voxels);
}

inline bool bitAt(const BitWord* w, std::size_t i)
{
    return (w[i / bitsPerWord] >> (i % bitsPerWord)) & 1u;
}
inline void setBit(BitWord* w, std::size_t i, bool on)
{
    const BitWord m = BitWord(1) << (i % bitsPerWord);
    w[i / bitsPerWord] = on ? (w[i / bitsPerWord] | m) : (w[i / bitsPerWord] & ~m);
}

// Mask of the low n bits, n from 0 to bitsPerWord.
inline BitWord lowBits(std::size_t n)
{
    return n >= bitsPerWord ? ~BitWord(0) : ((BitWord(1) << n) - 1);
}

// Set test of a voxel value: not zero; NaN counts as set, -0.0 does not.
template <typename T>
inline bool isSet(T v)
{
    return v != T(0);
}

// Bits 0..n-1 of the result are the set tests of p[0..n-1] (n <= word).
template <typename T>
inline BitWord setWord(const T* p, std::size_t n)
{
    BitWord m = 0;
    if (n == bitsPerWord) {
        for (std::size_t j = 0; j < bitsPerWord; ++j)
            m |= BitWord(p[j] != T(0)) << j;
    } else {
        for (std::size_t j = 0; j < n; ++j)
            m |= BitWord(p[j] != T(0)) << j;
    }
    return m;
}

// n bits (n <= word) read from bit position `bit` of src; reads only the
// words those bits lie in.
inline BitWord extractBits(const BitWord* src, std::size_t bit, std::size_t n)
{
    const std::size_t i = bit / bitsPerWord, s = bit % bitsPerWord;
    BitWord v = src[i] >> s;
    if (s != 0 && s + n > bitsPerWord)
        v |= src[i + 1] << (bitsPerWord - s);
    return v & lowBits(n);
}

// Copies n bits from src at bit srcBit to dst at bit dstBit, a word at a
// time; bits of dst outside the range keep their values.
inline void copyBits(BitWord* dst, std::size_t dstBit, const BitWord* src, std::size_t srcBit,
                     std::size_t n)
{
    while (n > 0) {
        const std::size_t dw = dstBit / bitsPerWord, ds = dstBit % bitsPerWord;
        const std::size_t take = n < bitsPerWord - ds ? n : bitsPerWord - ds;
        const BitWord bits = extractBits(src, srcBit, take);
        const BitWord mask = lowBits(take) << ds;
        dst[dw] = (dst[dw] & ~mask) | ((bits << ds) & mask);
        dstBit += take;
        srcBit += take;
        n -= take;
    }
}

// Voxel value as double: bool as 0/1, integers exact or rounded to nearest,
// unsigned 64-bit values staying positive.
template <typename T>
inline double asDouble(T v)
{
    return static_cast<double>(v);
}

}  // namespace ImageDatasetOps::detail

namespace ImageDatasetOps::detail {

// Writes the low n bits (n <= word) of `bits` to dst at bit position `bit`;
// other bits of dst keep their values.
inline void depositBits(BitWord* dst, std::size_t bit, BitWord bits, std::size_t n)
{
    const std::size_t w = bit / bitsPerWord, s = bit % bitsPerWord;
    const std::size_t first = n < bitsPerWord - s ? n : bitsPerWord - s;
    const BitWord mask = lowBits(first) << s;
    dst[w] = (dst[w] & ~mask) | ((bits << s) & mask);
    if (first < n) {
        const BitWord rest = lowBits(n - first);
        dst[w + 1] = (dst[w + 1] & ~rest) | ((bits >> first) & rest);
    }
}

}  // namespace ImageDatasetOps::detail
