// Manual segmentation kernels on realistic sizes: the scanline fill of a
// 2,000-vertex outline on a 1024^2 slice, the shortest-path closing across a
// 2048^2 slice, and the three-plane re-threshold of a 512^3 int16 volume.
// bench/manual_segmentation_vs_skimage.py rebuilds the same inputs for
// skimage.draw.polygon, skimage.graph.MCP_Geometric and numpy, checks the
// outputs equal (the "checksum" and "length" counters) and prints ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "actors/Curve.h"
#include "dataset/TImageDataset.h"
#include "tools/manual/ManualMasks.h"
#include "tools/manual/ManualSlice.h"

namespace {

using manualseg::ManualMasks;

template <typename T>
ManualMasks masksOver(std::size_t x, std::size_t y, std::size_t z)
{
    auto* d = new vorl::TImageDataset<T, 3>();
    const std::size_t dims[3] = {x, y, z};
    d->setDimensions(dims);
    ManualMasks m;
    m.input.reset(d);
    m.resizeToInput();
    m.clearAll();
    return m;
}

// The flat-index weighted sum of benchlib.weighted_checksum.
template <typename V>
double weightedChecksum(const V& values, std::size_t first, std::size_t count)
{
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < count; ++k)
        sum += std::int64_t(values[first + k]) * std::int64_t(k % 9 + 1);
    return double(sum);
}

// Vertex i of the 2,000-vertex star: radius 300 + 150 sin(7a) + 40 cos(31a)
// about (512.37, 511.61); the script uses the same formula.
void starVertex(int i, int n, double& x, double& y)
{
    const double a = 2 * M_PI * i / n;
    const double r = 300 + 150 * std::sin(7 * a) + 40 * std::cos(31 * a);
    x = 512.37 + r * std::cos(a);
    y = 511.61 + r * std::sin(a);
}

void BM_ScanlineFill(benchmark::State& state)
{
    const int n = 2000;
    ManualMasks m = masksOver<short>(1024, 1024, 1);
    ManualSlice slice(m, 2, 0);
    orv::Curve c;
    for (int i = 0; i < n; ++i) {
        double x, y;
        starVertex(i, n, x, y);
        c.addPoint(vorl::WorldCoordinates(x, y, 0, 0));
    }
    c.close();
    c.setMode(2);
    for (auto _ : state) {
        slice.addStroke(c, 0, false);
        benchmark::DoNotOptimize(m.drawn->blocks.front().voxels.size());
    }
    const auto& bits = m.drawn->blocks.front().voxels;
    std::vector<std::uint8_t> plain(bits.begin(), bits.end());
    state.counters["checksum"] = weightedChecksum(plain, 0, plain.size());
}
BENCHMARK(BM_ScanlineFill)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 2048^2 slice with spacing 0.7 (rows) and 1.3 (columns); the drawn mask is
// a ring of width 40 about the centre with a gap to the right, and the stroke
// runs from inside the ring's hole across it to outside: the path of non-mask
// voxels leads out through the gap and around.
constexpr int PathEdge = 2048;
bool ringAt(int x, int y)
{
    const double dx = x - 1024.0, dy = y - 1024.0;
    const double r = std::sqrt(dx * dx + dy * dy);
    return r >= 500 && r < 540 && !(dx > 0 && std::fabs(dy) < 30);
}

void BM_ShortestPathClosing(benchmark::State& state)
{
    ManualMasks m = masksOver<short>(PathEdge, PathEdge, 1);
    m.input->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(0, 0, 0, 0),
                                                         vorl::WorldCoordinates(1.3, 0.7, 1, 1));
    m.resizeToInput();
    auto& bits = m.drawn->blocks.front().voxels;
    for (int y = 0; y < PathEdge; ++y)
        for (int x = 0; x < PathEdge; ++x)
            bits[std::size_t(y) * PathEdge + std::size_t(x)] = ringAt(x, y);
    ManualSlice slice(m, 2, 0);
    double length = 0;
    for (auto _ : state) {
        orv::Curve c;
        c.addPoint(vorl::WorldCoordinates(1024, 1024, 0, 0));  // voxel coordinates
        c.addPoint(vorl::WorldCoordinates(1024, 100, 0, 0));
        int fill = -1;
        const bool ok = slice.closeAlongShortestPath(c, fill);
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        // Path length from the stroke's end back to its start, in mm.
        length = 0;
        std::vector<vorl::WorldCoordinates> pts;
        for (auto it = c.firstPoint(); it.isValid(); it.next())
            pts.push_back(it.current()->position);
        for (std::size_t k = 1; k < pts.size(); ++k) {
            const auto& a = pts[k];
            const auto& b = k + 1 < pts.size() ? pts[k + 1] : pts[0];
            length += std::fabs(a[0] - b[0]) * 1.3 + std::fabs(a[1] - b[1]) * 0.7;
        }
        state.ResumeTiming();
    }
    state.counters["length"] = length;
    // Working memory per pixel of the grid: distance and predecessor.
    state.counters["bytes_per_pixel"] = double(sizeof(double) + sizeof(std::int32_t));
}
BENCHMARK(BM_ShortestPathClosing)->Unit(benchmark::kMillisecond)->UseRealTime();

// 512^3 int16 with value (x * 7 + y * 13 + z * 3) % 1000, drawn where that
// value is even, interpolated where x + y + z is divisible by 5; range
// [200, 700]; planes through (100, 200, 300).
constexpr int PlaneEdge = 512;
void BM_ThreePlaneRethreshold(benchmark::State& state)
{
    ManualMasks m = masksOver<short>(PlaneEdge, PlaneEdge, PlaneEdge);
    auto* input = static_cast<vorl::TImageDataset<short, 3>*>(m.input.get());
    auto& v = input->blocks.front().voxels;
    auto& drawn = m.drawn->blocks.front().voxels;
    auto& interp = m.interpolated->blocks.front().voxels;
    std::size_t k = 0;
    for (int z = 0; z < PlaneEdge; ++z)
        for (int y = 0; y < PlaneEdge; ++y)
            for (int x = 0; x < PlaneEdge; ++x, ++k) {
                const short value = short((x * 7 + y * 13 + z * 3) % 1000);
                v[k] = value;
                drawn[k] = value % 2 == 0;
                interp[k] = (x + y + z) % 5 == 0;
            }
    const int pos[3] = {100, 200, 300};
    for (auto _ : state) {
        manualseg::rethresholdPlanes(m, 2, false, 0, 0, pos, 200, 700);
        benchmark::DoNotOptimize(m.labelPreview->blocks.front().voxels.data());
    }
    // Checksums of the three planes of the label preview, in numpy's order
    // (x plane [z, y], y plane [z, x], z plane [y, x]), added up.
    const auto& labels = m.labelPreview->blocks.front().voxels;
    const std::size_t e = PlaneEdge;
    std::vector<std::uint8_t> xPlane, yPlane;
    for (std::size_t z = 0; z < e; ++z)
        for (std::size_t y = 0; y < e; ++y)
            xPlane.push_back(labels[(z * e + y) * e + 100]);
    for (std::size_t z = 0; z < e; ++z)
        for (std::size_t x = 0; x < e; ++x)
            yPlane.push_back(labels[(z * e + 200) * e + x]);
    state.counters["checksum"] = weightedChecksum(xPlane, 0, xPlane.size()) +
                                 weightedChecksum(yPlane, 0, yPlane.size()) +
                                 weightedChecksum(labels, std::size_t(300) * e * e, e * e);
}
BENCHMARK(BM_ThreePlaneRethreshold)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
