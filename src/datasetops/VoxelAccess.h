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

// Writes a stream of bits into dst from bit `bit` on, whole words at a
// time; the bits of dst before the start and after the end keep their
// values. The stream's words are written in order, each after the source
// bits that fill it were read, so a source that lies at or after the stream
// in the same storage is read before it is overwritten.
class BitStreamWriter {
public:
    BitStreamWriter(BitWord* dst, std::size_t bit)
        : next(dst + bit / bitsPerWord), fill(bit % bitsPerWord), pending(fill ? *next & lowBits(fill) : 0)
    {
    }
    // Appends 64 bits.
    void putWord(BitWord bits)
    {
        *next++ = pending | (bits << fill);
        pending = (bits >> 1) >> (bitsPerWord - 1 - fill);  // the bits that did not fit, none when fill is 0
    }
    // Appends the low n bits of `bits` (n from 1 to 64; the higher bits 0).
    void put(BitWord bits, std::size_t n)
    {
        pending |= bits << fill;
        if (fill + n >= bitsPerWord) {
            *next++ = pending;
            pending = (bits >> 1) >> (bitsPerWord - 1 - fill);
        }
        fill = (fill + n) % bitsPerWord;
    }
    // Appends n bits of src from bit srcBit on, all flipped when `flip` is
    // all ones. Every word stored is the funnel of two neighbouring source
    // words, lined up so that the source bit under the pending word's first
    // bit is srcBit - fill; the bits below srcBit it brings are masked off.
    void putBits(const BitWord* src, std::size_t srcBit, std::size_t n, BitWord flip = 0)
    {
        if (n == 0)
            return;
        if (srcBit < fill) {
            // The source starts too early in its storage for that: complete
            // the pending word first, after which nothing is pending.
            const std::size_t head = n < bitsPerWord - fill ? n : bitsPerWord - fill;
            put((extractBits(src, srcBit, head) ^ flip) & lowBits(head), head);
            srcBit += head;
            n -= head;
            if (n == 0)
                return;
        }
        const std::size_t begin = srcBit - fill;
        const BitWord* w = src + begin / bitsPerWord;
        const std::size_t shift = begin % bitsPerWord;
        const std::size_t total = fill + n;
        const std::size_t full = total / bitsPerWord, rest = total % bitsPerWord;
        const BitWord kept = lowBits(fill);  // the pending bits
        BitWord low = w[0];
        if (full) {
            // Each whole word stored holds source bits up to its last one,
            // so with a shift the next source word is in range.
            BitWord* out = next;
            if (shift == 0) {
                out[0] = pending | ((low ^ flip) & ~kept);
                for (std::size_t k = 1; k < full; ++k)
                    out[k] = w[k] ^ flip;
                if (rest)
                    low = w[full];
            } else {
                BitWord high = w[1];
                out[0] = pending | ((((low >> shift) | (high << (bitsPerWord - shift))) ^ flip) & ~kept);
                low = high;
                for (std::size_t k = 1; k < full; ++k) {
                    high = w[k + 1];
                    out[k] = ((low >> shift) | (high << (bitsPerWord - shift))) ^ flip;
                    low = high;
                }
            }
            next += full;
            pending = 0;
        }
        if (rest) {
            // The last source word is read only when the bits reach into it.
            BitWord bits = low >> shift;
            if (shift + rest > bitsPerWord)
                bits |= w[full + 1] << (bitsPerWord - shift);
            const BitWord fresh = full ? lowBits(rest) : lowBits(rest) & ~kept;
            pending |= (bits ^ flip) & fresh;
        }
        fill = rest;
    }
    // Writes the last, partial word.
    void finish()
    {
        if (fill)
            *next = (*next & ~lowBits(fill)) | pending;
        fill = 0;
        pending = 0;
    }

private:
    BitWord* next;
    std::size_t fill;  // bits of `pending` in use, below 64
    BitWord pending;
};

// Copies n bits from src at bit srcBit to dst at bit dstBit; bits of dst
// outside the range keep their values. The target may overlap the source
// when it starts at or before it.
inline void copyBits(BitWord* dst, std::size_t dstBit, const BitWord* src, std::size_t srcBit,
                     std::size_t n)
{
    if (n == 0)
        return;
    BitStreamWriter stream(dst, dstBit);
    stream.putBits(src, srcBit, n);
    stream.finish();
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
