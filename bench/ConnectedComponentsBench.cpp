// Connected component labelling of a noisy 512^3 bool mask (balls of radius
// 12 every 32 voxels, 8 % of the voxels flipped by a hash of their index:
// millions of specks, holes and ball pieces), filling every hole, erasing
// every component under 64 voxels, and writing the result mask.
// bench/connected_components_vs_scipy.py builds the same mask and times
// scipy.ndimage and numpy on it; with VORL_CC_RESULT_DIR set the labels
// after each job are written there as raw int32 for its checks.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/components/ConnectedComponentsTwoPass.h"

namespace {

constexpr std::size_t edge = 512;

std::uint32_t hash(std::uint32_t i)
{
    return vorlbench::indexHash(i);
}

vorl::TImageDataset<bool, 3>* noisyMask()
{
    static vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> mask;
    if (mask)
        return mask.get();
    mask.reset(new vorl::TImageDataset<bool, 3>());
    const std::size_t dims[3] = {edge, edge, edge};
    mask->setDimensions(dims);
    auto& v = mask->blocks[0].voxels;
    for (std::size_t z = 0; z < edge; ++z)
        for (std::size_t y = 0; y < edge; ++y)
            for (std::size_t x = 0; x < edge; ++x) {
                const std::size_t i = x + edge * (y + edge * z);
                const long dx = long(x % 32) - 16, dy = long(y % 32) - 16, dz = long(z % 32) - 16;
                const bool ball = dx * dx + dy * dy + dz * dz < 144;
                v[i] = ball != (hash(std::uint32_t(i)) % 100u < 8u);
            }
    return mask.get();
}

void dump(const ConnectedComponentsAnalyzer& a, const char* name)
{
    const char* dir = std::getenv("VORL_CC_RESULT_DIR");
    if (!dir || !*dir)
        return;
    const auto& v = a.labelDataset()->blocks[0].voxels;
    std::ofstream out(std::string(dir) + "/" + name + ".raw", std::ios::binary);
    out.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size() * sizeof(std::int32_t)));
}

// Sum over the regions of one value of a mix of size, first voxel and box:
// the script computes the same from scipy's labels of mask or complement.
double regionChecksum(const ConnectedComponentsAnalyzer& a, double value)
{
    double sum = 0;
    for (int k = 0; k < a.componentCount(); ++k) {
        const ConnectedComponent rec = a.component(k);
        const ConnectedComponent* c = &rec;
        if (c->value != value)
            continue;
        const auto& lo = c->boundingBox.lower;
        const auto& hi = c->boundingBox.upper;
        const double seed = c->seed[0] + double(edge) * (c->seed[1] + double(edge) * c->seed[2]);
        sum += double(c->voxelCount % 1009) * 3 + double(std::int64_t(seed) % 997) +
               (lo[0] + 3 * lo[1] + 7 * lo[2] + 11 * hi[0] + 13 * hi[1] + 17 * hi[2]) % 101;
    }
    return sum;
}

void BM_Label(benchmark::State& state)
{
    auto* mask = noisyMask();
    ConnectedComponentsTwoPass a;
    a.setNeighborhood(0);
    for (auto _ : state) {
        a.setInputDataset(mask);
        a.analyze();
    }
    state.counters["regions"] = a.componentCount();
    state.counters["check1"] = regionChecksum(a, 1.0);
    state.counters["check0"] = regionChecksum(a, 0.0);
    dump(a, "labels");
}

// One edit timed per iteration; undo (untimed) puts the labels back.
template <bool Fill>
void BM_Edit(benchmark::State& state)
{
    auto* mask = noisyMask();
    ConnectedComponentsTwoPass a;
    a.setInputDataset(mask);
    a.analyze();
    QList<int> selection;
    for (int k = 0; k < a.componentCount(); ++k)
        if (Fill ? a.isHole(k) : (!a.isHole(k) && !a.isOutside(k) && a.componentSize(k) < 64))
            selection.append(k);
    for (auto _ : state) {
        if (Fill)
            a.fillHoles(selection);
        else
            a.eraseComponents(selection);
        state.PauseTiming();
        dump(a, Fill ? "filled" : "erased");
        a.undo();
        state.ResumeTiming();
    }
    state.counters["changed"] = selection.size();
}

void BM_WriteResultMask(benchmark::State& state)
{
    ConnectedComponentsTwoPass a;
    a.setInputDataset(noisyMask());
    a.analyze();
    vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> out(new vorl::TImageDataset<bool, 3>());
    for (auto _ : state)
        a.writeResultMask(out.get());
}

BENCHMARK(BM_Label)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Edit<true>)->Name("BM_FillHoles")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Edit<false>)->Name("BM_EraseSmall")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WriteResultMask)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
