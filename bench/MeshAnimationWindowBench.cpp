// One tick of the mesh animation in the real, shown window with 500 mesh
// structures: the window-state helper writes every structure's world matrix
// and colour, the trees refresh their rows, the 3D view moves its actors and
// the frame the tick asked for is drawn and finished by the GL. The
// animation runs at 60 frames a second, so a tick has 16 ms. Counters:
// "apply_ms" up to the end of the helper's call, "frame_ms" the rest (the
// events the tick posted, the render among them), "renders" render-window
// renders per tick, "batched" the structures the 3D view drew in one call
// in the last frame; "apply_cpu_ms" and "frame_cpu_ms" the processor time of
// the GUI thread in each ("render_cpu_ms" the part inside the render
// window's renders) (ours, VTK's and the GL driver's work on it; a
// software GL rasterises on threads of its own, counted in the wall times
// only). Parts of the frame's wall time: "render_ms" inside the render
// window's renders, "paint_ms" in the paint of the native window VTK draws
// into (the frame copied to its back buffer and swapped), "compose_ms" Qt's
// composition of the top-level window around GL widgets (none is left, so
// 0 unless one comes back); "swaps" the native window's swaps per tick.
// The part without the window (interpolation and the node writes) is
// BM_MeshAnimationTick.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QOpenGLWidget>
#include <QOpenGLWindow>
#include <QWindow>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <ctime>
#include <vector>

#include "BenchWindow.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowStateHelper.h"
#include "mainwindow/MainWindowTools.h"
#include "renderwidget/RenderWidget.h"
#include "views/RenderWindow.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "tools/framework/ToolResult.h"
#include "viewport/KRVViewport.h"
#include "viewport/StructureBatch.h"
#include "views/InteractorStyleCommon.h"
#include "views/ViewWidgetBase.h"

namespace {

constexpr int kStructures = 500;

vtkSmartPointer<vtkPolyData> triangleAt(double x)
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(x, 0, 0);
    points->InsertNextPoint(x + 1, 0, 0);
    points->InsertNextPoint(x, 1, 0);
    vtkNew<vtkCellArray> cells;
    const vtkIdType ids[3] = {0, 1, 2};
    cells->InsertNextCell(3, ids);
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    return mesh;
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Events posted by the tick, until the render window has drawn a frame
// after renders (or a second has passed); then the GL finishes.
void drawTheRequestedFrame(vtkRenderWindow* window, const int& renders, int before)
{
    QElapsedTimer waited;
    waited.start();
    while (renders == before && waited.elapsed() < 1000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    window->WaitForCompletion();
}

void BM_MeshAnimationTickInWindow(benchmark::State& state)
{
    // The frame is part of the tick: without a display nothing is drawn.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X display (xvfb-run)");
        return;
    }
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "bench_mesh_animation_window";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        QLoggingCategory::setFilterRules("*.warning=false");
    }
    kernel::registerStartupRegistrations();
    QTemporaryDir tmp;
    MainWindow window;
    window.resize(1600, 900);
    window.show();
    QElapsedTimer exposing;
    exposing.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && exposing.elapsed() < 5000)
        QCoreApplication::processEvents();
    benchwindow::openIntoWindow(window, benchwindow::writeFlatVolume(QDir(tmp.path()), 16));
    window.tools()->answerDialogsWith([](QWidget*) { return int(QDialog::Accepted); },
                                      [](int, const QString&) { return int(QDialogButtonBox::Cancel); });
    QList<ToolResult> results;
    for (int i = 0; i < kStructures; ++i) {
        results << ToolResult(MeshResult{triangleAt(2.0 * i), nullptr});
    }
    for (int v = 0; v < MainWindow::viewportCount; ++v)
        window.viewport(v)->holdUpdates();
    const bool applied = window.tools()->rewriteStructures(nullptr, results);
    for (int v = 0; v < MainWindow::viewportCount; ++v)
        window.viewport(v)->releaseUpdates();
    const QList<kernel::CRSegmentedStructure*> meshes =
        window.treeWrapper()->structuresInTreeOrder(2);
    if (!applied || meshes.size() != kStructures) {
        state.SkipWithError("the meshes did not land");
        return;
    }
    // The render widget draws the four viewports in one render window.
    vtkRenderWindow* renderWindow = nullptr;
    krv::RenderWidget* area = nullptr;
    for (krv::RenderWidget* widget : window.findChildren<krv::RenderWidget*>())
        if (widget->isVisible() && widget->renderWindow() && window.getViewport3D()
            && widget->renderWindow()->HasRenderer(window.getViewport3D()->view()->renderer())) {
            renderWindow = widget->renderWindow();
            area = widget;
        }
    if (!renderWindow || !window.windowHandle() || !window.windowHandle()->isExposed()) {
        state.SkipWithError("the window or its 3D view is not shown");
        return;
    }
    // BENCH_SEPARATE_DRAWS=1: every mesh draws itself, as without the batch.
    if (qEnvironmentVariableIntValue("BENCH_SEPARATE_DRAWS") == 1)
        window.getViewport3D()->setStructureBatching(false);
    int renders = 0;
    vtkNew<vtkCallbackCommand> counter;
    counter->SetClientData(&renders);
    counter->SetCallback([](vtkObject*, unsigned long, void* count, void*) { ++*static_cast<int*>(count); });
    renderWindow->AddObserver(vtkCommand::EndEvent, counter);
    // The GUI thread's time inside the render window's renders.
    vtkNew<vtkCallbackCommand> renderBegins, renderEnds;
    renderBegins->SetCallback([](vtkObject*, unsigned long, void* at, void*) { *static_cast<double*>(at) = threadSeconds(); });
    renderEnds->SetCallback([](vtkObject*, unsigned long, void* at, void*) {
        auto* times = static_cast<double*>(at);
        times[1] += threadSeconds() - times[0];
    });
    double renderTimes[2] = {0, 0};
    renderBegins->SetClientData(renderTimes);
    renderEnds->SetClientData(renderTimes);
    renderWindow->AddObserver(vtkCommand::StartEvent, renderBegins);
    renderWindow->AddObserver(vtkCommand::EndEvent, renderEnds);
    // The same renders' wall time.
    vtkNew<vtkCallbackCommand> renderWallBegins, renderWallEnds;
    QElapsedTimer wall;
    wall.start();
    struct WallTimes {
        QElapsedTimer* clock;
        qint64 at = 0;
        qint64 total = 0;
    } renderWall{&wall}, composeWall{&wall}, paintWall{&wall};
    renderWallBegins->SetClientData(&renderWall);
    renderWallEnds->SetClientData(&renderWall);
    renderWallBegins->SetCallback([](vtkObject*, unsigned long, void* t, void*) {
        auto* times = static_cast<WallTimes*>(t);
        times->at = times->clock->nsecsElapsed();
    });
    renderWallEnds->SetCallback([](vtkObject*, unsigned long, void* t, void*) {
        auto* times = static_cast<WallTimes*>(t);
        times->total += times->clock->nsecsElapsed() - times->at;
    });
    renderWindow->AddObserver(vtkCommand::StartEvent, renderWallBegins);
    renderWindow->AddObserver(vtkCommand::EndEvent, renderWallEnds);
    int swaps = 0;
    // The native window's paint: VTK's frame copied to its back buffer and
    // the swap. The timer is also the context of the connections below, so
    // they end with it.
    struct PaintTimer : QObject {
        WallTimes* times = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::UpdateRequest && event->type() != QEvent::Paint)
                return false;
            times->at = times->clock->nsecsElapsed();
            watched->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            watched->installEventFilter(this);
            times->total += times->clock->nsecsElapsed() - times->at;
            return true;
        }
    } paintTimer;
    paintTimer.times = &paintWall;
    if (QOpenGLWindow* frameWindow = area ? area->frameWindow() : nullptr) {
        frameWindow->installEventFilter(&paintTimer);
        QObject::connect(frameWindow, &QOpenGLWindow::frameSwapped, &paintTimer, [&swaps] { ++swaps; });
    }
    // Qt's composition of the top-level window, should any GL widget be in it.
    for (QOpenGLWidget* gl : window.findChildren<QOpenGLWidget*>()) {
        QObject::connect(gl, &QOpenGLWidget::aboutToCompose, &paintTimer,
                         [&composeWall] { composeWall.at = composeWall.clock->nsecsElapsed(); });
        QObject::connect(gl, &QOpenGLWidget::frameSwapped, &paintTimer,
                         [&composeWall] { composeWall.total += composeWall.clock->nsecsElapsed() - composeWall.at; });
    }
    drawTheRequestedFrame(renderWindow, renders, renders);
    krv::MainWindowStateHelper* helper = window.windowStateHelper();
    krv::StructureAppearances frame = helper->structureAppearances();
    double shift = 0, applyTime = 0, tickTime = 0, applyCpu = 0, tickCpu = 0;
    const int rendersBefore = renders;
    renderTimes[1] = 0;
    renderWall.total = composeWall.total = paintWall.total = 0;
    swaps = 0;
    for (auto _ : state) {
        shift += 0.25;
        for (krv::StructureAppearance& a : frame)
            a.worldMatrix[3] = shift;
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadSeconds();
        const int before = renders;
        helper->applyStructureAppearances(frame, true);
        applyTime += double(clock.nsecsElapsed()) * 1e-9;
        applyCpu += threadSeconds() - cpu;
        drawTheRequestedFrame(renderWindow, renders, before);
        tickTime += double(clock.nsecsElapsed()) * 1e-9;
        tickCpu += threadSeconds() - cpu;
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
    }
    const double ticks = double(state.iterations());
    state.counters["renders"] = double(renders - rendersBefore) / ticks;
    state.counters["apply_ms"] = 1e3 * applyTime / ticks;
    state.counters["frame_ms"] = 1e3 * (tickTime - applyTime) / ticks;
    state.counters["apply_cpu_ms"] = 1e3 * applyCpu / ticks;
    state.counters["frame_cpu_ms"] = 1e3 * (tickCpu - applyCpu) / ticks;
    state.counters["render_cpu_ms"] = 1e3 * renderTimes[1] / ticks;
    state.counters["render_ms"] = 1e-6 * double(renderWall.total) / ticks;
    state.counters["compose_ms"] = 1e-6 * double(composeWall.total) / ticks;
    state.counters["paint_ms"] = 1e-6 * double(paintWall.total) / ticks;
    state.counters["swaps"] = double(swaps) / ticks;
    // Every actor of the 3D view must have moved, or the views were not timed.
    krv::KRVViewport* view3D = window.getViewport3D();
    for (kernel::CRSegmentedStructure* structure : meshes) {
        auto mesh = std::dynamic_pointer_cast<KRV_ResourceMesh>(window.resourceManager()->getResource(
            int(kernel::getDbId(structure->getMesh(0))->getValue())));
        vtkActor* actor = mesh && view3D ? view3D->meshActor(mesh->polyData()) : nullptr;
        if (!actor || !actor->GetUserMatrix() || actor->GetUserMatrix()->GetElement(0, 3) != shift) {
            state.SkipWithError("a mesh kept its place in the 3D view");
            return;
        }
    }
    // BENCH_SCREENSHOT=file.png: the window as the display shows it (read
    // from the screen, so a native GL window's pixels are in it too).
    // The 3D camera is brought to the first ten triangles so that they show.
    if (const QString shot = qEnvironmentVariable("BENCH_SCREENSHOT"); !shot.isEmpty() && window.screen()) {
        double bounds[6] = {shift, shift + 20, -4, 5, -1, 1};
        window.getViewport3D()->view()->renderer()->ResetCamera(bounds);
        const int before = renders;
        renderWindow->Render();
        drawTheRequestedFrame(renderWindow, renders, before);
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 300)
            QCoreApplication::processEvents();
        window.screen()->grabWindow(window.winId()).save(shot);
    }
    // Structures the 3D view's batch drew in the last frame (the others drew alone).
    state.counters["batched"] = view3D->structureBatch() ? view3D->structureBatch()->drawnStructures() : 0;
    state.counters["structures"] = kStructures;
    state.counters["budget_ms"] = 16;
}
// BENCH_TICKS=N times N ticks instead of 20 (a profiler then sees more of
// the ticks than of the setup).
int tickCount()
{
    const char* asked = std::getenv("BENCH_TICKS");
    const int n = asked ? std::atoi(asked) : 0;
    return n > 0 ? n : 20;
}

BENCHMARK(BM_MeshAnimationTickInWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(tickCount());

}  // namespace
