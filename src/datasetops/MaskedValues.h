#pragma once

// Reading image values under a mask and mapping them to quantised bins: the
// pieces the masked value statistics and the region histograms of the
// threshold proposals share. Kernel headers only: pulls in the typed dataset.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps::detail {

// Bin of a value on the quantised scale of a B-bit image type (region
// histograms): the normalised value is rounded to B bits and the top e bits
// are kept.
class QuantisedBinner {
public:
    QuantisedBinner(double min, double max, int width, int bitCount)
        : min(min), range(max - min), shift(width - bitCount), maxBin((std::uint64_t(1) << bitCount) - 1)
    {
        // qFuzzyCompare(min, max): a range this small puts everything in bin 0.
        emptyRange = std::fabs(min - max) * 1e12 <= std::min(std::fabs(min), std::fabs(max));
        this->max = max;
        scale = width >= 64 ? 18446744073709551616.0 : double((std::uint64_t(1) << width) - 1);
    }

    // Bin index, or -1 for a NaN value (not counted).
    std::int64_t bin(double v) const
    {
        if (std::isnan(v))
            return -1;
        double n = 0.0;
        if (!emptyRange) {
            const double c = v < min ? min : (v > max ? max : v);
            n = (c - min) / range;
            if (!(n >= 0.0))
                n = 0.0;  // infinite or NaN bounds
            else if (n > 1.0)
                n = 1.0;
        }
        const double s = n * scale + 0.5;
        // 2^64 only arises for 64-bit widths at n = 1: it belongs to the last value.
        const std::uint64_t r = s >= 18446744073709551616.0 ? ~std::uint64_t(0) : std::uint64_t(s);
        const std::uint64_t i = r >> shift;
        return std::int64_t(i > maxBin ? maxBin : i);
    }

private:
    double min;
    double max;
    double range;
    double scale;
    int shift;
    std::uint64_t maxBin;
    bool emptyRange;
};

// Bit depth of the quantised scale of a voxel type: 8 for bool.
template <typename T>
constexpr int histogramWidth()
{
    return std::is_same<T, bool>::value ? 8 : int(sizeof(T) * 8);
}

// The same by TypeID; 0 outside 1 to 11.
inline int histogramWidth(int typeId)
{
    return dispatchVoxelType(typeId, 0, [](auto tag) { return histogramWidth<typename decltype(tag)::type>(); });
}

// Bits per bin index for a request: outside 1..width the width, and widths
// above 30 (32- and 64-bit images) 16 bits instead, as 2^31 bins and more
// cannot be counted.
inline int quantisedBits(int width, int request)
{
    const int e = request >= 1 && request <= width ? request : width;
    return e > 30 ? 16 : e;
}

// Types whose every value is binned once up front (bool, 8 and 16 bits).
template <typename T>
constexpr bool binnedByLookup = std::is_integral<T>::value && sizeof(T) <= 2;

// Bin of every value of T (bool: 0 and 1; integers: indexed by the value's
// unsigned bit pattern). Bins of at most 16 bits fit the entries.
template <typename T>
std::vector<std::uint16_t> binLookup(const QuantisedBinner& binner)
{
    static_assert(binnedByLookup<T>, "only for types of up to 16 bits");
    if constexpr (std::is_same<T, bool>::value) {
        return {std::uint16_t(binner.bin(0.0)), std::uint16_t(binner.bin(1.0))};
    } else {
        using U = std::make_unsigned_t<T>;
        std::vector<std::uint16_t> lut(std::size_t(1) << (8 * sizeof(U)));
        for (std::size_t u = 0; u < lut.size(); ++u)
            lut[u] = std::uint16_t(binner.bin(double(static_cast<T>(static_cast<U>(u)))));
        return lut;
    }
}

// Reads image voxel values as double from a contiguous row.
template <typename T>
struct ImageRow {
    const T* data;
    double operator()(std::size_t i) const { return double(data[i]); }
};
template <>
struct ImageRow<bool> {
    const BitWord* data;
    double operator()(std::size_t i) const { return bitAt(data, i) ? 1.0 : 0.0; }
};

template <typename T>
ImageRow<T> imageRow(const vorl::ImageDataset* d)
{
    if constexpr (std::is_same<T, bool>::value)
        return {words(d)};
    else
        return {elements<T>(d)};
}

// Bin of the image voxel at a linear index: through the lookup table for
// types of up to 16 bits, else through the binner; -1 for NaN values.
template <typename T>
class ValueBins {
public:
    // used false: nothing will be binned, so no table is built.
    ValueBins(const vorl::ImageDataset* image, const QuantisedBinner& binner, bool used = true)
        : row(imageRow<T>(image)), binner(binner)
    {
        if constexpr (binnedByLookup<T>)
            if (used)
                lut = binLookup<T>(binner);
    }

    std::int64_t operator()(std::size_t i) const
    {
        if constexpr (std::is_same<T, bool>::value)
            return lut[bitAt(row.data, i) ? 1 : 0];
        else if constexpr (binnedByLookup<T>)
            return lut[static_cast<std::make_unsigned_t<T>>(row.data[i])];
        else
            return binner.bin(row(i));
    }

private:
    ImageRow<T> row;
    QuantisedBinner binner;
    std::vector<std::uint16_t> lut;
};

// The voxel array of a mask read as TMask (bool words, or the signed twin of
// the mask's width); null without storage or when the widths differ.
template <typename TMask>
const void* maskData(const vorl::ImageDataset* mask)
{
    if constexpr (std::is_same<TMask, bool>::value)
        return words(mask);
    else
        return mask->isEmpty() ? nullptr
                               : static_cast<const void*>(dispatchVoxelType(
                                     mask->type_id(), static_cast<const void*>(nullptr), [&](auto tag) {
                                         using M = typename decltype(tag)::type;
                                         if constexpr (std::is_same<M, bool>::value ||
                                                       sizeof(M) != sizeof(TMask))
                                             return static_cast<const void*>(nullptr);
                                         else
                                             return static_cast<const void*>(elements<M>(mask));
                                     }));
}

}  // namespace ImageDatasetOps::detail
