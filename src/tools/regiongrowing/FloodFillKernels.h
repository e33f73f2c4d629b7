#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/Progress.h"
#include "datasetops/VoxelAccess.h"
#include "tools/regiongrowing/FloodFill.h"

// The typed part of the flood fill: bounds converted once to the voxel type
// and a range test that marks in-range voxels as bits, a slice at a time. The
// growing itself works on those bits only and is shared by all voxel types.
namespace ImageDatasetOps::detail {

static_assert(bitsPerWord == 64, "the range marks are built 64 voxels per word");

// Sets bit i of `bits` for each voxel i of [first, first + count) that lies in
// the interval; other bits are left alone, so callers pass cleared bits.
using RangeMarker = void (*)(const void* interval, std::size_t first, std::size_t count, BitWord* bits);

// Everything after the bounds: grows the region over the bits that `mark`
// yields slice by slice (only slices the growth reaches are marked), writes
// it into the output and reports the progress. The caller has checked the
// grids and reported the start.
void growRegion(const vorl::ImageDataset* input, vorl::ImageDataset* output,
                const std::vector<vorl::DatasetCoordinates>& seeds, vorl::Progress* progress, int neighbourhood,
                RangeMarker mark, const void* interval);

// Whether the output has the input's extents and storage for every voxel.
bool sameGrid(const vorl::ImageDataset* input, const vorl::ImageDataset* output);

template <typename T>
struct Interval {
    const T* voxels = nullptr;
    T lower{};
    T upper{};
    bool empty = true;
};

struct BoolInterval {
    const BitWord* words = nullptr;
    bool lower = false;
    bool upper = false;
};

// Truncation toward zero into T, clamped to T's range. `isLower` decides how
// a bound beyond the range acts: it either admits the whole range on its side
// (clamped) or nothing at all (false).
template <typename T>
bool integerBound(double v, bool isLower, T& out)
{
    if (std::isnan(v))
        return false;
    const double t = std::trunc(v);
    // Both limits are exact in double: min is -2^k or 0, max + 1 is 2^k.
    const double lo = double(std::numeric_limits<T>::min());
    const double hiPlusOne = double(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (t < lo) {
        out = std::numeric_limits<T>::min();
        return isLower;
    }
    if (t >= hiPlusOne) {
        out = std::numeric_limits<T>::max();
        return !isLower;
    }
    out = static_cast<T>(t);
    return true;
}

// double to float with round-to-nearest, overflowing to infinity as the FPU
// does, but without the conversion C++ leaves undefined.
inline float toSingle(double v)
{
    if (std::isfinite(v) && std::fabs(v) > double(FLT_MAX)) {
        const double halfUlp = 0x1p103;  // half a unit in the last place of FLT_MAX
        const float m = std::fabs(v) < double(FLT_MAX) + halfUlp ? FLT_MAX : HUGE_VALF;
        return v < 0 ? -m : m;
    }
    return static_cast<float>(v);
}

// 64 in-range tests packed into one word, bit j for p[j]. The byte loop
// vectorises; the multiply gathers the low bit of eight bytes into one byte.
template <typename T>
inline BitWord packInRange(const T* p, T lower, T upper)
{
    std::uint8_t in[64];
    for (int j = 0; j < 64; ++j)
        in[j] = std::uint8_t((lower <= p[j]) & (p[j] <= upper));
    BitWord m = 0;
    for (int k = 0; k < 8; ++k) {
        std::uint64_t eight;
        std::memcpy(&eight, in + 8 * k, 8);
        m |= BitWord((eight * 0x0102040810204080ull) >> 56) << (8 * k);
    }
    return m;
}

template <typename T>
void markInRange(const void* context, std::size_t first, std::size_t count, BitWord* bits)
{
    const auto& c = *static_cast<const Interval<T>*>(context);
    if (c.empty)
        return;
    const T* v = c.voxels;
    const T lo = c.lower, hi = c.upper;
    std::size_t i = first;
    const std::size_t end = first + count;
    for (; i < end && i % 64 != 0; ++i)
        bits[i / 64] |= BitWord((lo <= v[i]) & (v[i] <= hi)) << (i % 64);
    // Whole words lie inside this range alone.
    for (; i + 64 <= end; i += 64)
        bits[i / 64] = packInRange(v + i, lo, hi);
    for (; i < end; ++i)
        bits[i / 64] |= BitWord((lo <= v[i]) & (v[i] <= hi)) << (i % 64);
}

void markInRangeBool(const void* context, std::size_t first, std::size_t count, BitWord* bits);

}  // namespace ImageDatasetOps::detail

namespace ImageDatasetOps {

template <typename T>
void floodFillT(const vorl::ImageDataset* input, vorl::ImageDataset* output, double lower, double upper,
                const std::vector<vorl::DatasetCoordinates>& seeds, vorl::Progress* progress, int neighbourhood)
{
    if (!detail::sameGrid(input, output))
        return;
    if (progress)
        progress->report(0.0);
    if constexpr (std::is_same<T, bool>::value) {
        detail::BoolInterval c;
        c.words = detail::words(input);
        c.lower = !(lower == 0.0);
        c.upper = !(upper == 0.0);
        detail::growRegion(input, output, seeds, progress, neighbourhood, &detail::markInRangeBool, &c);
    } else {
        detail::Interval<T> c;
        c.voxels = detail::elements<T>(input);
        if constexpr (std::is_floating_point<T>::value) {
            if constexpr (std::is_same<T, float>::value) {
                c.lower = detail::toSingle(lower);
                c.upper = detail::toSingle(upper);
            } else {
                c.lower = lower;
                c.upper = upper;
            }
            // NaN bounds fail every test by themselves.
            c.empty = false;
        } else {
            c.empty = !detail::integerBound(lower, true, c.lower) || !detail::integerBound(upper, false, c.upper) ||
                      c.upper < c.lower;
        }
        detail::growRegion(input, output, seeds, progress, neighbourhood, &detail::markInRange<T>, &c);
    }
}

}  // namespace ImageDatasetOps

#define VORL_FLOOD_FILL_INSTANCE(T)                                                                          \
    template void ImageDatasetOps::floodFillT<T>(const vorl::ImageDataset*, vorl::ImageDataset*, double,   \
                                                 double, const std::vector<vorl::DatasetCoordinates>&,      \
                                                 vorl::Progress*, int);
