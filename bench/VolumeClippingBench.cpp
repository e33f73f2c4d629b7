// The clipping stage of the volume chain on a 512^3 int16 volume: the union
// of 2 or 8 bool masks is merged into a new clip mask and applied to a new
// copy of the volume (both allocated per iteration, as a fresh clipping set
// does). bench/volume_clipping_vs_numpy.py runs the same job with numpy in
// the same run and prints the ratio after checking the outputs agree.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchVolumes.h"
#include "core/ParallelFor.h"
#include "volumerender/MaskClippingManager.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

constexpr std::size_t Edge = 512;

vorl::ImageDatasetPtr& image()
{
    static vorl::ImageDatasetPtr held(vorlbench::filledCube<std::int16_t>(Edge, [](std::size_t x, std::size_t y,
                                                                                     std::size_t z) {
        return int((x * 7 + y * 13 + z * 3) % 4096) - 1024;
    }));
    return held;
}

// Mask k: voxels where (x * (k + 1) + 3y + 5z) mod (k + 7) < 2, so that the
// masks overlap in part; the script builds the same arrays.
std::vector<vorl::ImageDatasetPtr>& masks()
{
    static std::vector<vorl::ImageDatasetPtr> all = [] {
        std::vector<vorl::ImageDatasetPtr> m;
        for (std::size_t k = 0; k < 8; ++k) {
            auto* d = vorlbench::sized<bool>(Edge);
            auto& v = d->blocks[0].voxels;
            std::size_t i = 0;
            for (std::size_t z = 0; z < Edge; ++z)
                for (std::size_t y = 0; y < Edge; ++y)
                    for (std::size_t x = 0; x < Edge; ++x)
                        v[i++] = (x * (k + 1) + 3 * y + 5 * z) % (k + 7) < 2;
            m.emplace_back(d);
        }
        return m;
    }();
    return all;
}

krv::AbstractVolumeManager::Input inputWith(std::size_t maskCount)
{
    krv::AbstractVolumeManager::Input in;
    in.dataset = image();
    in.threads = static_cast<int>(vorl::hardwareThreads());
    for (std::size_t k = 0; k < maskCount; ++k) {
        krv::MaskEntry e;
        e.mask = masks()[k];
        e.clipping = true;
        in.masks.push_back(e);
    }
    return in;
}

void BM_ClipToMasks(benchmark::State& state)
{
    const auto in = inputWith(static_cast<std::size_t>(state.range(0)));
    krv::MaskClippingManager stage;
    krv::AbstractVolumeManager::Throughput out;
    image()->getMinValue();  // the cached range, as the chain has it
    for (auto _ : state) {
        stage.reset();
        krv::AbstractVolumeManager::Throughput t;
        t.source = t.current = image();
        stage.run(in, t);
        benchmark::DoNotOptimize(t.current.get());
        out = t;
    }
    state.counters["checksum"] = vorlbench::weightedChecksum<std::int16_t>(out.current.get());
    state.counters["background"] = out.backgroundValue;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(Edge * Edge * Edge));
}
BENCHMARK(BM_ClipToMasks)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state)
{
    const auto* d = static_cast<const vorl::TImageDataset<std::int16_t, 3>*>(image().get());
    vorlbench::timeMemcpy(state, d->blocks[0].voxels);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
