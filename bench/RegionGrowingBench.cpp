// Interactive region growing and wave component extraction on a porous
// int16 cube (256^3 by default; RG_BENCH_EDGE=512 for the memory check),
// beside a memcpy of the volume's bytes in the same run.
// bench/region_growing_vs_scipy.py builds the same volume with numpy and
// times scipy.ndimage.label and skimage.segmentation.flood on it.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "BenchTiming.h"
#include "BenchVolumes.h"

#include "dataset/TImageDataset.h"
#include "tools/regiongrowing/RegionGrowing.h"
#include "tools/regiongrowing/RegionGrowingComponents.h"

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
// after the other); RG_BENCH_VECTOR: the vector pop step where the
// processor has one.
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
    t.vectorPops = std::getenv("RG_BENCH_VECTOR") != nullptr;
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

using benchtiming::Usage;

// With RG_BENCH_PER_THREAD set, each thread's user and kernel seconds and
// faults since it started, to stderr: the growth's workers live as long as
// the algorithm, so read before it goes they are this growth's alone (the
// calling thread's include everything it did before).
void printThreadTimes()
{
    if (!std::getenv("RG_BENCH_PER_THREAD"))
        return;
    const double tick = double(sysconf(_SC_CLK_TCK));
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return;
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        char path[320];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", e->d_name);
        FILE* f = std::fopen(path, "r");
        if (!f)
            continue;
        char line[1024];
        const bool read = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        // Fields after the command's closing parenthesis: state is 3, minflt
        // 10, majflt 12, utime 14, stime 15.
        const char* rest = read ? std::strrchr(line, ')') : nullptr;
        unsigned long minflt = 0, majflt = 0, utime = 0, stime = 0;
        if (rest && std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %lu %*u %lu %*u %lu %lu", &minflt, &majflt,
                                &utime, &stime) == 4)
            std::fprintf(stderr, "thread %s user_s %.2f kernel_s %.2f faults %lu\n", e->d_name, double(utime) / tick,
                         double(stime) / tick, minflt + majflt);
    }
    closedir(dir);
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
// (`cpu_seconds`, per growth, and `cpu_ns_per_pop`), the kernel's part of
// it and the page faults, and the input preparation's share of wall,
// kernel time and faults (`setup_*`). RG_BENCH_EDGE=512 RG_BENCH_THREADS=8
// times a 512^3 region on 8 threads.
void BM_RegionGrowingFull(benchmark::State& state)
{
    image();
    std::int64_t region = 0;
    int waves = 0;
    double cpu = 0, sum = 0, waveSum = 0, setupWall = 0;
    Usage all, setup;
    std::uint64_t pops = 0;
    for (auto _ : state) {
        const std::clock_t c0 = std::clock();
        const Usage u0 = Usage::now();
        timespec w0{}, w1{};
        clock_gettime(CLOCK_MONOTONIC, &w0);
        IRGA a(&image());
        clock_gettime(CLOCK_MONOTONIC, &w1);
        const Usage u1 = Usage::now();
        a.setParameters(parameters());
        growAll(a);
        cpu += double(std::clock() - c0) / CLOCKS_PER_SEC;
        const Usage whole = Usage::now() - u0;
        timespec w2{};
        clock_gettime(CLOCK_MONOTONIC, &w2);
        all += whole;
        setup += u1 - u0;
        const double setupPart = double(w1.tv_sec - w0.tv_sec) + double(w1.tv_nsec - w0.tv_nsec) * 1e-9;
        setupWall += setupPart;
        // The region of the growth just timed is the one compared, and no
        // second growth runs for it.
        state.PauseTiming();
        if (std::getenv("RG_BENCH_PER_THREAD"))
            std::fprintf(stderr, "growth wall_s %.2f user_s %.2f kernel_s %.2f faults %.0f setup wall_s %.2f kernel_s %.2f\n",
                         double(w2.tv_sec - w0.tv_sec) + double(w2.tv_nsec - w0.tv_nsec) * 1e-9, whole.user,
                         whole.kernel, whole.faults, setupPart, (u1 - u0).kernel);
        printThreadTimes();
        region = regionSize(a);
        waves = a.getMaxWave();
        pops = a.getPosition();
        sum = checksum(a.getWaveDataset()->blocks[0].voxels, true);
        waveSum = checksum(a.getWaveDataset()->blocks[0].voxels, false);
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
    // The wave numbers too, so that two builds can be compared on more than
    // the region (all digits with --benchmark_format=json).
    state.counters["wave_checksum"] = waveSum;
    const double n = double(state.iterations());
    state.counters["kernel_seconds"] = all.kernel / n;
    state.counters["faults"] = all.faults / n;
    state.counters["setup_seconds"] = setupWall / n;
    state.counters["setup_kernel_seconds"] = setup.kernel / n;
    state.counters["setup_faults"] = setup.faults / n;
}
// Three growths, each alone, so that the comparison script takes the best of
// three as it does for the flood.
BENCHMARK(BM_RegionGrowingFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
// One run alone, for a peak-memory measurement under /usr/bin/time -v.
BENCHMARK(BM_RegionGrowingFull)->Name("BM_RegionGrowingOnce")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Grows `a` to the end; returns the wave `percent` of the way to its last.
std::uint16_t growOutAndPick(IRGA& a, int percent)
{
    a.setParameters(parameters());
    growAll(a);
    return std::uint16_t(a.getMaxWave() * percent / 100);
}

// One whole growth from a new algorithm, as BM_RegionGrowingFull times it.
double freshGrowthSeconds()
{
    const auto t0 = std::chrono::steady_clock::now();
    IRGA a(&image());
    a.setParameters(parameters());
    growAll(a);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n ? (v[(n - 1) / 2] + v[n / 2]) / 2 : 0.0;
}

// Going back to a wave (the argument: percent of the highest wave, 50 the
// middle one) and growing again: the undo path. Each iteration pairs it
// with a fresh whole growth, the one that goes first taking turns, so that
// a loaded machine meets both alike: `back_vs_growth` and
// `back_and_regrow_vs_growth` are the medians of the pairs' ratios. Reports
// the share of the pops undone, which the time should follow rather than
// the whole growth, and fails unless the regrown waves equal those of a
// fresh growth.
void BM_RegionGrowingBackAndForth(benchmark::State& state)
{
    const auto& fresh = grown().getWaveDataset()->blocks[0].voxels;
    IRGA a(&image());
    const std::uint16_t back = growOutAndPick(a, int(state.range(0)));
    const std::uint64_t pops = a.getPosition();
    std::uint64_t kept = 0;
    std::vector<double> backRatios, bothRatios, backSeconds;
    bool growthFirst = true, same = true;
    for (auto _ : state) {
        double growth = growthFirst ? freshGrowthSeconds() : 0.0;
        const auto t0 = std::chrono::steady_clock::now();
        a.setStateByWave(back);
        const auto t1 = std::chrono::steady_clock::now();
        kept = a.getPosition();
        growAll(a);
        const auto t2 = std::chrono::steady_clock::now();
        if (!growthFirst)
            growth = freshGrowthSeconds();
        growthFirst = !growthFirst;
        const double b = std::chrono::duration<double>(t1 - t0).count();
        const double both = std::chrono::duration<double>(t2 - t0).count();
        state.SetIterationTime(both);
        backSeconds.push_back(b);
        backRatios.push_back(b / growth);
        bothRatios.push_back(both / growth);
        same = same && a.getWaveDataset()->blocks[0].voxels == fresh;
    }
    if (!same)
        state.SkipWithError("the regrown waves differ from a fresh growth");
    state.counters["undone"] = double(pops - kept) / double(pops);
    state.counters["wave"] = back;
    state.counters["back_seconds"] = median(backSeconds);
    state.counters["back_vs_growth"] = median(backRatios);
    state.counters["back_and_regrow_vs_growth"] = median(bothRatios);
}
BENCHMARK(BM_RegionGrowingBackAndForth)->Arg(50)->Arg(75)->Arg(90)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Whether two growths stand in the same state: labels, costs, predecessors
// and the voxels per wave (trailing empty waves aside).
bool sameState(const IRGA& a, const IRGA& b)
{
    std::vector<double> ca, cb;
    std::vector<std::uint8_t> pa, pb;
    a.copyCostsAndPredecessors(ca, pa);
    b.copyCostsAndPredecessors(cb, pb);
    auto trimmed = [](std::vector<std::int64_t> v) {
        while (!v.empty() && v.back() == 0)
            v.pop_back();
        return v;
    };
    return a.getPosition() == b.getPosition() &&
           a.getWaveDataset()->blocks[0].voxels == b.getWaveDataset()->blocks[0].voxels && ca == cb && pa == pb &&
           trimmed(a.getVoxelsPerWave()) == trimmed(b.getVoxelsPerWave());
}

// Going back alone, from the whole growth to the start of the wave after
// the argument's (percent of the highest wave): what a user moving the
// history slider back waits for. Fails unless the state equals that of a
// fresh growth stopped at the same wave.
void BM_RegionGrowingBack(benchmark::State& state)
{
    IRGA a(&image());
    const std::uint16_t back = growOutAndPick(a, int(state.range(0)));
    const std::uint64_t pops = a.getPosition();
    std::uint64_t kept = 0;
    for (auto _ : state) {
        a.setStateByWave(back);
        state.PauseTiming();
        kept = a.getPosition();
        growAll(a);
        state.ResumeTiming();
    }
    a.setStateByWave(back);
    IRGA fresh(&image());
    fresh.setParameters(parameters());
    fresh.setGrowthThreads(growthThreads());
    fresh.growWaves(back);
    if (!sameState(a, fresh))
        state.SkipWithError("the state gone back to differs from a fresh growth to that wave");
    state.counters["undone"] = double(pops - kept) / double(pops);
    state.counters["wave"] = back;
}
BENCHMARK(BM_RegionGrowingBack)->Arg(50)->Arg(75)->Arg(90)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
