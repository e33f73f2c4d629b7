// Flood fill from seeds on 512^3 int16 volumes: a large region (most of the
// volume within the interval, broken by out-of-range balls) and a convoluted
// one (one channel of a noisy gyroid labyrinth), in the 6- and
// 26-neighbourhood, into a uint8 and a bool mask, beside a memcpy of the
// image's bytes. bench/flood_fill_vs_skimage.py writes the volumes it also
// hands to skimage.segmentation.flood (VORL_FF_LARGE_FILE, VORL_FF_MAZE_FILE,
// seeds in VORL_FF_LARGE_SEED and VORL_FF_MAZE_SEED as "x,y,z") and compares
// the masks written to VORL_FF_RESULT_DIR; without them the volumes are made
// here.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"

#include "core/DatasetCoordinates.h"
#include "dataset/TImageDataset.h"
#include "tools/regiongrowing/FloodFill.h"

namespace {

constexpr std::size_t edge = 512;
constexpr std::size_t voxelCount = edge * edge * edge;
constexpr double lowerBound[2] = {0, 0};
constexpr double upperBound[2] = {1000, 1500};

// Deterministic noise in [-300, 300], the script's formula.
int noise(std::uint32_t i)
{
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    i *= 0x846ca68bu;
    i ^= i >> 16;
    return int(i % 601u) - 300;
}

void makeVolume(int which, vorl::VoxelVector<std::int16_t>& v)
{
    for (std::size_t z = 0; z < edge; ++z)
        for (std::size_t y = 0; y < edge; ++y)
            for (std::size_t x = 0; x < edge; ++x) {
                const std::size_t i = x + edge * (y + edge * z);
                if (which == 0) {
                    // Values 0..999 everywhere, 2000 inside balls of radius 40
                    // centred every 128 voxels.
                    const long dx = long(x % 128) - 64, dy = long(y % 128) - 64, dz = long(z % 128) - 64;
                    v[i] = dx * dx + dy * dy + dz * dz < 1600 ? 2000 : std::int16_t((x * 7 + y * 13 + z * 3) % 1000);
                } else {
                    const double w = 2 * M_PI / 32;
                    const double g = std::sin(x * w) * std::cos(y * w) + std::sin(y * w) * std::cos(z * w) +
                                     std::sin(z * w) * std::cos(x * w);
                    v[i] = std::int16_t(std::lround(1000 * g) + noise(std::uint32_t(i)));
                }
            }
}

bool readFile(const char* variable, vorl::VoxelVector<std::int16_t>& v)
{
    const char* path = std::getenv(variable);
    if (!path || !*path)
        return false;
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(v.data()), std::streamsize(v.size() * sizeof(std::int16_t)));
    if (!in) {
        std::fprintf(stderr, "cannot read %zu voxels from %s\n", v.size(), path);
        std::exit(1);
    }
    return true;
}

vorl::DatasetCoordinates seedOf(int which)
{
    int c[3] = {1, 1, 1};
    if (const char* s = std::getenv(which == 0 ? "VORL_FF_LARGE_SEED" : "VORL_FF_MAZE_SEED"))
        std::sscanf(s, "%d,%d,%d", &c[0], &c[1], &c[2]);
    return vorl::DatasetCoordinates(c[0], c[1], c[2], 0, 0);
}

vorl::TImageDataset<std::int16_t, 3>& volume(int which)
{
    static vorl::TImageDataset<std::int16_t, 3>* volumes[2] = {};
    if (!volumes[which]) {
        auto* d = new vorl::TImageDataset<std::int16_t, 3>();
        const std::size_t e[3] = {edge, edge, edge};
        d->setDimensions(e);
        auto& v = d->blocks[0].voxels;
        if (!readFile(which == 0 ? "VORL_FF_LARGE_FILE" : "VORL_FF_MAZE_FILE", v))
            makeVolume(which, v);
        volumes[which] = d;
    }
    return *volumes[which];
}

template <typename M>
double countSet(const vorl::TImageDataset<M, 3>& mask)
{
    double n = 0;
    for (std::size_t i = 0; i < voxelCount; ++i)
        n += mask.blocks[0].voxels[i] ? 1 : 0;
    return n;
}

void writeResult(const std::string& name, const vorl::TImageDataset<std::uint8_t, 3>& mask)
{
    const char* dir = std::getenv("VORL_FF_RESULT_DIR");
    if (!dir || !*dir)
        return;
    std::ofstream out(std::string(dir) + "/" + name + ".raw", std::ios::binary);
    out.write(reinterpret_cast<const char*>(mask.blocks[0].voxels.data()), std::streamsize(voxelCount));
}

// Arguments: volume (0 large, 1 convoluted), neighbourhood.
template <typename M>
void BM_FloodFill(benchmark::State& state)
{
    const int which = int(state.range(0));
    const int neighbourhood = int(state.range(1));
    const auto& input = volume(which);
    vorl::TImageDataset<M, 3> mask;
    const std::size_t e[3] = {edge, edge, edge};
    mask.setDimensions(e);
    const std::vector<vorl::DatasetCoordinates> seeds = {seedOf(which)};
    for (auto _ : state)
        ImageDatasetOps::floodFillFromSeeds(&input, &mask, lowerBound[which], upperBound[which], seeds, nullptr,
                                            neighbourhood);
    state.counters["region"] = countSet(mask);
    state.counters["checksum"] = vorlbench::weightedChecksum<M>(&mask);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(voxelCount));
    if constexpr (std::is_same<M, std::uint8_t>::value)
        writeResult(std::string(which == 0 ? "large" : "maze") + "_" + std::to_string(neighbourhood), mask);
}

// Both volumes with both neighbourhoods.
void allCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"maze", "nb"})->Args({0, 6})->Args({0, 26})->Args({1, 6})->Args({1, 26});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK_TEMPLATE(BM_FloodFill, std::uint8_t)->Apply(allCases);
BENCHMARK_TEMPLATE(BM_FloodFill, bool)
    ->ArgNames({"maze", "nb"})
    ->Args({0, 6})
    ->Args({1, 6})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same fill into a mask made anew each time, as skimage's flood returns
// a new array.
void BM_FloodFillNewMask(benchmark::State& state)
{
    const int which = int(state.range(0));
    const auto& input = volume(which);
    const std::size_t e[3] = {edge, edge, edge};
    const std::vector<vorl::DatasetCoordinates> seeds = {seedOf(which)};
    auto fill = [&] {
        auto mask = std::make_unique<vorl::TImageDataset<std::uint8_t, 3>>();
        mask->setDimensions(e);
        ImageDatasetOps::floodFillFromSeeds(&input, mask.get(), lowerBound[which], upperBound[which], seeds,
                                            nullptr, int(state.range(1)));
        return mask;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(fill());
    state.counters["checksum"] = vorlbench::weightedChecksum<std::uint8_t>(fill().get());
}
BENCHMARK(BM_FloodFillNewMask)->Apply(allCases);

void BM_Memcpy(benchmark::State& state)
{
    vorlbench::timeMemcpy(state, volume(0).blocks[0].voxels);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
