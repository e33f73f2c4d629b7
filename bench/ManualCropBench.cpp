// A full outline cut of a 512^3 mask: the outline drawn in a z slice is
// extruded over the whole volume, intersected with the mask and the content
// box of the result taken. Beside it VTK's way on the same polygon and mask:
// vtkLassoStencilSource applied with vtkImageStencil to a byte copy of the
// mask, and the same box scan. Both allocate their outputs; no voxel centre
// lies on the outline. The last job checks that both kept the same voxels
// and only then reports the ratio ours / VTK (best of the repetitions).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include <benchmark/benchmark.h>

#include <vtkImageData.h>
#include <vtkImageStencil.h>
#include <vtkLassoStencilSource.h>
#include <vtkNew.h>
#include <vtkPoints.h>

#include "BenchVolumes.h"

#include "actors/Curve.h"
#include "dataset/ImageDatasetPtr.h"
#include "datasetops/ContentQueries.h"
#include "datasetops/MaskBooleanOps.h"
#include "datasetops/VoxelAccess.h"
#include "tools/manualcrop/SketchMasks.h"

namespace {

// Voxels per axis of both masks, so indices run from 0 to 511 and a full grid holds 134,217,728
// voxels.
constexpr int edge = 512;
// A concave outline in (x, y), off every voxel centre.
const double outline[][2] = {{40.3, 60.7},  {250.6, 20.2}, {470.4, 90.9},  {330.7, 250.3},
                             {480.2, 460.6}, {260.9, 330.4}, {30.6, 470.8}, {150.1, 250.2}};

// Carries inputs, results and best times from one benchmark function to the next. The comparison
// reads what the last pass of each side left here.
struct Shared {
    std::unique_ptr<vorl::TImageDataset<bool, 3>> mask;
    vtkNew<vtkImageData> bytes;
    vorl::ImageDatasetPtr ours;
    // Borrowed from the stencil filter's output, not owned: it is usable only while the filter
    // lives, which is why the filter sits in this struct too.
    vtkImageData* theirs = nullptr;
    vtkNew<vtkImageStencil> stencil;
    vorl::DatasetBoundingBox oursBox, theirsBox;
    // Infinity lets the first measured time win the std::min.
    double oursBest = std::numeric_limits<double>::infinity();
    double theirsBest = std::numeric_limits<double>::infinity();
};

// The centre 255.5 is the middle of 0 to 511, so the ball is symmetric. Along x through the middle
// it covers 26 to 485: at 485 the offset is 229.5, at 486 it is 230.5 and outside.
bool inBall(int x, int y, int z)
{
    const double dx = x - 255.5, dy = y - 255.5, dz = z - 255.5;
    return dx * dx + dy * dy + dz * dz < 230.0 * 230.0;
}

// Builds both inputs on the first call, before the caller's timed loop. They come from the same
// inBall test, so any later difference stems from the cutting.
Shared& shared()
{
    static Shared s;
    if (!s.mask) {
        s.mask.reset(vorlbench::filledCube<bool>(edge, [](std::size_t x, std::size_t y, std::size_t z) {
            return inBall(int(x), int(y), int(z));
        }));
        s.bytes->SetDimensions(edge, edge, edge);
        s.bytes->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
        auto* b = static_cast<std::uint8_t*>(s.bytes->GetScalarPointer());
        // A running index suffices because VTK stores x fastest, then y, then z, the order of
        // these loops.
        std::size_t i = 0;
        for (int z = 0; z < edge; ++z)
            for (int y = 0; y < edge; ++y)
                for (int x = 0; x < edge; ++x)
                    b[i++] = inBall(x, y, z) ? 1 : 0;
    }
    return s;
}

double seconds(std::chrono::steady_clock::time_point a)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// The box of the non-zero bytes, scanned plainly.
vorl::DatasetBoundingBox byteContentBox(const std::uint8_t* v)
{
    // The bounds start inverted, so the first non-zero voxel sets both. With no such voxel the box
    // stays at lower 512, upper -1.
    int lo[3] = {edge, edge, edge}, hi[3] = {-1, -1, -1};
    std::size_t i = 0;
    for (int z = 0; z < edge; ++z)
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x)
                if (v[i++]) {
                    const int p[3] = {x, y, z};
                    for (int a = 0; a < 3; ++a)
                        lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
                }
    return vorl::DatasetBoundingBox({lo[0], lo[1], lo[2], 0, 0}, {hi[0], hi[1], hi[2], 0, 0});
}

void BM_OutlineCutOurs(benchmark::State& state)
{
    Shared& s = shared();
    orv::Curve world;
    for (const auto& p : outline)
        world.addPoint(vorl::WorldCoordinates(p[0], p[1], 100.0, 0.0));
    // The upper corner is inclusive, hence 511 and not 512.
    const vorl::DatasetBoundingBox whole({0, 0, 0, 0, 0}, {edge - 1, edge - 1, edge - 1, 0, 0});
    for (auto _ : state) {
        // The clock starts before the sketch is made, so conversion, extrusion, intersection and
        // box scan all count.
        const auto t0 = std::chrono::steady_clock::now();
        auto curve = krv::manualcrop::makeSliceSketch(world, s.mask->worldEmbedding, 2);
        vorl::ImageDatasetPtr keep =
            krv::manualcrop::buildSliceSketchMask(*curve, s.mask.get(), whole, 2, true, {0, 0, 100, 0, 0}, nullptr);
        // A new output in each pass puts its allocation inside the measured time.
        s.ours.reset(new vorl::TImageDataset<bool, 3>());
        ImageDatasetOps::maskAnd(s.mask.get(), keep.get(), s.ours.get(), nullptr, 0.0, 1.0);
        s.oursBox = ImageDatasetOps::contentBoundingBox(s.ours.get());
        s.oursBest = std::min(s.oursBest, seconds(t0));
        benchmark::DoNotOptimize(s.ours.get());
    }
}

void BM_OutlineCutVtkLasso(benchmark::State& state)
{
    Shared& s = shared();
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    for (const auto& p : outline)
        points->InsertNextPoint(p[0], p[1], 0.0);
    vtkNew<vtkLassoStencilSource> lasso;
    lasso->SetShapeToPolygon();
    // Orientation 2 puts the polygon in the x-y plane and applies it to every z slice, so the
    // points' z of 0 selects no slice.
    lasso->SetSliceOrientation(2);
    lasso->SetPoints(points);
    lasso->SetInformationInput(s.bytes);
    s.stencil->SetInputData(s.bytes);
    s.stencil->SetStencilConnection(lasso->GetOutputPort());
    // Voxels outside the polygon become 0 and those inside keep their mask byte, which makes the
    // output the intersection of the two.
    s.stencil->SetBackgroundValue(0);
    // The thread count governs the filter only with SMP off, so both settings together keep the
    // stencil step on one thread.
    s.stencil->SetNumberOfThreads(1);
    s.stencil->SetEnableSMP(false);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Without this the pipeline would count as up to date after the first pass, and later
        // passes would time little more than the box scan.
        lasso->Modified();
        s.stencil->Update();
        s.theirs = s.stencil->GetOutput();
        s.theirsBox = byteContentBox(static_cast<const std::uint8_t*>(s.theirs->GetScalarPointer()));
        s.theirsBest = std::min(s.theirsBest, seconds(t0));
        benchmark::DoNotOptimize(s.theirs);
    }
}

void BM_OutlineCutCompare(benchmark::State& state)
{
    Shared& s = shared();
    // The framework expects the state loop to be run through; the check after it stays untimed.
    for (auto _ : state) {
    }
    // Either pointer is still null when a benchmark filter left that side out.
    if (!s.ours || !s.theirs) {
        state.SkipWithError("a side did not run");
        return;
    }
    const std::uint8_t* theirs = static_cast<const std::uint8_t*>(s.theirs->GetScalarPointer());
    const auto* words = ImageDatasetOps::detail::words(s.ours.get());
    // Our result lies on the grid of the overlap, here the whole volume.
    const std::size_t* d = s.ours->dimensions();
    // One linear index addresses both results below, which is valid only if their dimensions
    // match.
    if (d[0] != std::size_t(edge) || d[1] != std::size_t(edge) || d[2] != std::size_t(edge)) {
        state.SkipWithError("grids differ");
        return;
    }
    std::size_t kept = 0, differ = 0;
    for (std::size_t i = 0; i < std::size_t(edge) * edge * edge; ++i) {
        // Our mask is read as single bits out of words, VTK's as one byte per voxel.
        const bool a = ImageDatasetOps::detail::bitAt(words, i), b = theirs[i] != 0;
        kept += a;
        differ += a != b;
    }
    state.counters["keptCount"] = double(kept);
    state.counters["differentVoxels"] = double(differ);
    bool boxesEqual = true;
    for (int a = 0; a < 3; ++a)
        boxesEqual = boxesEqual && s.oursBox.lower[a] == s.theirsBox.lower[a] && s.oursBox.upper[a] == s.theirsBox.upper[a];
    // Two empty results would agree as well, so at least one kept voxel is required.
    if (differ != 0 || !boxesEqual || kept == 0) {
        state.SkipWithError("voxel sets or content boxes differ: no ratio");
        return;
    }
    state.counters["oursSeconds"] = s.oursBest;
    state.counters["vtkSeconds"] = s.theirsBest;
    // Below 1 our side is faster: 0.5 means half of VTK's time.
    state.counters["ratioOursToVtk"] = s.oursBest / s.theirsBest;
}

}  // namespace

// Each repetition calls the function anew with one pass, and the best time builds up in the shared
// state. Benchmarks run in the order registered here by default, so the comparison must stay last.
BENCHMARK(BM_OutlineCutOurs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_OutlineCutVtkLasso)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_OutlineCutCompare)->Iterations(1);
