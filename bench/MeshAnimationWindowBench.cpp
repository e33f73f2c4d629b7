// One tick of the mesh animation in the real window with 500 mesh
// structures: the window-state helper writes every structure's world matrix
// and colour, the trees refresh their rows and the 3D view moves its actors.
// The animation runs at 60 frames a second, so a tick has 16 ms. The part
// without the window (interpolation and the node writes) is
// BM_MeshAnimationTick.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <vector>

#include "BenchWindow.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowStateHelper.h"
#include "mainwindow/MainWindowTools.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "tools/framework/ToolResult.h"
#include "tools/meshtools/MeshToolResultData.h"
#include "viewport/KRVViewport.h"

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

void BM_MeshAnimationTickInWindow(benchmark::State& state)
{
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_mesh_animation_window";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        QLoggingCategory::setFilterRules("*.warning=false");
    }
    kernel::registerStartupRegistrations();
    QTemporaryDir tmp;
    MainWindow window;
    benchwindow::openIntoWindow(window, benchwindow::writeFlatVolume(QDir(tmp.path()), 16));
    window.tools()->answerDialogsWith([](QWidget*) { return int(QDialog::Accepted); },
                                      [](int, const QString&) { return int(QDialogButtonBox::Cancel); });
    QList<ToolResult> results;
    for (int i = 0; i < kStructures; ++i) {
        ToolResult r;
        r.kind = 2;
        r.data = QVariant::fromValue(MeshToolResultData{triangleAt(2.0 * i), nullptr});
        results << r;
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
    krv::MainWindowStateHelper* helper = window.windowStateHelper();
    krv::StructureAppearances frame = helper->structureAppearances();
    double shift = 0;
    for (auto _ : state) {
        shift += 0.25;
        for (krv::StructureAppearance& a : frame)
            a.worldMatrix[3] = shift;
        QElapsedTimer clock;
        clock.start();
        helper->applyStructureAppearances(frame, true);
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
    }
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
    state.counters["structures"] = kStructures;
    state.counters["budget_ms"] = 16;
}
BENCHMARK(BM_MeshAnimationTickInWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
