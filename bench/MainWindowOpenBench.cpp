// Opening a 512^3 int16 MetaImage in the main window, from the open call to
// the filled window (dataset read, automatic window level, three slice views
// given their input; nothing is drawn). The file comes from
// bench/mainwindow_open_vs_numpy.py through VORL_BENCH_OPEN_DIR.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>

#include "dataset/TImageDataset.h"
#include "mainwindow/MainWindow.h"

namespace {

std::int64_t checksum(const vorl::ImageDataset* d)
{
    const auto* typed = static_cast<const vorl::TImageDataset<std::int16_t, 3>*>(d);
    const auto& v = typed->blocks.front().voxels;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        sum += std::int64_t(v[i]) * std::int64_t(i % 9 + 1);
    return sum;
}

QApplication* app()
{
    static QApplication* instance = nullptr;
    if (!instance) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_mainwindow_open";
        static char* argv[] = {name, nullptr};
        instance = new QApplication(argc, argv);
        QLoggingCategory::setFilterRules("*.warning=false");
    }
    return instance;
}

void BM_OpenMetaImageToFilledWindow(benchmark::State& state)
{
    const char* dir = std::getenv("VORL_BENCH_OPEN_DIR");
    if (!dir) {
        state.SkipWithError("VORL_BENCH_OPEN_DIR is not set (run bench/mainwindow_open_vs_numpy.py)");
        return;
    }
    app();
    const QString file = QString::fromLocal8Bit(dir) + "/vol.mhd";
    std::int64_t sum = 0;
    for (auto _ : state) {
        MainWindow window;
        window.lateInit();
        QEventLoop loop;
        QObject::connect(&window, &MainWindow::windowFilled, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        window.openFile(QStringList{file}, MainWindow::OpenProject | MainWindow::OpenImage);
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        if (!window.currentDataset()) {
            state.SkipWithError("the volume did not open");
            return;
        }
        sum = checksum(window.currentDataset());
    }
    state.counters["checksum"] = double(sum);
}
BENCHMARK(BM_OpenMetaImageToFilledWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
