// Image dataset throughput on a 512^3 uint16 volume (256 MiB), each figure
// beside a memcpy of the same bytes in the same run.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "dataset/ImageDatasetDump.h"
#include "dataset/ImageDatasetTiff.h"
#include "dataset/TImageDataset.h"
#include "datasetops/Fill.h"

namespace {

// Times a minimum and maximum search, copies between a dataset and plain buffers, dataset
// creation, and TIFF writing and reading. The volume is built once by volume() and shared, so a
// benchmark that changed it would alter what later ones measure; the filling and creating
// benchmarks write to datasets of their own. Plain buffers are likewise kept per element type and
// reused. Apart from the larger memcpy, rates count two bytes per voxel, so results for different
// output types share one scale.
constexpr std::size_t edge = 512;
constexpr std::size_t voxelCount = edge * edge * edge;

vorl::TImageDataset<unsigned short, 3>& volume()
{
    // Built by whichever caller comes first and kept until the process ends; later calls return
    // the same object.
    static vorl::TImageDataset<unsigned short, 3>* ds = [] {
        auto* d = new vorl::TImageDataset<unsigned short, 3>();
        const std::size_t e[3] = {edge, edge, edge};
        d->setDimensions(e);
        // A CT-like field: smooth structure plus noise in the low bits, so
        // that LZW sees neither constant nor random data.
        std::uint32_t noise = 12345;
        auto& v = d->blocks[0].voxels;
        for (std::size_t z = 0; z < edge; ++z)
            for (std::size_t y = 0; y < edge; ++y)
                for (std::size_t x = 0; x < edge; ++x) {
                    // The unsigned product wraps modulo 2^32, and the fixed start value gives the
                    // same voxels in each run.
                    noise = noise * 1664525u + 1013904223u;
                    // For x below 256 the unsigned difference wraps, but its square wraps back to
                    // the right value: x = 255 gives 2^64 - 1, whose square modulo 2^64 is 1.
                    const std::size_t r2 = (x - 256) * (x - 256) + (y - 256) * (y - 256);
                    // The shift keeps the top three bits, so the noise is 0 to 7. Inside a
                    // cylinder of radius 200 along z the values run from 1000 to 1000 + 511 + 7 =
                    // 1518, outside it from 24 to 31, all within 16 bits.
                    v[x + edge * (y + edge * z)] =
                        static_cast<unsigned short>((r2 < 200 * 200 ? 1000 + z : 24) + (noise >> 29));
                }
        return d;
    }();
    return *ds;
}

template <typename T>
T* buffer()
{
    // One zero-filled (so pre-faulted) buffer per element type.
    static std::vector<T> b(voxelCount, T(1));
    return b.data();
}

void memcpyBytes(benchmark::State& state, std::size_t bytes)
{
    const auto* src = reinterpret_cast<const char*>(volume().blocks[0].voxels.data());
    // Sized for the largest copy, 4 bytes per voxel; bytes must not exceed that. Filling both
    // vectors touches their pages before the timed loop.
    static std::vector<char> dst(voxelCount * sizeof(std::uint32_t), 1);
    static std::vector<char> src2(voxelCount * sizeof(std::uint32_t), 2);
    // The volume holds only 2 bytes per voxel, so the 512 MiB copy would read past its end and
    // takes src2 instead.
    const char* from = bytes <= voxelCount * 2 ? src : src2.data();
    for (auto _ : state) {
        std::memcpy(dst.data(), from, bytes);
        // Together with the clobber below, this makes the compiler treat the copied bytes as read,
        // so it cannot drop the memcpy.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Memcpy256MiB(benchmark::State& state)
{
    memcpyBytes(state, voxelCount * 2);
}
void BM_Memcpy512MiB(benchmark::State& state)
{
    memcpyBytes(state, voxelCount * 4);
}

void BM_ComputeMinMax(benchmark::State& state)
{
    const auto& ds = volume();
    for (auto _ : state) {
        double min = 0, max = 0;
        vorl::computeMinMaxValue(&ds, min, max);
        benchmark::DoNotOptimize(min);
        benchmark::DoNotOptimize(max);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * voxelCount * 2));
}

template <typename B>
void BM_DumpOut(benchmark::State& state)
{
    const auto& ds = volume();
    B* out = buffer<B>();
    for (auto _ : state) {
        vorl::dump(&ds, out, vorl::typeIdOf<B>);
        benchmark::ClobberMemory();
    }
    // Counts the volume's bytes, not those of B: a dump to float fills 512 MiB but is reported as
    // 256 MiB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * voxelCount * 2));
}

template <typename B>
void BM_FillIn(benchmark::State& state)
{
    // Fills a second dataset so that the shared volume keeps its values.
    static vorl::TImageDataset<unsigned short, 3>* target = [] {
        auto* d = new vorl::TImageDataset<unsigned short, 3>();
        const std::size_t e[3] = {edge, edge, edge};
        d->setDimensions(e);
        return d;
    }();
    // The same buffer BM_DumpOut uses for this type, so its contents depend on whether that
    // benchmark ran earlier; otherwise it holds the initial ones.
    const B* in = buffer<B>();
    for (auto _ : state) {
        vorl::dump(in, vorl::typeIdOf<B>, target);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * voxelCount * 2));
}

// A new 512^3 int16 dataset with every voxel written, freed each round: what
// every operation returning a new dataset pays for its memory. Operations
// that write every voxel size their result for overwriting; `zeroed` times
// the default, zero-initialised creation instead. The voxels are written by
// the fill the program uses, whose pieces also take the fresh pages' faults.
void timeCreateWrite(benchmark::State& state, bool zeroed)
{
    std::int64_t sum = 0;
    for (auto _ : state) {
        auto ds = std::make_unique<vorl::TImageDataset<short, 3>>();
        const std::size_t e[3] = {edge, edge, edge};
        if (zeroed)
            ds->setDimensions(e);
        else
            ds->setDimensionsForOverwrite(e);
        ImageDatasetOps::fillWithInteger(ds.get(), -7);
        const short* v = ds->blocks[0].voxels.data();
        benchmark::DoNotOptimize(v);
        benchmark::ClobberMemory();
        // Restarted each round, so the counter reports the last round alone.
        sum = 0;
        // Takes 32761 samples, the last at index 134217720; with every voxel at -7 the sum is
        // -229327.
        for (std::size_t i = 0; i < voxelCount; i += 4097)
            sum += v[i];
    }
    state.counters["sampleSum"] = static_cast<double>(sum);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * voxelCount * 2));
}
void BM_CreateWriteInt16(benchmark::State& state)
{
    timeCreateWrite(state, false);
}
void BM_CreateZeroedWriteInt16(benchmark::State& state)
{
    timeCreateWrite(state, true);
}

std::string benchFile()
{
    // The process id keeps simultaneous runs from sharing a file, while both TIFF benchmarks of
    // one run use the same path.
    return "/tmp/vorl-bench-" + std::to_string(::getpid()) + ".tif";
}

void BM_TiffWrite(benchmark::State& state)
{
    const std::string path = benchFile();
    for (auto _ : state) {
        if (!vorl::writeTiffFile(path, &volume()))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * voxelCount * 2));
}

void BM_TiffRead(benchmark::State& state)
{
    const std::string path = benchFile();
    // Writes its own input before timing starts, so it can run without BM_TiffWrite.
    if (!vorl::writeTiffFile(path, &volume())) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state) {
        if (!vorl::readTiffFile(path, nullptr)) {
            state.SkipWithError("read failed");
            // SkipWithError does not leave the loop by itself; breaking instead of returning still
            // reaches the removal of the file.
            break;
        }
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * voxelCount * 2));
}

BENCHMARK(BM_Memcpy256MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy512MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeMinMax)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DumpOut, unsigned short)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DumpOut, short)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FillIn, unsigned short)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DumpOut, int)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DumpOut, float)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateWriteInt16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateZeroedWriteInt16)->Unit(benchmark::kMillisecond);
// A fixed count replaces the library's own choice of how many iterations to run.
BENCHMARK(BM_TiffWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TiffRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
