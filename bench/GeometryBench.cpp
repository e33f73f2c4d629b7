// The geometry core on realistic sizes, each beside a peer in the same run:
//  - the smallest distance from the vertices of one organ-like mesh to the
//    triangles of another (about 500k triangles each, a few millimetres
//    apart): our point and triangle octrees with the nearest-pair search,
//    VTK's vtkImplicitPolyDataDistance evaluated at every vertex, and CGAL's
//    AABB tree with accelerated distance queries; every side builds its own
//    structures from the meshes inside the timed loop;
//  - the voxel faces of a 512^3 sphere mask as triangles in an octree root,
//    against a plain pass that only counts those faces.
// bench/geometry_vs_vtk_cgal.py checks the answers equal and prints ratios.

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <benchmark/benchmark.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkImplicitPolyDataDistance.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include "BenchVolumes.h"
#include "tools/geometry/MeshConversion.h"
#include "tools/geometry/PairSearch.h"
#include "tools/geometry/VoxelBoundaryExtraction.h"

namespace {

using namespace geometry;

// A lumpy closed surface around `centre` with half axes `axes` (mm): a
// sphere of 500 x 500 facets whose radius varies smoothly with direction.
vtkSmartPointer<vtkPolyData> organ(const double centre[3], const double axes[3], double phase)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(500);
    sphere->SetPhiResolution(502);
    sphere->SetRadius(1.0);
    sphere->Update();
    vtkSmartPointer<vtkPolyData> mesh = sphere->GetOutput();
    vtkPoints* points = mesh->GetPoints();
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        double p[3];
        points->GetPoint(i, p);
        const double theta = std::atan2(p[1], p[0]), phi = std::acos(std::max(-1.0, std::min(1.0, p[2])));
        const double r = 1.0 + 0.12 * std::sin(3 * theta + phase) * std::sin(2 * phi) + 0.06 * std::cos(5 * phi + theta);
        points->SetPoint(i, centre[0] + axes[0] * r * p[0], centre[1] + axes[1] * r * p[1],
                         centre[2] + axes[2] * r * p[2]);
    }
    // SetPoint does not mark the points changed; without this VTK keeps the
    // sphere's cached bounds and its locators search an empty box.
    points->Modified();
    return mesh;
}

struct MeshPair {
    vtkSmartPointer<vtkPolyData> a, b;
    MeshPair()
    {
        const double ca[3] = {0, 0, 0}, axesA[3] = {60, 45, 35}, axesB[3] = {40, 50, 30};
        a = organ(ca, axesA, 0.0);
        double cb[3] = {0, 0, 0};
        b = organ(cb, axesB, 1.3);
        // Move B along x until its lowest x lies 3 mm beyond A's highest.
        double boundsA[6], boundsB[6];
        a->GetBounds(boundsA);
        b->GetBounds(boundsB);
        const double shift = boundsA[1] - boundsB[0] + 3.0;
        vtkPoints* points = b->GetPoints();
        for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
            double p[3];
            points->GetPoint(i, p);
            points->SetPoint(i, p[0] + shift, p[1], p[2]);
        }
        points->Modified();
    }
};

const MeshPair& meshes()
{
    static const MeshPair pair;
    return pair;
}

void report(benchmark::State& state, double distance)
{
    state.counters["distance"] = distance;
    state.counters["triangles"] = double(meshes().b->GetNumberOfPolys());
    state.counters["vertices"] = double(meshes().a->GetNumberOfPoints());
}

void BM_NearestVertexOurs(benchmark::State& state)
{
    const MeshPair& m = meshes();
    double distance = 0.0;
    for (auto _ : state) {
        auto vertices = buildPointOctree(m.a);
        auto triangles = buildTriangleOctree(m.b, nullptr);
        distance = std::sqrt(findNearestPair(vertices.get(), triangles.get(), nullptr).squaredDistance);
        benchmark::DoNotOptimize(distance);
    }
    report(state, distance);
}

void BM_NearestVertexVtk(benchmark::State& state)
{
    const MeshPair& m = meshes();
    double distance = 0.0;
    for (auto _ : state) {
        vtkNew<vtkImplicitPolyDataDistance> implicit;
        implicit->SetInput(m.b);
        double best = std::numeric_limits<double>::max();
        vtkPoints* points = m.a->GetPoints();
        for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
            double p[3];
            points->GetPoint(i, p);
            best = std::min(best, std::fabs(implicit->EvaluateFunction(p)));
        }
        distance = best;
        benchmark::DoNotOptimize(distance);
    }
    report(state, distance);
}

void BM_NearestVertexCgal(benchmark::State& state)
{
    using Iterator = std::vector<Triangle3>::const_iterator;
    using Primitive = CGAL::AABB_triangle_primitive<Kernel, Iterator>;
    using Tree = CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>>;
    const MeshPair& m = meshes();
    double distance = 0.0;
    for (auto _ : state) {
        std::vector<Triangle3> triangles;
        triangles.reserve(std::size_t(m.b->GetNumberOfPolys()));
        vtkNew<vtkIdList> ids;
        vtkCellArray* polys = m.b->GetPolys();
        for (vtkIdType c = 0; c < polys->GetNumberOfCells(); ++c) {
            polys->GetCellAtId(c, ids);
            double p[3][3];
            for (int k = 0; k < 3; ++k)
                m.b->GetPoint(ids->GetId(k), p[k]);
            triangles.emplace_back(Point3(p[0][0], p[0][1], p[0][2]), Point3(p[1][0], p[1][1], p[1][2]),
                                   Point3(p[2][0], p[2][1], p[2][2]));
        }
        Tree tree(triangles.cbegin(), triangles.cend());
        tree.accelerate_distance_queries();
        double best = std::numeric_limits<double>::max();
        for (vtkIdType i = 0; i < m.a->GetNumberOfPoints(); ++i) {
            double p[3];
            m.a->GetPoint(i, p);
            best = std::min(best, tree.squared_distance(Point3(p[0], p[1], p[2])));
        }
        distance = std::sqrt(best);
        benchmark::DoNotOptimize(distance);
    }
    report(state, distance);
}

using U8 = vorl::VoxelTypeOf<vorl::TYPE_UINT8>;

const vorl::TImageDataset<U8, 3>& sphereMask()
{
    static const vorl::TImageDataset<U8, 3>* mask = vorlbench::filledCube<U8>(512, [](std::size_t x, std::size_t y, std::size_t z) {
        const double dx = double(x) - 255.5, dy = double(y) - 255.5, dz = double(z) - 255.5;
        return dx * dx + dy * dy + dz * dz <= 200.0 * 200.0 ? 1 : 0;
    });
    return *mask;
}

void BM_VoxelFacesOurs(benchmark::State& state)
{
    const auto& mask = sphereMask();
    std::size_t faces = 0;
    for (auto _ : state) {
        auto root = buildVoxelFaceOctree(&mask, nullptr);
        faces = root->primitives.size() / 2;
        benchmark::DoNotOptimize(root.get());
    }
    state.counters["faces"] = double(faces);
}

// The yardstick: one pass over the voxels that only counts the faces between
// foreground and background (or the outside).
void BM_VoxelFacesCountOnly(benchmark::State& state)
{
    const auto& mask = sphereMask();
    const std::size_t X = mask.extent[0], Y = mask.extent[1], Z = mask.extent[2], XY = X * Y;
    const U8* v = mask.blocks[0].voxels.data();
    std::size_t faces = 0;
    for (auto _ : state) {
        std::size_t count = 0;
        for (std::size_t z = 0; z < Z; ++z)
            for (std::size_t y = 0; y < Y; ++y)
                for (std::size_t x = 0; x < X; ++x) {
                    const std::size_t i = x + X * y + XY * z;
                    if (!v[i])
                        continue;
                    count += std::size_t(x == 0 || !v[i - 1]) + std::size_t(y == 0 || !v[i - X]) +
                             std::size_t(z == 0 || !v[i - XY]) + std::size_t(x + 1 == X || !v[i + 1]) +
                             std::size_t(y + 1 == Y || !v[i + X]) + std::size_t(z + 1 == Z || !v[i + XY]);
                }
        faces = count;
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = double(faces);
}

}  // namespace

BENCHMARK(BM_NearestVertexOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_NearestVertexVtk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_NearestVertexCgal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_VoxelFacesOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VoxelFacesCountOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
