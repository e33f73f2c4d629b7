// The segment separation kernels on realistic volumes: labelling a noisy
// 512^3 volume, the squared distance map of a 512^3 mask with anisotropic
// voxels, the max tree of a 256^3 16-bit map on 1, 2 and 8 slabs, and
// splitting a 256^3 dumbbell from two seeds (with its peak memory per padded
// voxel). bench/separation_vs_skimage.py builds the same inputs and times
// scikit-image and scipy on them; with VORL_SEPARATION_RESULT_DIR set the
// outputs (and the max tree's input) are written there as raw files for its
// checks. The separation tool's own work: its component analysis of a 512^3
// mask of 20 balls (labels, boxes, one mask per component), which
// bench/separation_tool_vs_scipy.py times against scipy, and the tool's whole
// run on the dumbbell, held against the pipeline's split alone.

#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchTiming.h"

#include "BenchVolumes.h"

#include "core/DatasetCoordinates.h"
#include "core/WorldCoordinates.h"
#include "dataset/TImageDataset.h"
#include "tools/separation/DistanceTransform.h"
#include "tools/separation/MaxTree.h"
#include "tools/separation/RegionLabels.h"
#include "tools/separation/SeparationPipeline.h"
#include "tools/separation/ui/SegmentationSeparationTool.h"

namespace {

std::uint32_t hash(std::uint32_t i)
{
    return vorlbench::indexHash(i);
}

template <typename T>
void dump(const vorl::TImageDataset<T, 3>& d, const char* name)
{
    const char* dir = std::getenv("VORL_SEPARATION_RESULT_DIR");
    if (!dir || !*dir)
        return;
    const auto& v = d.blocks[0].voxels;
    std::ofstream out(std::string(dir) + "/" + name + ".raw", std::ios::binary);
    out.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size() * sizeof(T)));
}

template <typename V>
void dumpVector(const V& v, const char* name)
{
    const char* dir = std::getenv("VORL_SEPARATION_RESULT_DIR");
    if (!dir || !*dir)
        return;
    std::ofstream out(std::string(dir) + "/" + name + ".raw", std::ios::binary);
    out.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size() * sizeof(v[0])));
}

// Balls of radius 12 every 32 voxels; the noisy form flips 8 % of the
// voxels by a hash of their index and gives the rest a value of 1 to 3.
void balls(vorl::TImageDataset<unsigned char, 3>& v, std::size_t edge, bool noisy)
{
    const std::size_t dims[3] = {edge, edge, edge};
    v.setDimensions(dims);
    auto& p = v.blocks[0].voxels;
    for (std::size_t z = 0; z < edge; ++z)
        for (std::size_t y = 0; y < edge; ++y)
            for (std::size_t x = 0; x < edge; ++x) {
                const std::size_t i = x + edge * (y + edge * z);
                const long dx = long(x % 32) - 16, dy = long(y % 32) - 16, dz = long(z % 32) - 16;
                bool in = dx * dx + dy * dy + dz * dz < 144;
                const std::uint32_t h = hash(std::uint32_t(i));
                if (noisy)
                    in = in != (h % 100u < 8u);
                p[i] = in ? static_cast<unsigned char>(noisy ? 1 + (h >> 8) % 3 : 1) : 0;
            }
}

void BM_Label(benchmark::State& state)
{
    vorl::TImageDataset<unsigned char, 3> source;
    balls(source, 512, true);
    vorl::TImageDataset<int, 3> labels;
    std::int64_t regions = 0;
    for (auto _ : state)
        separation::labelRegions(&labels, &source, nullptr, &regions);
    state.counters["regions"] = double(regions);
    dump(labels, "labels");
}

void BM_Distance(benchmark::State& state)
{
    vorl::TImageDataset<unsigned char, 3> b;
    balls(b, 512, false);
    vorl::TImageDataset<int, 3> mask;
    const std::size_t dims[3] = {512, 512, 512};
    mask.setDimensions(dims);
    for (std::size_t i = 0; i < b.blocks[0].voxels.size(); ++i)
        mask.blocks[0].voxels[i] = b.blocks[0].voxels[i];
    vorl::TImageDataset<float, 3> out;
    const double spacing[3] = {0.8, 1.0, 2.5};
    for (auto _ : state)
        separation::squaredDistanceTransform(mask, out, spacing, nullptr);
    dump(out, "distance");
}

// A smooth 16-bit map with many maxima: sums of waves, edge^3.
void wavy(vorl::TImageDataset<unsigned short, 3>& u, std::size_t e = 256)
{
    const std::size_t dims[3] = {e, e, e};
    u.setDimensions(dims);
    auto& p = u.blocks[0].voxels;
    for (std::size_t z = 0; z < e; ++z)
        for (std::size_t y = 0; y < e; ++y)
            for (std::size_t x = 0; x < e; ++x) {
                const double f = std::sin(x * 0.19) + std::sin(y * 0.23 + 1) + std::sin(z * 0.17 + 2)
                                 + 0.5 * std::sin((x + y + z) * 0.05);
                p[x + e * (y + e * z)] = static_cast<unsigned short>((f + 3.5) / 7.0 * 4000.0);
            }
}

// The max tree of the wavy map of `edge`^3 for state.range(0) slabs; the
// one-slab tree is dumped under `stem` for the comparison script.
void maxTreeOf(benchmark::State& state, std::size_t edge, const std::string& stem)
{
    vorl::TImageDataset<unsigned short, 3> u;
    wavy(u, edge);
    const unsigned partitions = unsigned(state.range(0));
    vorl::VoxelVector<std::uint32_t> parent;
    for (auto _ : state) {
        separation::MaxTree t(u, nullptr, partitions);
        benchmark::DoNotOptimize(t.parent.data());
        state.PauseTiming();
        parent.swap(t.parent);
        state.ResumeTiming();
    }
    if (partitions == 1) {
        dump(u, (stem + "_input").c_str());
        dumpVector(parent, (stem + "_parent").c_str());
    }
}

void BM_MaxTree(benchmark::State& state)
{
    maxTreeOf(state, 256, "maxtree");
}

// The same map at 128^3: the size at which the peer's max tree, which grows
// faster than linearly on such plateaus, still ends within a minute.
void BM_MaxTreePeerSize(benchmark::State& state)
{
    maxTreeOf(state, 128, "maxtree128");
}

// Two balls of radius 50 joined by a tube of radius 10 along x, 256^3.
void dumbbell(vorl::TImageDataset<int, 3>& d)
{
    const std::size_t e = 256, dims[3] = {e, e, e};
    d.setDimensions(dims);
    auto& p = d.blocks[0].voxels;
    for (std::size_t z = 0; z < e; ++z)
        for (std::size_t y = 0; y < e; ++y)
            for (std::size_t x = 0; x < e; ++x) {
                const double ry = double(y) - 128, rz = double(z) - 128;
                const double a = std::pow(double(x) - 64, 2) + ry * ry + rz * rz;
                const double b = std::pow(double(x) - 192, 2) + ry * ry + rz * rz;
                const bool tube = x >= 64 && x <= 192 && ry * ry + rz * rz <= 100;
                p[x + e * (y + e * z)] = (a <= 2500 || b <= 2500 || tube) ? 1 : 0;
            }
}

long maxRssKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long currentRssKiB()
{
    return benchtiming::statusKiB("VmRSS:");
}

void BM_Split(benchmark::State& state)
{
    vorl::TImageDataset<int, 3> image;
    int code = -1;
    std::ostringstream quiet;
    separation::SeparationOptions options;
    options.timerOut = &quiet;
    long before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dumbbell(image);
        before = currentRssKiB();
        state.ResumeTiming();
        code = separation::separateByMaxTree(image, 1, 1, vorl::DatasetCoordinates(64, 128, 128, 0, 0),
                                             vorl::DatasetCoordinates(192, 128, 128, 0, 0), nullptr, options);
    }
    const double padded = 258.0 * 258.0 * 258.0;
    state.counters["code"] = code;
    // Run alone (its own process), the high-water mark is this job's.
    state.counters["peak_bytes_per_padded_voxel"] = double(maxRssKiB() - before) * 1024.0 / padded;
    dump(image, "split");
}

// 20 balls of radius 45 on a 5 x 4 grid in x and y, alternately low and
// high in z, as one uint8 mask of 512^3.
void twentyBalls(vorl::TImageDataset<unsigned char, 3>& m)
{
    const std::size_t e = 512, dims[3] = {e, e, e};
    m.setDimensions(dims);
    auto& p = m.blocks[0].voxels;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) {
            const long cx = 51 + 102 * i, cy = 64 + 128 * j, cz = (i + j) % 2 ? 384 : 128;
            for (long z = cz - 45; z <= cz + 45; ++z)
                for (long y = cy - 45; y <= cy + 45; ++y)
                    for (long x = cx - 45; x <= cx + 45; ++x)
                        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz) <= 45 * 45)
                            p[std::size_t(x) + e * (std::size_t(y) + e * std::size_t(z))] = 1;
        }
}

// The tool's component analysis; what the comparison checks is dumped: the
// labels, and per component its label, voxel count, box upper corner and
// the count of set voxels of its mask with the mask's size.
void BM_ComponentAnalysis(benchmark::State& state)
{
    vorl::TImageDataset<unsigned char, 3> mask;
    twentyBalls(mask);
    krv::SegmentationSeparationTool::UndoStep step;
    for (auto _ : state) {
        step = krv::SegmentationSeparationTool::UndoStep();
        step = krv::SegmentationSeparationTool::computeInitialStep(&mask, 0, nullptr);
        benchmark::DoNotOptimize(step.components.size());
    }
    state.counters["components"] = double(step.components.size());
    if (!step.labels)
        return;
    dump(*step.labels, "tool_labels");
    std::vector<std::int64_t> rows;
    for (const auto& c : step.components) {
        std::int64_t set = 0;
        for (bool b : c.mask->blocks[0].voxels)
            set += b;
        const std::size_t* d = c.mask->dimensions();
        rows.insert(rows.end(), {c.label, c.voxelCount, c.box.upper[0], c.box.upper[1], c.box.upper[2], set,
                                 std::int64_t(d[0]), std::int64_t(d[1]), std::int64_t(d[2])});
    }
    dumpVector(rows, "tool_components");
}

using Tool = krv::SegmentationSeparationTool;

// The dumbbell as the tool's input: its one component, cut out from the
// origin to its box, and the seeds in the balls.
bool dumbbellInput(Tool::SeparationInput& input)
{
    vorl::TImageDataset<int, 3> d;
    dumbbell(d);
    vorl::TImageDataset<unsigned char, 3> mask;
    mask.setDimensions(d.dimensions());
    for (std::size_t i = 0; i < d.blocks[0].voxels.size(); ++i)
        mask.blocks[0].voxels[i] = static_cast<unsigned char>(d.blocks[0].voxels[i]);
    input.step = Tool::computeInitialStep(&mask, 0, nullptr);
    if (input.step.components.size() != 1)
        return false;
    input.component = input.step.components.front();
    input.seedA = vorl::DatasetCoordinates(64, 128, 128, 0, 0);
    input.seedB = vorl::DatasetCoordinates(192, 128, 128, 0, 0);
    return true;
}

// The input of both tool split jobs, the stage timer kept quiet.
bool splitSetup(benchmark::State& state, Tool::SeparationInput& input, separation::SeparationOptions& options,
                std::ostringstream& quiet)
{
    options.timerOut = &quiet;
    if (dumbbellInput(input))
        return true;
    state.SkipWithError("the dumbbell is not one component");
    return false;
}

// The tool's whole run on the dumbbell: the part cut out, the pipeline, the
// contact surfaces, the merge and the new components.
void BM_ToolSplit(benchmark::State& state)
{
    Tool::SeparationInput input;
    std::ostringstream quiet;
    separation::SeparationOptions options;
    if (!splitSetup(state, input, options, quiet))
        return;
    int code = -1;
    for (auto _ : state) {
        Tool::SeparationResult r = Tool::computeSeparation(input, 0, nullptr, options);
        code = r.error;
        benchmark::DoNotOptimize(r.step.labels.get());
    }
    state.counters["code"] = code;
}

// The pipeline alone on the same cut-out part the tool hands it.
void BM_ToolSplitPipelineOnly(benchmark::State& state)
{
    Tool::SeparationInput input;
    std::ostringstream quiet;
    separation::SeparationOptions options;
    if (!splitSetup(state, input, options, quiet))
        return;
    const auto& bits = input.component.mask->blocks[0].voxels;
    vorl::TImageDataset<int, 3> part;
    int code = -1;
    for (auto _ : state) {
        state.PauseTiming();
        part.setDimensions(input.component.mask->dimensions());
        for (std::size_t i = 0; i < bits.size(); ++i)
            part.blocks[0].voxels[i] = bits[i] ? 1 : 0;
        state.ResumeTiming();
        code = separation::separateByMaxTree(part, 1, 1, input.seedA, input.seedB, nullptr, options);
    }
    state.counters["code"] = code;
}

BENCHMARK(BM_Label)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Distance)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_MaxTree)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_MaxTreePeerSize)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Split)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ComponentAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ToolSplit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ToolSplitPipelineOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
