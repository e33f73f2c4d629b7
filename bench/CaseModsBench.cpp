// The dataset tools' kernels on realistic volumes, each beside its peer in
// the same run and on the same threads:
// - 3D median, kernel 5, of a 256^3 int16 volume, against vtkImageMedian3D
//   (equal away from the border, where VTK's clipped windows may differ;
//   checked before timing);
// - data flip of a 512^3 int16 volume along x, y and z on one thread, into
//   a volume made before (numpy's np.copyto of np.flip into an array made
//   before is timed by bench/casemods_vs_scipy_numpy.py on the same volume);
// - Gaussian smoothing, kernel 5, of every XY slice of a 512^3 int16 volume
//   through the smoothing tool's slice task, against a plain per-slice
//   cv::GaussianBlur loop on the voxels in place (outputs equal, checked),
//   and the same slices on the parallel helper without the task around them.
// Counters "checksum" give bench/casemods_vs_scipy_numpy.py what it needs to
// check scipy's and numpy's outputs against ours before it prints a ratio.

#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vtkImageData.h>
#include <vtkImageMedian3D.h>
#include <vtkNew.h>

#include "core/ParallelFor.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "datasetops/SliceSmoothing.h"
#include "tasks/KRV_TaskMultiParallelFor.h"
#include "tools/casemods/MedianFilter3D.h"
#include "tools/casemods/SliceFilterRun.h"
#include "tools/casemods/VoxelReversal.h"

namespace {

using Volume = vorl::TImageDataset<std::int16_t, 3>;

// Deterministic noise in [-300, 300] over a smooth ramp; the script's formula.
std::int16_t value(std::size_t x, std::size_t y, std::size_t z, std::size_t edge)
{
    std::uint32_t i = std::uint32_t(x + edge * (y + edge * z));
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    i *= 0x846ca68bu;
    i ^= i >> 16;
    return std::int16_t(int(i % 601u) - 300 + int((x + 2 * y + 3 * z) % 1000));
}

Volume* makeVolume(std::size_t edge)
{
    auto* v = new Volume;
    const std::size_t dims[3] = {edge, edge, edge};
    v->setDimensionsForOverwrite(dims);
    auto& voxels = v->blocks.front().voxels;
    vorl::parallelPieces(edge, 0, [&](std::size_t z) {
        for (std::size_t y = 0; y < edge; ++y)
            for (std::size_t x = 0; x < edge; ++x)
                voxels[x + edge * (y + edge * z)] = value(x, y, z, edge);
    });
    return v;
}

Volume* volume(std::size_t edge)
{
    static Volume* v256 = makeVolume(256);
    static Volume* v512 = edge == 512 ? makeVolume(512) : nullptr;
    if (edge == 512 && !v512)
        v512 = makeVolume(512);
    return edge == 256 ? v256 : v512;
}

Volume* likeVolume(const Volume* v)
{
    auto* out = new Volume;
    out->setDimensionsForOverwrite(v->dimensions());
    // Touched once, so that no timed run pays the first-touch faults.
    auto& voxels = out->blocks.front().voxels;
    std::memset(voxels.data(), 0, voxels.size() * sizeof(std::int16_t));
    return out;
}

// The weighted checksum of bench/benchlib.py over the box [lo, edge - lo)^3.
double checksum(const std::int16_t* v, std::size_t edge, std::size_t lo)
{
    std::int64_t sum = 0, index = 0;
    for (std::size_t z = lo; z < edge - lo; ++z)
        for (std::size_t y = lo; y < edge - lo; ++y)
            for (std::size_t x = lo; x < edge - lo; ++x, ++index)
                sum += std::int64_t(v[x + edge * (y + edge * z)]) * (index % 9 + 1);
    return double(sum);
}

bool sameInterior(const std::int16_t* a, const std::int16_t* b, std::size_t edge, std::size_t lo)
{
    for (std::size_t z = lo; z < edge - lo; ++z)
        for (std::size_t y = lo; y < edge - lo; ++y)
            if (std::memcmp(a + lo + edge * (y + edge * z), b + lo + edge * (y + edge * z), (edge - 2 * lo) * 2) != 0)
                return false;
    return true;
}

void vtkMedian(const Volume* v, std::int16_t* out, int threads)
{
    const std::size_t edge = v->dimensions()[0];
    vtkNew<vtkImageData> image;
    image->SetDimensions(int(edge), int(edge), int(edge));
    image->AllocateScalars(VTK_SHORT, 1);
    std::memcpy(image->GetScalarPointer(), v->blocks.front().voxels.data(), edge * edge * edge * 2);
    vtkNew<vtkImageMedian3D> median;
    median->SetInputData(image);
    median->SetKernelSize(5, 5, 5);
    median->SetEnableSMP(false);
    median->SetNumberOfThreads(threads);
    median->Update();
    std::memcpy(out, median->GetOutput()->GetScalarPointer(), edge * edge * edge * 2);
}

void BM_Median3D(benchmark::State& state)
{
    const unsigned threads = unsigned(state.range(0));
    Volume* v = volume(256);
    vorl::ImageDatasetPtr out(likeVolume(v));
    for (auto _ : state)
        benchmark::DoNotOptimize(medianFilter3D(v, out.get(), 5, nullptr, threads));
    const auto* o = static_cast<Volume*>(out.get())->blocks.front().voxels.data();
    state.counters["checksum"] = checksum(o, 256, 2);
    state.counters["threads"] = threads;
}

void BM_Median3D_VtkImageMedian3D(benchmark::State& state)
{
    const int threads = int(state.range(0));
    Volume* v = volume(256);
    std::vector<std::int16_t> theirs(256u * 256 * 256);
    vorl::ImageDatasetPtr ours(likeVolume(v));
    medianFilter3D(v, ours.get(), 5, nullptr, unsigned(threads));
    vtkMedian(v, theirs.data(), threads);
    if (!sameInterior(static_cast<Volume*>(ours.get())->blocks.front().voxels.data(), theirs.data(), 256, 2)) {
        state.SkipWithError("vtkImageMedian3D differs from ours away from the border");
        return;
    }
    for (auto _ : state)
        vtkMedian(v, theirs.data(), threads);
    state.counters["threads"] = threads;
}

void BM_Flip(benchmark::State& state)
{
    const int axis = int(state.range(0));
    Volume* v = volume(512);
    vorl::ImageDatasetPtr out(likeVolume(v));
    for (auto _ : state)
        benchmark::DoNotOptimize(casemods::reverseVoxels(v, out.get(), axis, 1));
    state.counters["checksum"] = checksum(static_cast<Volume*>(out.get())->blocks.front().voxels.data(), 512, 0);
    state.SetBytesProcessed(int64_t(state.iterations()) * 512 * 512 * 512 * 2);
}

void BM_GaussianXY(benchmark::State& state)
{
    const int threads = int(state.range(0));
    cv::setNumThreads(1);
    Volume* v = volume(512);
    vorl::ImageDatasetPtr out(likeVolume(v));
    vorl::GaussianFilter filter;
    filter.setKernelSize(5);
    for (auto _ : state) {
        KRV_TaskMultiParallelFor task(
            [&](std::uint64_t z) { return casemods::smoothSlice(v, out.get(), filter, int(z), 2); }, 512);
        task.setMaxParallelNodes(threads);
        task.start(false);
        if (task.failedCount() != 0)
            state.SkipWithError("a slice failed");
    }
    state.counters["threads"] = threads;
}

// The same slices through the parallel helper alone, without the task.
void BM_GaussianXY_Helper(benchmark::State& state)
{
    const int threads = int(state.range(0));
    cv::setNumThreads(1);
    Volume* v = volume(512);
    vorl::ImageDatasetPtr out(likeVolume(v));
    vorl::GaussianFilter filter;
    filter.setKernelSize(5);
    for (auto _ : state)
        vorl::parallelPieces(512, unsigned(threads), [&](std::size_t z) { casemods::smoothSlice(v, out.get(), filter, int(z), 2); });
    state.counters["threads"] = threads;
}

void BM_GaussianXY_OpenCvLoop(benchmark::State& state)
{
    const int threads = int(state.range(0));
    cv::setNumThreads(1);
    Volume* v = volume(512);
    vorl::ImageDatasetPtr out(likeVolume(v));
    auto* in = v->blocks.front().voxels.data();
    auto* o = static_cast<Volume*>(out.get())->blocks.front().voxels.data();
    const auto loop = [&] {
        vorl::parallelPieces(512, unsigned(threads), [&](std::size_t z) {
            const cv::Mat src(512, 512, CV_16S, in + z * 512 * 512);
            cv::Mat dst(512, 512, CV_16S, o + z * 512 * 512);
            cv::GaussianBlur(src, dst, cv::Size(5, 5), 0, 0, cv::BORDER_REFLECT_101);
        });
    };
    // Our task's output first, for the check.
    vorl::ImageDatasetPtr ours(likeVolume(v));
    vorl::GaussianFilter filter;
    filter.setKernelSize(5);
    KRV_TaskMultiParallelFor task(
        [&](std::uint64_t z) { return casemods::smoothSlice(v, ours.get(), filter, int(z), 2); }, 512);
    task.setMaxParallelNodes(threads);
    task.start(false);
    loop();
    if (!sameInterior(static_cast<Volume*>(ours.get())->blocks.front().voxels.data(), o, 512, 0)) {
        state.SkipWithError("the slice task differs from cv::GaussianBlur");
        return;
    }
    for (auto _ : state)
        loop();
    state.counters["threads"] = threads;
}

void BM_Memcpy512(benchmark::State& state)
{
    Volume* v = volume(512);
    std::vector<std::int16_t> copy(512u * 512 * 512);
    for (auto _ : state)
        std::memcpy(copy.data(), v->blocks.front().voxels.data(), copy.size() * 2);
    state.SetBytesProcessed(int64_t(state.iterations()) * 512 * 512 * 512 * 2);
}

}  // namespace

BENCHMARK(BM_Median3D)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Median3D_VtkImageMedian3D)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Flip)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Memcpy512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussianXY)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_GaussianXY_Helper)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_GaussianXY_OpenCvLoop)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
