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

template <typename O>
inline double roundedFor(double x)
{
    if constexpr (std::is_integral<O>::value && sizeof(O) <= 4)
        return ceilNarrow(x);
    else
        return std::ceil(x);
}

// The unrounded unmapped value of v: the carrier that crosses from the
// current type's side to the original type's.
inline double unmapped(double v, double slope, double intercept)
{
    return (v - intercept) / slope - 0.5;
}

// The side of the original voxel type O, built once per O: the new dataset,
// and the rounding, saturation and storing of unmapped values.
struct RevertedTarget {
    // A new dataset of type O sized like `source` for overwriting, with its
    // embedding and tables; null when the voxels cannot be had.
    vorl::ImageDatasetPtr (*create)(const vorl::ImageDataset* source) = nullptr;
    std::size_t (*blockCount)(const vorl::ImageDataset* target) = nullptr;
    std::size_t (*blockVoxels)(const vorl::ImageDataset* target, std::size_t block) = nullptr;
    // Voxels [first, first + n) of a block from unmapped values x; for bool
    // targets first is a multiple of the bit word.
    void (*store)(const double* x, std::size_t n, vorl::ImageDataset* target, std::size_t block,
                  std::size_t first) = nullptr;
    double (*bound)(double r) = nullptr;
};
RevertedTarget revertedTarget(vorl::TypeID original);

// For 8- and 16-bit current types C: every voxel of a block looked up in the
// table of the unmapped values of all C values (the table's stored values
// made once); false, writing nothing, when there is no room for that table.
template <typename C>
using RevertedLookup = bool (*)(const C* s, std::size_t n, const double* unmappedValues, vorl::ImageDataset* target,
                                std::size_t block);
template <typename C>
RevertedLookup<C> revertedLookup(vorl::TypeID original);

}  // namespace detail

// The kernel for current voxel type C, into the original voxel type.
// Expects an invertible applied table.
template <typename C>
vorl::ImageDatasetPtr revertModalityLutFrom(const vorl::TImageDataset<C, 3>* source, vorl::TypeID original)
{
    using namespace detail;
    const RevertedTarget side = revertedTarget(original);
    if (!side.create)
        return nullptr;
    const vorl::ImageDatasetPtr held = side.create(source);
    vorl::ImageDataset* const target = held.get();
    if (!target)
        return nullptr;
    // Locals whose address never leaves this function, so that the voxel
    // stores cannot alias them.
    const double slope = source->originalModalityLut.getSlope();
    const double intercept = source->originalModalityLut.getIntercept();
    const bool packed = std::is_same<C, bool>::value || original == vorl::TYPE_BOOL;

    const std::size_t blocks = side.blockCount(target);
    for (std::size_t k = 0; k < blocks && k < source->blocks.size(); ++k) {
        const auto& in = source->blocks[k].voxels;
        const std::size_t out = side.blockVoxels(target, k);
        const std::size_t n = in.size() < out ? in.size() : out;
        if constexpr (std::is_integral<C>::value && sizeof(C) <= 2 && !std::is_same<C, bool>::value) {
            if (original != vorl::TYPE_BOOL && n >= 4 * valueCount<C>()) {
                using U = std::make_unsigned_t<C>;
                std::vector<double> table;
                try {
                    table.resize(valueCount<C>());
                } catch (const std::bad_alloc&) {
                }
                if (!table.empty()) {
                    for (std::size_t u = 0; u < table.size(); ++u)
                        table[u] = unmapped(static_cast<double>(static_cast<C>(static_cast<U>(u))), slope, intercept);
                    if (revertedLookup<C>(original)(in.data(), n, table.data(), target, k))
                        continue;
                }
            }
        }
        // Rows of unmapped values small enough to stay in the first-level
        // cache until they are stored; a multiple of the bit word.
        const auto work = [&in, target, k, &side, slope, intercept](std::size_t begin, std::size_t end) {
            constexpr std::size_t row = 512;
            double x[row];
            for (std::size_t i = begin; i < end; i += row) {
                const std::size_t m = end - i < row ? end - i : row;
                if constexpr (std::is_same<C, bool>::value) {
                    const BitWord* w = vorl::detail::bitWords(in);
                    for (std::size_t j = 0; j < m; ++j)
                        x[j] = unmapped(bitAt(w, i + j) ? 1.0 : 0.0, slope, intercept);
                } else {
                    const C* s = in.data() + i;
                    for (std::size_t j = 0; j < m; ++j)
                        x[j] = unmapped(static_cast<double>(s[j]), slope, intercept);
                }
                side.store(x, m, target, k, i);
            }
        };
        // Bit masks are read and written through their packed words, in order.
        if (packed)
            work(0, n);
        else
            forEachPiece(n, work);
    }

    // The cached range is the source's range unmapped the same way, not one
    // recomputed from the new voxels.
    const double hi = source->getMaxValue();
    const double lo = source->getMinValue();
    const double rangeSlope = source->originalModalityLut.getSlope();
    const double rangeIntercept = source->originalModalityLut.getIntercept();
    const double fromMax = side.bound(std::ceil((hi - rangeIntercept) / rangeSlope - 0.5));
    const double fromMin = side.bound(std::ceil((lo - rangeIntercept) / rangeSlope - 0.5));
    if (fromMin > fromMax)
        target->setMinMaxValue(fromMax, fromMin);
    else
        target->setMinMaxValue(fromMin, fromMax);
    return held;
}

}  // namespace ImageDatasetOps

#define VORL_REVERSION_INSTANCES_FROM(C)                                                                    \
    template vorl::ImageDatasetPtr ImageDatasetOps::revertModalityLutFrom<C>(const vorl::TImageDataset<C, 3>*, \
                                                                            vorl::TypeID);
