// The seven mesh measures of the structure analysis on a 2-million-triangle
// ellipsoid, run as the tool runs them (one background run each, at once,
// one working set at a time), against the same VTK filters and the same
// principal diameters run once each on the mesh itself, one after the
// other. Both sides' outputs are checked equal before the ratio prints; the
// peak memory above the mesh, and what stays resident after, are given in
// meshes.
// bench/structure_analysis_vs_vtk.py runs the same filters from Python.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkCurvatures.h>
#include <vtkDataArray.h>
#include <vtkExtractEdges.h>
#include <vtkMassProperties.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include "BenchTiming.h"
#include "tasks/BackgroundRun.h"
#include "tools/analysis/MeshMeasures.h"
#include "tools/analysis/PrincipalDiameters.h"
#include "tools/geometry/MeshConversion.h"

namespace {

namespace K = StructureAnalysisKernels;
using Outputs = std::vector<std::vector<double>>;

// About 2M triangles: a 1000 x 1002 sphere source stretched to half axes 60, 40, 25 mm.
vtkSmartPointer<vtkPolyData> ellipsoidMesh()
{
    vtkNew<vtkSphereSource> s;
    s->SetThetaResolution(1000);
    s->SetPhiResolution(1002);
    s->SetRadius(1.0);
    s->Update();
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->DeepCopy(s->GetOutput());
    vtkPoints* p = pd->GetPoints();
    for (vtkIdType i = 0; i < p->GetNumberOfPoints(); ++i) {
        double x[3];
        p->GetPoint(i, x);
        p->SetPoint(i, 60 * x[0] + 5, 40 * x[1] - 3, 25 * x[2] + 1);
    }
    return pd;
}

using benchtiming::statusKiB;

// Peak resident memory of `work` and what stays resident once it returned,
// in KiB, both above the lowest resident size seen from its start to its
// end (sampled every millisecond, the end included): memory that was
// resident before and that the work frees (a cache of the mesh rebuilt, a
// thread's cached stack) is not the work's, and counted from the start it
// made what stays read negative. Memory the allocator kept from earlier
// runs goes back to the system first: left resident, it would serve
// whichever side runs next and hide its working set.
struct Resident {
    long peak = 0;
    long kept = 0;
};
long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}
Resident residentAboveKiB(const std::function<void()>& work)
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the high-water mark
    std::atomic<long> lowest{residentKiB()};
    std::atomic<bool> done{false};
    std::thread watch([&] {
        while (!done.load()) {
            const long now = residentKiB();
            if (now < lowest.load())
                lowest.store(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    work();
    done.store(true);
    watch.join();
    const long after = residentKiB();
    const long floor = std::min(lowest.load(), after);
    return {statusKiB("VmHWM:") - floor, after - floor};
}

// As the tool: the cell bounds taken first, then one run per measure, all
// started together and waited for.
Outputs asTheTool(vtkPolyData* mesh)
{
    double bounds[6];
    K::meshCellBounds(mesh, bounds);
    std::mutex gate;
    std::atomic<bool> cancel{false};
    const K::MeshRun run{&gate, &cancel};
    Outputs out(7);
    const std::vector<std::function<std::vector<double>()>> measures = {
        [&] { return std::vector<double>{double(K::meshEdgeCount(mesh, run)[0])}; },
        [&] { return K::meshVolume(mesh, run); },
        [&] { return K::meshSurfaceArea(mesh, run); },
        [&] { return K::meshBoundsExtentAndCenter(bounds); },
        [&] { return K::meshBarycenter(mesh, run); },
        [&] { return K::meshMeanCurvature(mesh, run); },
        [&] { return K::meshDiameters(mesh, run); },
    };
    std::vector<std::unique_ptr<BackgroundRun>> runs;
    for (std::size_t i = 0; i < measures.size(); ++i) {
        runs.push_back(std::make_unique<BackgroundRun>());
        runs.back()->start([&, i] { out[i] = measures[i](); });
    }
    for (auto& r : runs)
        r->waitForFinished();
    return out;
}

// The same filters and diameters, once each, on the mesh itself.
Outputs peer(vtkPolyData* mesh)
{
    Outputs out(7);
    vtkNew<vtkExtractEdges> edges;
    edges->SetInputData(mesh);
    edges->Update();
    out[0] = {double(edges->GetOutput()->GetLines()->GetNumberOfCells())};
    vtkNew<vtkMassProperties> mass;
    mass->SetInputData(mesh);
    mass->Update();
    out[1] = {mass->GetVolume()};
    out[2] = {mass->GetSurfaceArea(), mass->GetSurfaceArea() / double(mesh->GetNumberOfPolys())};
    double b[6];
    mesh->GetCellsBounds(b);
    out[3] = {std::abs(b[0] - b[1]), std::abs(b[2] - b[3]), std::abs(b[4] - b[5]),
              (b[0] + b[1]) / 2,      (b[2] + b[3]) / 2,      (b[4] + b[5]) / 2};
    double sum[3] = {0, 0, 0};
    const vtkIdType n = mesh->GetNumberOfPoints();
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
    }
    out[4] = {sum[0] / double(n), sum[1] / double(n), sum[2] / double(n)};
    vtkNew<vtkCurvatures> curvatures;
    curvatures->SetCurvatureTypeToMean();
    curvatures->SetInputData(mesh);
    curvatures->Update();
    vtkDataArray* c = curvatures->GetOutput()->GetPointData()->GetScalars();
    double total = 0;
    for (vtkIdType i = 0; i < c->GetNumberOfTuples(); ++i)
        total += c->GetComponent(i, 0);
    out[5] = {total / double(c->GetNumberOfTuples())};
    std::unique_ptr<geometry::PointOctree> root = geometry::buildPointOctree(mesh);
    const analysis::PrincipalDiameters d = analysis::computePrincipalDiameters(root.get());
    out[6] = std::vector<double>(d.begin(), d.end());
    return out;
}

void BM_MeshMeasuresAsTheTool(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_tools_structure_analysis";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    vtkSmartPointer<vtkPolyData> mesh = ellipsoidMesh();
    Outputs ours, theirs;
    for (auto _ : state)
        ours = asTheTool(mesh);
    // Before any ratio: both sides give the same values.
    theirs = peer(mesh);
    bool same = ours == theirs;
    if (!same)
        for (std::size_t i = 0; i < ours.size(); ++i)
            for (std::size_t k = 0; k < std::min(ours[i].size(), theirs[i].size()); ++k)
                if (ours[i][k] != theirs[i][k])
                    std::fprintf(stderr, "measure %zu value %zu: %.17g against %.17g\n", i, k, ours[i][k],
                                 theirs[i][k]);
    if (!same) {
        state.SkipWithError("the tool's measures differ from the filters run once");
        return;
    }
    const double toolSeconds = benchtiming::bestSeconds([&] { ours = asTheTool(mesh); }, 3);
    const double peerSeconds = benchtiming::bestSeconds([&] { theirs = peer(mesh); }, 3);
    const double meshKiB = double(mesh->GetActualMemorySize());
    const Resident tool = residentAboveKiB([&] { ours = asTheTool(mesh); });
    const Resident peerSide = residentAboveKiB([&] { theirs = peer(mesh); });
    state.counters["triangles"] = double(mesh->GetNumberOfPolys());
    // The values, for bench/structure_analysis_vs_vtk.py to check.
    state.counters["edges"] = ours[0][0];
    state.counters["volume"] = ours[1][0];
    state.counters["area"] = ours[2][0];
    state.counters["curvature"] = ours[5][0];
    state.counters["barycentre_x"] = ours[4][0];
    state.counters["L1"] = ours[6][0];
    state.counters["tool_s"] = toolSeconds;
    state.counters["peer_s"] = peerSeconds;
    state.counters["ratio"] = toolSeconds / peerSeconds;
    state.counters["mesh_MiB"] = meshKiB / 1024.0;
    state.counters["tool_peak_meshes"] = double(tool.peak) / meshKiB;
    state.counters["peer_peak_meshes"] = double(peerSide.peak) / meshKiB;
    // Freed by the measures, yet held by the allocator after the runs ended.
    state.counters["tool_kept_meshes"] = double(tool.kept) / meshKiB;
    state.counters["peer_kept_meshes"] = double(peerSide.kept) / meshKiB;
}
BENCHMARK(BM_MeshMeasuresAsTheTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
