// The structure trees' size count (non-zero voxels of a mask) on a 512^3
// uint8 mask, the count the size column shows; bench/structure_size_vs_numpy.py
// compares it with numpy.count_nonzero on the same pattern.
#include "structuretrees/StructureSizeCounter.h"

#include "dataset/TImageDataset.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t edge = 512;

// Voxel (x, y, z) is 1 where (x + 2y + 3z) % 5 < 2: about 40 % set, spread
// so that no branch predictor learns it.
const vorl::TImageDataset<unsigned char, 3>& mask()
{
    static vorl::ImageDatasetPtr held = [] {
        auto* d = new vorl::TImageDataset<unsigned char, 3>();
        const std::size_t dims[3] = {edge, edge, edge};
        d->setDimensions(dims);
        auto& v = d->blocks.front().voxels;
        std::size_t i = 0;
        for (std::size_t z = 0; z < edge; ++z)
            for (std::size_t y = 0; y < edge; ++y)
                for (std::size_t x = 0; x < edge; ++x)
                    v[i++] = (x + 2 * y + 3 * z) % 5 < 2 ? 1 : 0;
        return vorl::ImageDatasetPtr(d);
    }();
    return static_cast<const vorl::TImageDataset<unsigned char, 3>&>(*held);
}

void BM_StructureSizeUint8(benchmark::State& state)
{
    qint64 count = StructureSizeCounter::countMaskVoxels(&mask());  // data made before timing
    for (auto _ : state) {
        count = StructureSizeCounter::countMaskVoxels(&mask());
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(edge * edge * edge));
    state.counters["count"] = double(count);
}
// Single calls, as the script times numpy's: it takes the best of each side.
BENCHMARK(BM_StructureSizeUint8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(10);

}  // namespace
