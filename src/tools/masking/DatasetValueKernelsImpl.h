#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <cstdint>
#include <mutex>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "core/Progress.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelLoops.h"
#include "tools/masking/DatasetValueKernels.h"
#include "tools/masking/VoxelSaturation.h"

namespace datasetvalues::detail {

using ImageDatasetOps::detail::elements;

inline bool sameShape(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    return a && b && a->dimensions()[0] == b->dimensions()[0] && a->dimensions()[1] == b->dimensions()[1]
        && a->dimensions()[2] == b->dimensions()[2];
}

// Runs work(begin, end) over the voxels in groups of whole slices, each group
// split over a few threads by the one loop helper; reports after each group
// the slices done and stops at a cancel. False when cancelled.
template <typename F>
bool bySliceGroups(const std::size_t* d, vorl::Progress* progress, F&& work)
{
    const std::size_t slice = d[0] * d[1];
    const std::size_t perGroup = std::max<std::size_t>(1, (std::size_t(4) << 20) / std::max<std::size_t>(1, slice));
    for (std::size_t z0 = 0; z0 < d[2]; z0 += perGroup) {
        const std::size_t z1 = std::min(d[2], z0 + perGroup);
        const std::size_t base = z0 * slice;
        ImageDatasetOps::detail::forEachPiece((z1 - z0) * slice,
                                              [&](std::size_t b, std::size_t e) { work(base + b, base + e); });
        if (progress) {
            progress->report(double(z1) / double(d[2]));
            if (progress->canceled())
                return false;
        }
    }
    return true;
}

// The narrowest signed type that holds every difference of two values of T
// (up to 32 bits); 64-bit types need 128 bits.
template <typename T>
using WideOf = std::conditional_t<(sizeof(T) < 4), std::int32_t,
                                  std::conditional_t<(sizeof(T) == 4), std::int64_t, __int128>>;

template <typename T, typename W>
inline T clampTo(W v)
{
    const W lo = static_cast<W>(std::numeric_limits<T>::lowest()), hi = static_cast<W>(std::numeric_limits<T>::max());
    return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

#if defined(__SSE2__)
// The int16 case by hand: the differences in 32 bits, narrowed by the
// saturating pack, which is the clamp (the compiler's min/max emulation
// without SSE4.1 takes five times the instructions and leaves the pass short
// of memory speed). With `streaming` (an output far larger than the caches)
// the results go straight to memory, so the stores neither fetch the lines
// they overwrite nor push the input out.
inline void mirrorRangeInt16(const std::int16_t* __restrict in, std::int16_t* __restrict out, std::size_t n,
                             std::int32_t sum, bool streaming)
{
    const auto scalar = [sum](std::int16_t v) {
        return static_cast<std::int16_t>(std::min(32767, std::max(-32768, sum - std::int32_t(v))));
    };
    std::size_t i = 0;
    if (streaming)
        for (; i < n && reinterpret_cast<std::uintptr_t>(out + i) % 16 != 0; ++i)
            out[i] = scalar(in[i]);
    const __m128i s = _mm_set1_epi32(sum);
    // Each value moved to the high half of its lane, then shifted back with its sign.
    const auto mirror = [s](__m128i a) {
        const __m128i lo = _mm_sub_epi32(s, _mm_srai_epi32(_mm_unpacklo_epi16(a, a), 16));
        const __m128i hi = _mm_sub_epi32(s, _mm_srai_epi32(_mm_unpackhi_epi16(a, a), 16));
        return _mm_packs_epi32(lo, hi);
    };
    if (streaming) {
        for (; i + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), mirror(a));
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + 8), mirror(b));
        }
        _mm_sfence();
    } else {
        for (; i + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mirror(a));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), mirror(b));
        }
    }
    for (; i < n; ++i)
        out[i] = scalar(in[i]);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same lanes on 32-byte vectors where the processor has them: half the
// instructions, and whole 32-byte streaming stores, which a single thread
// pushes to memory markedly faster than 16-byte ones.
__attribute__((target("avx2"))) inline void mirrorRangeInt16Wide(const std::int16_t* __restrict in,
                                                                  std::int16_t* __restrict out, std::size_t n,
                                                                  std::int32_t sum, bool streaming)
{
    std::size_t i = 0;
    if (streaming)
        for (; i < n && reinterpret_cast<std::uintptr_t>(out + i) % 32 != 0; ++i)
            out[i] = static_cast<std::int16_t>(std::min(32767, std::max(-32768, sum - std::int32_t(in[i]))));
    const __m256i s = _mm256_set1_epi32(sum);
    // Unpacks and packs stay within each 16-byte half, so the order holds.
    for (; i + 32 <= n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 16));
        const __m256i ra = _mm256_packs_epi32(_mm256_sub_epi32(s, _mm256_srai_epi32(_mm256_unpacklo_epi16(a, a), 16)),
                                              _mm256_sub_epi32(s, _mm256_srai_epi32(_mm256_unpackhi_epi16(a, a), 16)));
        const __m256i rb = _mm256_packs_epi32(_mm256_sub_epi32(s, _mm256_srai_epi32(_mm256_unpacklo_epi16(b, b), 16)),
                                              _mm256_sub_epi32(s, _mm256_srai_epi32(_mm256_unpackhi_epi16(b, b), 16)));
        if (streaming) {
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i), ra);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i + 16), rb);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), ra);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16), rb);
        }
    }
    if (streaming)
        _mm_sfence();
    mirrorRangeInt16(in + i, out + i, n - i, sum, false);
}
#endif
#endif

// Outputs from this size on are written past the caches.
constexpr std::size_t streamingBytes = std::size_t(32) << 20;

// out[i] = sum - in[i], clamped to T; separate arrays, so the loop runs in
// vector registers.
template <typename T, typename W>
void mirrorRange(const T* __restrict in, T* __restrict out, std::size_t n, W sum, bool streaming)
{
#if defined(__SSE2__)
    if constexpr (std::is_same<T, std::int16_t>::value) {
#if defined(__x86_64__) && defined(__GNUC__)
        static const bool wide = __builtin_cpu_supports("avx2");
        if (wide)
            return mirrorRangeInt16Wide(in, out, n, sum, streaming);
#endif
        return mirrorRangeInt16(in, out, n, sum, streaming);
    }
#endif
    if constexpr (sizeof(T) < 8) {
        // Within the cached range the difference always fits T; clamping in
        // the wide type keeps a stale range from wrapping.
        const W lo = static_cast<W>(std::numeric_limits<T>::lowest()), hi = static_cast<W>(std::numeric_limits<T>::max());
        for (std::size_t i = 0; i < n; ++i) {
            const W v = sum - static_cast<W>(in[i]);
            out[i] = static_cast<T>(std::min(hi, std::max(lo, v)));
        }
    } else {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = clampTo<T, W>(sum - static_cast<W>(in[i]));
    }
}

}  // namespace datasetvalues::detail

namespace datasetvalues {

template <typename T>
bool invertValuesTyped(const vorl::ImageDataset* input, vorl::ImageDataset* output, vorl::Progress* progress)
{
    if (!detail::sameShape(input, output) || output->type_id() != input->type_id())
        return false;
    const std::size_t* d = input->dimensions();
    const std::size_t n = d[0] * d[1] * d[2];
    const T* in = detail::elements<T>(input);
    T* out = detail::elements<T>(output);
    if (n == 0)
        return true;
    if (!in || !out)
        return false;
    bool done;
    if constexpr (std::is_integral<T>::value) {
        using W = detail::WideOf<T>;
        W sum;
        if constexpr (sizeof(T) == 8) {
            const auto mm = std::minmax_element(in, in + n);
            sum = static_cast<W>(*mm.first) + static_cast<W>(*mm.second);
        } else {
            sum = static_cast<W>(std::llround(input->getMinValue())) + static_cast<W>(std::llround(input->getMaxValue()));
        }
        const bool streaming = n * sizeof(T) >= detail::streamingBytes;
        done = detail::bySliceGroups(d, progress, [in, out, sum, streaming](std::size_t b, std::size_t e) {
            detail::mirrorRange<T, W>(in + b, out + b, e - b, sum, streaming);
        });
    } else {
        const double sum = input->getMinValue() + input->getMaxValue();
        done = detail::bySliceGroups(d, progress, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i)
                out[i] = clampToVoxel<T>(sum - static_cast<double>(in[i]));
        });
    }
    if (done)
        output->setMinMaxValue(input->getMinValue(), input->getMaxValue());
    return done;
}

template <typename T>
bool maskValuesTyped(const vorl::ImageDataset* input, const vorl::ImageDataset* mask, vorl::ImageDataset* output,
                     double value, bool replace, vorl::Progress* progress)
{
    if (!detail::sameShape(input, output) || !detail::sameShape(input, mask) || output->type_id() != input->type_id()
        || mask->type_id() != vorl::TYPE_BOOL)
        return false;
    const std::size_t* d = input->dimensions();
    const std::size_t n = d[0] * d[1] * d[2];
    if (n == 0)
        return true;
    const T* in = detail::elements<T>(input);
    T* out = detail::elements<T>(output);
    const ImageDatasetOps::detail::BitWord* bits = ImageDatasetOps::detail::words(mask);
    if (!in || !out || !bits)
        return false;
    constexpr std::size_t wordBits = ImageDatasetOps::detail::bitsPerWord;
    const T replacement = clampToVoxel<T>(value);
    // Integer sums in a wide type: the value limited to what can still
    // matter, truncated once.
    using W = std::conditional_t<std::is_integral<T>::value, detail::WideOf<T>, double>;
    W addend = W(0);
    if constexpr (std::is_integral<T>::value) {
        if (!std::isnan(value)) {
            const double limit = sizeof(T) < 4 ? 1e6 : (sizeof(T) == 4 ? 1e12 : 3.7e19);
            addend = static_cast<W>(std::fmax(-limit, std::fmin(limit, std::trunc(value))));
        }
    }
    T lo = std::numeric_limits<T>::max();
    T hi = std::is_integral<T>::value ? std::numeric_limits<T>::lowest() : -std::numeric_limits<T>::max();
    std::mutex rangeMutex;
    const bool done = detail::bySliceGroups(d, progress, [&](std::size_t b, std::size_t e) {
        std::size_t i = b;
        while (i < e) {
            const std::size_t w = i / wordBits;
            const std::size_t stop = std::min(e, (w + 1) * wordBits);
            const ImageDatasetOps::detail::BitWord word = bits[w];
            // Whole words outside or inside the mask: plain loops the
            // compiler vectorises (most words of a compact mask are one or
            // the other).
            if (i % wordBits == 0 && stop - i == wordBits && (word == 0 || word == ~ImageDatasetOps::detail::BitWord(0))) {
                if (word == 0) {
                    std::copy(in + i, in + stop, out + i);
                } else if (replace) {
                    std::fill(out + i, out + stop, replacement);
                } else if constexpr (std::is_integral<T>::value) {
                    for (std::size_t k = i; k < stop; ++k)
                        out[k] = detail::clampTo<T, W>(static_cast<W>(in[k]) + addend);
                } else {
                    for (std::size_t k = i; k < stop; ++k)
                        out[k] = saturatedAdd<T>(in[k], value);
                }
                i = stop;
                continue;
            }
            for (; i < stop; ++i) {
                const T v = in[i];
                T r = v;
                if ((word >> (i % wordBits)) & 1u) {
                    if (replace)
                        r = replacement;
                    else if constexpr (std::is_integral<T>::value)
                        r = detail::clampTo<T, W>(static_cast<W>(v) + addend);
                    else
                        r = saturatedAdd<T>(v, value);
                }
                out[i] = r;
            }
        }
        T pieceLo = std::numeric_limits<T>::max();
        T pieceHi = std::is_integral<T>::value ? std::numeric_limits<T>::lowest() : -std::numeric_limits<T>::max();
        for (std::size_t k = b; k < e; ++k) {
            pieceLo = out[k] < pieceLo ? out[k] : pieceLo;
            pieceHi = out[k] > pieceHi ? out[k] : pieceHi;
        }
        std::lock_guard<std::mutex> lock(rangeMutex);
        lo = std::min(lo, pieceLo);
        hi = std::max(hi, pieceHi);
    });
    if (!done)
        return false;
    if (lo <= hi)
        output->setMinMaxValue(static_cast<double>(lo), static_cast<double>(hi));
    else
        output->setMinMaxValue(1.0, 0.0);
    return true;
}

}  // namespace datasetvalues

#define VORL_DATASET_VALUE_INSTANCE(T)                                                                                \
    template bool datasetvalues::invertValuesTyped<T>(const vorl::ImageDataset*, vorl::ImageDataset*,                \
                                                      vorl::Progress*);                                               \
    template bool datasetvalues::maskValuesTyped<T>(const vorl::ImageDataset*, const vorl::ImageDataset*,            \
                                                    vorl::ImageDataset*, double, bool, vorl::Progress*);
