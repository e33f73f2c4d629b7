#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/NumericCast.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelLoops.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace ImageDatasetOps {

namespace detail {

// Everything of the header but the voxels: embedding, both modality tables,
// original type and (for value-preserving conversions) the cached range.
void copyDatasetHeader(const vorl::ImageDataset* source, vorl::ImageDataset* target, bool keepRange);

// True when every value of S is held exactly by T, so the source's cached
// range is also the target's.
template <typename S, typename T>
constexpr bool preservesValues()
{
    if (std::is_same<S, T>::value || std::is_same<S, bool>::value)
        return true;
    if (std::is_same<T, bool>::value)
        return false;
    using LS = std::numeric_limits<S>;
    using LT = std::numeric_limits<T>;
    if (LS::is_integer && LT::is_integer)
        return LT::digits >= LS::digits && (LT::is_signed || !LS::is_signed);
    if (LS::is_integer)
        return LT::digits >= LS::digits;
    return !LT::is_integer && LT::digits >= LS::digits;
}

// Floating-point value to integer type T: truncation toward zero with the
// fixed results of the x86 conversion for NaN and out-of-range values.
template <typename T, typename F>
inline T truncateTo(F v)
{
    if constexpr (sizeof(T) < 4 || std::is_same<T, std::int32_t>::value)
        return static_cast<T>(vorl::truncateToInteger<std::int32_t>(v));
    else if constexpr (std::is_same<T, std::uint32_t>::value)
        return static_cast<T>(vorl::truncateToInteger<std::int64_t>(v));
    else if constexpr (std::is_signed<T>::value)
        return static_cast<T>(vorl::truncateToInteger<std::int64_t>(v));
    else
        return static_cast<T>(vorl::truncateToInteger<std::uint64_t>(v));
}

// d[i] = T(s[i]) for i in [begin, end): widening, narrowing (low bits),
// integer to floating and float/double.
template <typename S, typename T>
inline void castRun(const S* s, T* d, std::size_t begin, std::size_t end)
{
    for (std::size_t i = begin; i < end; ++i)
        d[i] = static_cast<T>(s[i]);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loop for 32-byte vectors, which also widen and convert in one
// instruction where the 16-byte ones every x86-64 has take three.
template <typename S, typename T>
__attribute__((target("avx2"))) void castRunWide(const S* s, T* d, std::size_t begin, std::size_t end)
{
    // A 16-bit volume cast to float makes a target twice its size, far past
    // the caches: stores that bypass them spare the reads of the lines about
    // to be overwritten, a third of the memory traffic.
    constexpr std::size_t streamFrom = std::size_t(1) << 21;
    if constexpr ((std::is_same<S, std::int16_t>::value || std::is_same<S, std::uint16_t>::value) &&
                  std::is_same<T, float>::value) {
        if (end - begin >= streamFrom) {
            std::size_t i = begin;
            for (; i < end && reinterpret_cast<std::uintptr_t>(d + i) % 32 != 0; ++i)
                d[i] = static_cast<T>(s[i]);
            for (; i + 8 <= end; i += 8) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                const __m256i w = std::is_signed<S>::value ? _mm256_cvtepi16_epi32(v) : _mm256_cvtepu16_epi32(v);
                _mm256_stream_ps(d + i, _mm256_cvtepi32_ps(w));
            }
            _mm_sfence();
            castRun(s, d, i, end);
            return;
        }
    }
    castRun(s, d, begin, end);
}

template <typename S, typename T>
void castPiece(const S* s, T* d, std::size_t begin, std::size_t end)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        castRunWide(s, d, begin, end);
    else
        castRun(s, d, begin, end);
}
#else
template <typename S, typename T>
void castPiece(const S* s, T* d, std::size_t begin, std::size_t end)
{
    castRun(s, d, begin, end);
}
#endif

// The n bits of s into d, both starting on a word: whole words copied in
// pieces on every core (one core moves neither memory nor first-touch faults
// at full speed), then the bits of a partial last word, the bits past n
// cleared.
void copyWholeWords(const BitWord* s, BitWord* d, std::size_t n);

// Every conversion runs in pieces over a few threads (forEachPiece: pieces
// start on multiples of 4096 voxels, so a mask piece owns whole words), each
// a plain loop over raw memory.
template <typename S, typename T>
void convertBlock(const vorl::VoxelVector<S>& src, vorl::VoxelVector<T>& dst)
{
    const std::size_t n = src.size();
    if constexpr (std::is_same<S, bool>::value && std::is_same<T, bool>::value) {
        copyWholeWords(vorl::detail::bitWords(src), vorl::detail::bitWords(dst), n);
    } else if constexpr (std::is_same<T, bool>::value) {
        const BitTwin<S>* p = reinterpret_cast<const BitTwin<S>*>(src.data());
        BitWord* w = vorl::detail::bitWords(dst);
        const std::size_t full = n / bitsPerWord, rest = n % bitsPerWord;
        forEachPiece(full * bitsPerWord, [p, w](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin / bitsPerWord; k < end / bitsPerWord; ++k)
                w[k] = setWord(p + k * bitsPerWord, bitsPerWord);
        });
        if (rest) {
            const BitWord mask = lowBits(rest);
            w[full] = (w[full] & ~mask) | setWord(p + full * bitsPerWord, rest);
        }
    } else if constexpr (std::is_same<S, bool>::value) {
        const BitWord* w = vorl::detail::bitWords(src);
        T* out = dst.data();
        forEachPiece(n, [w, out](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; i += bitsPerWord) {
                const BitWord word = w[i / bitsPerWord];
                const std::size_t m = end - i < bitsPerWord ? end - i : bitsPerWord;
                T* o = out + i;
                for (std::size_t j = 0; j < m; ++j)
                    o[j] = ((word >> j) & 1u) ? T(1) : T(0);
            }
        });
    } else if constexpr (sizeof(S) == sizeof(T) &&
                         std::is_integral<S>::value == std::is_integral<T>::value) {
        // Same type, or signed and unsigned of one width: the same bytes.
        const S* s = src.data();
        T* d = dst.data();
        forEachPiece(n, [s, d](std::size_t begin, std::size_t end) {
            if (end > begin)
                std::memcpy(static_cast<void*>(d + begin), s + begin, (end - begin) * sizeof(T));
        });
    } else if constexpr (std::is_floating_point<S>::value && std::is_integral<T>::value) {
        mapEachPiece(src.data(), dst.data(), n, [](S v) { return truncateTo<T>(v); });
    } else {
        const S* s = src.data();
        T* d = dst.data();
        forEachPiece(n, [s, d](std::size_t begin, std::size_t end) { castPiece(s, d, begin, end); });
    }
}

// Storage of a new mask (a pasted structure, a thresholded volume) sized
// like src's one block: every bit is written next, so the zero fill that
// sizing the dataset would make, a first touch of every page, is left out.
// Large blocks are advised huge pages.
template <typename S>
void sizeNewMask(const vorl::TImageDataset<S, 3>* src, vorl::TImageDataset<bool, 3>* dst)
{
    const auto& whole = src->blocks.front();
    vorl::VoxelBlock<bool> block;
    const std::size_t n = whole.voxels.size();
    block.voxels.reserve(n);
    vorl::adviseHugePages(vorl::detail::bitWords(block.voxels), (block.voxels.capacity() + 7) / 8);
    vorl::detail::resizeBitsForOverwrite(block.voxels, n);
    for (int i = 0; i < 3; ++i) {
        block.extent[i] = whole.extent[i];
        dst->extent[i] = src->extent[i];
    }
    dst->blocks.clear();
    dst->blocks.push_back(std::move(block));
    dst->setMinMaxValue(1.0, 0.0);
}

}  // namespace detail

template <typename S, typename T>
vorl::ImageDatasetPtr copyConvertT(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                                   vorl::Progress* progress, double from, double to)
{
    const vorl::ImageDatasetPtr held =
        target ? vorl::ImageDatasetPtr::share(target) : vorl::ImageDatasetPtr(new vorl::TImageDataset<T, 3>());
    target = held.get();
    auto* dst = detail::typed<T>(target);
    const auto* src = detail::typed<S>(source);
    if constexpr (std::is_same<T, bool>::value) {
        if (dst->isEmpty() && !source->isEmpty())
            detail::sizeNewMask(src, dst);
        else
            dst->setDimensionsForOverwrite(source->dimensions());
    } else {
        dst->setDimensionsForOverwrite(source->dimensions());
    }
    detail::copyDatasetHeader(source, target, detail::preservesValues<S, T>());
    if (source->isEmpty())
        return held;

    ProgressStepper stepper(progress, from, to, double(dst->blocks.size()));
    for (std::size_t b = 0; b < dst->blocks.size() && b < src->blocks.size(); ++b) {
        detail::convertBlock<S, T>(src->blocks[b].voxels, dst->blocks[b].voxels);
        if (progress) {
            stepper.step();
            if (stepper.isCanceled())
                break;
        }
    }
    return held;
}

}  // namespace ImageDatasetOps

#define VORL_COPYCONVERT_INSTANCE(S, id, T, suffix)                                          \
    template vorl::ImageDatasetPtr ImageDatasetOps::copyConvertT<S, T>(                        \
        const vorl::ImageDataset*, vorl::ImageDataset*, vorl::Progress*, double, double);
// Every pair with source type S.
#define VORL_COPYCONVERT_INSTANCES_FROM(S) VORL_VOXEL_TYPES_WITH(VORL_COPYCONVERT_INSTANCE, S)
