#pragma once

// Reading image values under a mask and mapping them to quantised bins: the
// pieces the masked value statistics and the region histograms of the
// threshold proposals share. Kernel headers only: pulls in the typed dataset.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"
#include "dataset/ImageDataset.h"
#include "datasetops/HistogramMap.h"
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

    // Types binned by lookup: the voxel's index into the table, and the bin
    // of an index; counting indices first and binning the counts afterwards
    // keeps the table out of the voxel loop.
    std::size_t valueIndex(std::size_t i) const
    {
        if constexpr (std::is_same<T, bool>::value)
            return bitAt(row.data, i) ? 1 : 0;
        else
            return static_cast<std::make_unsigned_t<T>>(row.data[i]);
    }
    std::size_t valueCount() const { return lut.size(); }
    std::size_t binOfIndex(std::size_t index) const { return lut[index]; }

private:
    ImageRow<T> row;
    QuantisedBinner binner;
    std::vector<std::uint16_t> lut;
};

// A box of the mask's grid placed on the image by the mask's origin: per
// axis the box inside the mask and the image's voxels, both in mask voxel
// coordinates (mask voxel + offset = image voxel).
struct MaskOnImage {
    MaskOnImage(const vorl::ImageDataset* image, const vorl::ImageDataset* mask, const vorl::DatasetBoundingBox& box)
        : offset(image->worldEmbedding.worldToVoxel(mask->worldEmbedding.getDatasetOrigin()))
    {
        const std::size_t* md = mask->dimensions();
        const std::size_t* id = image->dimensions();
        present = !image->isEmpty() && !mask->isEmpty();
        for (int a = 0; a < 3; ++a) {
            boxLo[a] = std::max<std::int64_t>(box.lower[a], 0);
            boxHi[a] = std::min<std::int64_t>(box.upper[a], std::int64_t(md[a]) - 1);
            imageLo[a] = -std::int64_t(offset[a]);
            imageHi[a] = std::int64_t(id[a]) - 1 - std::int64_t(offset[a]);
        }
    }

    // The box inside both datasets; false when that is empty or either
    // dataset holds no voxels.
    bool clipped(std::int64_t lo[3], std::int64_t hi[3]) const
    {
        bool any = present;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::max(boxLo[a], imageLo[a]);
            hi[a] = std::min(boxHi[a], imageHi[a]);
            any = any && lo[a] <= hi[a];
        }
        return any;
    }

    vorl::DatasetCoordinates offset;
    std::int64_t boxLo[3], boxHi[3], imageLo[3], imageHi[3];
    bool present;
};

// Counts of one histogram. Up to 4096 bins they are spread over four lanes
// (the caller picks the lane, e.g. by the voxel's x), so that runs of one bin
// do not wait on each other's increments.
class BinCounts {
public:
    explicit BinCounts(std::size_t bins) : bins(bins), lanes(bins <= 4096 ? 4 : 1), counts(lanes * bins, 0) {}

    // For the voxel loop: a copy the compiler can keep in registers (the
    // counts cannot then alias the sizes).
    struct Adder {
        std::uint64_t* data;
        std::size_t laneMask;
        std::size_t stride;
        void operator()(std::size_t lane, std::size_t bin) const { ++data[(lane & laneMask) * stride + bin]; }
    };
    Adder adder() { return {counts.data(), lanes - 1, bins}; }
    void addCount(std::size_t bin, std::uint64_t n) { counts[bin] += n; }

    // The histogram as doubles, divided by the count when normalise and the
    // count is not 0.
    std::vector<double> histogram(bool normalise) const
    {
        std::vector<double> h(bins, 0.0);
        std::uint64_t total = 0;
        for (std::size_t l = 0; l < lanes; ++l)
            for (std::size_t b = 0; b < bins; ++b) {
                h[b] += double(counts[l * bins + b]);
                total += counts[l * bins + b];
            }
        if (normalise && total > 0)
            for (double& v : h)
                v /= double(total);
        return h;
    }

private:
    std::size_t bins;
    std::size_t lanes;
    std::vector<std::uint64_t> counts;
};

// Histograms of the slices first .. first + slices - 1, made at their first
// counted voxel (or up front with make).
class SliceCounts {
public:
    SliceCounts(std::int64_t first, std::size_t slices, std::size_t bins) : first(first), bins(bins), perSlice(slices) {}

    BinCounts& at(std::int64_t key)
    {
        std::unique_ptr<BinCounts>& s = perSlice[std::size_t(key - first)];
        if (!s)
            s = std::make_unique<BinCounts>(bins);
        return *s;
    }

    // Moves the made histograms into map, key by key.
    void moveInto(HistogramMap& map, bool normalise)
    {
        for (std::size_t k = 0; k < perSlice.size(); ++k)
            if (perSlice[k]) {
                map[int(first + std::int64_t(k))] = perSlice[k]->histogram(normalise);
                perSlice[k].reset();
            }
    }

private:
    std::int64_t first;
    std::size_t bins;
    std::vector<std::unique_ptr<BinCounts>> perSlice;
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
