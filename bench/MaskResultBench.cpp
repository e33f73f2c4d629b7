// Writing a tool's 512^3 bool mask into a structure: the mask cropped to the
// box of its content and copied into the structure's uint8 dataset, as the
// window does for every applied segmentation.
// bench/mask_result_vs_scipy.py builds the same mask in numpy, runs this
// program and compares the checksums (counters) before any ratio.

#include <cstdint>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "datasetops/CropPaste.h"

namespace {

constexpr int edge = 512;

// A ball of radius 150 around (250, 270, 230), also in the comparison script.
bool inBall(int x, int y, int z)
{
    const int dx = x - 250, dy = y - 270, dz = z - 230;
    return dx * dx + dy * dy + dz * dz <= 150 * 150;
}

const vorl::TImageDataset<bool, 3>& mask()
{
    static const vorl::ImageDatasetPtr held = [] {
        auto* m = vorlbench::sized<bool>(edge);
        std::size_t i = 0;
        for (int z = 0; z < edge; ++z)
            for (int y = 0; y < edge; ++y)
                for (int x = 0; x < edge; ++x, ++i)
                    m->blocks[0].voxels[i] = inBall(x, y, z);
        return vorl::ImageDatasetPtr(m);
    }();
    return *static_cast<const vorl::TImageDataset<bool, 3>*>(held.get());
}

void BM_MaskResultCropToUint8(benchmark::State& state)
{
    const auto& source = mask();
    vorl::ImageDatasetPtr target(new vorl::TImageDataset<std::uint8_t, 3>());
    for (auto _ : state) {
        ImageDatasetOps::cropToContentWithMargin(&source, target.get(), vorl::DatasetCoordinates(0, 0, 0, 0, 0));
        benchmark::DoNotOptimize(target.get());
    }
    // The same weighted sum as benchlib.weighted_checksum, and the box.
    const auto& out = static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(target.get())->blocks[0].voxels;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        sum += std::int64_t(out[i]) * std::int64_t(i % 9 + 1);
    state.counters["checksum"] = double(sum);
    const std::size_t* d = target->dimensions();
    const vorl::WorldCoordinates origin = target->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    state.counters["x0"] = origin[0];
    state.counters["y0"] = origin[1];
    state.counters["z0"] = origin[2];
    state.counters["nx"] = double(d[0]);
    state.counters["ny"] = double(d[1]);
    state.counters["nz"] = double(d[2]);
}
BENCHMARK(BM_MaskResultCropToUint8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
