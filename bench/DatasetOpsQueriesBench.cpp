// Threshold to mask and voxel counting on a 512^3 int16 image (256 MiB) and
// a 512^3 bool mask (16 MiB), beside a memcpy of the image's bytes in the
// same run. bench/threshold_vs_numpy.py runs the same jobs with numpy on the
// same data and prints the ratios.

#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"

#include "dataset/TImageDataset.h"
#include "datasetops/ModalityLutReversion.h"
#include "datasetops/Predicates.h"
#include "datasetops/ThresholdMask.h"

namespace {

constexpr std::size_t edge = 512;
constexpr std::size_t voxelCount = edge * edge * edge;
constexpr double lower = -200.0;
constexpr double upper = 1500.0;

// The patterns the numpy script builds too.
vorl::TImageDataset<std::int16_t, 3>& image()
{
    static auto* d = [] {
        auto* v = vorlbench::filledCube<std::int16_t>(
            edge, [](std::size_t x, std::size_t y, std::size_t z) { return int((x * 7 + y * 13 + z * 3) % 4096) - 1024; });
        v->getMinValue();
        return v;
    }();
    return *d;
}

vorl::TImageDataset<bool, 3>& mask()
{
    static auto* m = [] {
        auto* d = new vorl::TImageDataset<bool, 3>();
        const std::size_t e[3] = {edge, edge, edge};
        d->setDimensions(e);
        auto& bits = d->blocks[0].voxels;
        for (std::size_t z = 0; z < edge; ++z)
            for (std::size_t y = 0; y < edge; ++y)
                for (std::size_t x = 0; x < edge; ++x)
                    bits[x + edge * (y + edge * z)] = (x + y + z) % 3 != 0;
        return d;
    }();
    return *m;
}

void BM_Memcpy(benchmark::State& state)
{
    vorlbench::timeMemcpy(state, image().blocks[0].voxels);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThresholdInt16(benchmark::State& state)
{
    vorl::TImageDataset<bool, 3> result;
    ImageDatasetOps::thresholdToMask(&image(), &result, lower, upper, nullptr);  // sized and touched before timing
    for (auto _ : state)
        ImageDatasetOps::thresholdToMask(&image(), &result, lower, upper, nullptr);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
    // For the script's check that both sides marked the same voxels.
    state.counters["marked"] = double(ImageDatasetOps::countNonZeroVoxels(&result));
    state.counters["checksum"] = vorlbench::weightedChecksum<bool>(&result);
}
BENCHMARK(BM_ThresholdInt16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CountNonZeroBool(benchmark::State& state)
{
    std::uint64_t count = ImageDatasetOps::countNonZeroVoxels(&mask());  // data made before timing
    for (auto _ : state) {
        count = ImageDatasetOps::countNonZeroVoxels(&mask());
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
    state.counters["count"] = double(count);
}
BENCHMARK(BM_CountNonZeroBool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CountNonZeroInt16(benchmark::State& state)
{
    std::uint64_t count = ImageDatasetOps::countNonZeroVoxels(&image());
    for (auto _ : state) {
        count = ImageDatasetOps::countNonZeroVoxels(&image());
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
    state.counters["count"] = double(count);
}
BENCHMARK(BM_CountNonZeroInt16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of every operation that returns a new 512^3 int16 dataset:
// sizing it (allocation, first touch of its pages and the zero fill).
void BM_NewInt16Dataset(benchmark::State& state)
{
    const std::size_t e[3] = {edge, edge, edge};
    for (auto _ : state) {
        auto* d = new vorl::TImageDataset<std::int16_t, 3>();
        d->setDimensions(e);
        benchmark::DoNotOptimize(d->blocks[0].voxels.data());
        d->UnRegister();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
}
BENCHMARK(BM_NewInt16Dataset)->Unit(benchmark::kMillisecond)->UseRealTime();

// Stored int16 values back from modality values with slope 1, intercept -1024.
void BM_RevertModalityLutInt16(benchmark::State& state)
{
    image().originalModalityLut.set(1.0, -1024.0);
    ImageDatasetOps::revertModalityLut(&image());
    for (auto _ : state) {
        vorl::ImageDatasetPtr stored = ImageDatasetOps::revertModalityLut(&image());
        benchmark::DoNotOptimize(stored.get());
    }
    // One more, outside the timing, for the script's check of the values.
    if (const vorl::ImageDatasetPtr stored = ImageDatasetOps::revertModalityLut(&image()))
        state.counters["checksum"] = vorlbench::weightedChecksum<std::int16_t>(stored.get());
    image().originalModalityLut.reset();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
}
BENCHMARK(BM_RevertModalityLutInt16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
