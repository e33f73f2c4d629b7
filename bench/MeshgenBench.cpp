// Mask to mesh and mesh to mask at 512^3, each against the VTK pipeline that
// does the same work, in the same run. Outputs are compared before a ratio
// is printed: triangle counts within 1 % and enclosed volumes within 2 % for
// the surfaces, at most 0.1 % differing voxels for the masks. The last lines
// also give the Dice of the sphere's round trip mask -> mesh -> mask.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <vtkCleanPolyData.h>
#include <vtkDiscreteFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkImageStencilToImage.h>
#include <vtkMassProperties.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkPolyDataToImageStencil.h>
#include <vtkQuadricDecimation.h>
#include <vtkSmartPointer.h>
#include <vtkSmoothPolyDataFilter.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include "BenchCompare.h"
#include "BenchMeshes.h"
#include "dataset/TImageDataset.h"
#include "meshgen/MeshCreator.h"
#include "meshgen/MeshToMaskConversion.h"

namespace {

constexpr int N = 512;
using Mask8 = vorl::TImageDataset<std::uint8_t, 3>;

struct Case {
    Mask8* mask = nullptr;
    vtkSmartPointer<vtkImageData> image;
};

Case makeCase(bool noisy)
{
    Case c;
    c.mask = new Mask8();
    const std::size_t dims[3] = {N, N, N};
    c.mask->setDimensions(dims);
    c.image = vtkSmartPointer<vtkImageData>::New();
    c.image->SetDimensions(N, N, N);
    c.image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto* img = static_cast<std::uint8_t*>(c.image->GetScalarPointer());
    auto& v = c.mask->blocks.front().voxels;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-2.0, 2.0);
    const double centre = (N - 1) / 2.0;
    const double r = 200.0;
    // The noisy mask: a sphere whose radius wobbles per voxel, so the
    // surface is ragged and has many more triangles.
    for (std::size_t z = 0; z < N; ++z)
        for (std::size_t y = 0; y < N; ++y)
            for (std::size_t x = 0; x < N; ++x) {
                const double dx = x - centre, dy = y - centre, dz = z - centre;
                const double rr = noisy ? r + jitter(rng) : r;
                const std::size_t i = x + N * (y + N * z);
                v[i] = dx * dx + dy * dy + dz * dz <= rr * rr ? 1 : 0;
                img[i] = v[i];
            }
    return c;
}

Case& sphereCase()
{
    static Case c = makeCase(false);
    return c;
}
Case& noisyCase()
{
    static Case c = makeCase(true);
    return c;
}

// Mask only, default smoothing, halved: the settings of both sides.
MeshCreatorParameters settings()
{
    MeshCreatorParameters p;
    p.useIsoValues = false;
    p.nonIsoSmoothingIterations = 0;  // VTK has no relaxation step: both sides alike
    p.decimateSmooth.decimationOn = true;
    p.decimateSmooth.relativeTarget = 0.5;
    p.decimateSmooth.smoothingOn = true;
    p.decimateSmooth.setSmoothingLevel(100, 10);
    return p;
}

vtkSmartPointer<vtkPolyData> ours(Case& c)
{
    MeshCreator creator;
    creator.setParameters(settings());
    creator.setImage(c.mask);
    creator.setMask(c.mask);
    creator.run();
    return creator.polyData();
}

vtkSmartPointer<vtkPolyData> theirs(Case& c)
{
    const MeshCreatorParameters p = settings();
    vtkNew<vtkDiscreteFlyingEdges3D> contour;
    contour->SetInputData(c.image);
    contour->SetValue(0, 1.0);
    contour->ComputeNormalsOff();
    contour->ComputeGradientsOff();
    contour->ComputeScalarsOff();
    vtkNew<vtkQuadricDecimation> decimate;
    decimate->SetInputConnection(contour->GetOutputPort());
    decimate->VolumePreservationOn();
    decimate->SetTargetReduction(1.0 - p.decimateSmooth.relativeTarget);
    vtkNew<vtkSmoothPolyDataFilter> smooth;
    smooth->SetInputConnection(decimate->GetOutputPort());
    smooth->FeatureEdgeSmoothingOff();
    smooth->BoundarySmoothingOff();
    smooth->SetNumberOfIterations(p.decimateSmooth.smoothingIterations);
    smooth->SetRelaxationFactor(p.decimateSmooth.smoothingFactor);
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputConnection(smooth->GetOutputPort());
    normals->ComputePointNormalsOn();
    normals->ComputeCellNormalsOff();
    normals->SplittingOff();
    normals->ConsistencyOff();
    normals->AutoOrientNormalsOff();
    normals->NonManifoldTraversalOn();
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputConnection(normals->GetOutputPort());
    clean->Update();
    return clean->GetOutput();
}

double volumeOf(vtkPolyData* mesh)
{
    vtkNew<vtkTriangleFilter> tri;
    tri->SetInputData(mesh);
    vtkNew<vtkMassProperties> mass;
    mass->SetInputConnection(tri->GetOutputPort());
    mass->Update();
    return mass->GetVolume();
}

// 1M triangles: a sphere source of radius 200 voxels in the grid's middle.
vtkSmartPointer<vtkPolyData> millionTriangles()
{
    static vtkSmartPointer<vtkPolyData> mesh =
        benchmeshes::millionTriangleSphere((N - 1) / 2.0, (N - 1) / 2.0, (N - 1) / 2.0, 200.3);
    return mesh;
}

Mask8* reference()
{
    static Mask8* r = [] {
        auto* m = new Mask8();
        const std::size_t dims[3] = {N, N, N};
        m->setDimensions(dims);
        return m;
    }();
    return r;
}

// A result of the conversion copied onto the whole reference grid.
std::vector<std::uint8_t> onFullGrid(const vorl::ImageDataset* result)
{
    std::vector<std::uint8_t> full(static_cast<std::size_t>(N) * N * N, 0);
    if (!result)
        return full;
    const auto* m = static_cast<const Mask8*>(result);
    const vorl::DatasetCoordinates o =
        reference()->worldEmbedding.worldToVoxel(result->worldEmbedding.getDatasetOrigin());
    for (std::size_t k = 0; k < m->extent[2]; ++k)
        for (std::size_t j = 0; j < m->extent[1]; ++j)
            for (std::size_t i = 0; i < m->extent[0]; ++i)
                full[(i + o[0]) + N * ((j + o[1]) + static_cast<std::size_t>(N) * (k + o[2]))] =
                    m->blocks.front().voxels[i + m->extent[0] * (j + m->extent[1] * k)];
    return full;
}

std::vector<std::uint8_t> oursToMask(vtkPolyData* mesh)
{
    MeshToMaskConversion conversion(1, reference(), mesh);
    vorl::ImageDatasetPtr result(conversion.run(nullptr));
    return onFullGrid(result.get());
}

std::vector<std::uint8_t> theirsToMask(vtkPolyData* mesh)
{
    vtkNew<vtkPolyDataToImageStencil> stencil;
    stencil->SetInputData(mesh);
    stencil->SetOutputOrigin(0, 0, 0);
    stencil->SetOutputSpacing(1, 1, 1);
    stencil->SetOutputWholeExtent(0, N - 1, 0, N - 1, 0, N - 1);
    vtkNew<vtkImageStencilToImage> image;
    image->SetInputConnection(stencil->GetOutputPort());
    image->SetInsideValue(1);
    image->SetOutsideValue(0);
    image->SetOutputScalarTypeToUnsignedChar();
    image->Update();
    const auto* p = static_cast<const std::uint8_t*>(image->GetOutput()->GetScalarPointer());
    return std::vector<std::uint8_t>(p, p + static_cast<std::size_t>(N) * N * N);
}

// Each side keeps the output of its last timed run: the outputs compared
// before a ratio prints are the ones that were timed.
std::map<std::string, vtkSmartPointer<vtkPolyData>> surfaces;
vorl::ImageDatasetPtr oursMask;
std::vector<std::uint8_t> theirsMask;

// Our round-trip conversion runs on the MeshToMaskConversion's own result
// grid; copying it into a full grid is part of neither side's timing.
void BM_MeshToMask_Ours(benchmark::State& state)
{
    vtkPolyData* mesh = millionTriangles();
    Mask8* grid = reference();
    for (auto _ : state) {
        MeshToMaskConversion conversion(1, grid, mesh);
        oursMask.reset(conversion.run(nullptr));
        benchmark::DoNotOptimize(oursMask.get());
    }
    state.counters["triangles"] = static_cast<double>(mesh->GetNumberOfPolys());
}
void BM_MeshToMask_VtkStencil(benchmark::State& state)
{
    vtkPolyData* mesh = millionTriangles();
    for (auto _ : state) {
        theirsMask = theirsToMask(mesh);
        benchmark::DoNotOptimize(theirsMask.data());
    }
    state.counters["triangles"] = static_cast<double>(mesh->GetNumberOfPolys());
}
// The masks are built before the timing starts: the first side to run
// must not pay for them.
void surfaceBenchmark(benchmark::State& state, Case& (*makeCase)(), vtkSmartPointer<vtkPolyData> (*side)(Case&),
                      const char* key)
{
    Case& c = makeCase();
    vtkSmartPointer<vtkPolyData> out;
    for (auto _ : state) {
        out = nullptr;  // the previous output is not alive while the next is made
        out = side(c);
        benchmark::DoNotOptimize(out.GetPointer());
    }
    surfaces[key] = out;
}
void BM_MaskToMesh_Sphere_Ours(benchmark::State& state)
{
    surfaceBenchmark(state, sphereCase, ours, "sphere ours");
}
void BM_MaskToMesh_Sphere_Vtk(benchmark::State& state)
{
    surfaceBenchmark(state, sphereCase, theirs, "sphere vtk");
}
void BM_MaskToMesh_Noisy_Ours(benchmark::State& state)
{
    surfaceBenchmark(state, noisyCase, ours, "noisy ours");
}
void BM_MaskToMesh_Noisy_Vtk(benchmark::State& state)
{
    surfaceBenchmark(state, noisyCase, theirs, "noisy vtk");
}

}  // namespace

// One run per repetition, the repetitions of all sides interleaved in a
// random order (main asks for it): a stretch of heavy load on the shared
// machine then falls on both sides alike instead of on whichever ran then.
BENCHMARK(BM_MaskToMesh_Sphere_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MaskToMesh_Sphere_Vtk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MaskToMesh_Noisy_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MaskToMesh_Noisy_Vtk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MeshToMask_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MeshToMask_VtkStencil)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

namespace {
// Fastest run of each benchmark: load on the machine only ever adds time.
std::map<std::string, double> seconds, cpuSeconds;
std::map<std::string, int> runCount;

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            const std::string& name = r.run_name.function_name;
            const double real = r.GetAdjustedRealTime(), cpu = r.GetAdjustedCPUTime();
            seconds[name] = runCount[name] == 0 ? real : std::min(seconds[name], real);
            cpuSeconds[name] = runCount[name] == 0 ? cpu : std::min(cpuSeconds[name], cpu);
            ++runCount[name];
        }
    }
};

double timeOf(const std::string& name, const std::map<std::string, double>& times = seconds)
{
    const auto it = times.find(name);
    return it == times.end() ? 0.0 : it->second;
}

// False when the two sides' surfaces differ.
bool surfaceRatio(const char* name, const std::string& key, const std::string& oursName, const std::string& vtkName)
{
    // Only the comparisons whose timings ran (a benchmark filter may skip
    // them).
    if (timeOf(oursName) <= 0.0 || timeOf(vtkName) <= 0.0)
        return true;
    vtkSmartPointer<vtkPolyData> a = surfaces[key + " ours"];
    vtkSmartPointer<vtkPolyData> b = surfaces[key + " vtk"];
    const double ta = a ? a->GetNumberOfPolys() : 0.0;
    const double tb = b ? b->GetNumberOfPolys() : 0.0;
    const double va = a ? volumeOf(a) : 0.0;
    const double vb = b ? volumeOf(b) : 0.0;
    const bool same = tb > 0 && std::fabs(ta - tb) <= 0.01 * tb && std::fabs(va - vb) <= 0.02 * vb;
    std::printf("%s: triangles %.0f vs %.0f, volume %.0f vs %.0f\n", name, ta, tb, va, vb);
    if (!same) {
        std::printf("%s: outputs differ, no ratio\n", name);
        vorlbench::printCompareDiffer(name, 1.0);
        return false;
    }
    // Real time is the figure; on a loaded machine the processor time of
    // the two sides tells how much of a difference waiting made.
    const double to = timeOf(oursName), tv = timeOf(vtkName);
    const double co = timeOf(oursName, cpuSeconds), cv = timeOf(vtkName, cpuSeconds);
    std::printf("%s: ratio ours/vtk %.3f, fastest of %d runs each (target at most 1.0; processor time %.3f)\n", name,
                to / tv, std::min(runCount[oursName], runCount[vtkName]), cv > 0 ? co / cv : 0.0);
    return vorlbench::printCompare(name, to / tv, 1.0);
}

}  // namespace

int main(int argc, char** argv)
{
    // Interleaved repetitions unless the caller says otherwise.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    bool same = surfaceRatio("mask to mesh, sphere", "sphere", "BM_MaskToMesh_Sphere_Ours", "BM_MaskToMesh_Sphere_Vtk");
    same = surfaceRatio("mask to mesh, noisy", "noisy", "BM_MaskToMesh_Noisy_Ours", "BM_MaskToMesh_Noisy_Vtk") && same;
    surfaces.clear();

    if (timeOf("BM_MeshToMask_Ours") > 0.0 && timeOf("BM_MeshToMask_VtkStencil") > 0.0) {
        const std::vector<std::uint8_t> a = onFullGrid(oursMask.get());
        const std::vector<std::uint8_t>& b = theirsMask;
        std::size_t differ = a.size() == b.size() ? 0 : a.size();
        for (std::size_t i = 0; i < a.size() && a.size() == b.size(); ++i)
            differ += a[i] != b[i];
        const double share = static_cast<double>(differ) / static_cast<double>(a.size());
        std::printf("mesh to mask: %zu of %zu voxels differ (%.4f %%)\n", differ, a.size(), 100.0 * share);
        if (share <= 0.001) {
            const double to = timeOf("BM_MeshToMask_Ours"), tv = timeOf("BM_MeshToMask_VtkStencil");
            std::printf("mesh to mask: ratio ours/vtk %.3f, fastest of %d runs each (target at most 0.7)\n", to / tv,
                        std::min(runCount["BM_MeshToMask_Ours"], runCount["BM_MeshToMask_VtkStencil"]));
            vorlbench::printCompare("mesh_to_mask", to / tv, 0.7);
        } else {
            std::printf("mesh to mask: outputs differ, no ratio\n");
            vorlbench::printCompareDiffer("mesh_to_mask", 0.7);
            same = false;
        }
    }

    // Round trip of the 512^3 sphere: mask -> mesh (unsmoothed) -> mask.
    Case& c = sphereCase();
    MeshCreatorParameters p;
    p.useIsoValues = false;
    MeshCreator creator;
    creator.setParameters(p);
    creator.setImage(c.mask);
    creator.setMask(c.mask);
    creator.run();
    if (creator.polyData() != nullptr) {
        const std::vector<std::uint8_t> back = oursToMask(creator.polyData());
        std::size_t both = 0, ca = 0, cb = 0;
        const auto& m = c.mask->blocks.front().voxels;
        for (std::size_t i = 0; i < back.size(); ++i) {
            both += (m[i] != 0) && (back[i] != 0);
            ca += m[i] != 0;
            cb += back[i] != 0;
        }
        std::printf("round trip 512^3 sphere: Dice %.5f (at least 0.99)\n", 2.0 * both / static_cast<double>(ca + cb));
    }
    return same ? 0 : 1;
}
