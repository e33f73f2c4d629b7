/*
 * Works through masks a 64-bit word at a time to restrict them to an intensity range or to cut a
 * box out of an image. thresholdMask checks its inputs, sizes the output and hands each slice to
 * thresholdSpan, which combines the input mask with the range bits from rangeWord. maskedCrop
 * clamps the box, prepares the target's size and metadata, converts the background with
 * backgroundAs and lets cropRows move the voxels. cropRows sees only the stored bit layout, so
 * types of one width share it, and it relies on maskedCrop having clamped the box.
 */
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include <emmintrin.h>

#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelBoundingBox.h"
#include "tools/crop/CropKernels.h"

// Template bodies of the crop kernels; only the instance files include this.
namespace krv::crop {

namespace detail {

using ImageDatasetOps::detail::BitWord;
using ImageDatasetOps::detail::bitsPerWord;

// Bits 0..n-1: the range test of p[0..n-1] as doubles.
template <typename T>
inline BitWord rangeWord(const T* p, std::size_t n, double lo, double hi)
{
    if constexpr (std::is_integral<T>::value && sizeof(T) <= 4) {
        // Integers convert to double exactly, so v >= lo is v >= ceil(lo)
        // and v <= hi is v <= floor(hi): one unsigned compare per voxel.
        const double first = std::ceil(lo), last = std::floor(hi);
        const double tMin = double(std::numeric_limits<T>::min()), tMax = double(std::numeric_limits<T>::max());
        // No integer fits when the rounded limits cross: 2.2 to 2.8 becomes 3 to 2. The negated
        // comparison also catches NaN limits.
        if (!(first <= last) || first > tMax || last < tMin)
            return 0;
        // Clamping to the type's own limits comes before the cast, so infinite or huge thresholds
        // still convert to a defined integer.
        const std::int64_t a = std::int64_t(std::max(first, tMin)), b = std::int64_t(std::min(last, tMax));
        if (n == bitsPerWord && sizeof(T) <= 2) {
            // A whole word: the tests as bytes (the loop vectorises), then
            // 16 bits at a time through the byte sign mask.
            const std::int32_t a32 = std::int32_t(a);
            // One unsigned comparison checks both ends because a value below a wraps to a huge
            // number. For 10 to 20 the width is 10: 20 gives 10 and passes, 21 gives 11 and fails,
            // 9 gives 4294967295 and fails.
            const std::uint32_t width32 = std::uint32_t(b - a);
            // The aligned load below requires this 16-byte alignment.
            alignas(16) std::uint8_t in[bitsPerWord];
            // A passing test is stored as 0xFF and a failing one as 0. The sign bit of byte j is
            // what the mask instruction collects into bit j.
            for (std::size_t j = 0; j < bitsPerWord; ++j)
                in[j] = std::uint8_t(-std::int8_t(std::uint32_t(std::int32_t(p[j]) - a32) <= width32));
            BitWord m = 0;
            for (std::size_t k = 0; k < bitsPerWord; k += 16)
                m |= BitWord(std::uint32_t(_mm_movemask_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(in + k)))))
                     << k;
            return m;
        }
        // Handles 32-bit types and partial words. The 64-bit subtraction cannot overflow, even
        // between the extremes of a 32-bit type.
        const std::uint64_t width = std::uint64_t(b - a);
        BitWord m = 0;
        for (std::size_t j = 0; j < n; ++j)
            m |= BitWord(std::uint64_t(std::int64_t(p[j]) - a) <= width) << j;
        return m;
    } else {
        // Floating-point and 64-bit integer voxels are compared as doubles. NaN fails both
        // comparisons, and 64-bit integers beyond 2^53 are rounded by the conversion before they
        // are tested.
        BitWord m = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double v = double(p[j]);
            m |= BitWord(v >= lo && v <= hi) << j;
        }
        return m;
    }
}

// Writes, for the linear voxels [first, end) of one slice, the output bits
// input AND range test, leaving the output bits outside that span alone.
template <typename T>
void thresholdSpan(const vorl::ImageDataset* image, const BitWord* in, BitWord* out, std::size_t first,
                   std::size_t end, double lo, double hi)
{
    std::size_t i = first;
    while (i < end) {
        // Cuts the span at word boundaries so that each pass touches one output word. Voxels 100
        // to 199 are handled as 28 in word 1, 64 in word 2 and 8 in word 3.
        const std::size_t w = i / bitsPerWord, s = i % bitsPerWord;
        const std::size_t n = std::min<std::size_t>(bitsPerWord - s, end - i);
        BitWord test;
        if constexpr (std::is_same<T, bool>::value) {
            const BitWord bits = ImageDatasetOps::detail::extractBits(ImageDatasetOps::detail::words(image), i, n);
            // A bool voxel has only two values, so the range is tested once for each and the
            // answers applied to the whole word. Limits 0.5 to 1 accept only ones, and the test is
            // the image bits themselves.
            const bool zeroIn = 0.0 >= lo && 0.0 <= hi, oneIn = 1.0 >= lo && 1.0 <= hi;
            test = (oneIn ? bits : 0) | (zeroIn ? (~bits & ImageDatasetOps::detail::lowBits(n)) : 0);
        } else {
            test = rangeWord(ImageDatasetOps::detail::elements<T>(image) + i, n, lo, hi);
        }
        const BitWord span = ImageDatasetOps::detail::lowBits(n) << s;
        // Slices need not start on a word boundary, so bits outside the span may belong to a
        // neighbouring slice and are put back unchanged.
        out[w] = (out[w] & ~span) | (in[w] & (test << s) & span);
        i += n;
    }
}

// The byte-moving part of maskedCrop, shared by types of one width: R is
// the voxel type as stored, the background already converted.
template <typename R>
void cropRows(const void* source, void* destination, const std::size_t* dims, const BitWord* keep,
              const vorl::DatasetBoundingBox& box, R background, vorl::Progress* progress)
{
    const std::size_t X = dims[0], Y = dims[1];
    const int x0 = box.lower[0], x1 = box.upper[0];
    const std::size_t width = std::size_t(x1 - x0 + 1);
    const std::size_t ty = std::size_t(box.upper[1] - box.lower[1] + 1);
    ProgressStepper stepper(progress, 0.0, 1.0, double(box.upper[2] - box.lower[2] + 1));
    for (int z = box.lower[2]; z <= box.upper[2]; ++z) {
        if (stepper.isCanceled())
            return;
        for (int y = box.lower[1]; y <= box.upper[1]; ++y) {
            const std::size_t src = (std::size_t(z) * Y + std::size_t(y)) * X + std::size_t(x0);
            // The source offset uses the image's dimensions, this one the crop's. With X = 100, Y
            // = 50, lower corner (10, 5, 2), width 20 and ty = 10, the row y = 6, z = 3 is read
            // from 15610 and written to 220.
            const std::size_t dst =
                ((std::size_t(z - box.lower[2]) * ty) + std::size_t(y - box.lower[1])) * width;
            if constexpr (std::is_same<R, bool>::value) {
                const BitWord* from = static_cast<const BitWord*>(source);
                BitWord* to = static_cast<BitWord*>(destination);
                // A target row can begin in the middle of a word, so each row gets a writer
                // positioned at its own first bit.
                ImageDatasetOps::detail::BitStreamWriter writer(to, dst);
                const BitWord fill = background ? ~BitWord(0) : 0;
                for (std::size_t k = 0; k < width; k += bitsPerWord) {
                    const std::size_t n = std::min<std::size_t>(bitsPerWord, width - k);
                    const BitWord m = ImageDatasetOps::detail::extractBits(keep, src + k, n);
                    const BitWord v = ImageDatasetOps::detail::extractBits(from, src + k, n);
                    // Kept bits come from the image, the others from the fill. Inverting m also
                    // sets bits above n, so these are masked off before writing.
                    const BitWord bits = ((v & m) | (fill & ~m)) & ImageDatasetOps::detail::lowBits(n);
                    if (n == bitsPerWord)
                        writer.putWord(bits);
                    else
                        writer.put(bits, n);
                }
                writer.finish();
            } else {
                const R* from = static_cast<const R*>(source) + src;
                R* to = static_cast<R*>(destination) + dst;
                for (std::size_t k = 0; k < width; k += bitsPerWord) {
                    const std::size_t n = std::min<std::size_t>(bitsPerWord, width - k);
                    const BitWord m = ImageDatasetOps::detail::extractBits(keep, src + k, n);
                    // Compared with n low bits instead of a full word, so a short last piece can
                    // take the block copy too. A row of 150 voxels goes in pieces of 64, 64 and
                    // 22, and only pieces with a mixed mask are decided voxel by voxel.
                    if (m == ImageDatasetOps::detail::lowBits(n)) {
                        std::memcpy(to + k, from + k, n * sizeof(R));
                    } else if (m == 0) {
                        std::fill(to + k, to + k + n, background);
                    } else {
                        for (std::size_t j = 0; j < n; ++j)
                            to[k + j] = ((m >> j) & 1u) ? from[k + j] : background;
                    }
                }
            }
        }
        stepper.step();
    }
}

}  // namespace detail

template <typename T>
T backgroundAs(double value)
{
    if constexpr (std::is_same<T, bool>::value) {
        return value != 0.0;  // NaN too
    } else if constexpr (std::is_floating_point<T>::value) {
        // Only finite doubles are held to the float range, since converting one beyond it is
        // undefined. Infinities and NaN pass through the cast as they are.
        if (std::is_same<T, float>::value && std::isfinite(value)) {
            if (value > double(FLT_MAX))
                return T(FLT_MAX);
            if (value < -double(FLT_MAX))
                return T(-FLT_MAX);
        }
        return static_cast<T>(value);
    } else {
        // NaN would slip past both limit comparisons below and reach an undefined cast.
        if (std::isnan(value))
            return T(0);
        const double t = std::trunc(value);
        const double lo = double(std::numeric_limits<T>::min());
        // max + 1 is a power of two and exact in double.
        const double hiPlusOne = double(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
        if (t <= lo)
            return std::numeric_limits<T>::min();
        // Comparing with max + 1 matters for 64-bit types, whose maximum has no exact double. For
        // an 8-bit unsigned type the bound is 256: 255.9 truncates to 255 and is cast, 300 becomes
        // 255, and -3.7 already became 0 above.
        if (t >= hiPlusOne)
            return std::numeric_limits<T>::max();
        return static_cast<T>(t);
    }
}

template <typename T>
bool thresholdMask(const vorl::ImageDataset* image, const vorl::ImageDataset* inputMask, vorl::ImageDataset* outputMask,
                   const Threshold& threshold, vorl::Progress* progress)
{
    if (!image || !outputMask || image->type_id() != vorl::typeIdOf<T> || image->isEmpty() ||
        !isMaskOfSize(inputMask, image) || outputMask->type_id() != vorl::TYPE_BOOL)
        return false;
    ImageDatasetOps::setDimensions(outputMask, inputMask->dimensions());
    const std::size_t* d = inputMask->dimensions();
    const std::size_t slice = d[0] * d[1];
    // Fetched after setDimensions, so that the pointers belong to the storage the output has at
    // its final size.
    const detail::BitWord* in = ImageDatasetOps::detail::words(inputMask);
    detail::BitWord* out = ImageDatasetOps::detail::words(outputMask);
    if (!in || !out)
        return false;
    ProgressStepper stepper(progress, 0.0, 1.0, double(d[2]));
    for (std::size_t z = 0; z < d[2]; ++z) {
        // Cancelling still returns true, because false stands for refused input. A caller that
        // needs the complete mask has to look at the progress itself.
        if (stepper.isCanceled())
            break;
        detail::thresholdSpan<T>(image, in, out, z * slice, (z + 1) * slice, threshold.lower, threshold.upper);
        stepper.step();
    }
    return true;
}

template <typename T>
bool maskedCrop(const vorl::ImageDataset* image, vorl::ImageDataset* target, const vorl::ImageDataset* keepMask,
                const vorl::DatasetBoundingBox& box, double backgroundValue, vorl::Progress* progress)
{
    if (!image || !target || image->type_id() != vorl::typeIdOf<T> || target->type_id() != vorl::typeIdOf<T> ||
        image->isEmpty() || !isMaskOfSize(keepMask, image))
        return false;
    vorl::DatasetBoundingBox b = box;
    // The crop is three-dimensional, so whatever the caller left in the two further axes is
    // overwritten before the intersection.
    for (int a = 3; a < 5; ++a)
        b.lower[a] = b.upper[a] = 0;
    // The box must lie in the image: an unclamped box would read outside it.
    const vorl::DatasetBoundingBox inside = b.intersection(ImageDatasetOps::voxelBoundingBox(image));
    // Comes before the first write to the target, which keeps a refused target untouched.
    if (inside.isEmpty())
        return false;
    // Bounds are inclusive, hence the + 1: columns 10 to 29 make a width of 20.
    ImageDatasetOps::setDimensionsXYZ(target, std::uint64_t(inside.upper[0] - inside.lower[0] + 1),
                                      std::uint64_t(inside.upper[1] - inside.lower[1] + 1),
                                      std::uint64_t(inside.upper[2] - inside.lower[2] + 1));
    target->worldEmbedding = image->worldEmbedding;
    // Moves the origin to the world position of the crop's first voxel, so the kept voxels stay
    // where they were in the world.
    target->worldEmbedding.setDatasetOrigin(image->worldEmbedding.voxelToWorld(inside.lower));
    target->modalityLut = image->modalityLut;
    target->originalModalityLut = image->originalModalityLut;
    target->setOriginalTypeId(image->original_type_id());
    target->setMinMaxValue(image->getMinValue(), image->getMaxValue());
    using R = ImageDatasetOps::BitTwin<T>;
    // Converted as T first and then copied bit for bit. Converting straight to an unsigned R would
    // turn a signed background of -1 into 0.
    const T bg = backgroundAs<T>(backgroundValue);
    R raw;
    std::memcpy(&raw, &bg, sizeof(R));
    const void* from;
    void* to;
    // Bool voxels are packed into words and have no element pointer of their own.
    if constexpr (std::is_same<T, bool>::value) {
        from = ImageDatasetOps::detail::words(image);
        to = ImageDatasetOps::detail::words(target);
    } else {
        from = ImageDatasetOps::detail::elements<T>(image);
        to = ImageDatasetOps::detail::elements<T>(target);
    }
    detail::cropRows<R>(from, to, image->dimensions(), ImageDatasetOps::detail::words(keepMask), inside, raw,
                        progress);
    return true;
}

}  // namespace krv::crop

// To be used once per voxel type. The dispatchers see only the declarations, so these explicit
// instances supply the code they link against. cropRows has its own macro because several voxel
// types share one R, and a program may explicitly instantiate the same function only once.
#define QV_CROP_THRESHOLD_INSTANCE(T)                                                                         \
    template bool krv::crop::thresholdMask<T>(const vorl::ImageDataset*, const vorl::ImageDataset*,          \
                                              vorl::ImageDataset*, const krv::crop::Threshold&, vorl::Progress*); \
    template T krv::crop::backgroundAs<T>(double);                                                            \
    template bool krv::crop::maskedCrop<T>(const vorl::ImageDataset*, vorl::ImageDataset*,                   \
                                           const vorl::ImageDataset*, const vorl::DatasetBoundingBox&, double, \
                                           vorl::Progress*);

// The row mover once per stored width: signed and unsigned share it.
#define QV_CROP_ROWS_INSTANCE(R)                                                                              \
    template void krv::crop::detail::cropRows<R>(const void*, void*, const std::size_t*,                       \
                                                 const krv::crop::detail::BitWord*,                           \
                                                 const vorl::DatasetBoundingBox&, R, vorl::Progress*);
