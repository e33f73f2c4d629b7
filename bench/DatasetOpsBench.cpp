// Typed dataset operations on a 512^3 int16 image (256 MiB) and 512^3 bool
// masks (16 MiB each), beside a memcpy of the image's bytes in the same run.
// bench/datasetops_vs_numpy.py runs the same jobs with numpy on the same
// data and prints the ratios.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"

#include "core/DatasetBoundingBox.h"
#include "core/ParallelFor.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/MaskBooleanOps.h"
#include "datasetops/ModalityLutApplication.h"
#include "datasetops/ValueHistograms.h"

namespace {

constexpr std::size_t edge = 512;
constexpr std::size_t voxelCount = edge * edge * edge;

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

vorl::TImageDataset<bool, 3>& mask(int which)
{
    static vorl::TImageDataset<bool, 3>* masks[2] = {};
    if (!masks[which]) {
        auto* m = vorlbench::sized<bool>(edge, edge, edge);
        auto& bits = m->blocks[0].voxels;
        for (std::size_t z = 0; z < edge; ++z)
            for (std::size_t y = 0; y < edge; ++y)
                for (std::size_t x = 0; x < edge; ++x)
                    bits[x + edge * (y + edge * z)] =
                        which == 0 ? (x + y + z) % 3 != 0 : (x * y + z) % 5 < 3;
        masks[which] = m;
    }
    return *masks[which];
}

void BM_Memcpy(benchmark::State& state)
{
    vorlbench::timeMemcpy(state, image().blocks[0].voxels);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The result of the mask jobs: made before timing on huge pages, as numpy's
// out= array is; the operation then finds it sized.
vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> maskResult()
{
    return vorl::DatasetPtr<vorl::TImageDataset<bool, 3>>(vorlbench::sized<bool>(edge, edge, edge));
}

template <void (*Op)(const vorl::ImageDataset*, const vorl::ImageDataset*, vorl::ImageDataset*, vorl::Progress*,
                     double, double)>
void maskOperation(benchmark::State& state)
{
    const auto result = maskResult();
    Op(&mask(0), &mask(1), result.get(), nullptr, 0, 1);  // data made and pages touched before timing
    for (auto _ : state)
        Op(&mask(0), &mask(1), result.get(), nullptr, 0, 1);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
    state.counters["checksum"] = vorlbench::weightedChecksum<bool>(result.get());
}

void BM_MaskAnd(benchmark::State& state)
{
    maskOperation<ImageDatasetOps::maskAnd>(state);
}
BENCHMARK(BM_MaskAnd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MaskOr(benchmark::State& state)
{
    maskOperation<ImageDatasetOps::maskOr>(state);
}
BENCHMARK(BM_MaskOr)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MaskNot(benchmark::State& state)
{
    const auto result = maskResult();
    ImageDatasetOps::maskNot(&mask(0), &image(), result.get(), nullptr, 0, 1);
    for (auto _ : state)
        ImageDatasetOps::maskNot(&mask(0), &image(), result.get(), nullptr, 0, 1);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
    state.counters["checksum"] = vorlbench::weightedChecksum<bool>(result.get());
}
BENCHMARK(BM_MaskNot)->Unit(benchmark::kMillisecond)->UseRealTime();

// The word-wise voxel pass alone, without the grid set-up copies.
void BM_MaskAndKernel(benchmark::State& state)
{
    vorl::TImageDataset<bool, 3> result;
    result.setDimensions(image().extent);
    ImageDatasetOps::maskAndT<bool, bool>(&mask(0), &mask(1), &result, nullptr, 0, 1);
    for (auto _ : state)
        ImageDatasetOps::maskAndT<bool, bool>(&mask(0), &mask(1), &result, nullptr, 0, 1);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
}
BENCHMARK(BM_MaskAndKernel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pass on the calling thread alone: what one core gives, beside
// the split one.
void BM_MaskAndKernelOneThread(benchmark::State& state)
{
    vorl::ThreadStartLimit none(0);
    vorl::TImageDataset<bool, 3> result;
    result.setDimensions(image().extent);
    for (auto _ : state)
        ImageDatasetOps::maskAndT<bool, bool>(&mask(0), &mask(1), &result, nullptr, 0, 1);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
}
BENCHMARK(BM_MaskAndKernelOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// Packed AND of two same-grid masks of edge^3 voxels (the argument), the
// result reused: how the split over threads and the stores past the caches
// pay from small masks to ones well past the last-level cache.
void BM_MaskAndPackedSized(benchmark::State& state)
{
    const std::size_t n = std::size_t(state.range(0));
    std::unique_ptr<vorl::TImageDataset<bool, 3>> a(vorlbench::sized<bool>(n, n, n)), b(vorlbench::sized<bool>(n, n, n)),
        result(vorlbench::sized<bool>(n, n, n));
    std::uint64_t x = n;
    auto& va = a->blocks[0].voxels;
    auto& vb = b->blocks[0].voxels;
    for (std::size_t i = 0; i < va.size(); ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        va[i] = (x >> 33) % 3 != 0;
        vb[i] = (x >> 40) % 5 < 3;
    }
    ImageDatasetOps::maskAnd(a.get(), b.get(), result.get(), nullptr, 0, 1);
    for (auto _ : state)
        ImageDatasetOps::maskAnd(a.get(), b.get(), result.get(), nullptr, 0, 1);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n * n * n));
}
BENCHMARK(BM_MaskAndPackedSized)
    ->ArgName("edge")
    ->Arg(64)
    ->Arg(128)
    ->Arg(200)
    ->Arg(256)
    ->Arg(320)
    ->Arg(400)
    ->Arg(512)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_CastInt16ToFloat(benchmark::State& state)
{
    vorl::TImageDataset<float, 3> target;
    ImageDatasetOps::copyConvert(&image(), &target, nullptr, 0, 1);
    for (auto _ : state)
        ImageDatasetOps::copyConvert(&image(), &target, nullptr, 0, 1);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
    state.counters["checksum"] = vorlbench::weightedChecksum<float>(&target);
}
BENCHMARK(BM_CastInt16ToFloat)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModalityLutInt16(benchmark::State& state)
{
    image().modalityLut.set(1.0, -1024.0);
    image().getMinValue();
    for (auto _ : state) {
        const vorl::ImageDatasetPtr converted = ImageDatasetOps::applyModalityLut(&image(), nullptr);
        benchmark::DoNotOptimize(converted.get());
    }
    // One more, outside the timing, for the script's check of the values.
    if (const vorl::ImageDatasetPtr converted = ImageDatasetOps::applyModalityLut(&image(), nullptr))
        state.counters["checksum"] = vorlbench::weightedChecksum<std::int16_t>(converted.get());
    image().modalityLut.reset();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
}
BENCHMARK(BM_ModalityLutInt16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into an int16 target sized and touched before timing.
void BM_ModalityLutInt16Into(benchmark::State& state)
{
    image().modalityLut.set(1.0, -1024.0);
    image().getMinValue();
    vorl::TImageDataset<std::int16_t, 3> target;
    ImageDatasetOps::applyModalityLut(&image(), &target);
    for (auto _ : state) {
        const vorl::ImageDatasetPtr converted = ImageDatasetOps::applyModalityLut(&image(), &target);
        benchmark::DoNotOptimize(converted.get());
    }
    state.counters["checksum"] = vorlbench::weightedChecksum<std::int16_t>(&target);
    image().modalityLut.reset();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
}
BENCHMARK(BM_ModalityLutInt16Into)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RegionHistogram(benchmark::State& state)
{
    const vorl::DatasetBoundingBox box(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                       vorl::DatasetCoordinates(edge - 1, edge - 1, edge - 1, 0, 0));
    mask(0);
    HistogramMap h;
    for (auto _ : state) {
        h = ImageDatasetOps::valueStatisticsInBox(&image(), &mask(0), box, 2, true, nullptr, 8, false);
        benchmark::DoNotOptimize(h);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
    // The 256 counts weighted as benchlib.weighted_checksum weights voxels.
    double sum = 0.0;
    for (std::size_t b = 0; b < h[-1].size(); ++b)
        sum += h[-1][b] * double(b % 9 + 1);
    state.counters["checksum"] = sum;
}
BENCHMARK(BM_RegionHistogram)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
