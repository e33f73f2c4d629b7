#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "core/DatasetBoundingBox.h"
#include "core/Progress.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/ValueHistograms.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps {

namespace detail {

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

template <typename T>
constexpr int histogramWidth()
{
    return std::is_same<T, bool>::value ? 8 : int(sizeof(T) * 8);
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

// Calls f(x) for every x in [x0, x1] whose mask voxel at linear index
// base + x is set.
template <typename TMask, typename F>
inline void forSetVoxels(const void* maskData, std::size_t base, std::int64_t x0, std::int64_t x1, F&& f)
{
    if constexpr (std::is_same<TMask, bool>::value) {
        const BitWord* w = static_cast<const BitWord*>(maskData);
        std::int64_t x = x0;
        while (x <= x1) {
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
        const TMask* m = static_cast<const TMask*>(maskData) + base;
        for (std::int64_t x = x0; x <= x1; ++x)
            if (m[x] != TMask(0))
                f(x);
    }
}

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

}  // namespace detail

template <typename TImage, typename TMask>
HistogramMap valueStatisticsInBoxT(const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                                   const vorl::DatasetBoundingBox& box, int axis, bool whole,
                                   vorl::Progress* progress, int bits, bool normalise)
{
    constexpr int width = detail::histogramWidth<TImage>();
    int e = bits >= 1 && bits <= width ? bits : width;
    if (e > 30)
        e = 16;
    const std::size_t binCount = std::size_t(1) << e;

    HistogramMap result;
    if (whole)
        result[-1].assign(binCount, 0.0);
    const double min = image->getMinValue();
    const double max = image->getMaxValue();
    if (progress)
        progress->report(0.0);
    const vorl::DatasetCoordinates offset =
        image->worldEmbedding.worldToVoxel(mask->worldEmbedding.getDatasetOrigin());

    // The scanned range: the box inside the mask and, moved by the offset,
    // inside the image.
    const std::size_t* md = mask->dimensions();
    const std::size_t* id = image->dimensions();
    std::int64_t lo[3], hi[3];
    bool any = !mask->isEmpty() && !image->isEmpty() && (whole || (axis >= 0 && axis <= 2));
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::max<std::int64_t>({box.lower[a], 0, -std::int64_t(offset[a])});
        hi[a] = std::min<std::int64_t>(
            {box.upper[a], std::int64_t(md[a]) - 1, std::int64_t(id[a]) - 1 - std::int64_t(offset[a])});
        any = any && lo[a] <= hi[a];
    }

    detail::QuantisedBinner binner(min, max, width, e);
    // 8- and 16-bit images: every possible value binned once up front.
    std::vector<std::int32_t> lut;
    if constexpr (std::is_integral<TImage>::value && sizeof(TImage) <= 2) {
        if (any) {
            using U = std::make_unsigned_t<std::conditional_t<std::is_same<TImage, bool>::value, unsigned char, TImage>>;
            const std::size_t values = std::is_same<TImage, bool>::value ? 2 : (std::size_t(1) << (8 * sizeof(U)));
            lut.resize(values);
            for (std::size_t u = 0; u < values; ++u) {
                const TImage v = static_cast<TImage>(static_cast<U>(u));
                lut[u] = std::int32_t(binner.bin(double(v)));
            }
        }
    }

    // Per-slice histograms by slice coordinate, made at the first counted voxel.
    const std::int64_t sliceLo = (!whole && any) ? lo[axis] : 0;
    std::vector<std::unique_ptr<std::vector<double>>> slices(
        (!whole && any) ? std::size_t(hi[axis] - lo[axis] + 1) : 0);
    std::vector<std::int64_t> sliceCounts(slices.size(), 0);
    double* wholeBins = whole ? result[-1].data() : nullptr;
    std::int64_t wholeCount = 0;

    const auto row = detail::imageRow<TImage>(image);
    const void* mdata = any ? detail::maskData<TMask>(mask) : nullptr;
    any = any && mdata;

    const std::int64_t bz0 = box.lower[2], bz1 = box.upper[2];
    for (std::int64_t z = bz0; z <= bz1; ++z) {
        if (any && z >= lo[2] && z <= hi[2]) {
            for (std::int64_t y = lo[1]; y <= hi[1]; ++y) {
                const std::size_t mbase = (std::size_t(z) * md[1] + std::size_t(y)) * md[0];
                const std::size_t ibase =
                    (std::size_t(z + offset[2]) * id[1] + std::size_t(y + offset[1])) * id[0] +
                    std::size_t(offset[0]);
                const std::int64_t rowKey = axis == 2 ? z : y;
                detail::forSetVoxels<TMask>(mdata, mbase, lo[0], hi[0], [&](std::int64_t x) {
                    std::int64_t b;
                    if constexpr (std::is_integral<TImage>::value && sizeof(TImage) <= 2) {
                        if constexpr (std::is_same<TImage, bool>::value)
                            b = lut[row(ibase + std::size_t(x)) != 0.0 ? 1 : 0];
                        else
                            b = lut[static_cast<std::make_unsigned_t<TImage>>(row.data[ibase + std::size_t(x)])];
                    } else {
                        b = binner.bin(row(ibase + std::size_t(x)));
                        if (b < 0)
                            return;
                    }
                    if (whole) {
                        wholeBins[b] += 1.0;
                        ++wholeCount;
                    } else {
                        const std::size_t k = std::size_t((axis == 0 ? x : rowKey) - sliceLo);
                        if (!slices[k])
                            slices[k] = std::make_unique<std::vector<double>>(binCount, 0.0);
                        (*slices[k])[std::size_t(b)] += 1.0;
                        ++sliceCounts[k];
                    }
                });
            }
        }
        if (progress)
            progress->report(bz1 == bz0 ? 1.0 : double(z - bz0) / double(bz1 - bz0));
    }

    for (std::size_t k = 0; k < slices.size(); ++k)
        if (slices[k])
            result[int(sliceLo + std::int64_t(k))] = std::move(*slices[k]);
    if (normalise) {
        if (whole && wholeCount > 0)
            for (double& v : result[-1])
                v /= double(wholeCount);
        for (std::size_t k = 0; k < slices.size(); ++k)
            if (sliceCounts[k] > 0)
                for (double& v : result[int(sliceLo + std::int64_t(k))])
                    v /= double(sliceCounts[k]);
    }
    if (progress)
        progress->report(1.0);
    return result;
}

template <typename TImage>
HistogramMap valueStatisticsInBoxByMaskType(const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                                            const vorl::DatasetBoundingBox& box, int axis, bool whole,
                                            vorl::Progress* progress, int bits, bool normalise)
{
    return dispatchVoxelType(mask->type_id(), HistogramMap(), [&](auto tag) {
        using M = BitTwin<typename decltype(tag)::type>;
        return valueStatisticsInBoxT<TImage, M>(image, mask, box, axis, whole, progress, bits, normalise);
    });
}

template <typename T>
HistogramMap valueStatisticsT(const vorl::ImageDataset* dataset, int bins, bool whole, int axis,
                              vorl::Progress* progress, bool normalise)
{
    if (bins < 1)
        bins = 100;
    const std::size_t* dims = dataset->dimensions();
    const std::uint64_t X = dims[0], Y = dims[1], Z = dims[2];
    std::uint64_t s = (X * Y * Z) / 8000000u;
    if (s < 1)
        s = 1;

    HistogramMap result;
    std::map<int, std::int64_t> counts;
    if (whole) {
        result[-1].assign(std::size_t(bins), 0.0);
        counts[-1] = 0;
    }
    const double max = dataset->getMaxValue();
    const double min = dataset->getMinValue();
    const double d = (max - min) + 1.0;
    if (progress)
        progress->report(0.0);

    const bool perSliceOk = whole || (axis >= 0 && axis <= 2);
    const auto row = detail::imageRow<T>(dataset);
    const bool hasVoxels = !dataset->isEmpty() && perSliceOk;
    std::vector<double>* wholeBins = whole ? &result[-1] : nullptr;
    std::int64_t* wholeCount = whole ? &counts[-1] : nullptr;
    // Bin of a value, or -1 for NaN and values a bin or more below the range.
    const auto binOf = [&](double v) {
        const double p = ((v - min) * double(bins)) / d;
        if (!(p > -1.0))
            return -1;
        return p >= double(bins) ? bins - 1 : int(p);
    };
    // A sampled whole-volume histogram without progress reports runs on a
    // few threads when each has enough samples to outweigh its start: the
    // samples lie far apart, and each waits on memory.
    bool done = false;
    if (whole && hasVoxels && !progress && s > 1) {
        const std::uint64_t zSamples = (Z + s - 1) / s;
        const std::uint64_t samples = zSamples * ((Y + s - 1) / s) * ((X + s - 1) / s);
        const std::uint64_t hardware = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t pieces = std::size_t(std::min<std::uint64_t>({hardware, 4, zSamples, samples / 262144}));
        if (pieces >= 2) {
            std::vector<std::vector<double>> partBins(pieces, std::vector<double>(std::size_t(bins), 0.0));
            std::vector<std::int64_t> partCounts(pieces, 0);
            const auto work = [&](std::size_t k) {
                for (std::uint64_t zi = k * zSamples / pieces; zi < (k + 1) * zSamples / pieces; ++zi)
                    for (std::uint64_t y = 0; y < Y; y += s) {
                        const std::size_t base = std::size_t((zi * s * Y + y) * X);
                        for (std::uint64_t x = 0; x < X; x += s) {
                            const int i = binOf(row(base + std::size_t(x)));
                            if (i >= 0) {
                                partBins[k][std::size_t(i)] += 1.0;
                                ++partCounts[k];
                            }
                        }
                    }
            };
            std::vector<std::thread> workers;
            try {
                for (std::size_t k = 1; k < pieces; ++k)
                    workers.emplace_back(work, k);
            } catch (const std::system_error&) {
                // Pieces without a thread are sampled here.
            }
            work(0);
            for (std::size_t k = workers.size() + 1; k < pieces; ++k)
                work(k);
            for (std::thread& w : workers)
                w.join();
            for (std::size_t k = 0; k < pieces; ++k) {
                for (std::size_t b = 0; b < std::size_t(bins); ++b)
                    (*wholeBins)[b] += partBins[k][b];
                *wholeCount += partCounts[k];
            }
            done = true;
        }
    }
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
                    const int key = int(axis == 0 ? x : (axis == 1 ? y : z));
                    std::vector<double>& h = result[key];
                    if (h.empty())
                        h.assign(std::size_t(bins), 0.0);
                    h[std::size_t(i)] += 1.0;
                    ++counts[key];
                }
            }
        }
        if (progress)
            progress->report(double(z) / double(Z));
    }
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
