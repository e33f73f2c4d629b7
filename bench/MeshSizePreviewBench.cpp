// The adjust-size tool's preview at 50 % of a 1M-triangle sphere: the
// post-processing worker as the tool runs it, against vtkQuadricDecimation
// with the same settings followed by the same point normals (both sides give
// the same mesh; the comparison checks that before it prints the ratio).

#include <algorithm>
#include <cstdio>

#include <benchmark/benchmark.h>
#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkQuadricDecimation.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include "BenchCompare.h"
#include "BenchTiming.h"
#include "BenchMeshes.h"
#include "meshgen/DecimateSmooth.h"

namespace {

// The sphere is built on the first call and held by the static smart pointer until the program
// ends, so the raw pointer returned is borrowed and callers must not release it. Each benchmark
// calls this before its loop, which keeps building the sphere out of the timing.
vtkPolyData* millionTriangles()
{
    static vtkSmartPointer<vtkPolyData> mesh = benchmeshes::millionTriangleSphere(0, 0, 0, 100);
    return mesh;
}

vtkSmartPointer<vtkPolyData> ours(vtkPolyData* input)
{
    DecimateSmooth worker;
    DecimateSmoothParameters p;
    p.decimationOn = true;
    p.relativeTarget = 0.5;
    worker.parameters = p;
    worker.setInput(input);
    worker.run();
    // The returned smart pointer holds its own reference, so the mesh outlives the local worker.
    return worker.output();
}

vtkSmartPointer<vtkPolyData> theirs(vtkPolyData* input)
{
    const vtkIdType n = input->GetNumberOfPolys();
    // The target is a whole number of triangles, while VTK wants the fraction to remove. With n =
    // 1001, n / 2 gives 500 and the reduction is 1 - 500/1001, about 0.5005. An input without
    // triangles would divide by zero here.
    const double target = double(n / 2);
    vtkNew<vtkQuadricDecimation> decimate;
    decimate->SetInputData(input);
    decimate->VolumePreservationOn();
    decimate->SetTargetReduction(1.0 - target / double(n));
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputConnection(decimate->GetOutputPort());
    normals->ComputePointNormalsOn();
    normals->ComputeCellNormalsOff();
    // Splitting would duplicate points along sharp edges, and the point counts and indices that
    // same() relies on would no longer match.
    normals->SplittingOff();
    normals->ConsistencyOff();
    normals->AutoOrientNormalsOff();
    normals->FlipNormalsOff();
    normals->NonManifoldTraversalOn();
    normals->Update();
    return normals->GetOutput();
}

// Points are compared index by index with exact equality, so the same points in another order
// count as a difference. Normals must exist on both sides with equal tuple counts; their values
// are not compared.
bool same(vtkPolyData* a, vtkPolyData* b)
{
    if (!a || !b || a->GetNumberOfPoints() != b->GetNumberOfPoints() || a->GetNumberOfPolys() != b->GetNumberOfPolys())
        return false;
    for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i) {
        double p[3], q[3];
        a->GetPoint(i, p);
        b->GetPoint(i, q);
        if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2])
            return false;
    }
    vtkDataArray* na = a->GetPointData()->GetNormals();
    vtkDataArray* nb = b->GetPointData()->GetNormals();
    return na && nb && na->GetNumberOfTuples() == nb->GetNumberOfTuples();
}

void BM_SizePreview50_Ours(benchmark::State& state)
{
    vtkPolyData* input = millionTriangles();
    for (auto _ : state)
        benchmark::DoNotOptimize(ours(input).Get());
    state.counters["triangles"] = double(input->GetNumberOfPolys());
}

void BM_SizePreview50_VtkQuadric(benchmark::State& state)
{
    vtkPolyData* input = millionTriangles();
    for (auto _ : state)
        benchmark::DoNotOptimize(theirs(input).Get());
}

// Same output first, then the ratio of the best of four runs each, taken in
// turns so that a change in the machine's load hits both sides alike.
void BM_SizePreview50_Ratio(benchmark::State& state)
{
    vtkPolyData* input = millionTriangles();
    const vtkSmartPointer<vtkPolyData> a = ours(input);
    const vtkSmartPointer<vtkPolyData> b = theirs(input);
    if (!same(a, b)) {
        vorlbench::printCompareDiffer("size_preview_50/vtkQuadricDecimation", 1.0);
        state.SkipWithError("the two previews differ; no ratio");
        return;
    }
    double ratio = 0;
    for (auto _ : state) {
        // Starting far above any real duration lets the first round always replace these values.
        double tOurs = 1e30, tTheirs = 1e30;
        for (int round = 0; round < 4; ++round) {
            tOurs = std::min(tOurs, benchtiming::bestSeconds([&] { ours(input); }, 1));
            tTheirs = std::min(tTheirs, benchtiming::bestSeconds([&] { theirs(input); }, 1));
        }
        // Below 1 means ours is faster: 0.6 s against 0.8 s gives 0.75. The limit handed to
        // printCompare is 1.0.
        ratio = tOurs / tTheirs;
        std::printf("size preview 50 %% of %lld triangles -> %lld: ours %.3f s, vtkQuadricDecimation %.3f s, "
                    "ratio %.3f\n",
                    static_cast<long long>(input->GetNumberOfPolys()), static_cast<long long>(a->GetNumberOfPolys()),
                    tOurs, tTheirs, ratio);
    }
    vorlbench::printCompare("size_preview_50/vtkQuadricDecimation", ratio, 1.0);
    state.counters["ratio"] = ratio;
}

}  // namespace

BENCHMARK(BM_SizePreview50_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SizePreview50_VtkQuadric)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// One iteration is enough, since the body already takes four rounds of both sides.
BENCHMARK(BM_SizePreview50_Ratio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
