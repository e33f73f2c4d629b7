#pragma once

// Typed kernels of resampleAlongAxis; included only by the instance files
// AxisResample_instances_<type>.cpp.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "dataset/ImageDatasetPtr.h"
#include "datasetops/AxisResample.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps {

namespace detail {

// Where new layer k of an axis takes its values from: a copy of old layer
// lo, or lo * (1 - f) + (lo + 1) * f.
struct AxisLayer {
    std::size_t lo;
    double f;
    bool copy;
};

// Centre of new layer k in old layer units is ((k + 0.5) h - e / 2) / e;
// without a usable spacing the same position is taken from the counts.
inline std::vector<AxisLayer> axisLayers(std::size_t oldCount, std::size_t newCount, double e)
{
    const double h = static_cast<double>(oldCount) * e / static_cast<double>(newCount);
    const bool useSpacing = std::isfinite(e) && e != 0.0 && std::isfinite(h);
    const double last = static_cast<double>(oldCount - 1);
    std::vector<AxisLayer> layers(newCount);
    for (std::size_t k = 0; k < newCount; ++k) {
        const double kc = static_cast<double>(k) + 0.5;
        const double t = useSpacing ? (kc * h - 0.5 * e) / e
                                    : kc * static_cast<double>(oldCount) / static_cast<double>(newCount) - 0.5;
        AxisLayer& l = layers[k];
        if (t > 0.0 && t < last) {
            l.lo = static_cast<std::size_t>(t);
            l.f = t - static_cast<double>(l.lo);
            // A whole-number centre is that layer itself (also for infinite
            // voxels, which 0 * inf would turn into NaN).
            l.copy = l.f == 0.0;
        } else {
            l.lo = t >= last ? oldCount - 1 : 0;
            l.f = 0.0;
            l.copy = true;
        }
    }
    return layers;
}

// Interpolated value into T: integers truncated toward zero, the 64-bit ones
// held inside their range (their extremes do not survive the trip through
// double); floats rounded to nearest.
template <typename T>
inline T fromBlend(double v)
{
    if constexpr (std::is_floating_point<T>::value) {
        return static_cast<T>(v);
    } else if constexpr (sizeof(T) == 8) {
        if (!(v == v))
            return T(0);
        if (v >= static_cast<double>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        if (v <= static_cast<double>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        return static_cast<T>(v);
    } else {
        // Between two values of T, so inside its range.
        return static_cast<T>(v);
    }
}

template <typename T>
inline void blendRunPortable(const T* a, const T* b, T* out, std::size_t n, double f)
{
    const double g = 1.0 - f;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = fromBlend<T>(static_cast<double>(b[i]) * f + static_cast<double>(a[i]) * g);
}

#if defined(__x86_64__) && defined(__GNUC__)
// 16-bit runs eight voxels at a time, four doubles per vector: the same two
// products and sum as above, each rounded alone (no fused multiply-add), and
// the same truncation, so the values are those of the portable loop.
template <typename T>
__attribute__((target("avx2"))) void blendRun16Wide(const T* a, const T* b, T* out, std::size_t n, double f)
{
    const __m256d fv = _mm256_set1_pd(f), gv = _mm256_set1_pd(1.0 - f);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m256i wa = std::is_signed<T>::value ? _mm256_cvtepi16_epi32(va) : _mm256_cvtepu16_epi32(va);
        const __m256i wb = std::is_signed<T>::value ? _mm256_cvtepi16_epi32(vb) : _mm256_cvtepu16_epi32(vb);
        const __m256d alo = _mm256_cvtepi32_pd(_mm256_castsi256_si128(wa));
        const __m256d ahi = _mm256_cvtepi32_pd(_mm256_extracti128_si256(wa, 1));
        const __m256d blo = _mm256_cvtepi32_pd(_mm256_castsi256_si128(wb));
        const __m256d bhi = _mm256_cvtepi32_pd(_mm256_extracti128_si256(wb, 1));
        const __m128i lo = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(blo, fv), _mm256_mul_pd(alo, gv)));
        const __m128i hi = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(bhi, fv), _mm256_mul_pd(ahi, gv)));
        // Each value lies between two values of T: the packs never saturate.
        const __m128i packed = std::is_signed<T>::value ? _mm_packs_epi32(lo, hi) : _mm_packus_epi32(lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), packed);
    }
    blendRunPortable(a + i, b + i, out + i, n - i, f);
}
#endif

template <typename T>
inline void blendRun(const T* a, const T* b, T* out, std::size_t n, double f)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if constexpr (std::is_same<T, std::int16_t>::value || std::is_same<T, std::uint16_t>::value) {
        static const bool wide = __builtin_cpu_supports("avx2");
        if (wide)
            return blendRun16Wide(a, b, out, n, f);
    }
#endif
    blendRunPortable(a, b, out, n, f);
}

// n bits at dst bit position d: (a-bits at pa when useA) | (b-bits at pb
// when useB), a word at a time.
inline void blendBitRun(BitWord* dst, std::size_t d, const BitWord* src, std::size_t pa, bool useA,
                        std::size_t pb, bool useB, std::size_t n)
{
    while (n > 0) {
        const std::size_t take = n < bitsPerWord - d % bitsPerWord ? n : bitsPerWord - d % bitsPerWord;
        BitWord bits = 0;
        if (useA)
            bits |= extractBits(src, pa, take);
        if (useB)
            bits |= extractBits(src, pb, take);
        depositBits(dst, d, bits, take);
        d += take;
        pa += take;
        pb += take;
        n -= take;
    }
}

}  // namespace detail

template <typename T>
vorl::DatasetPtr<vorl::TImageDataset<T, 3>> resampleAlongAxisTyped(const vorl::TImageDataset<T, 3>* source, int axis, int count)
{
    using namespace detail;
    if (!source || axis < 0 || axis > 2 || count < 1 || source->isEmpty())
        return nullptr;
    const std::size_t* N = source->dimensions();
    if (N[0] == 0 || N[1] == 0 || N[2] == 0 || blockSize<T>(source) < N[0] * N[1] * N[2])
        return nullptr;
    std::size_t M[3] = {N[0], N[1], N[2]};
    M[axis] = static_cast<std::size_t>(count);

    // Held until it is handed to the caller, so a throw on the way frees it.
    vorl::DatasetPtr<vorl::TImageDataset<T, 3>> held(new vorl::TImageDataset<T, 3>());
    vorl::TImageDataset<T, 3>* const result = held.get();
    result->worldEmbedding = axisRefinedEmbedding(source->worldEmbedding, axis, N[axis], M[axis]);
    try {
        result->setDimensionsForOverwrite(M);  // every layer is written below
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    const std::vector<AxisLayer> layers =
        axisLayers(N[axis], M[axis], source->worldEmbedding.getVoxelSpacing()[axis]);
    const std::size_t X = N[0], Y = N[1], Z = N[2];

    if constexpr (std::is_same<T, bool>::value) {
        const BitWord* in = words(source);
        BitWord* out = words(result);
        // Run of `len` bits of new layer l starting at output bit d, taken
        // from the old layers at input offsets base + lo * stride.
        auto layerRun = [&](const AxisLayer& l, std::size_t d, std::size_t base, std::size_t stride,
                            std::size_t len) {
            const std::size_t pa = base + l.lo * stride;
            if (l.copy)
                blendBitRun(out, d, in, pa, true, pa, false, len);
            else
                blendBitRun(out, d, in, pa, true, pa + stride, l.f != 0.0, len);
        };
        if (axis == 2) {
            const std::size_t plane = X * Y;
            for (std::size_t k = 0; k < M[2]; ++k)
                layerRun(layers[k], k * plane, 0, plane, plane);
        } else if (axis == 1) {
            for (std::size_t z = 0; z < Z; ++z)
                for (std::size_t k = 0; k < M[1]; ++k)
                    layerRun(layers[k], (z * M[1] + k) * X, z * Y * X, X, X);
        } else {
            std::vector<std::uint8_t> row(X);
            std::vector<std::uint8_t> line(M[0]);
            for (std::size_t r = 0; r < Y * Z; ++r) {
                vorl::detail::readBits(in, r * X, X, row.data());
                for (std::size_t k = 0; k < M[0]; ++k) {
                    const AxisLayer& l = layers[k];
                    line[k] = l.copy ? row[l.lo] : std::uint8_t(row[l.lo] | (l.f != 0.0 ? row[l.lo + 1] : 0));
                }
                vorl::detail::writeBits(line.data(), r * M[0], M[0], out);
            }
        }
    } else {
        const T* in = elements<T>(source);
        T* out = elements<T>(result);
        auto layerRun = [&](const AxisLayer& l, T* dst, const T* base, std::size_t stride, std::size_t len) {
            const T* a = base + l.lo * stride;
            if (l.copy)
                std::memcpy(static_cast<void*>(dst), a, len * sizeof(T));
            else
                blendRun(a, a + stride, dst, len, l.f);
        };
        if (axis == 2) {
            const std::size_t plane = X * Y;
            for (std::size_t k = 0; k < M[2]; ++k)
                layerRun(layers[k], out + k * plane, in, plane, plane);
        } else if (axis == 1) {
            for (std::size_t z = 0; z < Z; ++z)
                for (std::size_t k = 0; k < M[1]; ++k)
                    layerRun(layers[k], out + (z * M[1] + k) * X, in + z * Y * X, X, X);
        } else {
            for (std::size_t r = 0; r < Y * Z; ++r) {
                const T* row = in + r * X;
                T* dst = out + r * M[0];
                for (std::size_t k = 0; k < M[0]; ++k) {
                    const AxisLayer& l = layers[k];
                    dst[k] = l.copy ? row[l.lo]
                                    : fromBlend<T>(static_cast<double>(row[l.lo + 1]) * l.f +
                                                   static_cast<double>(row[l.lo]) * (1.0 - l.f));
                }
            }
        }
    }
    return held;
}

}  // namespace ImageDatasetOps

#define VORL_AXIS_RESAMPLE_INSTANCES(T)                                                                   \
    template vorl::DatasetPtr<vorl::TImageDataset<T, 3>> ImageDatasetOps::resampleAlongAxisTyped<T>(                        \
        const vorl::TImageDataset<T, 3>*, int, int);
