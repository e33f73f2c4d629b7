// Whole-volume operations of the dataset graph on a 256^3 volume, each next
// to its physical limit: a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "dataset/ArrayDatasetMemory.h"
#include "dataset/Dataset.h"
#include "dataset/LinearTransformationDataset.h"

using namespace vorl;

namespace {

// Measures conversion, minimum and maximum search, filling and a filter calculation on volumes
// made by volume(), with two memcpy functions as reference. Each function makes its own source
// data before the timed loop, so no state passes between them. The rates of the 256^3 functions
// count two bytes per voxel, the size of the short source, even where floats are written; the
// filter runs on 128^3 voxels and reports items instead.
constexpr int side = 256;

std::unique_ptr<Dataset> volume(VORLElementType type, int n = side)
{
    std::unique_ptr<Dataset> d(new Dataset(true));
    d->newDataset(DatasetCoordinates(n, n, n, 1, 1), type, DatasetWorldEmbedding());
    d->setAllElementsValue(3, nullptr);
    // One voxel stands out from the constant 3, at (128, 85, 64) for n = 256, so the volume has
    // minimum 3 and maximum 1000.
    d->setElement<int>(DatasetCoordinates(n / 2, n / 3, n / 4, 0, 0), 1000);
    return d;
}

void BM_MemcpyShortVolume(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(side) * side * side * 2;
    // Both vectors are filled on construction, so no first-touch page faults fall into the timed
    // copy.
    std::vector<char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyShortVolume)->Unit(benchmark::kMillisecond);

// The limit of a converting copy into a new block: allocation and first
// touch of the float block dominate.
void BM_MemcpyIntoFreshFloatBlock(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(side) * side * side * 4;
    std::vector<char> a(bytes, 1);
    for (auto _ : state) {
        // Left uninitialized, so the memcpy is the first to touch the block.
        std::unique_ptr<char[]> b(new char[bytes]);
        std::memcpy(b.get(), a.data(), bytes);
        benchmark::DoNotOptimize(b.get());
    }
    // Counts 2 bytes per voxel although 4 are copied, to match BM_ConvertShortToFloat: both report
    // 33554432 bytes per pass.
    state.SetBytesProcessed(state.iterations() * int64_t(side) * side * side * 2);
}
BENCHMARK(BM_MemcpyIntoFreshFloatBlock)->Unit(benchmark::kMillisecond);

void BM_ConvertShortToFloat(benchmark::State& state)
{
    auto d = volume(VORL_SHORT);
    Dataset target;
    for (auto _ : state)
        target.convertFrom(d.get(), VORL_FLOAT);
    state.SetBytesProcessed(state.iterations() * int64_t(side) * side * side * 2);
}
BENCHMARK(BM_ConvertShortToFloat)->Unit(benchmark::kMillisecond);

void BM_MinimumMaximumShort(benchmark::State& state)
{
    auto d = volume(VORL_SHORT);
    for (auto _ : state) {
        d->updateMinimumAndMaximumValue();
        benchmark::DoNotOptimize(d->getMaximumValue());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(side) * side * side * 2);
}
BENCHMARK(BM_MinimumMaximumShort)->Unit(benchmark::kMillisecond);

void BM_SetAllElementsShort(benchmark::State& state)
{
    auto d = volume(VORL_SHORT);
    for (auto _ : state)
        d->setAllElementsValue(7, nullptr);
    // The first pass also overwrites the voxel of 1000; later passes write 7 over 7.
    state.SetBytesProcessed(state.iterations() * int64_t(side) * side * side * 2);
}
BENCHMARK(BM_SetAllElementsShort)->Unit(benchmark::kMillisecond);

// The graph path: every element computed through the ROI cache from a
// source read through the virtual interface.
void BM_FilterFullCalculation128(benchmark::State& state)
{
    auto d = volume(VORL_SHORT, 128);
    for (auto _ : state) {
        // A new filter per pass starts without elements calculated earlier. It is destroyed before
        // d, the source it was given by pointer.
        LinearTransformationDataset f;
        f.setParameters(2, 1);
        f.setSourceDataset(d.get());
        f.calculateFullDataset(nullptr);
        benchmark::DoNotOptimize(f.getElement<float>(DatasetCoordinates(1, 2, 3, 0, 0)));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(128) * 128 * 128);
}
BENCHMARK(BM_FilterFullCalculation128)->Unit(benchmark::kMillisecond);

}  // namespace
