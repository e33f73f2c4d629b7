// Largest extent of a 10,000-point polygon on a tilted plane, the value the
// area tool shows for polygons, by our hull and rotating calipers. The
// points come from integer steps, so bench/area_extent_vs_scipy.py makes the
// very same ones for scipy's pdist; the "extent" counter carries our result
// for the check.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "actors/AreaGeometry.h"

namespace {

constexpr int kPoints = 10000;

// x, y from a linear congruential sequence in [0, 20000) tenths of a
// millimetre; z = 0.5 x + 0.25 y, all exact in doubles.
std::vector<double> polygonPoints()
{
    std::vector<double> xyz;
    xyz.reserve(3 * kPoints);
    std::uint64_t state = 12345;
    auto next = [&] {
        state = (state * 6364136223846793005ULL + 1442695040888963407ULL) % (1ULL << 63);
        return double((state >> 33) % 20000) / 10.0;
    };
    for (int i = 0; i < kPoints; ++i) {
        const double x = next();
        const double y = next();
        xyz.push_back(x);
        xyz.push_back(y);
        xyz.push_back(0.5 * x + 0.25 * y);
    }
    return xyz;
}

void BM_LargestExtentOurs(benchmark::State& state)
{
    const std::vector<double> xyz = polygonPoints();
    double extent = 0;
    for (auto _ : state) {
        extent = krv::largestExtent(xyz.data(), kPoints);
        benchmark::DoNotOptimize(extent);
    }
    state.counters["extent"] = extent;
    state.counters["points"] = kPoints;
}
BENCHMARK(BM_LargestExtentOurs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
