// The similarity kernels on a 512^3 uint8 pair with anisotropic voxels (0.8,
// 0.8, 1.25): two wavy shells of outer radius about 225 set a little apart,
// some 10^6 border voxels each. The voxel class counts and the directed Hausdorff
// distance of the first ball's border to the second's.
// bench/similarity_vs_numpy_scipy.py builds the same pair and times numpy
// and scipy on it; the counts and the distance are the benchmarks' counters.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "core/WorldCoordinates.h"
#include "dataset/TImageDataset.h"
#include "tasks/ThreadProgress.h"
#include "tools/similarity/SimilarityMeasures.h"

namespace {

using Mask = vorl::TImageDataset<unsigned char, 3>;
constexpr std::size_t edge = 512;
const vorl::WorldCoordinates spacing(0.8, 0.8, 1.25, 1.0);

// A shell around c: a ball whose radius r0 rises and falls with the
// position, hollowed by a plain ball of radius r0 - 40, so that its border
// holds some 10^6 voxels.
void wavyBall(Mask& m, double cx, double cy, double cz, double r0)
{
    const std::size_t dims[3] = {edge, edge, edge};
    m.setDimensions(dims);
    auto& p = m.blocks[0].voxels;
    for (std::size_t z = 0; z < edge; ++z)
        for (std::size_t y = 0; y < edge; ++y)
            for (std::size_t x = 0; x < edge; ++x) {
                const double dx = double(x) - cx, dy = double(y) - cy, dz = double(z) - cz;
                const double r = r0 + 6.0 * std::sin(double(x) * 0.11) * std::sin(double(y) * 0.13) +
                                 4.0 * std::sin(double(z) * 0.07);
                const double d2 = dx * dx + dy * dy + dz * dz;
                const double hollow = r0 - 40.0;
                p[x + edge * (y + edge * z)] = d2 < r * r && d2 >= hollow * hollow ? 1 : 0;
            }
}

// The two shells, made once per run and held to the program's end.
const Mask& shell(int which)
{
    static Mask* shells[2] = {nullptr, nullptr};
    if (!shells[which]) {
        shells[which] = new Mask;
        if (which == 0)
            wavyBall(*shells[which], 256, 256, 256, 225);
        else
            wavyBall(*shells[which], 262, 249, 259, 218);
    }
    return *shells[which];
}

struct Kernels {
    ThreadProgress progress;
    std::atomic<bool> cancel{false};
    SimilarityMeasures measures{&progress};
    Kernels() { measures.cancelFlag = &cancel; }
};

void BM_ClassCounts(benchmark::State& state)
{
    const Mask &a = shell(0), &b = shell(1);
    Kernels k;
    std::int64_t c[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        k.measures.countVoxelClasses(a, b, &c[0], &c[1], &c[2], &c[3]);
        benchmark::DoNotOptimize(c);
    }
    state.counters["neither"] = double(c[0]);
    state.counters["both"] = double(c[1]);
    state.counters["first_only"] = double(c[2]);
    state.counters["second_only"] = double(c[3]);
}

// Measured: the first ball's border; reference: the second's.
void BM_DirectedHausdorff(benchmark::State& state)
{
    const Mask &a = shell(0), &b = shell(1);
    Kernels k;
    double d = 0.0;
    for (auto _ : state) {
        k.measures.stageIndex = 0;
        d = k.measures.directedHausdorffDistanceT(b, a, spacing);
        benchmark::DoNotOptimize(d);
    }
    std::int64_t border = 0;
    for (std::size_t z = 1; z + 1 < edge; ++z)
        for (std::size_t y = 1; y + 1 < edge; ++y)
            for (std::size_t x = 1; x + 1 < edge; ++x) {
                const std::size_t i = x + edge * (y + edge * z);
                if (a.blocks[0].voxels[i] && SimilarityMeasures::isBorderVoxel(a, x, y, z))
                    ++border;
            }
    state.counters["distance_mm"] = d;
    state.counters["measured_border_voxels"] = double(border);
}

BENCHMARK(BM_ClassCounts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DirectedHausdorff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
