// The comparison analyses on 512^3 masks: the intra-slice distances of two
// parallel cylinders over all slices of the three orientations (on 1 and 3
// threads), and the cutting depths of two overlapping balls from both
// masks' boundaries. bench/comparison_vs_scipy.py builds the same inputs
// and times scipy on them; with VORL_COMPARISON_RESULT_DIR set the outputs
// are written there as raw files for its checks.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <vtkPolyData.h>

#include "dataset/TImageDataset.h"
#include "tools/comparison/ContactOverlap.h"
#include "tools/comparison/IntraSliceDistance.h"

namespace {

using Mask = vorl::TImageDataset<std::uint8_t, 3>;
constexpr std::size_t edge = 512;

template <typename V>
void dumpVector(const V& v, const char* name)
{
    const char* dir = std::getenv("VORL_COMPARISON_RESULT_DIR");
    if (!dir || !*dir)
        return;
    std::ofstream out(std::string(dir) + "/" + name + ".raw", std::ios::binary);
    out.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size() * sizeof(v[0])));
}

vorl::DatasetPtr<Mask> volume()
{
    auto d = vorl::makeDataset<Mask>();
    const std::size_t dims[3] = {edge, edge, edge};
    d->setDimensions(dims);
    return d;
}

// Sets a and b where the two predicates of (x, y, z) hold.
template <typename InA, typename InB>
void fill(Mask& a, Mask& b, InA inA, InB inB)
{
    auto& pa = a.blocks[0].voxels;
    auto& pb = b.blocks[0].voxels;
    for (std::size_t z = 0; z < edge; ++z)
        for (std::size_t y = 0; y < edge; ++y)
            for (std::size_t x = 0; x < edge; ++x) {
                const std::size_t i = x + edge * (y + edge * z);
                pa[i] = inA(double(x), double(y), double(z));
                pb[i] = inB(double(x), double(y), double(z));
            }
}

// Cylinders along z of radius 120 around (180, 200) and (330, 330): every
// orientation has slices through both.
void cylinders(Mask& a, Mask& b)
{
    auto around = [](double cx, double cy) {
        return [cx, cy](double x, double y, double) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 120.0 * 120.0; };
    };
    fill(a, b, around(180, 200), around(330, 330));
}

// Balls of radius 160 around (220, 256, 256) and (292, 256, 256).
void balls(Mask& a, Mask& b)
{
    auto around = [](double cx) {
        return [cx](double x, double y, double z) {
            return (x - cx) * (x - cx) + (y - 256) * (y - 256) + (z - 256) * (z - 256) <= 160.0 * 160.0;
        };
    };
    fill(a, b, around(220), around(292));
}

void BM_IntraSlice(benchmark::State& state)
{
    auto reference = volume(), a = volume(), b = volume();
    cylinders(*a, *b);
    const comparison::IntraSliceInputs in{reference, a, nullptr, b, nullptr};
    comparison::IntraSliceResults out;
    for (auto _ : state)
        comparison::computeIntraSliceDistances(in, out, nullptr, {}, unsigned(state.range(0)));
    // Per axis and slice the distance, NaN without a result.
    std::vector<double> distances(3 * edge, std::numeric_limits<double>::quiet_NaN());
    for (int axis = 0; axis < 3; ++axis)
        for (const auto& [slice, r] : out.slices[axis])
            distances[std::size_t(axis) * edge + std::size_t(slice)] = r.distance;
    if (state.range(0) == 1)
        dumpVector(distances, "intraslice");
    state.counters["slices"] = double(out.slices[0].size() + out.slices[1].size() + out.slices[2].size());
}

void BM_Depths(benchmark::State& state)
{
    comparison::CommonGrid grid;
    {
        auto a = volume(), b = volume();
        balls(*a, *b);
        comparison::buildCommonGrid(a.get(), b.get(), grid);
    }
    comparison::DeepestVoxel inTarget, inInput;
    for (auto _ : state) {
        inTarget = comparison::deepestOverlapVoxel(grid, true, nullptr, unsigned(state.range(0)));
        inInput = comparison::deepestOverlapVoxel(grid, false, nullptr, unsigned(state.range(0)));
    }
    const std::vector<std::int64_t> found{inTarget.squaredDistance, std::int64_t(inTarget.deepest),
                                          std::int64_t(inTarget.boundary), inInput.squaredDistance,
                                          std::int64_t(inInput.deepest), std::int64_t(inInput.boundary)};
    if (state.range(0) == 1)
        dumpVector(found, "depths");
    state.counters["depth_in_target_voxels"] = std::sqrt(double(inTarget.squaredDistance));
}

BENCHMARK(BM_IntraSlice)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Depths)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
