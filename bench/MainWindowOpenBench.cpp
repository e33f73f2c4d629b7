// Opening a 512^3 int16 MetaImage in the main window, from the open call to
// the filled window (dataset read, automatic window level, three slice views
// given their input; nothing is drawn), and, with an X display, from the
// open call of a shown window that has finished its start (first paint and
// idle GL warm-up) to its first painted frame (every view drawn and the GL
// finished). Beside them the parts of the road, each alone on
// the same file: read, modality table, min/max, window/level and the grey
// texels of the first slice shown; and, with a display, from the start of a
// window to the first frame of its four viewports with the volume saved as
// a container project. The file comes from
// bench/mainwindow_open_vs_numpy.py through VORL_BENCH_OPEN_DIR. Last, the
// close of a case of 1,000 structures with their masks, on a volume of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QOpenGLWindow>
#include <QTemporaryDir>
#include <QTest>
#include <vtkImageData.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>

#include "BenchWindow.h"
#include "dataset/ModalityLUT.h"
#include "dataset/TImageDataset.h"
#include "datasetops/VtkImageBridge.h"
#include "io/MetaHeaderImport.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "mainwindow/MainWindow.h"
#include "renderwidget/RenderWidget.h"
#include "views/RenderWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/SliceViewContainer.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "projectui/ProjectScrollTable.h"
#include "resources/KRV_ResourceMask.h"
#include "vtkAddons/SliceTexels.h"
#include "widgets/AutomaticWindowLevel.h"

namespace {

// CPU time of the calling thread in ms: the GUI thread's own share of the
// road, which other programs' load on the machine does not stretch.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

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
        // Off screen unless a display is there to paint the first frame on.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_mainwindow_open";
        static char* argv[] = {name, nullptr};
        instance = new QApplication(argc, argv);
        QLoggingCategory::setFilterRules("*.warning=false");
    }
    return instance;
}

// The mean of the iterations is the row's time; the best one is reported
// beside it, so that a script can take the best of as many runs as it takes
// of its peer.
struct BestIteration {
    double seconds = 0.0;
    void set(benchmark::State& state, double s)
    {
        state.SetIterationTime(s);
        if (seconds == 0.0 || s < seconds)
            seconds = s;
    }
    void report(benchmark::State& state) const { state.counters["best_ms"] = seconds * 1e3; }
};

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
    BestIteration best;
    for (auto _ : state) {
        MainWindow window;
        window.lateInit();
        QEventLoop loop;
        QObject::connect(&window, &MainWindow::windowFilled, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        window.openFile(QStringList{file}, MainWindow::OpenProject | MainWindow::OpenImage);
        loop.exec();
        best.set(state, double(clock.nsecsElapsed()) * 1e-9);
        if (!window.currentDataset()) {
            state.SkipWithError("the volume did not open");
            return;
        }
        sum = checksum(window.currentDataset());
    }
    state.counters["checksum"] = double(sum);
    best.report(state);
}
BENCHMARK(BM_OpenMetaImageToFilledWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A window can be shown and the volume is there; the application exists.
bool shownWindowPossible(benchmark::State& state)
{
    const char* dir = std::getenv("VORL_BENCH_OPEN_DIR");
    if (!dir || qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs VORL_BENCH_OPEN_DIR and an X display (xvfb-run)");
        return false;
    }
    app();
    // A failed open would wait on its message box for ever.
    if (!QFileInfo::exists(QString::fromLocal8Bit(dir) + "/vol.mhd")) {
        state.SkipWithError("no vol.mhd in VORL_BENCH_OPEN_DIR");
        return false;
    }
    return true;
}

// Watches the render widgets' native windows from the open call on. A view's
// first frame is the first one it swaps at the size its layout settles at:
// a frame drawn at a passing size, before the window's layout took in the
// views shown, is drawn again and is not the one the user is left with.
// A render asked for by the filled window is only posted; its frame is drawn
// in a paint of a later turn.
class FirstFrames : public QObject {
public:
    FirstFrames(MainWindow& window, const QElapsedTimer& clock) : clock(clock)
    {
        for (krv::RenderWidget* view : window.findChildren<krv::RenderWidget*>())
            if (QOpenGLWindow* frame = view->frameWindow()) {
                const std::size_t i = watched.size();
                watched.emplace_back();
                watched.back().view = view;
                watched.back().frame = frame;
                frame->installEventFilter(this);
                connect(frame, &QOpenGLWindow::frameSwapped, this, [this, i] {
                    Watched& w = watched[i];
                    w.swaps.push_back({double(this->clock.nsecsElapsed()) * 1e-6, threadCpuMs(), w.frame->size()});
                });
            }
    }

    struct Result {
        int drawn = 0;  // 0 when a shown view had no settled frame within 10 s
        double lastAtMs = 0;  // the last of the views' first frames, on the clock
        double guiCpuMs = 0;  // the GUI thread's CPU time then
        int passingFrames = 0;  // frames swapped before, at a size not kept
    };

    // Runs the event loop until every shown view swapped a frame, lets the
    // layout settle (untimed: the swaps carry their times) and finds each
    // view's first frame at its settled size; the GL has finished it.
    // Counters per view: "view<i>_ms" that frame's swap, and the first
    // paint's start, length and GUI-thread CPU time ("view<i>_paint_at_ms",
    // "view<i>_paint_ms", "view<i>_paint_cpu_ms": VTK's render, the copy to
    // the back buffer and the swap).
    Result wait(benchmark::State& state)
    {
        Result r;
        const auto shownSwapped = [this] {
            for (const Watched& w : watched)
                if (w.view->isVisible() && w.swaps.empty())
                    return false;
            return true;
        };
        if (!QTest::qWaitFor(shownSwapped, 10000))
            return r;
        QTest::qWait(200);
        for (const Watched& w : watched) {
            if (!w.view->isVisible())
                continue;
            const auto settled = [&w]() -> const Swap* {
                for (const Swap& s : w.swaps)
                    if (s.size == w.frame->size())
                        return &s;
                return nullptr;
            };
            if (!QTest::qWaitFor([&] { return settled() != nullptr; }, 10000))
                return Result{};
            const Swap* s = settled();
            w.view->renderWindow()->WaitForCompletion();
            r.passingFrames += int(s - w.swaps.data());
            if (s->atMs > r.lastAtMs) {
                r.lastAtMs = s->atMs;
                r.guiCpuMs = s->cpuMs;
            }
            const std::string name = "view" + std::to_string(r.drawn);
            state.counters[name + "_ms"] = s->atMs;
            state.counters[name + "_paint_at_ms"] = w.paintAt;
            state.counters[name + "_paint_ms"] = w.paintMs;
            state.counters[name + "_paint_cpu_ms"] = w.paintCpuMs;
            ++r.drawn;
        }
        return r;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // A window shown paints in its expose, the others in an update.
        if (event->type() != QEvent::UpdateRequest && event->type() != QEvent::Paint &&
            event->type() != QEvent::Expose)
            return false;
        for (Watched& w : watched)
            if (w.frame == object && w.swaps.empty() && w.paintAt < 0) {
                w.paintAt = double(clock.nsecsElapsed()) * 1e-6;
                const double cpu = threadCpuMs();
                object->removeEventFilter(this);
                QCoreApplication::sendEvent(object, event);
                w.paintMs = double(clock.nsecsElapsed()) * 1e-6 - w.paintAt;
                w.paintCpuMs = threadCpuMs() - cpu;
                if (w.swaps.empty()) {
                    // A paint that swapped nothing: the next one is timed.
                    w.paintAt = -1;
                    object->installEventFilter(this);
                }
                return true;
            }
        return false;
    }

private:
    struct Swap {
        double atMs, cpuMs;
        QSize size;
    };
    struct Watched {
        krv::RenderWidget* view = nullptr;
        QOpenGLWindow* frame = nullptr;
        double paintAt = -1, paintMs = 0, paintCpuMs = 0;
        std::vector<Swap> swaps;
    };
    const QElapsedTimer& clock;
    std::vector<Watched> watched;
};

// A shown window that has finished its start (first paint and the idle GL
// warm-up after it), from the open call to the first frame of every view
// painted and finished by the GL (the render widget draws the four viewports).
void BM_OpenMetaImageToFirstFrame(benchmark::State& state)
{
    if (!shownWindowPossible(state))
        return;
    const QString file = QString::fromLocal8Bit(std::getenv("VORL_BENCH_OPEN_DIR")) + "/vol.mhd";
    std::int64_t sum = 0;
    double guiCpuMs = 0.0;  // summed over the iterations
    BestIteration best;
    for (auto _ : state) {
        MainWindow window;
        window.lateInit();
        window.resize(1280, 900);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            state.SkipWithError("the window was not shown");
            return;
        }
        // A user's window has long finished its start: its first paint and
        // the idle warm-up of the views' GL after it.
        if (!QTest::qWaitFor([&] { return window.viewContainer()->isGLWarmUpEnded(); }, 10000)) {
            state.SkipWithError("the window's start did not end");
            return;
        }
        QEventLoop loop;
        QObject::connect(&window, &MainWindow::windowFilled, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        FirstFrames frames(window, clock);
        clock.start();
        const double cpuAtStart = threadCpuMs();
        window.openFile(QStringList{file}, MainWindow::OpenProject | MainWindow::OpenImage);
        loop.exec();
        const double filledAt = double(clock.nsecsElapsed()) * 1e-6;
        const double cpuAtFill = threadCpuMs();
        const FirstFrames::Result drawn = frames.wait(state);
        // The road ends with the later of the filled window and the first frames.
        const bool framesLast = drawn.lastAtMs > filledAt;
        best.set(state, (framesLast ? drawn.lastAtMs : filledAt) * 1e-3);
        state.counters["filled_ms"] = filledAt;
        state.counters["passing_frames"] = drawn.passingFrames;
        guiCpuMs += (framesLast ? drawn.guiCpuMs : cpuAtFill) - cpuAtStart;
        if (!window.currentDataset() || drawn.drawn == 0) {
            state.SkipWithError("the volume did not open or no view was drawn");
            return;
        }
        state.counters["views"] = drawn.drawn;
        sum = checksum(window.currentDataset());
    }
    state.counters["checksum"] = double(sum);
    state.counters["gui_thread_cpu_ms"] = guiCpuMs / double(state.iterations());
    best.report(state);
}
BENCHMARK(BM_OpenMetaImageToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// "vol.qvn" beside "vol.mhd": the volume saved once as a container project
// by a window of this program; empty when it could not be made.
QString projectOfTheVolume()
{
    const QString dir = QString::fromLocal8Bit(std::getenv("VORL_BENCH_OPEN_DIR"));
    const QString project = dir + "/vol.qvn";
    if (QFileInfo::exists(project))
        return project;
    MainWindow window;
    window.lateInit();
    QEventLoop filled;
    QObject::connect(&window, &MainWindow::windowFilled, &filled, &QEventLoop::quit);
    window.openFile(QStringList{dir + "/vol.mhd"}, MainWindow::OpenImage);
    filled.exec();
    if (!window.currentDataset())
        return QString();
    QEventLoop saved;
    bool ok = false;
    QObject::connect(window.project(), &MainWindowProject::saveEnded, &saved, [&](bool success) {
        ok = success;
        saved.quit();
    });
    if (!window.project()->saveCaseAsync(project, "qvn"))
        return QString();
    saved.exec();
    return ok ? project : QString();
}

// From the start of the window to the first frame of its four viewports with
// a 512^3 project: the window is built and shown (its first show makes the
// viewports and wires the modules), the container project opened, and every
// view drawn and finished by the GL.
void BM_StartToFirstFrameOfProject(benchmark::State& state)
{
    if (!shownWindowPossible(state))
        return;
    kernel::registerStartupRegistrations();
    const QString project = projectOfTheVolume();
    if (project.isEmpty()) {
        state.SkipWithError("the project could not be made");
        return;
    }
    std::int64_t sum = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto window = std::make_unique<MainWindow>();
        window->resize(1600, 900);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            state.SkipWithError("the window was not shown");
            return;
        }
        const double shownAt = double(clock.nsecsElapsed()) * 1e-6;
        QEventLoop loop;
        QObject::connect(window.get(), &MainWindow::windowFilled, &loop, &QEventLoop::quit);
        FirstFrames frames(*window, clock);
        window->openFile(project, QString(), false);
        loop.exec();
        const double filledAt = double(clock.nsecsElapsed()) * 1e-6;
        const FirstFrames::Result drawn = frames.wait(state);
        int viewports = 0;
        for (int i = 0; i < MainWindow::viewportCount; ++i)
            viewports += window->viewport(i) != nullptr;
        state.SetIterationTime(std::max(drawn.lastAtMs, filledAt) * 1e-3);
        state.counters["shown_ms"] = shownAt;
        state.counters["filled_ms"] = filledAt;
        state.counters["passing_frames"] = drawn.passingFrames;
        if (!window->currentDataset() || drawn.drawn == 0 || viewports != MainWindow::viewportCount) {
            state.SkipWithError("the project did not open, no view was drawn or viewports are missing");
            return;
        }
        state.counters["viewports"] = viewports;
        sum = checksum(window->currentDataset());
        // Taken down as at the end of a run (a close would end the program).
        window.reset();
    }
    state.counters["checksum"] = double(sum);
}
BENCHMARK(BM_StartToFirstFrameOfProject)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The parts of the road, each timed alone on a dataset read once.
vorl::ImageDatasetPtr readOnce()
{
    const char* dir = std::getenv("VORL_BENCH_OPEN_DIR");
    if (!dir)
        return {};
    vorl::ReadResult r = importMetaImage(QString::fromLocal8Bit(dir) + "/vol.mhd", nullptr);
    return std::move(r.dataset);
}

void BM_OpenPartRead(benchmark::State& state)
{
    const char* dir = std::getenv("VORL_BENCH_OPEN_DIR");
    if (!dir) {
        state.SkipWithError("VORL_BENCH_OPEN_DIR is not set");
        return;
    }
    const QString file = QString::fromLocal8Bit(dir) + "/vol.mhd";
    std::int64_t sum = 0;
    for (auto _ : state) {
        vorl::ReadResult r = importMetaImage(file, nullptr);
        state.PauseTiming();
        if (!r.dataset) {
            state.SkipWithError("the volume did not open");
            return;
        }
        sum = checksum(r.dataset.get());
        r.dataset.reset();
        state.ResumeTiming();
    }
    state.counters["checksum"] = double(sum);
}
BENCHMARK(BM_OpenPartRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The views take the dataset's modality table and show the value range
// through it (a MetaImage has none: the identity).
void BM_OpenPartModalityTable(benchmark::State& state)
{
    auto d = readOnce();
    if (!d) {
        state.SkipWithError("the volume did not open");
        return;
    }
    double range = 0.0;
    for (auto _ : state) {
        vorl::ModalityLUT table = d->modalityLut;
        if (!table.isValid())
            table.set(1.0, 0.0);
        range = table.map(d->getMaxValue()) - table.map(d->getMinValue());
        benchmark::DoNotOptimize(range);
    }
    state.counters["range"] = range;
}
BENCHMARK(BM_OpenPartModalityTable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenPartMinMax(benchmark::State& state)
{
    auto d = readOnce();
    if (!d) {
        state.SkipWithError("the volume did not open");
        return;
    }
    double lo = 0.0, hi = 0.0;
    for (auto _ : state)
        vorl::computeMinMaxValue(d.get(), lo, hi);
    state.counters["min"] = lo;
    state.counters["max"] = hi;
}
BENCHMARK(BM_OpenPartMinMax)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_OpenPartWindowLevel(benchmark::State& state)
{
    auto d = readOnce();
    if (!d) {
        state.SkipWithError("the volume did not open");
        return;
    }
    d->getMinValue();  // the range is known by then on the road
    double window = 0.0, level = 0.0;
    bool isHU = false;
    for (auto _ : state)
        computeAutomaticWindowLevel(d.get(), window, level, isHU);
    state.counters["window"] = window;
    state.counters["level"] = level;
}
BENCHMARK(BM_OpenPartWindowLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The grey texels of the middle axial slice, the first one a view shows.
void BM_OpenPartFirstSlice(benchmark::State& state)
{
    auto d = readOnce();
    if (!d) {
        state.SkipWithError("the volume did not open");
        return;
    }
    double window = 0.0, level = 0.0;
    bool isHU = false;
    computeAutomaticWindowLevel(d.get(), window, level, isHU);
    vtkSmartPointer<vtkImageData> image = ImageDatasetOps::makeVtkImageData(d.get());
    const std::size_t* e = d->dimensions();
    krv::SliceTexelLayout layout;
    layout.sliceAxis = 2;
    layout.sliceIndex = int(e[2] / 2);
    layout.columns = layout.rowStride = int(e[0]);
    layout.rows = int(e[1]);
    std::vector<unsigned char> texels(e[0] * e[1]);
    for (auto _ : state)
        krv::fillGreySliceTexels(image, layout, level - window / 2, level + window / 2, texels.data());
    std::int64_t sum = 0;
    for (unsigned char t : texels)
        sum += t;
    state.counters["texel_sum"] = double(sum);
}
BENCHMARK(BM_OpenPartFirstSlice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// Closing an unchanged case of 1,000 structures, each with a 16^3 mask
// resource, from the close call to the empty window.
void BM_CloseCaseWithThousandStructures(benchmark::State& state)
{
    app();
    kernel::registerStartupRegistrations();
    QTemporaryDir tmp;
    const QString volume = benchwindow::writeFlatVolume(QDir(tmp.path()), 32);
    constexpr int structures = 1000;
    for (auto _ : state) {
        MainWindow window;
        benchwindow::openIntoWindow(window, volume);
        kernel::MedicalCaseRecord* record = window.caseRecordModule()->caseRecord();
        if (!record || !window.currentDataset()) {
            state.SkipWithError("the volume did not open");
            return;
        }
        auto* entries = kernel::getStructures(record)->getEntries();
        for (int i = 0; i < structures; ++i) {
            const std::string name = "S" + std::to_string(i);
            auto* structure = new kernel::CRSegmentedStructure(name);
            kernel::getName(structure)->setValue(name);
            kernel::getId(structure)->setValue(name + "-id");
            entries->addChild(structure);
            auto* mask = new vorl::TImageDataset<unsigned char, 3>();
            const std::size_t dims[3] = {16, 16, 16};
            mask->setDimensions(dims);
            KRV_ResourceMask* resource = window.resourceManager()->addMaskResource(mask);
            mask->UnRegister();
            structure->getMask()->findByPath("Filename")->fromText(resource->fileName().toStdString());
            structure->getMask()->findByPath("DB_ID")->fromText(std::to_string(resource->id()));
        }
        // Unchanged: the close asks nothing.
        window.project()->setProjectModified(false);
        window.form()->projectsPanel->setProjectModified(false);
        QElapsedTimer clock;
        clock.start();
        const bool closed = window.closeCase();
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        if (!closed || window.caseRecordModule()->hasCaseRecord()) {
            state.SkipWithError("the case stayed open");
            return;
        }
    }
    state.counters["structures"] = structures;
}
BENCHMARK(BM_CloseCaseWithThousandStructures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
