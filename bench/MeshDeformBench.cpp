// The mesh deformation's costs on a region of about 10^4 vertices at degree
// 3: building and factorising the system at the press, one drag step, and
// the factorisation plus one solve of the built matrix alone, the part that
// bench/mesh_deform_vs_scipy.py compares with scipy's splu on the same
// matrix (exported when VORL_BENCH_EXPORT_DIR is set).

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <string>

#include <benchmark/benchmark.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "tools/meshtools/MeshDeformationSystem.h"

namespace {

constexpr int edge = 200;
// Vertex (100, 100) in the row-by-row numbering of sheet(): 100 * 200 + 100 = 20100. From there
// the radius of 56.5 ends well inside the sheet, whose coordinates run from 0 to 199.
constexpr int handle = (edge / 2) * edge + edge / 2;
constexpr double regionRadius = 56.5;  // pi r^2 ~ 10^4 unit cells

// A wavy 200 x 200 sheet of unit spacing.
vtkSmartPointer<vtkPolyData> sheet()
{
    vtkNew<vtkPoints> points;
    // x runs fastest, so vertex (x, y) gets index y * edge + x. The handle index and the cells
    // below rely on this order.
    for (int y = 0; y < edge; ++y)
        for (int x = 0; x < edge; ++x)
            points->InsertNextPoint(x, y, 3.0 * std::sin(x / 10.0) * std::cos(y / 13.0));
    vtkNew<vtkCellArray> polys;
    for (int y = 0; y + 1 < edge; ++y)
        for (int x = 0; x + 1 < edge; ++x) {
            // a and b lie on row y, c and d above them on row y + 1. Both triangles share the
            // diagonal a-d and wind counterclockwise seen from +z, so neighbouring faces agree on
            // their orientation.
            const vtkIdType a = y * edge + x, b = a + 1, c = a + edge, d = c + 1;
            const vtkIdType t1[3] = {a, b, d}, t2[3] = {a, d, c};
            polys->InsertNextCell(3, t1);
            polys->InsertNextCell(3, t2);
        }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    return mesh;
}

krv::MeshDeformation& prepared()
{
    // One instance serves all the benchmarks and their repeated runs, so the mesh is loaded once
    // and outside the timed loops. Its state carries over from one benchmark to the next, which is
    // why each presses the handle again before using the system.
    static krv::MeshDeformation deformation;
    static bool loaded = false;
    if (!loaded) {
        deformation.load(sheet());
        deformation.degree = 3;
        deformation.radius = regionRadius;
        loaded = true;
    }
    return deformation;
}

// Writes the handle's point shifted by step times its normal; a negative step would go the other
// way along it.
void target(krv::MeshDeformation& deformation, double step, double out[3])
{
    double p[3], n[3];
    deformation.vertexPointAndNormal(handle, p, n);
    for (int k = 0; k < 3; ++k)
        out[k] = p[k] + step * n[k];
}

Eigen::MatrixXd rightHandSide(const krv::MeshDeformation& deformation)
{
    // One row per unknown and three right-hand sides, zero except in the handle's row.
    Eigen::MatrixXd B = Eigen::MatrixXd::Zero(deformation.systemMatrix().cols(), 3);
    B.row(deformation.handleIndex()) << 0.5, -0.25, 2.0;
    return B;
}

void exportSystem(const krv::MeshDeformation& deformation, const Eigen::MatrixXd& B, const Eigen::MatrixXd& X)
{
    const char* dir = std::getenv("VORL_BENCH_EXPORT_DIR");
    if (!dir)
        return;
    const Eigen::SparseMatrix<double>& A = deformation.systemMatrix();
    std::ofstream mtx(std::string(dir) + "/system.mtx");
    // The size line announces nonZeros() entries, and the loop below writes one line per stored
    // entry, so the two agree. 17 significant digits let a double be read back exactly.
    mtx << "%%MatrixMarket matrix coordinate real general\n"
        << A.rows() << ' ' << A.cols() << ' ' << A.nonZeros() << '\n'
        << std::setprecision(17);
    for (int col = 0; col < A.outerSize(); ++col)
        for (Eigen::SparseMatrix<double>::InnerIterator it(A, col); it; ++it)
            mtx << it.row() + 1 << ' ' << col + 1 << ' ' << it.value() << '\n';
    std::ofstream rhs(std::string(dir) + "/rhs.txt");
    rhs << std::setprecision(17) << B << '\n';
    std::ofstream sol(std::string(dir) + "/solution.txt");
    sol << std::setprecision(17) << X << '\n';
}

void BM_PressAndDragStep(benchmark::State& state)
{
    krv::MeshDeformation& deformation = prepared();
    double to[3];
    // Computed once before the loop, so every iteration drags to the same point.
    target(deformation, 2.0, to);
    for (auto _ : state) {
        // The press is inside the loop because building and factorising the system is part of what
        // is timed here.
        deformation.beginDeformation(handle);
        deformation.moveHandle(to);
    }
    state.counters["region"] = double(deformation.region().size());
    state.counters["unknowns"] = double(deformation.systemMatrix().rows());
    if (!deformation.systemReady())
        state.SkipWithError(deformation.lastError().c_str());
}
BENCHMARK(BM_PressAndDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DragStep(benchmark::State& state)
{
    krv::MeshDeformation& deformation = prepared();
    // Pressed once, outside the timing, so that the loop measures steps on a system that already
    // exists.
    deformation.beginDeformation(handle);
    double to[3];
    int i = 0;
    for (auto _ : state) {
        // The step cycles from 0.5 (i = 0) to 1.49 (i = 99) and back to 0.5 at i = 100, so
        // consecutive steps differ.
        target(deformation, 0.5 + 0.01 * (i++ % 100), to);
        deformation.moveHandle(to);
    }
    state.counters["region"] = double(deformation.region().size());
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The like-for-like part: factorisation plus one solve with three
// right-hand sides, of the matrix already built, by the deformation's own
// solver (which also takes the region rows' masses).
void BM_FactoriseAndSolveSystem(benchmark::State& state)
{
    krv::MeshDeformation& deformation = prepared();
    deformation.beginDeformation(handle);
    const Eigen::SparseMatrix<double>& A = deformation.systemMatrix();
    const Eigen::MatrixXd B = rightHandSide(deformation);
    // Declared outside the loop so that the last solution is still there for the export.
    Eigen::MatrixXd X;
    bool symmetric = false;
    for (auto _ : state) {
        // A new solver each time, so no iteration can reuse an earlier factorisation.
        krv::DeformationSolver solver;
        if (!solver.factorize(A, int(deformation.region().size()), deformation.systemRowScale())) {
            state.SkipWithError(solver.lastError().c_str());
            break;
        }
        X = solver.solve(B);
        symmetric = solver.symmetric();
        benchmark::DoNotOptimize(X.data());
    }
    state.counters["symmetric"] = symmetric ? 1 : 0;
    // Exported after the loop, so writing the files does not count in the time.
    exportSystem(deformation, B, X);
    state.counters["unknowns"] = double(A.rows());
    state.counters["nonzeros"] = double(A.nonZeros());
}
BENCHMARK(BM_FactoriseAndSolveSystem)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
