// Voxelisation of a closed triangle surface of about 100k triangles (a
// sphere of radius 100 around the centre) into a 256^3 dataset, against VTK's
// vtkPolyDataToImageStencil with vtkImageStencil on the same surface and grid
// in the same run. Both sides allocate their output volume in every
// iteration. The voxel sets are compared once before timing; the ratio
// ours / VTK is printed when both runs have been measured.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <vtkImageData.h>
#include <vtkImageStencil.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataToImageStencil.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include "BenchCompare.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "model/SMSM3D.h"

namespace {

constexpr int n = 256;

vtkSmartPointer<vtkPolyData> sphere()
{
    vtkNew<vtkSphereSource> source;
    // Off the voxel grid, so that no voxel centre lies on the surface within
    // rounding: there the two sides may round a tie differently.
    source->SetCenter(127.35, 128.15, 127.75);
    source->SetRadius(100.0);
    source->SetThetaResolution(320);
    source->SetPhiResolution(160);
    source->Update();
    vtkSmartPointer<vtkPolyData> result = source->GetOutput();
    return result;
}

std::unique_ptr<vorl::Dataset> voxelizeOurs(vorl::SMSM3D& model)
{
    auto d = std::make_unique<vorl::Dataset>(true);
    d->newDataset<unsigned char>(vorl::DatasetCoordinates(n, n, n, 1, 1),
                                 vorl::DatasetWorldEmbedding());
    d->setAllElementsValue(0.0, nullptr);
    model.voxelizeInDataset(d.get(), 1.0, false, 0, {});
    return d;
}

struct VtkSide {
    vtkNew<vtkImageData> ones;
    vtkNew<vtkPolyDataToImageStencil> stencil;
    vtkNew<vtkImageStencil> cut;

    explicit VtkSide(vtkPolyData* surface)
    {
        ones->SetDimensions(n, n, n);
        ones->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
        auto* p = static_cast<unsigned char*>(ones->GetScalarPointer());
        std::fill(p, p + std::size_t(n) * n * n, 1);
        stencil->SetInputData(surface);
        stencil->SetOutputOrigin(0, 0, 0);
        stencil->SetOutputSpacing(1, 1, 1);
        stencil->SetOutputWholeExtent(0, n - 1, 0, n - 1, 0, n - 1);
        // The same inclusion rule on both sides: a voxel centre counts when it
        // lies inside or on the surface, with no extra margin.
        stencil->SetTolerance(0.0);
        cut->SetInputData(ones);
        cut->SetStencilConnection(stencil->GetOutputPort());
        cut->ReverseStencilOff();
        cut->SetBackgroundValue(0);
    }
    vtkImageData* run()
    {
        stencil->Modified();
        cut->Modified();
        cut->Update();
        return cut->GetOutput();
    }
};

struct Fixture {
    vtkSmartPointer<vtkPolyData> surface = sphere();
    vorl::SMSM3D model;
    std::unique_ptr<VtkSide> vtk;
    double oursSeconds = 0, vtkSeconds = 0;  // milliseconds
    bool equal = false;
    std::int64_t triangles = 0;

    Fixture()
    {
        model.importFromVTKPolyData(surface, "surface");
        triangles = static_cast<std::int64_t>(model.faceList.size());
        vtk = std::make_unique<VtkSide>(surface);
        auto ours = voxelizeOurs(model);
        const auto* theirs = static_cast<const unsigned char*>(vtk->run()->GetScalarPointer());
        std::int64_t differing = 0, inside = 0;
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const int a = ours->getElement<int>(vorl::DatasetCoordinates(x, y, z, 0, 0));
                    const int b = theirs[(std::size_t(z) * n + y) * n + x];
                    if (a != b && differing++ == 0)
                        std::printf("first differing voxel (%d, %d, %d): ours %d, VTK %d\n", x,
                                    y, z, a, b);
                    inside += a;
                }
        equal = differing == 0;
        std::printf("voxelisation: %lld triangles, %lld voxels inside, %lld voxels differ from "
                    "VTK\n",
                    static_cast<long long>(triangles), static_cast<long long>(inside),
                    static_cast<long long>(differing));
    }
    void report()
    {
        if (oursSeconds <= 0 || vtkSeconds <= 0)
            return;
        if (equal)
            std::printf("voxelisation ratio ours / VTK stencil: %.3f (target <= 1.0)\n",
                        oursSeconds / vtkSeconds);
        else
            std::printf("voxelisation: no ratio, the voxel sets differ (ours %.1f ms, VTK %.1f "
                        "ms)\n",
                        oursSeconds, vtkSeconds);
        vorlbench::printCompare("voxelisation/vtk_stencil", oursSeconds / vtkSeconds, 1.0, equal);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_VoxelizeSurface_Ours(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(voxelizeOurs(f.model));
    state.counters["triangles"] = static_cast<double>(f.triangles);
}

void BM_VoxelizeSurface_VtkStencil(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.vtk->run());
    state.counters["triangles"] = static_cast<double>(f.triangles);
}

}  // namespace

BENCHMARK(BM_VoxelizeSurface_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_VoxelizeSurface_VtkStencil)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The ratio needs both timings: a reporter that keeps them.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // In the benchmarks' unit, milliseconds.
            const double seconds = r.GetAdjustedRealTime();
            if (r.benchmark_name().find("_Ours") != std::string::npos)
                fixture().oursSeconds = seconds;
            else if (r.benchmark_name().find("_VtkStencil") != std::string::npos)
                fixture().vtkSeconds = seconds;
        }
    }
};

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fixture().report();
    return 0;
}
