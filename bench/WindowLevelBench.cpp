// Automatic window/level of a 512^3 int16 CT-like volume, with the value
// range cached and unknown; bench/window_level_vs_numpy.py runs the same
// estimate with numpy on the same volume and prints the ratio.

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"
#include "CtPhantom.h"
#include "widgets/AutomaticWindowLevel.h"

namespace {

constexpr std::size_t edge = 512;

vorl::TImageDataset<std::int16_t, 3>* ctVolume()
{
    static vorl::TImageDataset<std::int16_t, 3>* volume = [] {
        auto* d = vorlbench::filledCube<std::int16_t>(edge, vorlbench::ctPhantomValue);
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
