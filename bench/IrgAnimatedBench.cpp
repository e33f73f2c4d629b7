// An animated interactive region growing through the controller (every wave
// copied out on the event loop thread and handed back) against the same
// growth without hand-over, on a porous 256^3 int16 cube. The final wave
// masks of every pair of runs are compared before the ratio is reported.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include "dataset/TImageDataset.h"
#include "tools/irg/AlgorithmWorker.h"
#include "tools/irg/InteractiveRegionGrowingController.h"
#include "tools/regiongrowing/RegionGrowing.h"
#include "tools/regiongrowing/RegionGrowingComponents.h"

namespace {

constexpr std::size_t edge = 256;

vorl::TImageDataset<std::int16_t, 3>& image()
{
    static auto* d = [] {
        auto* v = new vorl::TImageDataset<std::int16_t, 3>();
        const std::size_t e[3] = {edge, edge, edge};
        v->setDimensions(e);
        auto& data = v->blocks[0].voxels;
        for (std::size_t z = 0; z < edge; ++z)
            for (std::size_t y = 0; y < edge; ++y)
                for (std::size_t x = 0; x < edge; ++x)
                    data[x + edge * (y + edge * z)] =
                        (x * 7 + y * 13 + z * 3) % 16 != 0 ? std::int16_t(100 + (x + y + z) % 20) : std::int16_t(0);
        v->Register();
        return v;
    }();
    return *d;
}

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_tools_irg";
    static char* argv[] = {name, nullptr};
    static auto* a = new QCoreApplication(argc, argv);
    return *a;
}

struct Outcome {
    double seconds = 0;
    int waves = 0;
    std::vector<std::uint16_t> mask;
};

Outcome run(bool animated)
{
    app();
    InteractiveRegionGrowingController c;
    c.setInputDataset(&image());
    IRGAH::GrowingParameters& p = c.getParameters();
    const int m = int(edge / 2);
    p.seeds.push_back(vorl::DatasetCoordinates(m + 1, m, m, 0, 0));
    p.homogeneity[0] = {90, 130};
    c.setAnimatedGrowing(animated);
    Outcome o;
    QObject::connect(&c, &InteractiveRegionGrowingController::newWaveMask, [&](auto*) { ++o.waves; });
    bool done = false;
    QObject::connect(&c, &InteractiveRegionGrowingController::finishedComputation, [&] { done = true; });
    const auto t0 = std::chrono::steady_clock::now();
    c.start();
    // Blocks until events come: the overload with a time limit returns at
    // once when none are queued, and its loop would take a core from the
    // growth.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const auto& v = c.getWaveMask()->blocks[0].voxels;
    o.mask.assign(v.begin(), v.end());
    return o;
}

void BM_IrgGrowthWithoutHandOver(benchmark::State& state)
{
    image();
    Outcome o;
    for (auto _ : state) {
        o = run(false);
        state.SetIterationTime(o.seconds);
    }
    // The region, for a flood of the same threshold mask to be checked against.
    double region = 0, checksum = 0;
    for (std::size_t i = 0; i < o.mask.size(); ++i)
        if (o.mask[i] != 0) {
            region += 1;
            checksum += double(i % 9 + 1);
        }
    state.counters["region"] = region;
    state.counters["checksum"] = checksum;
}
BENCHMARK(BM_IrgGrowthWithoutHandOver)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Each iteration runs both sides, one after the other, so that a change of
// the machine's load meets both alike; the side that goes first takes turns
// (a load that rises or falls over the run would otherwise favour one
// side). The ratio reported is the median over twelve such pairs of each
// pair's own ratio: on a loaded machine a single growth varies by a tenth
// or more, the cost of the hand-over by a few hundredths, so neither one
// slow growth nor one lucky fast one may decide it (as they do a ratio of
// the fastest run of each side, reported beside as fastest_ratio).
void BM_IrgAnimatedGrowth(benchmark::State& state)
{
    image();
    double fastestPlain = 0, fastestAnimated = 0;
    std::vector<double> ratios;
    Outcome plain, last;
    bool plainFirst = true;
    for (auto _ : state) {
        if (plainFirst) {
            plain = run(false);
            last = run(true);
        } else {
            last = run(true);
            plain = run(false);
        }
        plainFirst = !plainFirst;
        state.SetIterationTime(last.seconds);
        if (fastestPlain == 0 || plain.seconds < fastestPlain)
            fastestPlain = plain.seconds;
        if (fastestAnimated == 0 || last.seconds < fastestAnimated)
            fastestAnimated = last.seconds;
        ratios.push_back(last.seconds / plain.seconds);
        if (last.mask != plain.mask)
            break;
    }
    if (last.mask != plain.mask) {
        state.SkipWithError("animated and plain growth differ");
        return;
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    state.counters["waves"] = last.waves;
    state.counters["vs_no_handover"] = (ratios[(n - 1) / 2] + ratios[n / 2]) / 2;
    state.counters["pair_ratio_min"] = ratios.front();
    state.counters["pair_ratio_max"] = ratios.back();
    state.counters["fastest_ratio"] = fastestAnimated / fastestPlain;
}
BENCHMARK(BM_IrgAnimatedGrowth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

// Waits on the event loop until `done`.
void waitFor(const bool& done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n ? (v[(n - 1) / 2] + v[n / 2]) / 2 : 0.0;
}

// The tool's history slider through the controller, with every hand-over to
// this thread's event loop, to the argument's share of the highest wave:
// back alone (the controller's setStateByWave on the worker, timed until
// word of its end posted back arrives here), and back with the growth on
// to the end, as the tool's start does it (startFromWave, to the end of the
// run with its branch extraction). Each iteration pairs them with a fresh
// growth without hand-over through a controller of its own (the one that
// goes first taking turns); the counters are the medians of the pairs'
// ratios. The share regrown is that of the region's voxels labelled past
// the wave.
void BM_IrgSliderBack(benchmark::State& state)
{
    image();
    app();
    InteractiveRegionGrowingController c;
    c.setInputDataset(&image());
    IRGAH::GrowingParameters& p = c.getParameters();
    const int m = int(edge / 2);
    p.seeds.push_back(vorl::DatasetCoordinates(m + 1, m, m, 0, 0));
    p.homogeneity[0] = {90, 130};
    bool done = false;
    QObject::connect(&c, &InteractiveRegionGrowingController::finishedComputation, [&] { done = true; });
    auto growOut = [&] {
        c.setAnimatedGrowing(false);
        done = false;
        c.start();
        waitFor(done);
    };
    growOut();
    const auto fullMask = c.getWaveMask()->blocks[0].voxels;
    const std::uint16_t wave = std::uint16_t(int(c.getMaxWave()) * int(state.range(0)) / 100);
    const std::vector<std::int64_t> perWave = c.getVoxelsPerWave();
    double region = 0, regrown = 0;
    for (std::size_t w = 0; w < perWave.size(); ++w) {
        region += double(perWave[w]);
        if (w > wave)
            regrown += double(perWave[w]);
    }
    std::vector<double> backRatios, bothRatios;
    bool growthFirst = true, same = true;
    for (auto _ : state) {
        double growth = growthFirst ? run(false).seconds : 0.0;
        // Back alone: the way back on the worker, and word of its end
        // posted back to this thread after it.
        bool back = false;
        const auto t0 = std::chrono::steady_clock::now();
        c.setStateByWave(wave);
        c.worker()->post([&] { QMetaObject::invokeMethod(&app(), [&] { back = true; }, Qt::QueuedConnection); });
        waitFor(back);
        const double backSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        growOut();
        c.setAnimatedGrowing(false);
        done = false;
        const auto t1 = std::chrono::steady_clock::now();
        c.startFromWave(wave);
        waitFor(done);
        const double both = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        if (!growthFirst)
            growth = run(false).seconds;
        growthFirst = !growthFirst;
        state.SetIterationTime(both);
        backRatios.push_back(backSeconds / growth);
        bothRatios.push_back(both / growth);
        same = same && c.getWaveMask()->blocks[0].voxels == fullMask;
    }
    if (!same) {
        state.SkipWithError("the regrown waves differ from the whole growth's");
        return;
    }
    state.counters["wave"] = wave;
    state.counters["regrown"] = region > 0 ? regrown / region : 0.0;
    state.counters["back_vs_growth"] = median(backRatios);
    state.counters["back_and_regrow_vs_growth"] = median(bothRatios);
}
BENCHMARK(BM_IrgSliderBack)->Arg(50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The growth alone on this thread, wave by wave as the worker grows it, and
// the wave components after it: their CPU times stay readable on a loaded
// machine, where the wall times of the controller runs above do not.
void BM_IrgGrowWavesHeadless(benchmark::State& state)
{
    image();
    const int m = int(edge / 2);
    double region = 0;
    for (auto _ : state) {
        IRGA a(&image());
        IRGAH::GrowingParameters p;
        p.seeds.push_back(vorl::DatasetCoordinates(m + 1, m, m, 0, 0));
        p.homogeneity[0] = {90, 130};
        a.setParameters(p);
        while (!a.isFinished())
            a.growWaves(1);
        state.PauseTiming();
        region = 0;
        for (std::int64_t n : a.getVoxelsPerWave())
            region += double(n);
        state.ResumeTiming();
    }
    state.counters["region"] = region;
}
BENCHMARK(BM_IrgGrowWavesHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IrgWaveComponentsHeadless(benchmark::State& state)
{
    image();
    const int m = int(edge / 2);
    IRGA a(&image());
    IRGAH::GrowingParameters p;
    p.seeds.push_back(vorl::DatasetCoordinates(m + 1, m, m, 0, 0));
    p.homogeneity[0] = {90, 130};
    a.setParameters(p);
    while (!a.isFinished())
        a.growWaves(1);
    IRGAH::ComponentHandler h;
    for (auto _ : state)
        h.extractComponents(a.getWaveDataset(), a.getMaxWave());
    state.counters["components"] = h.getHighestComponent();
}
BENCHMARK(BM_IrgWaveComponentsHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
