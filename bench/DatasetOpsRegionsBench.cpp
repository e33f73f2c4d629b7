// Label listing and box copies on 512^3 volumes, beside a memcpy of the
// copied box's bytes. bench/labels_boxcopy_vs_scipy.py runs the same jobs
// with scipy and numpy on the same data and prints the ratios.

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"

#include "core/DatasetBoundingBox.h"
#include "core/ParallelFor.h"
#include "dataset/TImageDataset.h"
#include "datasetops/BoxRegionCopy.h"
#include "datasetops/LabelRegions.h"

namespace {

constexpr long edge = 512;
// The copied box, [lower, upper] inclusive; the script slices the same.
constexpr int boxLower[3] = {30, 40, 50};
constexpr int boxUpper[3] = {479, 459, 449};
constexpr std::size_t boxSize[3] = {450, 420, 400};

using vorlbench::sized;

// 64 balls of radius 50, one in each 128^3 cell, labelled 1 to 64 in cell
// order (x fastest); 0 elsewhere.
vorl::TImageDataset<std::uint16_t, 3>& labels()
{
    static auto* d = [] {
        auto* v = sized<std::uint16_t>(edge, edge, edge);
        std::uint16_t* p = v->blocks[0].voxels.data();
        for (long z = 0; z < edge; ++z)
            for (long y = 0; y < edge; ++y)
                for (long x = 0; x < edge; ++x) {
                    const long cx = x % 128 - 64, cy = y % 128 - 64, cz = z % 128 - 64;
                    const bool in = cx * cx + cy * cy + cz * cz < 50 * 50;
                    *p++ = in ? std::uint16_t(1 + x / 128 + 4 * (y / 128) + 16 * (z / 128)) : 0;
                }
        return v;
    }();
    return *d;
}

// value(x, y, z) = ((7x + 13y + 29z) mod 4096) - 1024.
vorl::TImageDataset<std::int16_t, 3>& image()
{
    static auto* d = [] {
        auto* v = sized<std::int16_t>(edge, edge, edge);
        std::int16_t* p = v->blocks[0].voxels.data();
        for (long z = 0; z < edge; ++z)
            for (long y = 0; y < edge; ++y)
                for (long x = 0; x < edge; ++x)
                    *p++ = std::int16_t(((7 * x + 13 * y + 29 * z) & 4095) - 1024);
        return v;
    }();
    return *d;
}

// (x + 2y + 3z) mod 5 < 2.
vorl::TImageDataset<bool, 3>& mask()
{
    static auto* d = [] {
        auto* m = vorlbench::sized<bool>(edge, edge, edge);
        auto& bits = m->blocks[0].voxels;
        std::size_t i = 0;
        for (long z = 0; z < edge; ++z)
            for (long y = 0; y < edge; ++y)
                for (long x = 0; x < edge; ++x, ++i)
                    bits[i] = (x + 2 * y + 3 * z) % 5 < 2;
        return m;
    }();
    return *d;
}

const vorl::DatasetBoundingBox& copyBox()
{
    static const vorl::DatasetBoundingBox b(vorl::DatasetCoordinates(boxLower[0], boxLower[1], boxLower[2], 0, 0),
                                            vorl::DatasetCoordinates(boxUpper[0], boxUpper[1], boxUpper[2], 0, 0));
    return b;
}

void BM_LabelBoundingBoxesUint16(benchmark::State& state)
{
    labels();
    std::vector<ImageDatasetOps::LabelRegion> list;
    for (auto _ : state) {
        list = ImageDatasetOps::labelBoundingBoxes(&labels(), nullptr);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["labels"] = double(list.size());
    // Keys, voxel counts and box corners folded into one number the script
    // computes from scipy's boxes and numpy's counts the same way.
    double boxes = 0.0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& r = list[i];
        const double corners = double(r.box.lower[0] + 3 * r.box.lower[1] + 7 * r.box.lower[2] +
                                      11 * r.box.upper[0] + 13 * r.box.upper[1] + 17 * r.box.upper[2]);
        boxes += double(i % 9 + 1) * (double(r.value) + corners) + double(r.voxelCount);
    }
    state.counters["boxes"] = boxes;
}

// One ball's box cut out as a bool mask.
void BM_ExtractLabelRegion(benchmark::State& state)
{
    ImageDatasetOps::LabelRegion label;
    label.value = 22;
    label.box = vorl::DatasetBoundingBox(vorl::DatasetCoordinates(143, 143, 143, 0, 0),
                                         vorl::DatasetCoordinates(241, 241, 241, 0, 0));
    labels();
    vorl::TImageDataset<bool, 3> target;
    ImageDatasetOps::extractLabelRegion(&labels(), &target, label, nullptr);
    for (auto _ : state)
        ImageDatasetOps::extractLabelRegion(&labels(), &target, label, nullptr);
    state.counters["checksum"] = vorlbench::weightedChecksum<bool>(&target);
}

// The box's rows copied with memcpy: the limit for the same-type copy.
void BM_MemcpyBoxRows(benchmark::State& state)
{
    const std::int16_t* src = image().blocks[0].voxels.data();
    std::vector<std::int16_t> dst(boxSize[0] * boxSize[1] * boxSize[2], 1);
    for (auto _ : state) {
        std::int16_t* out = dst.data();
        for (std::size_t z = 0; z < boxSize[2]; ++z)
            for (std::size_t y = 0; y < boxSize[1]; ++y, out += boxSize[0])
                std::memcpy(out, src + ((boxLower[2] + z) * edge + boxLower[1] + y) * edge + boxLower[0],
                            boxSize[0] * sizeof(std::int16_t));
        benchmark::ClobberMemory();
    }
}

template <typename S, typename T>
void boxCopy(benchmark::State& state, vorl::TImageDataset<S, 3>& source)
{
    vorl::TImageDataset<T, 3>* target;
    if constexpr (std::is_same<T, bool>::value)
        target = vorlbench::sized<bool>(boxSize[0], boxSize[1], boxSize[2]);
    else
        target = sized<T>(boxSize[0], boxSize[1], boxSize[2]);
    const vorl::DatasetCoordinates origin(0, 0, 0, 0, 0);
    ImageDatasetOps::copyBoxRegion(&source, copyBox(), target, origin, nullptr, 0, 1);  // pages touched
    for (auto _ : state) {
        ImageDatasetOps::copyBoxRegion(&source, copyBox(), target, origin, nullptr, 0, 1);
        benchmark::ClobberMemory();
    }
    state.counters["checksum"] = vorlbench::weightedChecksum<T>(target);
    target->UnRegister();
}

void BM_BoxCopyInt16(benchmark::State& state)
{
    boxCopy<std::int16_t, std::int16_t>(state, image());
}

void BM_BoxCopyInt16ToFloat(benchmark::State& state)
{
    boxCopy<std::int16_t, float>(state, image());
}

void BM_BoxCopyMask(benchmark::State& state)
{
    boxCopy<bool, bool>(state, mask());
}

// The same on the calling thread alone: what one core gives, as numpy's copy.
void BM_BoxCopyMaskOneThread(benchmark::State& state)
{
    vorl::ThreadStartLimit none(0);
    boxCopy<bool, bool>(state, mask());
}

void BM_BoxCopyMaskToUint8(benchmark::State& state)
{
    boxCopy<bool, std::uint8_t>(state, mask());
}

}  // namespace

BENCHMARK(BM_LabelBoundingBoxesUint16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractLabelRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyBoxRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxCopyInt16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxCopyInt16ToFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxCopyMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxCopyMaskOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxCopyMaskToUint8)->Unit(benchmark::kMillisecond);
