// Interactive region growing and wave component extraction on a porous
// int16 cube (256^3 by default; RG_BENCH_EDGE=512 for the memory check),
// beside a memcpy of the volume's bytes in the same run.
// bench/region_growing_vs_scipy.py builds the same volume with numpy and
// times scipy.ndimage.label and skimage.segmentation.flood on it.

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"

#include "dataset/TImageDataset.h"
#include "tools/RegionGrowing.h"
#include "tools/RegionGrowingComponents.h"

namespace {

std::size_t edge()
{
    static const std::size_t e = [] {
        const char* s = std::getenv("RG_BENCH_EDGE");
        const long v = s ? std::atol(s) : 0;
        return v > 8 ? std::size_t(v) : std::size_t(256);
    }();
    return e;
}

// Value 100 + (x + y + z) % 20 where (7x + 13y + 3z) % 16 != 0, else 0: one
// voxel in sixteen is a hole, the rest lies in the threshold range.
vorl::TImageDataset<std::int16_t, 3>& image()
{
    static auto* d = [] {
        auto* v = new vorl::TImageDataset<std::int16_t, 3>();
        const std::size_t n = edge();
        const std::size_t e[3] = {n, n, n};
        v->setDimensions(e);
        auto& data = v->blocks[0].voxels;
        for (std::size_t z = 0; z < n; ++z)
            for (std::size_t y = 0; y < n; ++y)
                for (std::size_t x = 0; x < n; ++x)
                    data[x + n * (y + n * z)] =
                        (x * 7 + y * 13 + z * 3) % 16 != 0 ? std::int16_t(100 + (x + y + z) % 20) : std::int16_t(0);
        v->Register();
        return v;
    }();
    return *d;
}

IRGAH::GrowingParameters parameters()
{
    IRGAH::GrowingParameters p;
    const int c = int(edge() / 2);
    p.seeds.push_back(vorl::DatasetCoordinates(c + 1, c, c, 0, 0));
    p.homogeneity[0] = {90, 130};
    return p;
}

// RG_BENCH_THREADS: threads of the growth (0 one per core, -1 one pop
// after the other).
IRGAH::GrowthThreads growthThreads()
{
    const char* s = std::getenv("RG_BENCH_THREADS");
    const long v = s ? std::atol(s) : 0;
    IRGAH::GrowthThreads t;
    if (v < 0)
        t.mode = IRGAH::GrowthThreads::Never;
    else if (v > 0)
        t = {IRGAH::GrowthThreads::Always, unsigned(v),
             std::getenv("RG_BENCH_SLABS") ? unsigned(std::atoi(std::getenv("RG_BENCH_SLABS"))) : 0u,
             std::getenv("RG_BENCH_PLAIN") != nullptr};
    return t;
}

void growAll(IRGA& a)
{
    a.setGrowthThreads(growthThreads());
    while (!a.isFinished())
        a.growWaves(1);
}

std::int64_t regionSize(const IRGA& a)
{
    std::int64_t n = 0;
    for (std::int64_t c : a.getVoxelsPerWave())
        n += c;
    return n;
}

// Values (or, with `binary`, 1 for any value but 0) weighted 1 to 9 by their
// index modulo 9, as benchlib.weighted_checksum computes them.
template <typename Voxels>
double checksum(const Voxels& v, bool binary)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        sum += std::uint64_t(binary ? v[i] != 0 : v[i]) * (i % 9 + 1);
    return double(sum);
}

// A whole growth, kept for the benchmarks that start from one.
const IRGA& grown()
{
    static IRGA* a = [] {
        auto* g = new IRGA(&image());
        g->setParameters(parameters());
        growAll(*g);
        return g;
    }();
    return *a;
}

void BM_Memcpy(benchmark::State& state)
{
    vorlbench::timeMemcpy(state, image().blocks[0].voxels);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// Input preparation: padded copy, per-voxel state, wave and barrier datasets.
void BM_RegionGrowingSetInput(benchmark::State& state)
{
    image();
    for (auto _ : state) {
        IRGA a(&image());
        benchmark::DoNotOptimize(a.getWaveDataset());
    }
}
BENCHMARK(BM_RegionGrowingSetInput)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole growth wave by wave, as the worker runs it (input preparation
// included), with the processor time of all threads beside the wall time
// (`cpu_seconds`, per growth, and `cpu_ns_per_pop`). RG_BENCH_EDGE=512
// RG_BENCH_THREADS=8 times a 512^3 region on 8 threads.
void BM_RegionGrowingFull(benchmark::State& state)
{
    image();
    std::int64_t region = 0;
    int waves = 0;
    double cpu = 0, sum = 0;
    std::uint64_t pops = 0;
    for (auto _ : state) {
        const std::clock_t c0 = std::clock();
        IRGA a(&image());
        a.setParameters(parameters());
        growAll(a);
        cpu += double(std::clock() - c0) / CLOCKS_PER_SEC;
        // The region of the growth just timed is the one compared, and no
        // second growth runs for it.
        state.PauseTiming();
        region = regionSize(a);
        waves = a.getMaxWave();
        pops = a.getPosition();
        sum = checksum(a.getWaveDataset()->blocks[0].voxels, true);
        state.ResumeTiming();
    }
    state.counters["region"] = double(region);
    state.counters["waves"] = waves;
    state.counters["cpu_seconds"] = cpu / double(state.iterations());
    // Processor time per pop, input preparation included: the figure that
    // follows the per-pop work whatever the thread count.
    state.counters["pops"] = double(pops);
    state.counters["cpu_ns_per_pop"] = pops ? cpu / double(state.iterations()) / double(pops) * 1e9 : 0.0;
    state.counters["region_checksum"] = sum;
}
BENCHMARK(BM_RegionGrowingFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// One run alone, for a peak-memory measurement under /usr/bin/time -v.
BENCHMARK(BM_RegionGrowingFull)->Name("BM_RegionGrowingOnce")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Going back to a wave (the argument: percent of the highest wave, 50 the
// middle one) and growing again: the undo path. Reports the share of the
// pops undone, which the time should follow rather than the whole growth,
// and fails unless the regrown waves equal those of a fresh growth.
void BM_RegionGrowingBackAndForth(benchmark::State& state)
{
    const auto& fresh = grown().getWaveDataset()->blocks[0].voxels;
    IRGA a(&image());
    a.setParameters(parameters());
    growAll(a);
    const std::uint16_t back = std::uint16_t(a.getMaxWave() * state.range(0) / 100);
    const std::uint64_t pops = a.getPosition();
    std::uint64_t kept = 0;
    for (auto _ : state) {
        a.setStateByWave(back);
        kept = a.getPosition();
        growAll(a);
    }
    if (a.getWaveDataset()->blocks[0].voxels != fresh)
        state.SkipWithError("the regrown waves differ from a fresh growth");
    state.counters["undone"] = double(pops - kept) / double(pops);
    state.counters["wave"] = back;
}
BENCHMARK(BM_RegionGrowingBackAndForth)->Arg(50)->Arg(75)->Arg(90)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ComponentExtraction(benchmark::State& state)
{
    IRGAH::ComponentHandler h;
    for (auto _ : state)
        h.extractComponents(grown().getWaveDataset(), grown().getMaxWave());
    // The labels, and the voxels labelled, so that a change of either shows.
    state.counters["checksum"] = checksum(h.getComponentDataset()->blocks[0].voxels, false);
    state.counters["labelled_checksum"] = checksum(h.getComponentDataset()->blocks[0].voxels, true);
    state.counters["components"] = h.getHighestComponent();
    state.counters["waves"] = grown().getMaxWave();
}
BENCHMARK(BM_ComponentExtraction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
