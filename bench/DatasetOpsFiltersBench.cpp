// Single-axis resampling of a 512^3 int16 image and shape interpolation
// across 20 slices of a 512^3 bit mask, beside a memcpy of the image's
// bytes. bench/axis_resample_shape_vs_scipy.py runs the same jobs on the
// same data with numpy and scipy and prints the ratios.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"

#include "dataset/TImageDataset.h"
#include "datasetops/AxisResample.h"
#include "datasetops/SliceDistance.h"

namespace {

constexpr std::size_t edge = 512;
constexpr int firstDrawn = 246;
constexpr int lastDrawn = 266;

using vorlbench::sized;

// value(x, y, z) = (7x + 13y + 29z) mod 4096: the script builds the same array.
vorl::TImageDataset<std::int16_t, 3>& image()
{
    static auto* d = [] {
        auto* v = vorlbench::filledCube<std::int16_t>(
            edge, [](std::size_t x, std::size_t y, std::size_t z) { return (7 * x + 13 * y + 29 * z) & 4095; });
        return v;
    }();
    return *d;
}

struct Disc {
    long cx, cy, r;
};

// Two drawn slices 20 apart in an otherwise empty mask: a disc in slice 246
// and another one in slice 266. The script draws the same discs.
vorl::TImageDataset<bool, 3>* drawnMask(Disc first, Disc last)
{
    auto* m = sized<bool>(edge);
    auto& bits = m->blocks[0].voxels;
    for (int s = 0; s < 2; ++s) {
        const Disc d = s == 0 ? first : last;
        const std::size_t z = std::size_t(s == 0 ? firstDrawn : lastDrawn);
        for (long y = 0; y < long(edge); ++y)
            for (long x = 0; x < long(edge); ++x)
                if ((x - d.cx) * (x - d.cx) + (y - d.cy) * (y - d.cy) <= d.r * d.r)
                    bits[(z * edge + std::size_t(y)) * edge + std::size_t(x)] = true;
    }
    return m;
}

// Shapes covering about a third of the slice: the work is cropped to them.
vorl::TImageDataset<bool, 3>& smallShapes()
{
    static auto* m = drawnMask({256, 256, 150}, {300, 220, 100});
    return *m;
}

// Shapes spanning nearly the whole slice: whole slices are transformed.
vorl::TImageDataset<bool, 3>& largeShapes()
{
    static auto* m = drawnMask({256, 256, 240}, {250, 262, 200});
    return *m;
}

void BM_MemcpyImageBytes(benchmark::State& state)
{
    vorlbench::timeMemcpy(state, image().blocks[0].voxels);
}

// 512 -> 1024 layers along z, as mesh generation refines the slice axis.
void BM_ResampleAlongAxisZInt16(benchmark::State& state)
{
    image();
    for (auto _ : state) {
        vorl::ImageDatasetPtr r = ImageDatasetOps::resampleAlongAxis(&image(), 2, 2 * edge);
        benchmark::DoNotOptimize(r.get());
    }
    const vorl::ImageDatasetPtr r = ImageDatasetOps::resampleAlongAxis(&image(), 2, 2 * edge);  // for the script's check
    state.counters["checksum"] = vorlbench::weightedChecksum<std::int16_t>(r.get());
}

// 512 -> 1024 voxels along x: two neighbours per new voxel within each row.
void BM_ResampleAlongAxisXInt16(benchmark::State& state)
{
    image();
    for (auto _ : state) {
        vorl::ImageDatasetPtr r = ImageDatasetOps::resampleAlongAxis(&image(), 0, 2 * edge);
        benchmark::DoNotOptimize(r.get());
    }
    const vorl::ImageDatasetPtr r = ImageDatasetOps::resampleAlongAxis(&image(), 0, 2 * edge);  // for the script's check
    state.counters["checksum"] = vorlbench::weightedChecksum<std::int16_t>(r.get());
}

void interpolate(benchmark::State& state, vorl::TImageDataset<bool, 3>& mask)
{
    DistanceTransformOptions options;
    options.setPlane(2);
    const std::vector<int> slices = {firstDrawn, lastDrawn};
    for (auto _ : state) {
        ImageDatasetOps::interpolateSlices(options, &mask, &mask, slices);
        benchmark::ClobberMemory();
    }
    state.counters["checksum"] = vorlbench::weightedChecksum<bool>(&mask);
    const auto& bits = mask.blocks[0].voxels;
    state.counters["set"] = double(std::count(bits.begin(), bits.end(), true));
}

void BM_InterpolateSlicesSmallShapes(benchmark::State& state)
{
    smallShapes();
    interpolate(state, smallShapes());
}

void BM_InterpolateSlicesLargeShapes(benchmark::State& state)
{
    largeShapes();
    interpolate(state, largeShapes());
}

}  // namespace

BENCHMARK(BM_MemcpyImageBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleAlongAxisZInt16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleAlongAxisXInt16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpolateSlicesSmallShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpolateSlicesLargeShapes)->Unit(benchmark::kMillisecond);
