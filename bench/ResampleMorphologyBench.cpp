// Resampling, modality table application and 26-neighbourhood morphology on
// a 512^3 int16 image and a 512^3 bit mask, beside a memcpy of the image's
// bytes. bench/resample_morphology_vs_scipy.py runs the same jobs on the same
// data with scipy and prints the ratios; each job leaves the checksum of its
// target for the script to compare.

#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"

#include "dataset/TImageDataset.h"
#include "datasetops/ModalityLutApplication.h"
#include "datasetops/Morphology.h"
#include "datasetops/Resample.h"

namespace {

constexpr std::size_t edge = 512;
constexpr std::size_t half = edge / 2;

using vorlbench::sized;

// value(x, y, z) = (7x + 13y + 29z) mod 4096: the script builds the same array.
vorl::TImageDataset<std::int16_t, 3>& image()
{
    static auto* d = [] {
        auto* v = vorlbench::filledCube<std::int16_t>(
            edge, [](std::size_t x, std::size_t y, std::size_t z) { return (7 * x + 13 * y + 29 * z) & 4095; });
        v->modalityLut.set(1.0, -1024.0);
        return v;
    }();
    return *d;
}

// A ball of radius 200 around the centre: the script builds the same mask.
vorl::TImageDataset<bool, 3>& mask()
{
    static auto* d = [] {
        auto* m = sized<bool>(edge);
        auto& bits = m->blocks[0].voxels;
        std::size_t i = 0;
        for (long z = 0; z < long(edge); ++z)
            for (long y = 0; y < long(edge); ++y)
                for (long x = 0; x < long(edge); ++x, ++i) {
                    const long r2 = (x - 256) * (x - 256) + (y - 256) * (y - 256) + (z - 256) * (z - 256);
                    bits[i] = r2 < 200 * 200;
                }
        return m;
    }();
    return *d;
}

void BM_MemcpyImageBytes(benchmark::State& state)
{
    vorlbench::timeMemcpy(state, image().blocks[0].voxels);
}

void BM_ResampleNearestInt16(benchmark::State& state)
{
    image();  // built before timing
    static auto* target = sized<std::int16_t>(half);
    for (auto _ : state)
        ImageDatasetOps::resample(&image(), target, half, half, half, false);
    state.counters["checksum"] = vorlbench::weightedChecksum<std::int16_t>(target);
}

void BM_ResampleTrilinearInt16(benchmark::State& state)
{
    image();
    static auto* target = sized<std::int16_t>(half);
    for (auto _ : state)
        ImageDatasetOps::resample(&image(), target, half, half, half, true);
    state.counters["checksum"] = vorlbench::weightedChecksum<std::int16_t>(target);
}

void BM_ResampleNearestMask(benchmark::State& state)
{
    mask();
    static auto* target = sized<bool>(half);
    for (auto _ : state)
        ImageDatasetOps::resample(&mask(), target, half, half, half, false);
    state.counters["checksum"] = vorlbench::weightedChecksum<bool>(target);
}

void BM_ApplyModalityLutInt16(benchmark::State& state)
{
    static auto* target = sized<std::int16_t>(edge);
    image().getMaxValue();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageDatasetOps::applyModalityLut(&image(), target).get());
    state.counters["checksum"] = vorlbench::weightedChecksum<std::int16_t>(target);
}

void BM_DilateMask(benchmark::State& state)
{
    mask();
    static auto* target = sized<bool>(edge);
    for (auto _ : state)
        ImageDatasetOps::dilate(&mask(), target, nullptr, 0.0, 1.0);
    state.counters["checksum"] = vorlbench::weightedChecksum<bool>(target);
}

void BM_ErodeMask(benchmark::State& state)
{
    mask();
    static auto* target = sized<bool>(edge);
    for (auto _ : state)
        ImageDatasetOps::erode(&mask(), target, nullptr, 0.0, 1.0);
    state.counters["checksum"] = vorlbench::weightedChecksum<bool>(target);
}

}  // namespace

BENCHMARK(BM_MemcpyImageBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleNearestInt16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleTrilinearInt16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleNearestMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyModalityLutInt16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DilateMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErodeMask)->Unit(benchmark::kMillisecond);
