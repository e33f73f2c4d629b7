// Frame capture of the render widget at 1920 x 1080: grabFrame against the
// plain way, vtkWindowToImageFilter on the same window with QImage::mirrored()
// for the row order. Both render the scene once (a shaded sphere in the 3D
// viewport of the 2 x 2 grid) and read the back buffer, taking turns in each
// iteration; the frames are compared before the ratio (ours / plain) prints.
// Needs an X display.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QSurfaceFormat>
#include <QTest>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkWindowToImageFilter.h>

#include "BenchCompare.h"
#include "renderwidget/RenderWidget.h"
#include "viewport/KRVViewport.h"
#include "views/InteractorStyleCommon.h"
#include "views/RenderWindow.h"
#include "views/View3D.h"

namespace {

constexpr int W = 1920, H = 1080;
double seconds[2] = {0, 0};
QImage frames[2];

krv::RenderWidget* widget()
{
    static krv::RenderWidget* w = [] {
        auto* rw = new krv::RenderWidget;
        rw->resize(W, H);
        rw->show();
        (void)QTest::qWaitForWindowExposed(rw);
        for (int i = 0; i < 4; ++i)
            rw->setViewport(i, new krv::KRVViewport(i));
        static vtkNew<vtkSphereSource> sphere;
        sphere->SetThetaResolution(64);
        sphere->SetPhiResolution(64);
        sphere->SetRadius(50);
        static vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputConnection(sphere->GetOutputPort());
        static vtkNew<vtkActor> actor;
        actor->SetMapper(mapper);
        vtkRenderer* renderer = rw->viewport(3)->view3D()->renderer();
        renderer->AddActor(actor);
        renderer->ResetCamera();
        QCoreApplication::processEvents();
        // Shaders and buffers are made by the first frames, outside the timing.
        for (int i = 0; i < 3; ++i)
            rw->grabFrame(W, H);
        return rw;
    }();
    return w;
}

QImage grabPlain(krv::RenderWindow* window)
{
    window->RenderImmediately();
    vtkNew<vtkWindowToImageFilter> filter;
    filter->SetInput(window);
    filter->SetInputBufferTypeToRGB();
    filter->ReadFrontBufferOff();
    filter->ShouldRerenderOff();
    filter->Update();
    vtkImageData* out = filter->GetOutput();
    int dims[3];
    out->GetDimensions(dims);
    const QImage wrapped(static_cast<const uchar*>(out->GetScalarPointer()), dims[0], dims[1], dims[0] * 3,
                         QImage::Format_RGB888);
    return wrapped.mirrored();
}

// The two ways take turns within each iteration, so a busy machine slows
// both alike.
void BM_GrabFrameAgainstPlain(benchmark::State& state)
{
    krv::RenderWidget* w = widget();
    double total[2] = {0, 0};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frames[0] = w->grabFrame(W, H);
        total[0] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        frames[1] = grabPlain(w->renderWindow());
        total[1] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(frames[0].constBits());
        benchmark::DoNotOptimize(frames[1].constBits());
    }
    seconds[0] = total[0] / double(state.iterations());
    seconds[1] = total[1] / double(state.iterations());
}

void BM_Ratio(benchmark::State& state)
{
    for (auto _ : state) {
    }
    if (frames[0].isNull() || frames[0].size() != frames[1].size()) {
        std::printf("frames missing: no ratio\n");
        vorlbench::printCompareDiffer("grab_frame/window_to_image", 1.0);
        return;
    }
    const QImage a = frames[0].convertToFormat(QImage::Format_RGB32);
    const QImage b = frames[1].convertToFormat(QImage::Format_RGB32);
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    if (differing != 0) {
        std::printf("frames differ in %ld pixels: no ratio\n", differing);
        vorlbench::printCompareDiffer("grab_frame/window_to_image", 1.0);
        return;
    }
    std::printf("grabFrame / window-to-image filter + mirrored: %.3f (%.1f ms / %.1f ms)\n", seconds[0] / seconds[1],
                1000 * seconds[0], 1000 * seconds[1]);
    vorlbench::printCompare("grab_frame/window_to_image", seconds[0] / seconds[1], 1.0);
    state.counters["ratio"] = seconds[0] / seconds[1];
}

}  // namespace

BENCHMARK(BM_GrabFrameAgainstPlain)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ratio)->Iterations(1);

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::printf("no X display: nothing measured\n");
        return 0;
    }
    // Qt's offscreen windows still get GL contexts through the X display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QSurfaceFormat format = QVTKOpenGLNativeWidget::defaultFormat();
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete widget();
    return 0;
}
