#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "dataset/ElementTypeTraits.h"
#include "dataset/TImageDataset.h"
#include "datasetops/ModalityLutReversion.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelConversion.h"
#include "datasetops/VoxelLoops.h"

namespace ImageDatasetOps {

namespace detail {

// ceil(x) for voxel types of at most 32 bits, without the library call and
// without branches, so that voxel loops vectorise: adding and removing 2^52
// rounds to an integer, which is raised when below x. Exact below 2^52 in
// magnitude; beyond, the result stays beyond 2^52 (or infinite, or NaN), far
// outside every such type, which is all the saturating store needs. A zero
// result may lose its sign.
inline double ceilNarrow(double x)
{
    constexpr double big = 4503599627370496.0;
    const double m = x < 0.0 ? -big : big;
    const double t = (x + m) - m;
    return t + (t < x ? 1.0 : 0.0);
}

// Stored value of a reverted (integral or non-finite) value r. Integers
// saturate: a modality value changed after loading, or one the table never
// produced, must not wrap into a far-off stored value; NaN gives 0.
template <typename O>
inline O revertedValue(double r)
{
    if constexpr (std::is_same<O, bool>::value) {
        return r != 0.0;
    } else if constexpr (std::is_integral<O>::value) {
        constexpr O lowest = std::numeric_limits<O>::lowest();
        constexpr O highest = std::numeric_limits<O>::max();
        if constexpr (sizeof(O) <= 4) {
            // Clamped in double first, where every limit is exact: the
            // conversion is then always defined and the loop branch-free.
            double c = r == r ? r : 0.0;
            c = c < static_cast<double>(lowest) ? static_cast<double>(lowest) : c;
            c = c > static_cast<double>(highest) ? static_cast<double>(highest) : c;
            // Through int32 where it holds the range: the conversion the
            // vector unit has.
            if constexpr (sizeof(O) < 4 || std::is_signed<O>::value)
                return static_cast<O>(static_cast<std::int32_t>(c));
            else
                return static_cast<O>(c);
        } else {
            if (r != r)
                return O(0);
            if (r <= static_cast<double>(lowest))
                return lowest;
            // The 64-bit maxima become 2^63 and 2^64 as doubles, so >= also
            // catches every value beyond them.
            if (r >= static_cast<double>(highest))
                return highest;
            return static_cast<O>(r);
        }
    } else {
        return vorl::convertStoredValue<O>(r);
    }
}

// The range bound as it is stored: the same saturation for integer types.
template <typename O>
inline double revertedBound(double r)
{
    if constexpr (std::is_integral<O>::value && !std::is_same<O, bool>::value)
        return static_cast<double>(revertedValue<O>(r));
    else
        return r;
}

template <typename C>
inline double revertInput(C v)
{
    if constexpr (std::is_same<C, bool>::value)
        return v ? 1.0 : 0.0;
    else
        return static_cast<double>(v);
}

template <typename O>
inline double unmapRounded(double v, double slope, double intercept)
{
    const double x = (v - intercept) / slope - 0.5;
    if constexpr (std::is_integral<O>::value && sizeof(O) <= 4)
        return ceilNarrow(x);
    else
        return std::ceil(x);
}

}  // namespace detail

template <typename C, typename O>
vorl::TImageDataset<O, 3>* revertModalityLut(const vorl::TImageDataset<C, 3>* source)
{
    using namespace detail;
    auto* target = new vorl::TImageDataset<O, 3>();
    try {
        target->setDimensionsForOverwrite(source->dimensions());  // every voxel is written below
    } catch (const std::bad_alloc&) {
        target->UnRegister();
        return nullptr;
    }
    target->worldEmbedding = source->worldEmbedding;
    target->modalityLut.set(source->originalModalityLut.getSlope(), source->originalModalityLut.getIntercept());
    target->originalModalityLut.set(1.0, 0.0);
    // Locals whose address never leaves this function, so that the voxel
    // stores cannot alias them.
    const double slope = source->originalModalityLut.getSlope();
    const double intercept = source->originalModalityLut.getIntercept();

    for (std::size_t k = 0; k < target->blocks.size() && k < source->blocks.size(); ++k) {
        const auto& in = source->blocks[k].voxels;
        auto& out = target->blocks[k].voxels;
        const std::size_t n = in.size() < out.size() ? in.size() : out.size();
        if constexpr (std::is_same<C, bool>::value || std::is_same<O, bool>::value) {
            // Bit masks are read and written through their packed words.
            const BitWord* inWords = nullptr;
            const C* inValues = nullptr;
            if constexpr (std::is_same<C, bool>::value)
                inWords = vorl::detail::bitWords(in);
            else
                inValues = in.data();
            auto value = [&](std::size_t v) {
                if constexpr (std::is_same<C, bool>::value)
                    return bitAt(inWords, v) ? 1.0 : 0.0;
                else
                    return static_cast<double>(inValues[v]);
            };
            if constexpr (std::is_same<O, bool>::value) {
                SequentialBitWriter bits(vorl::detail::bitWords(out));
                for (std::size_t v = 0; v < n; ++v)
                    bits.put(revertedValue<O>(unmapRounded<O>(value(v), slope, intercept)));
                bits.finish();
            } else {
                O* d = out.data();
                for (std::size_t v = 0; v < n; ++v)
                    d[v] = revertedValue<O>(unmapRounded<O>(value(v), slope, intercept));
            }
        } else {
            const C* s = in.data();
            O* d = out.data();
            mapEachVoxel(s, d, n, [slope, intercept](C v) {
                return revertedValue<O>(unmapRounded<O>(static_cast<double>(v), slope, intercept));
            });
        }
    }

    // The cached range is the source's range unmapped the same way, not one
    // recomputed from the new voxels.
    const double hi = source->getMaxValue();
    const double lo = source->getMinValue();
    const double rangeSlope = source->originalModalityLut.getSlope();
    const double rangeIntercept = source->originalModalityLut.getIntercept();
    const double fromMax = revertedBound<O>(std::ceil((hi - rangeIntercept) / rangeSlope - 0.5));
    const double fromMin = revertedBound<O>(std::ceil((lo - rangeIntercept) / rangeSlope - 0.5));
    if (fromMin > fromMax)
        target->setMinMaxValue(fromMax, fromMin);
    else
        target->setMinMaxValue(fromMin, fromMax);
    return target;
}

}  // namespace ImageDatasetOps

#define VORL_REVERSION_INSTANCE(C, id, O, suffix)                                                  \
    template vorl::TImageDataset<O, 3>* ImageDatasetOps::revertModalityLut<C, O>( \
        const vorl::TImageDataset<C, 3>*);
// The eleven kernels reading current voxel type C.
#define VORL_REVERSION_INSTANCES_FROM(C) VORL_VOXEL_TYPES_WITH(VORL_REVERSION_INSTANCE, C)
