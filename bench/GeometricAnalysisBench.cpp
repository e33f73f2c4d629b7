// The geometric analyses on realistic sizes: the cross-section sweep (area,
// diameter, extent and centroid of every slice along x, y and z) of a 512^3
// ellipsoid mask with anisotropic voxels, and the three principal diameters
// of 10^6 points in an ellipsoid. bench/geometric_analysis_vs_skimage.py
// times scikit-image's per-slice regionprops and scipy's hull with pdist on
// the same inputs; with VORL_ANALYSIS_RESULT_DIR set the outputs (and the
// points) are written there as raw doubles for its checks.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "BenchVolumes.h"

#include "core/WorldCoordinates.h"
#include "dataset/TImageDataset.h"
#include "tools/analysis/LateralCutThread.h"
#include "tools/analysis/PrincipalDiameters.h"

namespace {

constexpr long edge = 512;
constexpr long semi[3] = {240, 200, 150};
constexpr double spacing[3] = {0.7, 0.8, 1.5};
constexpr std::size_t pointCount = 1000000;

void write(const std::vector<double>& values, const char* name)
{
    const char* dir = std::getenv("VORL_ANALYSIS_RESULT_DIR");
    if (!dir || !*dir)
        return;
    std::ofstream out(std::string(dir) + "/" + name + ".raw", std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(double)));
}

// Integer test, so that numpy builds the same voxels: x²B²C² + y²A²C² +
// z²A²B² <= A²B²C² around the centre voxel 256.
vorl::TImageDataset<std::uint8_t, 3>* ellipsoid()
{
    auto* m = new vorl::TImageDataset<std::uint8_t, 3>();
    const std::size_t dims[3] = {edge, edge, edge};
    m->setDimensions(dims);
    const long long a2 = semi[0] * semi[0], b2 = semi[1] * semi[1], c2 = semi[2] * semi[2];
    auto& v = m->blocks[0].voxels;
    for (long z = 0; z < edge; ++z)
        for (long y = 0; y < edge; ++y)
            for (long x = 0; x < edge; ++x) {
                const long long dx = x - 256, dy = y - 256, dz = z - 256;
                v[std::size_t(x + edge * (y + edge * z))] =
                    dx * dx * b2 * c2 + dy * dy * a2 * c2 + dz * dz * a2 * b2 <= a2 * b2 * c2 ? 1 : 0;
            }
    m->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(spacing[0], spacing[1], spacing[2], 0.0));
    return m;
}

void BM_CrossSectionSweep(benchmark::State& state)
{
    // The sweep's outcome arrives by an application object's event loop.
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    vorl::ImageDatasetPtr mask(ellipsoid());
    LateralCutThread sweep;
    LateralCutThread::Outcome outcome;
    QObject::connect(&sweep, &LateralCutThread::finished,
                     [&outcome](const LateralCutThread::Outcome& o) { outcome = o; });
    for (auto _ : state) {
        sweep.start({mask, mask});
        sweep.wait();
    }
    QCoreApplication::processEvents();
    // Per slice of each axis: area, the extent's three components, the
    // centroid's three coordinates.
    std::vector<double> out;
    for (int a = 0; a < 3; ++a)
        for (int s = 0; s < edge; ++s) {
            const LateralCutRecord* r = outcome.record(a, s);
            out.insert(out.end(), {r ? r->area : -1.0, r ? double(r->extent[0]) : -1.0,
                                   r ? double(r->extent[1]) : -1.0, r ? double(r->extent[2]) : -1.0});
            for (int k = 0; k < 3; ++k)
                out.push_back(r && r->centroid.size() == 3 ? r->centroid[std::size_t(k)] : -1.0);
        }
    write(out, "sweep");
    state.counters["slices"] = double(3 * edge);
    state.counters["max_diameter_z"] = outcome.maximumRecord(2).diameter;
}
BENCHMARK(BM_CrossSectionSweep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Uniform in the ellipsoid of semi-axes 50, 30, 20 mm around (10, -5, 3),
// by rejection from the hashed cube.
std::vector<geometry::Point3> cloud()
{
    std::vector<geometry::Point3> points;
    points.reserve(pointCount);
    for (std::uint32_t i = 0; points.size() < pointCount; ++i) {
        const double u = vorlbench::indexHash(3 * i) / 2147483647.5 - 1.0;
        const double v = vorlbench::indexHash(3 * i + 1) / 2147483647.5 - 1.0;
        const double w = vorlbench::indexHash(3 * i + 2) / 2147483647.5 - 1.0;
        if (u * u + v * v + w * w <= 1.0)
            points.emplace_back(10.0 + 50.0 * u, -5.0 + 30.0 * v, 3.0 + 20.0 * w);
    }
    return points;
}

void BM_PrincipalDiameters(benchmark::State& state)
{
    const std::vector<geometry::Point3> points = cloud();
    analysis::PrincipalDiameters d{};
    for (auto _ : state) {
        // The octree is part of the work: each search splits it further.
        geometry::PointOctree root(points.begin(), points.end());
        d = analysis::computePrincipalDiameters(&root);
        benchmark::DoNotOptimize(d);
    }
    std::vector<double> xyz;
    xyz.reserve(3 * points.size());
    for (const geometry::Point3& p : points)
        xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
    write(xyz, "points");
    state.counters["L1"] = d[0];
    state.counters["L2"] = d[1];
    state.counters["L3"] = d[2];
}
BENCHMARK(BM_PrincipalDiameters)->Unit(benchmark::kMillisecond)->UseRealTime();

// The vertices of a ball's surface mesh as the mesh of its mask places them
// (mid-edge between a voxel inside and one outside): a 90 mm ball on a
// 0.35 mm grid, 1.2 million points. Nearly every pair of octree nodes across
// the ball is a candidate of its farthest pair.
void BM_PrincipalDiametersOfABallsSurface(benchmark::State& state)
{
    const double h = 0.35, radius = 90.0;
    const int n = int(radius / h) + 2;
    auto inside = [&](int i, int j, int k) { return (double(i) * i + double(j) * j + double(k) * k) * h * h <= radius * radius; };
    std::vector<geometry::Point3> points;
    for (int i = -n; i <= n; ++i)
        for (int j = -n; j <= n; ++j)
            for (int k = -n; k <= n; ++k) {
                const bool in = inside(i, j, k);
                if (in != inside(i + 1, j, k))
                    points.emplace_back((i + 0.5) * h, j * h, k * h);
                if (in != inside(i, j + 1, k))
                    points.emplace_back(i * h, (j + 0.5) * h, k * h);
                if (in != inside(i, j, k + 1))
                    points.emplace_back(i * h, j * h, (k + 0.5) * h);
            }
    analysis::PrincipalDiameters d{};
    for (auto _ : state) {
        geometry::PointOctree root(points.begin(), points.end());
        d = analysis::computePrincipalDiameters(&root);
        benchmark::DoNotOptimize(d);
    }
    state.counters["points"] = double(points.size());
    state.counters["L1"] = d[0];
}
BENCHMARK(BM_PrincipalDiametersOfABallsSurface)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
