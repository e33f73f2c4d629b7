// The crop kernels at 512^3: the int16 preview (range test of the crop mask,
// then the box cut with background), the clip-box stamp-out beside VTK's
// implicit-function stencil on the same box, and the seeded mask component.
// bench/crop_vs_numpy_vtk_skimage.py builds the same arrays in numpy, runs
// this program and compares the checksums (counters) before any ratio.

#include <cmath>
#include <cstdint>
#include <memory>

#include <benchmark/benchmark.h>

#include <vtkBoxRepresentation.h>
#include <vtkImageData.h>
#include <vtkImageStencil.h>
#include <vtkImplicitFunctionToImageStencil.h>
#include <vtkNew.h>
#include <vtkPlanes.h>
#include <vtkPoints.h>
#include <vtkDoubleArray.h>
#include <vtkTransform.h>

#include "BenchVolumes.h"

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "tools/crop/ClipBox.h"
#include "tools/crop/CropKernels.h"
#include "tools/crop/SeedComponent.h"

namespace {

constexpr int edge = 512;
// Preview parameters, also in the comparison script.
constexpr double lower = 200, upper = 700, background = -1;
const vorl::DatasetBoundingBox box(vorl::DatasetCoordinates(64, 32, 100, 0, 0), vorl::DatasetCoordinates(447, 479, 400, 0, 0));

std::int16_t value(int x, int y, int z) { return std::int16_t((x * 7 + y * 13 + z * 3) % 1000); }
// The crop mask: everything but a lattice of thin walls with slots, so that
// the seeded component winds through most of the volume.
bool inMask(int x, int y, int z)
{
    return !((x % 37 == 0 && y % 9 != 0) || (y % 41 == 0 && z % 7 != 0) || ((x + z) % 53 == 0 && y % 11 != 0));
}

struct Volumes {
    vorl::ImageDatasetPtr image, mask;
    Volumes()
    {
        auto* img = vorlbench::sized<std::int16_t>(edge);
        auto* m = vorlbench::sized<bool>(edge);
        std::size_t i = 0;
        for (int z = 0; z < edge; ++z)
            for (int y = 0; y < edge; ++y)
                for (int x = 0; x < edge; ++x, ++i) {
                    img->blocks[0].voxels[i] = value(x, y, z);
                    m->blocks[0].voxels[i] = inMask(x, y, z);
                }
        img->setMinMaxValue(0, 999);
        image.reset(img);
        mask.reset(m);
    }
};

const Volumes& volumes()
{
    static const Volumes v;
    return v;
}

double maskChecksum(const vorl::ImageDataset* d, double& count)
{
    // Sum of the set linear indices modulo 2^40: exact in a double counter.
    const auto& bits = static_cast<const vorl::TImageDataset<bool, 3>*>(d)->blocks[0].voxels;
    std::uint64_t sum = 0, n = 0;
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) {
            sum += i;
            ++n;
        }
    count = double(n);
    return double(sum % (std::uint64_t(1) << 40));
}

void BM_CropPreviewInt16(benchmark::State& state)
{
    const Volumes& v = volumes();
    vorl::ImageDatasetPtr keep(new vorl::TImageDataset<bool, 3>());
    vorl::ImageDatasetPtr target(new vorl::TImageDataset<std::int16_t, 3>());
    for (auto _ : state) {
        krv::crop::thresholdMask<std::int16_t>(v.image.get(), v.mask.get(), keep.get(), {lower, upper}, nullptr);
        krv::crop::maskedCrop<std::int16_t>(v.image.get(), target.get(), keep.get(), box, background, nullptr);
        benchmark::DoNotOptimize(target.get());
    }
    double count = 0;
    state.counters["maskSum"] = maskChecksum(keep.get(), count);
    state.counters["maskCount"] = count;
    std::int64_t sum = 0;
    for (std::int16_t s : static_cast<vorl::TImageDataset<std::int16_t, 3>*>(target.get())->blocks[0].voxels)
        sum += s;
    state.counters["cropSum"] = double(sum);
}

// A box rotated about all three axes over the middle of the volume.
krv::crop::ClipBox rotatedBox(vtkBoxRepresentation* rep)
{
    rep->SetPlaceFactor(1.0);
    double b[6] = {100, 420, 80, 400, 120, 380};
    rep->PlaceWidget(b);
    vtkNew<vtkTransform> t;
    t->Translate(260, 240, 250);
    t->RotateZ(30);
    t->RotateX(20);
    t->RotateY(10);
    t->Translate(-260, -240, -250);
    rep->SetTransform(t);
    return krv::crop::ClipBox(rep, vorl::DatasetWorldEmbedding());
}

void BM_ClipBoxStampOut(benchmark::State& state)
{
    vtkNew<vtkBoxRepresentation> rep;
    const krv::crop::ClipBox clip = rotatedBox(rep);
    std::unique_ptr<vorl::TImageDataset<std::uint8_t, 3>> data(vorlbench::sized<std::uint8_t>(edge));
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(data->blocks[0].voxels.begin(), data->blocks[0].voxels.end(), std::uint8_t(1));
        state.ResumeTiming();
        // "Crop": everything outside the box is cleared.
        krv::crop::stampOutVoxels(data.get(), clip, false, nullptr);
        benchmark::DoNotOptimize(data->blocks[0].voxels.data());
    }
    std::uint64_t n = 0, sum = 0;
    for (std::size_t i = 0; i < data->blocks[0].voxels.size(); ++i)
        if (data->blocks[0].voxels[i]) {
            ++n;
            sum += i;
        }
    state.counters["keptCount"] = double(n);
    state.counters["keptSum"] = double(sum % (std::uint64_t(1) << 40));
}

// VTK's own way: the same six moved planes as an implicit function (outward
// normals), turned into a stencil and applied to a volume of ones, on one
// thread as ours runs.
void BM_ClipBoxVtkStencil(benchmark::State& state)
{
    vtkNew<vtkBoxRepresentation> rep;
    const krv::crop::ClipBox clip = rotatedBox(rep);
    vtkNew<vtkImageData> ones;
    ones->SetDimensions(edge, edge, edge);
    ones->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    std::fill_n(static_cast<std::uint8_t*>(ones->GetScalarPointer()), std::size_t(edge) * edge * edge, std::uint8_t(1));
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();  // float origins would move the planes
    vtkNew<vtkDoubleArray> normals;
    normals->SetNumberOfComponents(3);
    for (int i = 0; i < 6; ++i) {
        points->InsertNextPoint(clip.planeOrigins[i][0], clip.planeOrigins[i][1], clip.planeOrigins[i][2]);
        normals->InsertNextTuple3(-clip.planeNormals[i][0], -clip.planeNormals[i][1], -clip.planeNormals[i][2]);
    }
    vtkNew<vtkPlanes> planes;
    planes->SetPoints(points);
    planes->SetNormals(normals);
    vtkNew<vtkImplicitFunctionToImageStencil> toStencil;
    toStencil->SetInput(planes);
    toStencil->SetInformationInput(ones);
    toStencil->SetThreshold(0.0);
    vtkNew<vtkImageStencil> stencil;
    stencil->SetInputData(ones);
    stencil->SetStencilConnection(toStencil->GetOutputPort());
    stencil->SetBackgroundValue(0);
    stencil->SetNumberOfThreads(1);
    stencil->SetEnableSMP(false);
    for (auto _ : state) {
        toStencil->Modified();
        stencil->Update();
        benchmark::DoNotOptimize(stencil->GetOutput());
    }
    const auto* out = static_cast<const std::uint8_t*>(stencil->GetOutput()->GetScalarPointer());
    std::uint64_t n = 0, sum = 0;
    for (std::size_t i = 0; i < std::size_t(edge) * edge * edge; ++i)
        if (out[i]) {
            ++n;
            sum += i;
        }
    state.counters["keptCount"] = double(n);
    state.counters["keptSum"] = double(sum % (std::uint64_t(1) << 40));
}

void BM_SeedComponent(benchmark::State& state)
{
    const Volumes& v = volumes();
    vorl::ImageDatasetPtr component;
    for (auto _ : state) {
        component = krv::crop::extractSeedComponent({256, 256, 256, 0, 0}, v.mask.get(), true, nullptr);
        benchmark::DoNotOptimize(component.get());
    }
    double count = 0;
    state.counters["componentSum"] = component ? maskChecksum(component.get(), count) : -1;
    state.counters["componentCount"] = count;
}

}  // namespace

BENCHMARK(BM_CropPreviewInt16)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ClipBoxStampOut)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ClipBoxVtkStencil)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_SeedComponent)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
