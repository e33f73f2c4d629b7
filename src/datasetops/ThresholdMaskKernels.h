#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/Progress.h"
#include "dataset/ElementTypeTraits.h"
#include "dataset/TImageDataset.h"
#include "datasetops/Fill.h"
#include "datasetops/ThresholdMask.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps {

namespace detail {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "flag bytes are packed as little-endian words");
static_assert(bitsPerWord % 8 == 0, "mask words hold whole bytes of flags");

// The bounds of one call in voxel type T. `none`: no value of T can lie
// inside. testLower and testUpper are the converted bounds as doubles, for
// the test against the cached value range, so that the test and the scan
// agree on what is inside.
template <typename T>
struct ThresholdBounds {
    T lower{};
    T upper{};
    bool none = false;
    double testLower = 0.0;
    double testUpper = 0.0;
};

template <typename T>
ThresholdBounds<T> convertThresholdBounds(double lower, double upper)
{
    ThresholdBounds<T> b;
    if constexpr (std::is_floating_point<T>::value) {
        b.lower = vorl::convertStoredValue<T>(lower);
        b.upper = vorl::convertStoredValue<T>(upper);
        b.testLower = b.lower;
        b.testUpper = b.upper;
    } else {
        // The integers inside [lower, upper]; bool holds 0 and 1. A bound
        // beyond the type (a negative one for unsigned data, say) is clamped
        // rather than wrapped.
        const double lo = std::ceil(lower);
        const double hi = std::floor(upper);
        b.testLower = lo;
        b.testUpper = hi;
        constexpr bool isBool = std::is_same<T, bool>::value;
        const double typeLow = isBool ? 0.0 : static_cast<double>(std::numeric_limits<T>::lowest());
        // Exclusive; for 64-bit types the maximum as a double already is.
        const double typeEnd = isBool ? 2.0 : static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
        b.none = !(lo <= hi) || lo >= typeEnd || hi < typeLow;
        if (!b.none) {
            b.lower = lo <= typeLow ? std::numeric_limits<T>::lowest() : static_cast<T>(lo);
            b.upper = hi >= typeEnd ? std::numeric_limits<T>::max() : static_cast<T>(hi);
        }
    }
    return b;
}

// One mask word from bitsPerWord flag bytes (0 or 1 each): the multiply
// gathers the low bit of each of eight bytes into the top byte.
inline BitWord packFlags(const std::uint8_t* flags)
{
    BitWord word = 0;
    for (std::size_t k = 0; k < bitsPerWord / 8; ++k) {
        std::uint64_t x;
        std::memcpy(&x, flags + 8 * k, 8);
        word |= BitWord((x * 0x0102040810204080ull) >> 56) << (8 * k);
    }
    return word;
}

// Writes the low `count` bits of `bits` into *word; the bits above stay.
inline void mergeTail(BitWord* word, BitWord bits, std::size_t count)
{
    const BitWord keep = ~lowBits(count);
    *word = (*word & keep) | (bits & ~keep);
}

// Bit i of out = inside(src[i]) for i < n, built a whole word at a time.
template <typename T, typename Inside>
void thresholdRun(const T* src, std::size_t n, BitWord* out, Inside inside)
{
    alignas(16) std::uint8_t flags[bitsPerWord];
    const std::size_t full = n / bitsPerWord;
    for (std::size_t w = 0; w < full; ++w) {
        const T* p = src + w * bitsPerWord;
        for (std::size_t j = 0; j < bitsPerWord; ++j)
            flags[j] = inside(p[j]) ? 1 : 0;
        out[w] = packFlags(flags);
    }
    if (const std::size_t rest = n % bitsPerWord) {
        const T* p = src + full * bitsPerWord;
        for (std::size_t j = 0; j < bitsPerWord; ++j)
            flags[j] = j < rest && inside(p[j]) ? 1 : 0;
        mergeTail(out + full, packFlags(flags), rest);
    }
}

// Bit i of out = f(bit i of src) for i < n, where f maps a whole word.
template <typename F>
void thresholdBits(const BitWord* src, std::size_t n, BitWord* out, F f)
{
    const std::size_t full = n / bitsPerWord;
    for (std::size_t w = 0; w < full; ++w)
        out[w] = f(src[w]);
    if (const std::size_t rest = n % bitsPerWord)
        mergeTail(out + full, f(src[full]), rest);
}

template <typename T, typename Block>
void thresholdBlock(const Block& in, std::size_t n, BitWord* out, const ThresholdBounds<T>& b)
{
    if constexpr (std::is_same<T, bool>::value) {
        const BitWord* src = vorl::detail::bitWords(in);
        if (b.none)
            thresholdBits(src, n, out, [](BitWord) { return BitWord(0); });
        else if (!b.lower && b.upper)
            thresholdBits(src, n, out, [](BitWord) { return ~BitWord(0); });
        else if (b.lower)
            thresholdBits(src, n, out, [](BitWord w) { return w; });
        else
            thresholdBits(src, n, out, [](BitWord w) { return ~w; });
    } else if constexpr (std::is_integral<T>::value) {
        const T* src = in.data();
        if (b.none) {
            thresholdRun(src, n, out, [](T) { return false; });
        } else {
            // lower <= v <= upper as one unsigned comparison of v - lower.
            using U = std::make_unsigned_t<T>;
            const U base = static_cast<U>(b.lower);
            const U span = static_cast<U>(static_cast<U>(b.upper) - base);
            thresholdRun(src, n, out, [base, span](T v) { return static_cast<U>(static_cast<U>(v) - base) <= span; });
        }
    } else {
        // Ordered comparisons: a NaN voxel or bound is never inside.
        const T lo = b.lower, hi = b.upper;
        thresholdRun(in.data(), n, out, [lo, hi](T v) { return (v >= lo) & (v <= hi); });
    }
}

}  // namespace detail

template <typename T>
void thresholdToMaskTyped(const vorl::ImageDataset* source, vorl::ImageDataset* mask, double lower,
                          double upper, vorl::Progress* progress)
{
    using namespace detail;
    const ThresholdBounds<T> bounds = convertThresholdBounds<T>(lower, upper);
    // A range that misses the data costs one fill instead of a scan.
    if (bounds.testLower > source->getMaxValue() || bounds.testUpper < source->getMinValue()) {
        fillWithByte(mask, 0, progress, 0.0, 1.0);
        return;
    }
    auto* target = typed<bool>(mask);
    const auto* src = typed<T>(source);
    target->setDimensions(source->dimensions());
    const std::size_t blocks = src->blocks.size();
    for (std::size_t k = 0; k < target->blocks.size() && k < blocks; ++k) {
        if (progress && progress->canceled())
            return;
        const auto& in = src->blocks[k].voxels;
        auto& out = target->blocks[k].voxels;
        const std::size_t n = in.size() < out.size() ? in.size() : out.size();
        thresholdBlock<T>(in, n, vorl::detail::bitWords(out), bounds);
        if (progress)
            progress->report(double(k + 1) / double(blocks));
    }
}

}  // namespace ImageDatasetOps

#define VORL_THRESHOLD_INSTANCE(id, T, suffix)                                                              \
    template void ImageDatasetOps::thresholdToMaskTyped<T>(const vorl::ImageDataset*, vorl::ImageDataset*, \
                                                           double, double, vorl::Progress*);
