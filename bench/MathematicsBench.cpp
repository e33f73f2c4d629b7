// Convex hull and Delaunay edges of 100,000 random 3D points, each next to
// its peer called directly on the same points in the same run: CGAL's
// convex_hull_3 and VTK's vtkDelaunay3D. The counter "vs_peer" is our time
// divided by the peer's.
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_hull_3.h>

#include <vtkDelaunay3D.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkUnstructuredGrid.h>

#include "core/Mathematics.h"

namespace {

constexpr int pointCount = 100000;

const std::set<vorl::Vector>& randomPoints()
{
    static const std::set<vorl::Vector> points = [] {
        std::mt19937 gen(20261216u);
        std::uniform_real_distribution<double> coordinate(0.0, 256.0);
        std::set<vorl::Vector> result;
        while (result.size() < static_cast<std::size_t>(pointCount)) {
            const double c[3] = {coordinate(gen), coordinate(gen), coordinate(gen)};
            result.insert(vorl::Vector(3, c));
        }
        return result;
    }();
    return points;
}

// Thread CPU time: both sides run single-threaded, and the machine may be
// shared, which would blur wall-clock ratios.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

double peerConvexHull(const std::set<vorl::Vector>& points)
{
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    const double start = threadSeconds();
    std::vector<K::Point_3> pts;
    pts.reserve(points.size());
    for (const vorl::Vector& p : points)
        pts.emplace_back(p[0], p[1], p[2]);
    CGAL::Surface_mesh<K::Point_3> mesh;
    CGAL::convex_hull_3(pts.begin(), pts.end(), mesh);
    benchmark::DoNotOptimize(mesh.number_of_faces());
    return threadSeconds() - start;
}

double peerDelaunay(const std::set<vorl::Vector>& points)
{
    const double start = threadSeconds();
    vtkNew<vtkPoints> pts;
    pts->SetDataTypeToDouble();
    for (const vorl::Vector& p : points)
        pts->InsertNextPoint(p[0], p[1], p[2]);
    vtkNew<vtkUnstructuredGrid> grid;
    grid->SetPoints(pts);
    vtkNew<vtkDelaunay3D> delaunay;
    delaunay->SetInputData(grid);
    delaunay->SetOffset(10.0);
    delaunay->Update();
    benchmark::DoNotOptimize(delaunay->GetOutput()->GetNumberOfCells());
    return threadSeconds() - start;
}

// Runs the peer once per iteration outside the timed region, alternating
// which of the two goes first so that neither always meets a cold heap, and
// reports the ratio of the summed times.
template <typename Ours, typename Peer>
void runAgainstPeer(benchmark::State& state, Ours ours, Peer peer)
{
    double oursSeconds = 0.0, peerSeconds = 0.0;
    bool peerFirst = false;
    for (auto _ : state) {
        if (peerFirst) {
            state.PauseTiming();
            peerSeconds += peer();
            state.ResumeTiming();
        }
        const double start = threadSeconds();
        ours();
        oursSeconds += threadSeconds() - start;
        if (!peerFirst) {
            state.PauseTiming();
            peerSeconds += peer();
            state.ResumeTiming();
        }
        peerFirst = !peerFirst;
    }
    state.counters["peer_ms"] = 1e3 * peerSeconds / static_cast<double>(state.iterations());
    state.counters["vs_peer"] = oursSeconds / peerSeconds;
}

void BM_ConvexHull3D(benchmark::State& state)
{
    const auto& points = randomPoints();
    std::size_t facets = 0;
    runAgainstPeer(
        state,
        [&] {
            facets = vorl::Mathematics::convexHull(points).size();
            benchmark::DoNotOptimize(facets);
        },
        [&] { return peerConvexHull(points); });
    state.counters["facets"] = static_cast<double>(facets);
}
BENCHMARK(BM_ConvexHull3D)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_DelaunayEdges3D(benchmark::State& state)
{
    const auto& points = randomPoints();
    std::map<vorl::Vector, int> ids;
    int id = 0;
    for (const vorl::Vector& p : points)
        ids.emplace_hint(ids.end(), p, id++);
    std::size_t edges = 0;
    runAgainstPeer(
        state,
        [&] {
            edges = vorl::Mathematics::delaunayTriangulation(points, ids).size();
            benchmark::DoNotOptimize(edges);
        },
        [&] { return peerDelaunay(points); });
    state.counters["edges"] = static_cast<double>(edges);
}
// vtkDelaunay3D needs about a minute for these points: one pair of runs.
BENCHMARK(BM_DelaunayEdges3D)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
