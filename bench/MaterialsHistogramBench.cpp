// The histogram editor's bars of a 512^3 int16 CT-like volume (100 bins over
// min..max + 1 of the strided sample the editor counts), and one redraw of
// the editor while the range is dragged. bench/materials_histogram_vs_numpy.py
// runs numpy.histogram on the same sample and prints the ratio.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "BenchVolumes.h"
#include "CtPhantom.h"
#include "materials/BarChartWidget.h"
#include "materials/HistogramBars.h"
#include "materials/HistogramWidget.h"

namespace {

constexpr std::size_t edge = 512;

vorl::TImageDataset<std::int16_t, 3>* ctVolume()
{
    static vorl::TImageDataset<std::int16_t, 3>* volume = [] {
        auto* d = vorlbench::filledCube<std::int16_t>(edge, vorlbench::ctPhantomValue);
        d->modalityLut.set(1.0, -1024.0);
        d->getMinValue();  // the editor reads the cached range
        return d;
    }();
    return volume;
}

void BM_EditorHistogram(benchmark::State& state)
{
    auto* d = ctVolume();
    std::vector<double> heights;
    std::vector<double> fractions;
    for (auto _ : state) {
        fractions = histogrambars::datasetFractions(d);
        heights = histogrambars::heightsFromFractions(fractions, std::uint64_t(edge) * edge * edge);
        benchmark::DoNotOptimize(heights.data());
    }
    // Counts of the sample (every 16th voxel on each axis: 32^3 samples),
    // for the comparison with numpy.
    const double samples = 32.0 * 32.0 * 32.0;
    for (std::size_t i = 0; i < fractions.size(); ++i)
        state.counters["c" + std::to_string(i)] = std::round(fractions[i] * samples);
}
BENCHMARK(BM_EditorHistogram)->Unit(benchmark::kMillisecond)->UseRealTime();

QApplication* application()
{
    static int argc = 1;
    static char name[] = "bench_materials_histogram";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

// One step of a drag: a new range into the editor and the bars painted again
// at the editor's usual width.
void BM_EditorRedrawWhileDragging(benchmark::State& state)
{
    application();
    HistogramWidget editor;
    editor.setupConnections();
    editor.resize(400, 109);
    editor.setDataset(ctVolume());
    QPixmap target(editor.barChart()->size());
    double step = 0;
    for (auto _ : state) {
        step = step >= 1000 ? 0 : step + 7;
        editor.setValue(500 + step, 2500 + step);
        editor.barChart()->render(&target);
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_EditorRedrawWhileDragging)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
