// The value rewrites of the invert, masking and adaptive intensity tools on
// realistic volumes. masking_tools_vs_numpy.py runs these and numpy/scipy on
// the same data in the same run, checks the outputs equal and prints ratios;
// with VORL_MT_DIR set, each benchmark writes its input and its result there.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CtPhantom.h"
#include "core/ParallelFor.h"
#include "dataset/TImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "tools/masking/AdaptiveIntensityCalculatorSpecified.h"
#include "tools/masking/DatasetValueKernels.h"
#include "tools/masking/StartAreaDistance.h"

namespace {

// numpy and scipy run these jobs on one thread; so do we, so that the ratio
// compares like with like (and a loaded machine does not decide it).
struct OneThread {
    vorl::ThreadStartLimit limit{0};
};

template <typename T>
vorl::DatasetPtr<vorl::TImageDataset<T, 3>> make(std::size_t n)
{
    vorl::DatasetPtr<vorl::TImageDataset<T, 3>> d(new vorl::TImageDataset<T, 3>);
    const std::size_t dims[3] = {n, n, n};
    d->setDimensions(dims);
    return d;
}

void dump(const char* name, const void* data, std::size_t bytes)
{
    const char* dir = std::getenv("VORL_MT_DIR");
    if (!dir)
        return;
    const std::string path = std::string(dir) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, bytes, f);
        std::fclose(f);
    }
}

template <typename T>
void dumpVolume(const char* name, const vorl::ImageDataset* d)
{
    const auto& v = static_cast<const vorl::TImageDataset<T, 3>*>(d)->blocks.front().voxels;
    dump(name, v.data(), v.size() * sizeof(T));
}

void dumpBits(const char* name, const vorl::TImageDataset<bool, 3>* d)
{
    const auto& v = d->blocks.front().voxels;
    std::vector<std::uint8_t> bytes(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        bytes[i] = v[i] ? 1 : 0;
    dump(name, bytes.data(), bytes.size());
}

vorl::DatasetPtr<vorl::TImageDataset<std::int16_t, 3>> ctVolume()
{
    auto d = make<std::int16_t>(512);
    auto& v = d->blocks.front().voxels;
    std::size_t i = 0;
    for (std::size_t z = 0; z < 512; ++z)
        for (std::size_t y = 0; y < 512; ++y)
            for (std::size_t x = 0; x < 512; ++x)
                v[i++] = std::int16_t(vorlbench::ctPhantomValue(x, y, z) - 1024);
    return d;
}

// A ball of radius n/3 around the centre.
vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> ball(std::size_t n, double radius)
{
    auto m = make<bool>(n);
    auto& v = m->blocks.front().voxels;
    const double c = double(n) / 2;
    std::size_t i = 0;
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t y = 0; y < n; ++y)
            for (std::size_t x = 0; x < n; ++x, ++i) {
                const double dx = double(x) - c, dy = double(y) - c, dz = double(z) - c;
                v[i] = dx * dx + dy * dy + dz * dz < radius * radius;
            }
    return m;
}

void BM_InvertInt16(benchmark::State& state)
{
    auto in = ctVolume();
    auto out = make<std::int16_t>(512);
    OneThread one;
    datasetvalues::invertValues(in.get(), out.get(), nullptr);  // the target's pages touched before timing
    for (auto _ : state)
        benchmark::DoNotOptimize(datasetvalues::invertValues(in.get(), out.get(), nullptr));
    dumpVolume<std::int16_t>("invert_in.raw", in.get());
    dumpVolume<std::int16_t>("invert_out.raw", out.get());
    state.SetBytesProcessed(state.iterations() * 512LL * 512 * 512 * 2);
}
BENCHMARK(BM_InvertInt16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MaskingReplaceInt16(benchmark::State& state)
{
    auto in = ctVolume();
    auto mask = ball(512, 512.0 / 3);
    auto out = make<std::int16_t>(512);
    OneThread one;
    // The target's pages touched before timing, as numpy's best of three
    // writes into memory its allocator had before: a first touch of 256 MiB
    // cost 0.04 to 1 s, as the machine's free memory lay.
    datasetvalues::maskValues(in.get(), mask.get(), out.get(), -1000, true, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(datasetvalues::maskValues(in.get(), mask.get(), out.get(), -1000, true, nullptr));
    dumpBits("masking_mask.raw", mask.get());
    dumpVolume<std::int16_t>("masking_out.raw", out.get());
    state.SetBytesProcessed(state.iterations() * 512LL * 512 * 512 * 2);
}
BENCHMARK(BM_MaskingReplaceInt16)->Unit(benchmark::kMillisecond)->UseRealTime();

const double spacing[3] = {0.7, 0.9, 1.3};

void BM_StartAreaDistance(benchmark::State& state)
{
    const std::size_t n = 256;
    auto start = ball(n, 20);
    std::vector<float> map;
    OneThread one;
    for (auto _ : state)
        benchmark::DoNotOptimize(datasetvalues::startAreaDistanceMap(start.get(), spacing, map, nullptr));
    dumpBits("distance_start.raw", start.get());
    dump("distance_out.raw", map.data(), map.size() * sizeof(float));
    // What the run holds per voxel beyond its input: the float map, plus one
    // line of work space per piece in flight.
    state.counters["bytesPerVoxel"] = double(map.capacity() * sizeof(float)) / double(n * n * n);
}
BENCHMARK(BM_StartAreaDistance)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MarkerCorrectionFloat(benchmark::State& state)
{
    const std::size_t n = 256;
    auto in = make<float>(n);
    auto out = make<float>(n);
    auto& v = in->blocks.front().voxels;
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = float((i * 2654435761u) % 4096) - 1024.0f;
    in->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(spacing[0], spacing[1], spacing[2], 0));
    auto start = ball(n, 20);
    std::vector<float> map;
    datasetvalues::startAreaDistanceMap(start.get(), spacing, map, nullptr);
    std::vector<vorl::WorldCoordinates*> seeds;
    AdaptiveIntensityCalculatorSpecified<float> calc(nullptr, &seeds);
    calc.setInputDataset(in.get());
    calc.setCorrectionAreaMask(-1);
    calc.setOutputDataset(out.get());
    for (int k = 0; k < 12; ++k) {
        seeds.push_back(new vorl::WorldCoordinates(128 + 10.0 * k, 128, 128 + 3.0 * k, 0));
        calc.addSeedIntensity(*seeds.back(), k == 0);
    }
    const auto table = calc.correctionTable(map);
    OneThread one;
    for (auto _ : state)
        benchmark::DoNotOptimize(calc.applyMarkerCorrection(calc.correctionArea(), map, nullptr));
    std::vector<double> flat;
    for (const auto& e : table)
        flat.push_back(e.first), flat.push_back(e.second);
    dump("marker_table.raw", flat.data(), flat.size() * sizeof(double));
    dump("marker_map.raw", map.data(), map.size() * sizeof(float));
    dumpVolume<float>("marker_in.raw", in.get());
    dumpVolume<float>("marker_out.raw", out.get());
    for (auto* s : seeds)
        delete s;
}
BENCHMARK(BM_MarkerCorrectionFloat)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
