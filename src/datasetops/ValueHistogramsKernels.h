/*
 * Counts voxel values into histograms, either under a mask inside a box or over a whole dataset.
 * In the masked case a switch on the mask type leads to valueStatisticsInBoxT, which clips the
 * box, walks the set mask voxels row by row through forSetVoxels and bins the image voxel at the
 * shifted position. In the dataset case valueStatisticsT derives a sampling stride from the voxel
 * count and counts either in pieces that can run in parallel or in one plain loop. Both place
 * their bins by the image's stored minimum and maximum.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/DatasetBoundingBox.h"
#include "core/ParallelFor.h"
#include "core/Progress.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/MaskedValues.h"
#include "datasetops/ValueHistograms.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps {

namespace detail {

// Calls f(x) for every x in [x0, x1] whose mask voxel at linear index
// base + x is set.
template <typename TMask, typename F>
inline void forSetVoxels(const void* maskData, std::size_t base, std::int64_t x0, std::int64_t x1, F&& f)
{
    // Takes up to one word of mask bits at a time, so an empty stretch costs a single test.
    // __builtin_ctzl finds the lowest set bit and bits & (bits - 1) clears it: binary 10100 calls
    // f for offsets 2 and 4. The inner loop ends at zero, for which __builtin_ctzl is undefined.
    if constexpr (std::is_same<TMask, bool>::value) {
        const BitWord* w = static_cast<const BitWord*>(maskData);
        std::int64_t x = x0;
        while (x <= x1) {
            // The last piece is cut to what is left of the range, so mask bits beyond x1 never
            // reach f.
            const std::size_t take = std::min<std::size_t>(bitsPerWord, std::size_t(x1 - x + 1));
            BitWord bits = extractBits(w, base + std::size_t(x), take);
            while (bits) {
                const int j = __builtin_ctzl(bits);
                f(x + j);
                bits &= bits - 1;
            }
            x += std::int64_t(take);
        }
    } else {
        // Everything unequal to 0 counts as set, including negative values and, in real masks,
        // NaN.
        const TMask* m = static_cast<const TMask*>(maskData) + base;
        for (std::int64_t x = x0; x <= x1; ++x)
            if (m[x] != TMask(0))
                f(x);
    }
}

}  // namespace detail

template <typename TImage, typename TMask>
HistogramMap valueStatisticsInBoxT(const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                                   const vorl::DatasetBoundingBox& box, int axis, bool whole,
                                   vorl::Progress* progress, int bits, bool normalise)
{
    constexpr int width = detail::histogramWidth<TImage>();
    // This is the exponent really used, which can differ from the requested bits; 8 gives 256
    // bins.
    const int e = detail::quantisedBits(width, bits);
    const std::size_t binCount = std::size_t(1) << e;

    HistogramMap result;
    const double min = image->getMinValue();
    const double max = image->getMaxValue();
    if (progress)
        progress->report(0.0);
    // The scanned range: the box inside the mask and, moved by the offset,
    // inside the image.
    const detail::MaskOnImage placed(image, mask, box);
    const vorl::DatasetCoordinates& offset = placed.offset;
    const std::size_t* md = mask->dimensions();
    const std::size_t* id = image->dimensions();
    std::int64_t lo[3], hi[3];
    // The axis is tested here, ahead of lo[axis] and hi[axis] below, which an axis outside 0 to 2
    // would read out of bounds. When this is false, the z loop still reports progress but counts
    // nothing.
    bool any = placed.clipped(lo, hi) && (whole || (axis >= 0 && axis <= 2));

    detail::QuantisedBinner binner(min, max, width, e);
    // Per-slice histograms by slice coordinate, made at the first counted
    // voxel; the whole region's (key -1) up front.
    const std::int64_t sliceLo = whole ? -1 : (any ? lo[axis] : 0);
    // One slot per slice of the clipped range: lo = 10 and hi = 14 along the axis make 5 slots,
    // the first for slice 10.
    detail::SliceCounts counts(sliceLo, whole ? 1 : (any ? std::size_t(hi[axis] - lo[axis] + 1) : 0), binCount);
    detail::BinCounts::Adder wholeCounts{};
    if (whole)
        wholeCounts = counts.at(-1).adder();

    // The mask data is fetched only when there is something to scan, and a null pointer switches
    // the counting off as well.
    const void* mdata = any ? detail::maskData<TMask>(mask) : nullptr;
    any = any && mdata;
    const detail::ValueBins<TImage> binOf(image, binner, any);

    // The whole region of a table-binned type counts values, binned at the end.
    constexpr bool countValues = detail::binnedByLookup<TImage>;
    // Stays empty in the other cases, so the loop after the scan then has nothing to add.
    std::vector<std::uint64_t> valueCounts(countValues && whole && any ? binOf.valueCount() : 0);

    // Runs over the unclipped box so that each of its z reports progress, while only those between
    // lo[2] and hi[2] are scanned.
    const std::int64_t bz0 = box.lower[2], bz1 = box.upper[2];
    for (std::int64_t z = bz0; z <= bz1; ++z) {
        if (any && z >= lo[2] && z <= hi[2]) {
            for (std::int64_t y = lo[1]; y <= hi[1]; ++y) {
                const std::size_t mbase = (std::size_t(z) * md[1] + std::size_t(y)) * md[0];
                // A negative offset[0] wraps to a huge unsigned number and adding x wraps it back:
                // offset -2 and x = 5 address image column 3. This works because the clipped range
                // keeps the sum inside the image.
                const std::size_t ibase =
                    (std::size_t(z + offset[2]) * id[1] + std::size_t(y + offset[1])) * id[0] +
                    std::size_t(offset[0]);
                // Along one row the slice key is fixed for axes 1 and 2; for axis 0 it is x
                // itself, chosen per voxel below.
                const std::int64_t rowKey = axis == 2 ? z : y;
                if constexpr (countValues) {
                    if (whole) {
                        detail::forSetVoxels<TMask>(mdata, mbase, lo[0], hi[0], [&](std::int64_t x) {
                            ++valueCounts[binOf.valueIndex(ibase + std::size_t(x))];
                        });
                        // The row is finished here; going on would count its voxels a second time.
                        continue;
                    }
                }
                detail::forSetVoxels<TMask>(mdata, mbase, lo[0], hi[0], [&](std::int64_t x) {
                    const std::int64_t b = binOf(ibase + std::size_t(x));
                    // Leaving before counts.at means that a slice with nothing but uncounted
                    // values gets no histogram.
                    if (b < 0)
                        return;
                    if (whole)
                        wholeCounts(std::size_t(x), std::size_t(b));
                    else
                        counts.at(axis == 0 ? x : rowKey).adder()(std::size_t(x), std::size_t(b));
                });
            }
        }
        // A box from z = 5 to 9 reports 0.5 at z = 7. A box of one slice reports 1, as the
        // division would be 0 by 0.
        if (progress)
            progress->report(bz1 == bz0 ? 1.0 : double(z - bz0) / double(bz1 - bz0));
    }

    // Binning after the scan costs one bin lookup per distinct value instead of one per voxel.
    // Values that share a bin add up there.
    for (std::size_t v = 0; v < valueCounts.size(); ++v)
        if (valueCounts[v])
            counts.at(-1).addCount(binOf.binOfIndex(v), valueCounts[v]);
    counts.moveInto(result, normalise);
    if (progress)
        progress->report(1.0);
    return result;
}

// Unsigned masks go through the signed kernel of their width, as only zero or non-zero matters: a
// uint8 mask value of 200 reads as -56 and still counts. The mask must not be null.
template <typename TImage>
HistogramMap valueStatisticsInBoxByMaskType(const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                                            const vorl::DatasetBoundingBox& box, int axis, bool whole,
                                            vorl::Progress* progress, int bits, bool normalise)
{
    return dispatchMaskKind(mask->type_id(), HistogramMap(), [&](auto tag) {
        using M = typename decltype(tag)::type;
        return valueStatisticsInBoxT<TImage, M>(image, mask, box, axis, whole, progress, bits, normalise);
    });
}

namespace detail {

// Asks for the lines holding the samples of the row of X voxels from voxel
// `first` on, every s-th of them.
template <typename T>
inline void prefetchSampledRow(const vorl::ImageDataset* d, std::size_t first, std::uint64_t X, std::uint64_t s)
{
    // Bool voxels are packed as bits and have no element address of their own, so nothing is
    // requested for them.
    if constexpr (!std::is_same<T, bool>::value) {
        const char* p = reinterpret_cast<const char*>(elements<T>(d) + first);
        const std::size_t bytes = std::size_t(X) * sizeof(T);
        // Steps by at least 64 bytes, a common cache line size, so that one line is not requested
        // for several samples. For int16, s = 16 puts samples 32 bytes apart and the step stays
        // 64; s = 100 steps by 200. The requests are hints and do not change the counts.
        const std::size_t step = std::max<std::size_t>(64, std::size_t(s) * sizeof(T));
        for (std::size_t o = 0; o < bytes; o += step)
            __builtin_prefetch(p + o);
    }
}

}  // namespace detail

template <typename T>
HistogramMap valueStatisticsT(const vorl::ImageDataset* dataset, int bins, bool whole, int axis,
                              vorl::Progress* progress, bool normalise)
{
    if (bins < 1)
        bins = 100;
    const std::size_t* dims = dataset->dimensions();
    const std::uint64_t X = dims[0], Y = dims[1], Z = dims[2];
    // The stride applies to every axis, so the number of samples falls with its cube. 512 x 512 x
    // 512 = 134,217,728 voxels give s = 16 and 32 x 32 x 32 = 32,768 samples. Below 16,000,000
    // voxels the division gives 1 or 0, and each voxel is read.
    std::uint64_t s = (X * Y * Z) / 8000000u;
    if (s < 1)
        s = 1;

    HistogramMap result;
    std::map<int, std::int64_t> counts;
    // Made before a voxel is read, so an empty dataset still returns one histogram, filled with
    // zeros.
    if (whole) {
        result[-1].assign(std::size_t(bins), 0.0);
        counts[-1] = 0;
    }
    const double max = dataset->getMaxValue();
    const double min = dataset->getMinValue();
    // The added 1 gives the whole numbers 0 to 99 exactly 100 units of width, one per bin with 100
    // bins, and keeps the divisor at 1 for data of a single value.
    const double d = (max - min) + 1.0;
    if (progress)
        progress->report(0.0);

    const bool perSliceOk = whole || (axis >= 0 && axis <= 2);
    const auto row = detail::imageRow<T>(dataset);
    const bool hasVoxels = !dataset->isEmpty() && perSliceOk;
    // The pointers save a map lookup per voxel and stay valid because a whole-volume run adds no
    // other key.
    std::vector<double>* wholeBins = whole ? &result[-1] : nullptr;
    std::int64_t* wholeCount = whole ? &counts[-1] : nullptr;
    // Bin of a value, or -1 for NaN and values a bin or more below the range.
    const auto binOf = [&](double v) {
        // With a range of 0 to 255 and 100 bins, the value 128 gives 12800 / 256 = 50, so bin 50.
        const double p = ((v - min) * double(bins)) / d;
        // Written as a negation so that NaN, which fails every ordered comparison, is rejected
        // too.
        if (!(p > -1.0))
            return -1;
        // The upper limit is tested before the cast, as a huge p would not fit in an int. The cast
        // cuts towards zero, so positions between -1 and 0 land in bin 0.
        return p >= double(bins) ? bins - 1 : int(p);
    };
    // A whole-volume histogram without progress reports counts in integers,
    // in four interleaved copies so that runs of one bin do not wait on each
    // other; sampled volumes with enough samples per piece to outweigh a
    // thread's start are counted on up to four threads (the samples lie far
    // apart, and each waits on memory).
    bool done = false;
    if (whole && hasVoxels && !progress) {
        // Rounded up because coordinate 0 is itself a sample: Z = 100 and s = 16 take z = 0, 16
        // and so on to 96, which is 7 slices.
        const std::uint64_t zSamples = (Z + s - 1) / s;
        const std::uint64_t samples = zSamples * ((Y + s - 1) / s) * ((X + s - 1) / s);
        const std::uint64_t hardware = vorl::hardwareThreads();
        // For example, 24,000,000 voxels give s = 3 and, with long axes, about 889,000 samples, so
        // three pieces if there are that many hardware threads and sampled slices. The outer
        // maximum keeps one piece when a limit is 0.
        const std::size_t pieces =
            s > 1 ? std::size_t(std::max<std::uint64_t>(
                        1, std::min<std::uint64_t>({hardware, 4, zSamples, samples / 262144})))
                  : 1;
        const std::size_t nb = std::size_t(bins);
        // Voxels of up to 16 bits: the bin of every value in the cached range
        // worked out once, where there are fewer such values than samples (a
        // lookup instead of a division per sample; values outside the range
        // are binned as before).
        constexpr bool smallIntegers = std::is_integral<T>::value && !std::is_same<T, bool>::value && sizeof(T) <= 2;
        std::vector<int> valueBins;
        std::int64_t firstValue = 0;
        if constexpr (smallIntegers) {
            // Narrows the range to whole numbers that T can hold, so that each table entry stands
            // for one possible voxel value.
            const double lo = std::max(std::ceil(min), double(std::numeric_limits<T>::lowest()));
            const double hi = std::min(std::floor(max), double(std::numeric_limits<T>::max()));
            if (lo <= hi && hi - lo + 1 <= double(samples)) {
                firstValue = std::int64_t(lo);
                valueBins.resize(std::size_t(hi - lo + 1));
                for (std::size_t u = 0; u < valueBins.size(); ++u)
                    valueBins[u] = binOf(double(firstValue + std::int64_t(u)));
            }
        }
        const auto binAt = [&](std::size_t i) {
            if constexpr (smallIntegers) {
                // A value below firstValue wraps to a huge unsigned number, so one comparison
                // catches both ends of the table. Without a table the size is 0 and every value
                // goes through binOf.
                const std::uint64_t u = std::uint64_t(std::int64_t(row.data[i]) - firstValue);
                return u < valueBins.size() ? valueBins[std::size_t(u)] : binOf(double(row.data[i]));
            } else {
                return binOf(row(i));
            }
        };
        std::vector<std::vector<std::uint32_t>> partCounts(pieces);
        const auto work = [&](std::size_t k) {
            std::vector<std::uint32_t>& c = partCounts[k];
            // Each piece writes only to its own vector, so the threads need no lock. The four
            // copies lie one after another: with 100 bins, bin 7 of lane 2 is c[207].
            c.assign(4 * nb, 0);
            std::uint32_t lane = 0;
            // These bounds leave neither gap nor overlap between pieces: 10 sampled slices in 4
            // pieces split at 0, 2, 5, 7 and 10.
            const std::uint64_t zEnd = (k + 1) * zSamples / pieces, ySamples = (Y + s - 1) / s;
            // Sampled rows lie far apart, so the caches never see the next
            // ones coming: the lines of the row `ahead` rows on are asked for
            // while this one is counted, instead of each waiting on memory.
            constexpr std::uint64_t ahead = 2;
            const std::uint64_t rowEnd = zEnd * ySamples;
            for (std::uint64_t zi = k * zSamples / pieces; zi < zEnd; ++zi)
                for (std::uint64_t y = 0; y < Y; y += s) {
                    const std::size_t base = std::size_t((zi * s * Y + y) * X);
                    // Sampled rows are numbered across slices, so looking ahead carries over at
                    // the end of a slice: with 32 rows per slice, row 31 of slice 0 leads to 33,
                    // which is row 1 of the next sampled slice. rowEnd keeps the requests inside
                    // this piece.
                    const std::uint64_t next = zi * ySamples + y / s + ahead;
                    if (s > 1 && next < rowEnd)
                        detail::prefetchSampledRow<T>(
                            dataset, std::size_t(((next / ySamples) * s * Y + (next % ySamples) * s) * X), X, s);
                    for (std::uint64_t x = 0; x < X; x += s) {
                        const int i = binAt(base + std::size_t(x));
                        if (i >= 0)
                            ++c[(lane++ & 3u) * nb + std::size_t(i)];
                    }
                }
        };
        // The merge below relies on all pieces having finished when this call returns.
        vorl::parallelPieces(pieces, static_cast<unsigned>(pieces), work);
        // Whole numbers of this size are exact in a double, so the order of adding does not matter
        // and the sums equal those of the plain loop.
        for (const std::vector<std::uint32_t>& c : partCounts)
            for (std::size_t lane = 0; lane < 4; ++lane)
                for (std::size_t b = 0; b < nb; ++b) {
                    (*wholeBins)[b] += double(c[lane * nb + b]);
                    *wholeCount += c[lane * nb + b];
                }
        done = true;
    }
    // Handles per-slice histograms and whole ones with progress. Without voxels to count it still
    // steps through z for the reports, while hasVoxels keeps it from reading data.
    for (std::uint64_t z = 0; z < Z && !done; z += s) {
        for (std::uint64_t y = 0; hasVoxels && y < Y; y += s) {
            const std::size_t base = std::size_t((z * Y + y) * X);
            for (std::uint64_t x = 0; x < X; x += s) {
                const int i = binOf(row(base + std::size_t(x)));
                if (i < 0)
                    continue;
                if (whole) {
                    (*wholeBins)[std::size_t(i)] += 1.0;
                    ++*wholeCount;
                } else {
                    // Keys are voxel coordinates, not sample numbers, so a stride of 16 gives 0,
                    // 16, 32 and so on. A slice gets its key with its first counted voxel.
                    const int key = int(axis == 0 ? x : (axis == 1 ? y : z));
                    std::vector<double>& h = result[key];
                    if (h.empty())
                        h.assign(std::size_t(bins), 0.0);
                    h[std::size_t(i)] += 1.0;
                    ++counts[key];
                }
            }
        }
        // z stays below Z here, so 1 is reported only after normalising.
        if (progress)
            progress->report(double(z) / double(Z));
    }
    // Divides by the samples counted, not by the voxels present, so skipped values carry no weight
    // and the bins of a histogram add up to 1. Where nothing was counted the zeros stay, as the
    // division would be 0 by 0.
    if (normalise)
        for (const auto& [key, count] : counts)
            if (count > 0)
                for (double& v : result[key])
                    v /= double(count);
    if (progress)
        progress->report(1.0);
    return result;
}

}  // namespace ImageDatasetOps

// Names are fully qualified so that the macros can be expanded at global scope. The 64-bit mask
// type comes from VoxelTypeOf, because long and long long are different template arguments even at
// equal width.
#define VORL_REGION_HISTOGRAM_INSTANCE(TImage, TMask)                                                \
    template HistogramMap ImageDatasetOps::valueStatisticsInBoxT<TImage, TMask>(                      \
        const vorl::ImageDataset*, const vorl::ImageDataset*, const vorl::DatasetBoundingBox&, int, bool, \
        vorl::Progress*, int, bool);
// Every histogram kernel of image type T: the seven mask kinds, the mask
// switch and the dataset histogram.
#define VORL_HISTOGRAM_INSTANCES(T)                                                                   \
    VORL_REGION_HISTOGRAM_INSTANCE(T, bool)                                                           \
    VORL_REGION_HISTOGRAM_INSTANCE(T, std::int8_t)                                                    \
    VORL_REGION_HISTOGRAM_INSTANCE(T, std::int16_t)                                                   \
    VORL_REGION_HISTOGRAM_INSTANCE(T, std::int32_t)                                                   \
    VORL_REGION_HISTOGRAM_INSTANCE(T, vorl::VoxelTypeOf<vorl::TYPE_INT64>)                            \
    VORL_REGION_HISTOGRAM_INSTANCE(T, float)                                                          \
    VORL_REGION_HISTOGRAM_INSTANCE(T, double)                                                         \
    template HistogramMap ImageDatasetOps::valueStatisticsInBoxByMaskType<T>(                         \
        const vorl::ImageDataset*, const vorl::ImageDataset*, const vorl::DatasetBoundingBox&, int, bool, \
        vorl::Progress*, int, bool);                                                                  \
    template HistogramMap ImageDatasetOps::valueStatisticsT<T>(const vorl::ImageDataset*, int, bool, int, \
                                                               vorl::Progress*, bool);
