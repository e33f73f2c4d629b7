#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "datasetops/VoxelAccess.h"
#include "tools/sketch/SketchSampling.h"

namespace sketchsampling::detail {

// Reads voxels of one type from the dataset's single block.
template <typename T>
class VoxelReader {
public:
    explicit VoxelReader(const vorl::ImageDataset* d)
    {
        if constexpr (std::is_same<T, bool>::value)
            words = ImageDatasetOps::detail::words(d);
        else
            values = ImageDatasetOps::detail::elements<T>(d);
    }
    bool ready() const { return words || values; }
    void prefetch(std::size_t i) const
    {
        if constexpr (std::is_same<T, bool>::value)
            __builtin_prefetch(words + i / ImageDatasetOps::detail::bitsPerWord);
        else
            __builtin_prefetch(values + i);
    }
    double operator()(std::size_t i) const
    {
        if constexpr (std::is_same<T, bool>::value)
            return ImageDatasetOps::detail::bitAt(words, i) ? 1.0 : 0.0;
        else
            return static_cast<double>(values[i]);
    }

private:
    const ImageDatasetOps::detail::BitWord* words = nullptr;
    const T* values = nullptr;
};

// floor(x) of a finite x >= 0, inline: from 2^52 on every double is whole,
// below it the truncating conversion is exact (std::floor is a library
// call at the baseline instruction set, once per sample).
inline double floorNonNegative(double x)
{
    constexpr double whole = 4503599627370496.0;  // 2^52
    return x < whole ? static_cast<double>(static_cast<std::int64_t>(x)) : x;
}

// Half away from zero, clamped to [0, extent - 1]: std::round's index,
// without its library call.
inline std::size_t nearestIndex(double x, std::size_t extent)
{
    if (!(x > 0))
        return 0;
    if (x >= static_cast<double>(extent - 1))
        return extent - 1;
    const auto i = static_cast<std::size_t>(x);
    return i + (x - static_cast<double>(i) >= 0.5 ? 1 : 0);
}

// ValueBinning::bin inline, bit for bit: the range's test and the value
// steps are taken once, and the shift down to the histogram's width is a
// product with a power of two (exact, as the ldexp it replaces).
class InlineBinning {
public:
    explicit InlineBinning(const ValueBinning& b)
        : min(b.min),
          range(b.max - b.min),
          usable(std::isfinite(b.max - b.min) && b.max - b.min > 0),
          steps(std::ldexp(1.0, b.typeBits) - 1.0),
          shift(std::ldexp(1.0, b.histogramBits - b.typeBits)),
          last(double(b.binCount() - 1))
    {
    }
    int operator()(double value) const
    {
        double normalised = 0;
        if (usable)
            normalised = std::clamp((value - min) / range, 0.0, 1.0);
        if (std::isnan(normalised))
            normalised = 0;
        const double step = floorNonNegative(steps * normalised + 0.5);
        return int(std::min(floorNonNegative(step * shift), last));
    }

private:
    double min, range;
    bool usable;
    double steps, shift, last;
};

// The bin of every integer value of the stored range, read from a table
// instead of computed per sample: for integer voxel types whose range has no
// more values than a quarter of the samples to be taken (building it costs
// one binning per value). Values outside the range share the bin of its
// nearer end, as their clamped normalisation does.
template <typename T>
class BinTable {
public:
    BinTable(const ValueBinning& b, const InlineBinning& binOf, std::size_t samples)
    {
        if constexpr (std::is_integral<T>::value && !std::is_same<T, bool>::value && sizeof(T) <= 4) {
            if (!std::isfinite(b.min) || !std::isfinite(b.max) || b.max < b.min)
                return;
            // Whole ends around the range, inside the type's values.
            const double lowest = std::max(std::floor(b.min), double(std::numeric_limits<T>::min()));
            const double highest = std::min(std::ceil(b.max), double(std::numeric_limits<T>::max()));
            if (!(highest >= lowest) || highest - lowest + 1 > double(std::min<std::size_t>(samples / 4, 1 << 16)))
                return;
            low = std::int64_t(lowest);
            high = std::int64_t(highest);
            bins.resize(std::size_t(high - low + 1));
            for (std::int64_t v = low; v <= high; ++v)
                bins[std::size_t(v - low)] = binOf(double(v));
        }
    }
    bool ready() const { return !bins.empty(); }
    int operator()(T value) const
    {
        const std::int64_t v = std::clamp<std::int64_t>(std::int64_t(value), low, high);
        return bins[std::size_t(v - low)];
    }

private:
    std::int64_t low = 0, high = -1;
    std::vector<int> bins;
};

template <typename T>
void sampleRaysTyped(const vorl::ImageDataset* dataset, std::vector<SketchRay>& rays, const RayParameters& p,
    const ValueBinning& binning)
{
    const VoxelReader<T> read(dataset);
    if (!read.ready())
        return;
    const std::size_t* dims = dataset->dimensions();
    const std::size_t plane = dims[0] * dims[1];
    const int n = std::max(1, p.samples);
    const double step = (std::isfinite(p.step) && p.step > 0) ? p.step : 1.0;
    const int bins = binning.binCount();
    const InlineBinning binOf(binning);
    std::size_t valid = 0;
    for (const SketchRay& ray : rays)
        valid += ray.valid ? 1 : 0;
    BinTable<T> table(binning, binOf, valid * std::size_t(n));
    const T* values = nullptr;
    if constexpr (!std::is_same<T, bool>::value)
        values = ImageDatasetOps::detail::elements<T>(dataset);
    // The same fraction of every ray at sample i.
    std::vector<double> fraction(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        fraction[std::size_t(i)] = n > 1 ? double(i) / double(n - 1) : 0.0;
    // Samples of a ray lie far apart in memory: the addresses of the next
    // ray are asked for while the current one is binned, so that its reads
    // overlap with work instead of queueing after it.
    std::vector<std::size_t> current(static_cast<std::size_t>(n)), next(static_cast<std::size_t>(n));
    const auto locate = [&](const SketchRay& ray, std::size_t* offsets) {
        const double d[3] = {ray.end[0] - ray.start[0], ray.end[1] - ray.start[1], ray.end[2] - ray.start[2]};
        for (int i = 0; i < n; ++i) {
            const double f = fraction[std::size_t(i)];
            const std::size_t x = nearestIndex(ray.start[0] + f * d[0], dims[0]);
            const std::size_t y = nearestIndex(ray.start[1] + f * d[1], dims[1]);
            const std::size_t z = nearestIndex(ray.start[2] + f * d[2], dims[2]);
            offsets[i] = z * plane + y * dims[0] + x;
            read.prefetch(offsets[i]);
        }
    };
    const auto nextValid = [&](std::size_t r) {
        while (r < rays.size() && !rays[r].valid)
            ++r;
        return r;
    };
    std::size_t r = nextValid(0);
    if (r < rays.size())
        locate(rays[r], current.data());
    while (r < rays.size()) {
        SketchRay& ray = rays[r];
        const std::size_t following = nextValid(r + 1);
        if (following < rays.size())
            locate(rays[following], next.data());
        ray.histogram.assign(std::size_t(bins), 0.0);
        ray.histogramBits = binning.histogramBits;
        ray.typeBits = binning.typeBits;
        ray.sampleCount = n;
        double* h = ray.histogram.data();
        const std::size_t* offsets = current.data();
        if (p.weight == SampleWeight::One && table.ready()) {
            if constexpr (!std::is_same<T, bool>::value) {
                for (int i = 0; i < n; ++i)
                    h[table(values[offsets[i]])] += 1.0;
            }
        } else {
            const double d[3] = {ray.end[0] - ray.start[0], ray.end[1] - ray.start[1], ray.end[2] - ray.start[2]};
            const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const double exponent = length / (n * step);
            double accumulated = 0;
            for (int i = 0; i < n; ++i) {
                const double v = read(offsets[i]);
                if (std::isnan(v))
                    continue;
                double w = 1.0;
                if (p.weight != SampleWeight::One) {
                    const double o = p.opacity ? std::clamp(p.opacity(v), 0.0, 1.0) : 0.0;
                    const double alpha = 1.0 - std::pow(1.0 - o, exponent);
                    if (p.weight == SampleWeight::Alpha) {
                        w = alpha;
                    } else {
                        w = (1.0 - accumulated) * alpha;
                        accumulated += w;
                    }
                }
                h[table.ready() ? table(static_cast<T>(v)) : binOf(v)] += w;
            }
        }
        for (double& b : ray.histogram)
            b /= n;
        current.swap(next);
        r = following;
    }
}

template <typename T>
void strokeHistogramTyped(const vorl::ImageDataset* dataset, const std::vector<std::array<int, 3>>& voxels,
    const ValueBinning& binning, SketchRay& record)
{
    const VoxelReader<T> read(dataset);
    if (!read.ready())
        return;
    const std::size_t* dims = dataset->dimensions();
    record.histogram.assign(std::size_t(binning.binCount()), 0.0);
    std::size_t counted = 0;
    for (const auto& v : voxels) {
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || std::size_t(v[0]) >= dims[0] || std::size_t(v[1]) >= dims[1]
            || std::size_t(v[2]) >= dims[2])
            continue;
        const double value = read((std::size_t(v[2]) * dims[1] + std::size_t(v[1])) * dims[0] + std::size_t(v[0]));
        if (std::isnan(value))
            continue;
        record.histogram[std::size_t(binning.bin(value))] += 1.0;
        ++counted;
    }
    if (counted == 0)
        return;
    for (double& b : record.histogram)
        b /= double(counted);
    record.valid = true;
}

}  // namespace sketchsampling::detail

#define VORL_SKETCH_SAMPLING_INSTANCES(T)                                                                     \
    template void sketchsampling::detail::sampleRaysTyped<T>(                                                 \
        const vorl::ImageDataset*, std::vector<SketchRay>&, const sketchsampling::RayParameters&,             \
        const sketchsampling::ValueBinning&);                                                                 \
    template void sketchsampling::detail::strokeHistogramTyped<T>(const vorl::ImageDataset*,                  \
        const std::vector<std::array<int, 3>>&, const sketchsampling::ValueBinning&, SketchRay&);
