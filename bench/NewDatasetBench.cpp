// A new 512^3 float volume with every voxel 100, as "Create Dataset" makes
// it: allocated, filled once and freed each round. The sample sum lets the
// comparison check that both sides wrote the same values.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "dataset/TImageDataset.h"
#include "dataset/TypeID.h"
#include "projectui/NewDatasetFill.h"

namespace {

constexpr std::uint64_t edge = 512;
constexpr std::uint64_t voxelCount = edge * edge * edge;

void BM_NewFloatVolumeFilled(benchmark::State& state)
{
    const std::uint64_t dims[3] = {edge, edge, edge};
    double sum = 0.0;
    for (auto _ : state) {
        vorl::ImageDatasetPtr d = krv::newdataset::createFilled(vorl::TYPE_FLOAT, dims, 100.0);
        if (!d) {
            state.SkipWithError("allocation failed");
            break;
        }
        const float* v = static_cast<vorl::TImageDataset<float, 3>*>(d.get())->blocks[0].voxels.data();
        benchmark::DoNotOptimize(v);
        benchmark::ClobberMemory();
        sum = 0.0;
        for (std::uint64_t i = 0; i < voxelCount; i += 4097)
            sum += v[i];
    }
    state.counters["sampleSum"] = sum;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * voxelCount * 4));
}

// One round per repetition: the comparison takes the best single round on
// both sides.
BENCHMARK(BM_NewFloatVolumeFilled)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
