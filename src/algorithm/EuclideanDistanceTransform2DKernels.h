/*
 * Computes signed slice distances directly on the voxel arrays of typed datasets. computeTwoSidedT
 * checks the pair, fixes the plane at compile time and builds a view of the source and one of the
 * target for transformSlices or transformSlice. These grow the square-root table, create a kernel
 * for the slice size, classify voxels into byte masks and let the kernel turn the masks into
 * distances. Two or more slices across x go through batch buffers; otherwise the kernel writes
 * straight into the target. The macro at the end creates the instances for one voxel type.
 */
#pragma once

// Typed slice workers of EuclideanDistanceTransform2D. Included only by the
// per-type instance files EuclideanDistanceTransform2D_instances_<type>.cpp.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "algorithm/EuclideanDistanceTransform2D.h"
#include "algorithm/PlaneView.h"
#include "algorithm/SignedSliceDistance.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"

namespace vorl {
namespace detail {

using EDT2D = EuclideanDistanceTransform2D;

// Where the points of slice k lie in the voxel array: point (u, v) is
// element base + u * uStride + v * vStride.
template <EDT2D::PlaneOrientationE P>
struct SliceLayout {
    // Voxels are stored with x fastest, then y, then z. In a volume of 10 x 20 x 30, slice 3 has
    // base, uStride and vStride of 3, 10, 200 across x, of 30, 1, 200 across y, and of 600, 1, 10
    // across z.
    SliceLayout(const std::size_t extent[3], std::int32_t k)
    {
        const std::size_t X = extent[0], Y = extent[1];
        const std::size_t slice = static_cast<std::size_t>(k);
        if constexpr (P == EDT2D::PlaneYZ) {
            base = slice;
            uStride = std::ptrdiff_t(X);
            vStride = std::ptrdiff_t(X * Y);
        } else if constexpr (P == EDT2D::PlaneXZ) {
            base = X * slice;
            uStride = 1;
            vStride = std::ptrdiff_t(X * Y);
        } else {
            base = X * Y * slice;
            uStride = 1;
            vStride = std::ptrdiff_t(X);
        }
    }
    std::size_t base;
    std::ptrdiff_t uStride;
    std::ptrdiff_t vStride;
};

// Builds a view standing at slice 0; T is const for a source. The casts to 32 bits rely on
// isTransformablePair having bounded the dimensions, so that check must run first.
template <EDT2D::PlaneOrientationE P, typename T>
PlaneView<T> makePlaneView(typename PlaneView<T>::DatasetType* dataset)
{
    const std::size_t* e = dataset->dimensions();
    PlaneView<T> view;
    view.dataset = dataset;
    const int axisU = P == EDT2D::PlaneYZ ? 1 : 0;
    const int axisV = P == EDT2D::PlaneXY ? 1 : 2;
    // Works because each plane's enumerator value is the number of the axis it cuts across.
    const int axisK = static_cast<int>(P);
    view.width = static_cast<std::int32_t>(e[axisU]);
    view.height = static_cast<std::int32_t>(e[axisV]);
    view.sliceCount = static_cast<std::int32_t>(e[axisK]);
    view.currentSlice = 0;
    return view;
}

// Source and target hold voxels, have the same dimensions, and every
// dimension is at least 1 and within the 32-bit range of the plane views.
template <typename T>
bool isTransformablePair(const TImageDataset<T, 3>* source, const TImageDataset<float, 3>* target)
{
    // The workers take the first block without looking, so datasets without voxels have to be
    // turned away here.
    if (source == nullptr || target == nullptr || source->isEmpty() || target->isEmpty())
        return false;
    const std::size_t* s = source->dimensions();
    const std::size_t* t = target->dimensions();
    for (int i = 0; i < 3; ++i)
        if (s[i] != t[i] || s[i] == 0 || s[i] > std::size_t(INT32_MAX))
            return false;
    return true;
}

// mask[u + width * v] = 1 where the voxel of point (u, v) is above zero
// (NaN and -0.0 are not).
template <typename T>
void classifySlice(const TImageDataset<T, 3>* source, std::size_t base, std::ptrdiff_t uStride,
                   std::ptrdiff_t vStride, std::int32_t width, std::int32_t height,
                   std::uint8_t* mask)
{
    const auto& voxels = source->blocks.front().voxels;
    if constexpr (std::is_same<T, bool>::value) {
        // Bool voxels are packed, so a voxel is addressed by bit number: bit b sits in word b /
        // bitsPerWord, b % bitsPerWord places above the lowest bit. With words of 64 bits, bit 130
        // would be word 2, place 2.
        const BitWord* words = bitWords(voxels);
        for (std::int32_t v = 0; v < height; ++v) {
            const std::size_t row = base + std::size_t(v) * std::size_t(vStride);
            std::uint8_t* m = mask + std::size_t(v) * width;
            // Neighbours along x are neighbouring bits, so a whole row can be read as one run;
            // across x the points lie X bits apart and are picked singly.
            if (uStride == 1) {
                readBits(words, row, std::size_t(width), m);
            } else {
                for (std::int32_t u = 0; u < width; ++u) {
                    const std::size_t b = row + std::size_t(u) * std::size_t(uStride);
                    m[u] = std::uint8_t((words[b / bitsPerWord] >> (b % bitsPerWord)) & 1u);
                }
            }
        }
    } else {
        const T* data = voxels.data() + base;
        for (std::int32_t v = 0; v < height; ++v) {
            const T* row = data + v * vStride;
            std::uint8_t* m = mask + std::size_t(v) * width;
            // The branch on the stride stays outside the inner loops, and the contiguous case is
            // left in a form compilers vectorize well.
            if (uStride == 1) {
                for (std::int32_t u = 0; u < width; ++u)
                    m[u] = row[u] > T(0);
            } else {
                for (std::int32_t u = 0; u < width; ++u)
                    m[u] = row[u * uStride] > T(0);
            }
        }
    }
}

// One layout, made from the source, serves both arrays. This holds only because the pair check
// demanded equal dimensions and the callers keep both views on the same slice.
template <EDT2D::PlaneOrientationE P, typename T>
void transformCurrentSlice(const PlaneView<const T>& source, PlaneView<float>& target,
                           SignedSliceDistance& kernel, const float* sqrtTable)
{
    const SliceLayout<P> layout(source.dataset->dimensions(), source.currentSlice);
    classifySlice(source.dataset, layout.base, layout.uStride, layout.vStride, source.width,
                  source.height, kernel.mask());
    float* out = target.dataset->blocks.front().voxels.data() + layout.base;
    kernel.run(sqrtTable, out, layout.uStride, layout.vStride);
}

// Slices across x are strided in memory (point (u, v) of slice k is voxel
// k + X * (u + Y * v)), so the volume worker takes them in batches of
// consecutive k: each voxel row then yields a short contiguous run for
// every slice of the batch, on the way in and on the way out.
class SlicesAcrossXBatch {
public:
    // Batch results stay within a few megabytes.
    static constexpr std::size_t bytesPerBatch = std::size_t(8) << 20;
    // Also the size of the stack buffer in gather, so the capacity must never exceed it.
    static constexpr std::int32_t maxSlices = 64;

    // The capacity is the number of slices whose float results fit into bytesPerBatch, held
    // between 1 and maxSlices. A 512 x 512 slice takes 1 MiB, giving 8; a 100 x 100 slice would
    // allow 209 and is cut to 64; a 2000 x 2000 slice exceeds the budget and still gets 1. Width
    // and height must be at least 1, or the division is by zero.
    SlicesAcrossXBatch(std::int32_t width, std::int32_t height)
        : pointCount(std::size_t(width) * std::size_t(height)),
          capacity(std::int32_t(std::max<std::size_t>(
              1, std::min<std::size_t>(maxSlices, bytesPerBatch / (pointCount * sizeof(float)))))),
          masks(pointCount * std::size_t(capacity)),
          results(pointCount * std::size_t(capacity))
    {
    }

    // Handles slices from firstSlice up to, but not including, sliceCount, so the last argument is
    // an end and not a length. With a capacity of 8, 20 slices starting at 0 go as 8, 8 and 4.
    template <typename T>
    void transform(const TImageDataset<T, 3>* source, TImageDataset<float, 3>* target,
                   SignedSliceDistance& kernel, const float* sqrtTable, std::int32_t firstSlice,
                   std::int32_t sliceCount)
    {
        const std::size_t X = source->dimensions()[0], Y = source->dimensions()[1];
        const std::int32_t width = kernel.width(), height = kernel.height();
        for (std::int32_t k0 = firstSlice; k0 < sliceCount; k0 += capacity) {
            const std::int32_t n = std::min(capacity, sliceCount - k0);
            gather(source, X, Y, std::size_t(k0), n, width, height);
            // Each slice of the batch has its own dense stretch of pointCount entries in both
            // buffers, so the kernel gets strides 1 and width and an outside mask in place of its
            // own.
            for (std::int32_t b = 0; b < n; ++b)
                kernel.run(masks.data() + b * pointCount, sqrtTable, results.data() + b * pointCount, 1,
                           width);
            float* out = target->blocks.front().voxels.data();
            for (std::int32_t v = 0; v < height; ++v)
                for (std::int32_t u = 0; u < width; ++u) {
                    // Consecutive slices are neighbours along x, so for one point (u, v) the batch
                    // fills n adjacent floats of the target, starting at x = k0. The reads jump by
                    // pointCount from one slice's result to the next.
                    float* o = out + std::size_t(k0) + X * (std::size_t(u) + Y * std::size_t(v));
                    const float* r = results.data() + std::size_t(u) + std::size_t(width) * v;
                    for (std::int32_t b = 0; b < n; ++b)
                        o[b] = r[b * pointCount];
                }
        }
    }

private:
    // Classifies n slices in one pass through the volume in memory order: each point (u, v) yields
    // n adjacent voxels, which are spread over the n masks. With pointCount = 6, point (1, 0) goes
    // to bytes 1, 7 and 13 for the first three slices.
    template <typename T>
    void gather(const TImageDataset<T, 3>* source, std::size_t X, std::size_t Y, std::size_t k0,
                std::int32_t n, std::int32_t width, std::int32_t height)
    {
        const auto& voxels = source->blocks.front().voxels;
        std::uint8_t run[maxSlices];
        for (std::int32_t v = 0; v < height; ++v)
            for (std::int32_t u = 0; u < width; ++u) {
                const std::size_t at = k0 + X * (std::size_t(u) + Y * std::size_t(v));
                std::uint8_t* m = masks.data() + std::size_t(u) + std::size_t(width) * v;
                if constexpr (std::is_same<T, bool>::value) {
                    // The bits are unpacked into adjacent bytes first, because their places in the
                    // masks are pointCount apart.
                    readBits(bitWords(voxels), at, std::size_t(n), run);
                    for (std::int32_t b = 0; b < n; ++b)
                        m[b * pointCount] = run[b];
                } else {
                    const T* p = voxels.data() + at;
                    // Must stay the same test as in classifySlice, or a slice would come out
                    // differently in a volume call and in a single-slice call.
                    for (std::int32_t b = 0; b < n; ++b)
                        m[b * pointCount] = p[b] > T(0);
                }
            }
    }

    // Both numbers must stay declared ahead of the vectors: members are initialized in this order,
    // and the vector sizes are computed from them.
    std::size_t pointCount;
    std::int32_t capacity;
    std::vector<std::uint8_t> masks;
    std::vector<float> results;
};

// Calls f(std::integral_constant<PlaneOrientationE, P>) for planes 0..2.
template <typename F>
void withPlane(EDT2D::PlaneOrientationE plane, F&& f)
{
    switch (plane) {
    case EDT2D::PlaneYZ: f(std::integral_constant<EDT2D::PlaneOrientationE, EDT2D::PlaneYZ>()); break;
    case EDT2D::PlaneXZ: f(std::integral_constant<EDT2D::PlaneOrientationE, EDT2D::PlaneXZ>()); break;
    case EDT2D::PlaneXY: f(std::integral_constant<EDT2D::PlaneOrientationE, EDT2D::PlaneXY>()); break;
    default: break;
    }
}

}  // namespace detail

template <EuclideanDistanceTransform2D::PlaneOrientationE P, typename T>
void EuclideanDistanceTransform2D::transformSlices(PlaneView<const T>& source,
                                                   PlaneView<float>& target)
{
    if (!prepareTable(source.width, source.height))
        return;
    SignedSliceDistance kernel(source.width, source.height);
    if constexpr (P == PlaneYZ) {
        // Gathering pays off only when a voxel row serves several slices; a single remaining slice
        // takes the loop below.
        if (source.sliceCount - source.currentSlice > 1) {
            detail::SlicesAcrossXBatch batch(source.width, source.height);
            batch.transform(source.dataset, target.dataset, kernel, table.data(), source.currentSlice,
                            source.sliceCount);
            // The target moves first, because the number of slices done is worked out from
            // source.currentSlice, which the next line overwrites. Both views end where the loop
            // below would leave them.
            target.currentSlice += source.sliceCount - source.currentSlice;
            source.currentSlice = source.sliceCount;
            return;
        }
    }
    for (; source.currentSlice < source.sliceCount; ++source.currentSlice, ++target.currentSlice)
        detail::transformCurrentSlice<P>(source, target, kernel, table.data());
}

template <EuclideanDistanceTransform2D::PlaneOrientationE P, typename T>
void EuclideanDistanceTransform2D::transformSlice(PlaneView<const T>& source,
                                                  PlaneView<float>& target, int slice)
{
    if (slice < 0 || slice >= source.sliceCount || !prepareTable(source.width, source.height))
        return;
    SignedSliceDistance kernel(source.width, source.height);
    // Both views are set, although the worker takes its layout from the source's slice alone, so
    // they stay in step.
    source.currentSlice = target.currentSlice = slice;
    detail::transformCurrentSlice<P>(source, target, kernel, table.data());
}

template <typename T>
void EuclideanDistanceTransform2D::computeTwoSidedT(const TImageDataset<T, 3>* source,
                                                    TImageDataset<float, 3>* target)
{
    if (!detail::isTransformablePair(source, target))
        return;
    detail::withPlane(plane, [&](auto p) {
        // The plane is read from the type of p and not from its value, which is what allows it as
        // a template argument. The body is compiled for all three planes, and one of them runs.
        constexpr PlaneOrientationE P = decltype(p)::value;
        auto sourceView = detail::makePlaneView<P, const T>(source);
        auto targetView = detail::makePlaneView<P, float>(target);
        transformSlices<P, T>(sourceView, targetView);
    });
}

template <typename T>
void EuclideanDistanceTransform2D::computeTwoSidedT(const TImageDataset<T, 3>* const source,
                                                    TImageDataset<float, 3>* const target,
                                                    int slice)
{
    if (!detail::isTransformablePair(source, target))
        return;
    detail::withPlane(plane, [&](auto p) {
        constexpr PlaneOrientationE P = decltype(p)::value;
        auto sourceView = detail::makePlaneView<P, const T>(source);
        auto targetView = detail::makePlaneView<P, float>(target);
        transformSlice<P, T>(sourceView, targetView, slice);
    });
}

}  // namespace vorl

// To be used once per voxel type and outside any namespace, with vorl:: spelled out in the names.
// The explicit instantiations for the whole volume and for one slice put the compiled bodies into
// the including source file, so callers that see only the class header can link to them.
#define VORL_EDT2D_INSTANCES(T)                                                              \
    template void vorl::EuclideanDistanceTransform2D::computeTwoSidedT<T>(                   \
        const vorl::TImageDataset<T, 3>*, vorl::TImageDataset<float, 3>*);                   \
    template void vorl::EuclideanDistanceTransform2D::computeTwoSidedT<T>(                   \
        const vorl::TImageDataset<T, 3>* const, vorl::TImageDataset<float, 3>* const, int);
