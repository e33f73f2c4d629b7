#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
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
    std::vector<std::size_t> offsets(static_cast<std::size_t>(n));
    for (SketchRay& ray : rays) {
        if (!ray.valid)
            continue;
        ray.histogram.assign(std::size_t(bins), 0.0);
        ray.histogramBits = binning.histogramBits;
        ray.typeBits = binning.typeBits;
        ray.sampleCount = n;
        const double d[3] = {ray.end[0] - ray.start[0], ray.end[1] - ray.start[1], ray.end[2] - ray.start[2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double exponent = length / (n * step);
        double accumulated = 0;
        double* h = ray.histogram.data();
        // Samples of a ray lie far apart in memory: all their addresses are
        // asked for first, so that the reads overlap instead of queueing.
        for (int i = 0; i < n; ++i) {
            const double f = n > 1 ? double(i) / double(n - 1) : 0.0;
            const std::size_t x = nearestIndex(ray.start[0] + f * d[0], dims[0]);
            const std::size_t y = nearestIndex(ray.start[1] + f * d[1], dims[1]);
            const std::size_t z = nearestIndex(ray.start[2] + f * d[2], dims[2]);
            offsets[std::size_t(i)] = z * plane + y * dims[0] + x;
            read.prefetch(offsets[std::size_t(i)]);
        }
        for (int i = 0; i < n; ++i) {
            const double v = read(offsets[std::size_t(i)]);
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
            h[binOf(v)] += w;
        }
        for (double& b : ray.histogram)
            b /= n;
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
