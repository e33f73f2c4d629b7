// Automatic window/level of a 512^3 int16 CT-like volume, with the value
// range cached and unknown; bench/window_level_vs_numpy.py runs the same
// estimate with numpy on the same volume and prints the ratio.

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"
#include "widgets/AutomaticWindowLevel.h"

namespace {

constexpr std::size_t edge = 512;

// Stored values = Hounsfield units + 1024: air, fat, soft tissue with some
// texture, two lungs, a spine of bone, and one metal voxel at the far corner.
// window_level_vs_numpy.py builds the same array.
std::int16_t ctValue(std::size_t x, std::size_t y, std::size_t z)
{
    const long dx = long(x) - 256, dy = long(y) - 256;
    const long r2 = dx * dx + dy * dy;
    const long texture = long((x * 7 + y * 13 + z * 3) % 61) - 30;
    long hu = -1000;
    if (r2 < 220 * 220)
        hu = -90 + texture / 3;
    if (r2 < 200 * 200)
        hu = 40 + texture;
    const long lx = dx < 0 ? dx + 90 : dx - 90;
    if (lx * lx + dy * dy < 70 * 70)
        hu = -800 + 3 * texture;
    if (dx * dx + (dy - 120) * (dy - 120) < 30 * 30)
        hu = 700 + 10 * texture;
    if (x == edge - 1 && y == edge - 1 && z == edge - 1)
        hu = 3071;
    if (x == 0 && y == 0 && z == 0)
        hu = -1024;
    return std::int16_t(hu + 1024);
}

vorl::TImageDataset<std::int16_t, 3>* ctVolume()
{
    static vorl::TImageDataset<std::int16_t, 3>* volume = [] {
        auto* d = vorlbench::filledCube<std::int16_t>(edge, ctValue);
        d->modalityLut.set(1.0, -1024.0);
        return d;
    }();
    return volume;
}

void report(benchmark::State& state, double window, double level, bool isHU)
{
    state.counters["window"] = window;
    state.counters["level"] = level;
    state.counters["isHU"] = isHU ? 1.0 : 0.0;
}

void BM_AutomaticWindowLevelCachedRange(benchmark::State& state)
{
    auto* d = ctVolume();
    d->getMinValue();  // fills the cache
    double window = 0, level = 0;
    bool isHU = false;
    for (auto _ : state) {
        computeAutomaticWindowLevel(d, window, level, isHU);
        benchmark::DoNotOptimize(window);
    }
    report(state, window, level, isHU);
}
BENCHMARK(BM_AutomaticWindowLevelCachedRange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutomaticWindowLevelUnknownRange(benchmark::State& state)
{
    auto* d = ctVolume();
    double window = 0, level = 0;
    bool isHU = false;
    for (auto _ : state) {
        d->setMinMaxValue(1.0, 0.0);  // a freshly loaded volume: range unknown
        computeAutomaticWindowLevel(d, window, level, isHU);
        benchmark::DoNotOptimize(window);
    }
    report(state, window, level, isHU);
}
BENCHMARK(BM_AutomaticWindowLevelUnknownRange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state)
{
    const auto& voxels = ctVolume()->blocks[0].voxels;
    vorlbench::timeMemcpy(state, std::vector<std::int16_t>(voxels.begin(), voxels.end()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
