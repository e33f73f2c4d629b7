// The intensity and porosity measurements on 512^3 volumes: the statistics
// of a CT phantom (int16) and of a body segment in it, the statistics of a
// float volume of 2^27 distinct values, and the porosity of a sponge within
// a ball scope (labelling included). bench/measuring_vs_numpy_scipy.py
// builds the same inputs and times numpy and scipy on them; the figures go
// out as counters for its checks.

#include <cmath>
#include <cstdint>
#include <cstring>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"
#include "CtPhantom.h"

#include "dataset/TImageDataset.h"
#include "tools/components/ConnectedComponentsTwoPass.h"
#include "tools/intensity/IntensityStatistics.h"
#include "tools/porosity/PorosityComputation.h"

namespace {

constexpr std::size_t edge = 512;

template <typename T>
void sized(vorl::TImageDataset<T, 3>& d)
{
    const std::size_t dims[3] = {edge, edge, edge};
    d.setDimensions(dims);
}

const vorl::TImageDataset<short, 3>& phantom()
{
    static vorl::TImageDataset<short, 3> d;
    if (d.blocks.empty() || d.blocks[0].voxels.size() == 0) {
        sized(d);
        short* p = d.blocks[0].voxels.data();
        for (std::size_t z = 0; z < edge; ++z)
            for (std::size_t y = 0; y < edge; ++y)
                for (std::size_t x = 0; x < edge; ++x)
                    *p++ = vorlbench::ctPhantomValue(x, y, z);
    }
    return d;
}

// The body: within radius 200 of the axis.
const vorl::TImageDataset<unsigned char, 3>& body()
{
    static vorl::TImageDataset<unsigned char, 3> d;
    if (d.blocks.empty() || d.blocks[0].voxels.size() == 0) {
        sized(d);
        unsigned char* p = d.blocks[0].voxels.data();
        for (std::size_t z = 0; z < edge; ++z)
            for (std::size_t y = 0; y < edge; ++y)
                for (std::size_t x = 0; x < edge; ++x) {
                    const long dx = long(x) - 256, dy = long(y) - 256;
                    *p++ = dx * dx + dy * dy < 200 * 200;
                }
    }
    return d;
}

void figures(benchmark::State& state, const IntensityMeasuringToolResult& r)
{
    state.counters["valid"] = r.valid;
    state.counters["minimum"] = r.minimum;
    state.counters["maximum"] = r.maximum;
    state.counters["mean"] = r.mean;
    state.counters["variance"] = r.variance;
    state.counters["median"] = r.median;
}

void BM_IntensityCtDataset(benchmark::State& state)
{
    const auto& d = phantom();
    IntensityMeasuringToolResult r;
    for (auto _ : state)
        IntensityStatistics::measureDataset(&d, &r, nullptr);
    figures(state, r);
}

void BM_IntensityCtSegment(benchmark::State& state)
{
    const auto& d = phantom();
    const auto& m = body();
    IntensityMeasuringToolResult r;
    for (auto _ : state)
        IntensityStatistics::measureSegment(&d, &m, &r, nullptr);
    figures(state, r);
}

// Voxel i holds the float whose low 27 bits are (i * 2654435761) mod 2^27
// and whose exponent makes values from 2^-8 to 2^8: every value distinct.
void BM_IntensityFloatDataset(benchmark::State& state)
{
    vorl::TImageDataset<float, 3> d;
    sized(d);
    float* p = d.blocks[0].voxels.data();
    for (std::uint32_t i = 0; i < edge * edge * edge; ++i) {
        const std::uint32_t j = std::uint32_t(std::uint64_t(i) * 2654435761u) & ((1u << 27) - 1);
        const std::uint32_t bits = ((119u + (j >> 23)) << 23) | (j & 0x7FFFFFu);
        std::memcpy(p + i, &bits, 4);
    }
    IntensityMeasuringToolResult r;
    for (auto _ : state)
        IntensityStatistics::measureDataset(&d, &r, nullptr);
    figures(state, r);
}

// A ball of material (radius 240) with pores of radius 4 every 16 voxels,
// 3 % single-voxel voids by a hash of the index, and tubes of radius 2 along
// x every 64 voxels; the scope is the ball of radius 230.
void BM_PorositySponge(benchmark::State& state)
{
    vorl::TImageDataset<unsigned char, 3> mask, scope;
    vorl::TImageDataset<short, 3> input;
    sized(mask);
    sized(scope);
    sized(input);
    unsigned char* m = mask.blocks[0].voxels.data();
    unsigned char* s = scope.blocks[0].voxels.data();
    for (std::size_t z = 0; z < edge; ++z)
        for (std::size_t y = 0; y < edge; ++y)
            for (std::size_t x = 0; x < edge; ++x) {
                const std::size_t i = x + edge * (y + edge * z);
                const long dx = long(x) - 256, dy = long(y) - 256, dz = long(z) - 256;
                const long r2 = dx * dx + dy * dy + dz * dz;
                const long px = long(x % 16) - 8, py = long(y % 16) - 8, pz = long(z % 16) - 8;
                const long ty = long(y % 64) - 32, tz = long(z % 64) - 32;
                bool material = r2 < 240 * 240;
                if (px * px + py * py + pz * pz < 16 || ty * ty + tz * tz <= 4 ||
                    vorlbench::indexHash(std::uint32_t(i)) % 100u < 3u)
                    material = false;
                m[i] = material;
                s[i] = r2 < 230 * 230;
            }
    PorosityMeasurement r;
    for (auto _ : state) {
        ConnectedComponentsTwoPass labelling;
        labelling.setNeighborhood(0);
        labelling.setInputDataset(&mask);
        labelling.analyze();
        PorosityComputation computation(&mask, &input);
        computation.setLabelling(&labelling);
        computation.setBorderDefiningMask(&scope);
        r = computation.compute();
    }
    state.counters["components"] = r.noOfComponents;
    state.counters["open"] = r.noOfOpenHoles;
    state.counters["closed"] = r.noOfClosedHoles;
    state.counters["material"] = r.segmentationVolume;
    state.counters["scope"] = r.scopeVolume;
    state.counters["openVolume"] = r.openHolesVolume;
    state.counters["closedVolume"] = r.closedHolesVolume;
}

}  // namespace

BENCHMARK(BM_IntensityCtDataset)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_IntensityCtSegment)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_IntensityFloatDataset)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PorositySponge)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
