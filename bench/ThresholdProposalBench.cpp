// Threshold proposals on a 512^3 int16 volume (TP_BENCH_EDGE for another
// edge) with a large blob mask (uint8): the per-slice region histograms of
// inner and border voxels for both border rules, and Otsu's threshold of the
// masked region, beside a memcpy of the image's bytes.
// bench/threshold_proposal_vs_scipy.py builds the same volume with numpy and
// compares the results (TP_BENCH_DUMP=<dir> writes ours) and the times with
// scipy.ndimage, numpy and skimage.filters.threshold_otsu.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchVolumes.h"

#include "datasetops/ContentQueries.h"
#include "datasetops/OpsDispatch.h"
#include "tools/thresholds/OtsuThreshold.h"
#include "tools/thresholds/RegionHistograms.h"

namespace {

std::size_t edge()
{
    static const std::size_t e = [] {
        const char* s = std::getenv("TP_BENCH_EDGE");
        const long v = s ? std::atol(s) : 0;
        return v > 8 ? std::size_t(v) : std::size_t(512);
    }();
    return e;
}

// Ellipsoid 4 dx^2 + 5 dy^2 + 3 dz^2 <= 4 r^2 around the centre, r = 0.4 edge.
bool inBlob(std::int64_t x, std::int64_t y, std::int64_t z)
{
    const std::int64_t c = std::int64_t(edge() / 2), r = std::int64_t(edge() * 2 / 5);
    const std::int64_t dx = x - c, dy = y - c, dz = z - c;
    return 4 * dx * dx + 5 * dy * dy + 3 * dz * dz <= 4 * r * r;
}

// Inside 1000 + (31x + 17y + 7z) % 400, outside 200 + (13x + 7y + 29z) % 900:
// overlapping grey values, so both families fill many bins.
vorl::TImageDataset<std::int16_t, 3>& image()
{
    static auto* d = vorlbench::filledCube<std::int16_t>(edge(), [](std::size_t x, std::size_t y, std::size_t z) {
        return inBlob(std::int64_t(x), std::int64_t(y), std::int64_t(z)) ? 1000 + (31 * x + 17 * y + 7 * z) % 400
                                                                         : 200 + (13 * x + 7 * y + 29 * z) % 900;
    });
    return *d;
}

vorl::TImageDataset<std::uint8_t, 3>& mask()
{
    static auto* d = vorlbench::filledCube<std::uint8_t>(edge(), [](std::size_t x, std::size_t y, std::size_t z) {
        return inBlob(std::int64_t(x), std::int64_t(y), std::int64_t(z)) ? 1 : 0;
    });
    return *d;
}

// Writes the histograms of keys 0 .. edge - 1 as rows of 256 doubles (zeros
// where a key is absent) to $TP_BENCH_DUMP/name.
void dump(const char* name, const HistogramMap& map)
{
    const char* dir = std::getenv("TP_BENCH_DUMP");
    if (!dir)
        return;
    std::vector<double> rows(edge() * 256, 0.0);
    for (const auto& [k, h] : map)
        if (k >= 0 && std::size_t(k) < edge() && h.size() == 256)
            std::copy(h.begin(), h.end(), rows.begin() + std::ptrdiff_t(std::size_t(k) * 256));
    if (FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb")) {
        std::fwrite(rows.data(), sizeof(double), rows.size(), f);
        std::fclose(f);
    }
}

void BM_Memcpy(benchmark::State& state)
{
    vorlbench::timeMemcpy(state, image().blocks[0].voxels);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// Content box and both families of per-slice histograms along z, as the
// estimator asks for them.
void BM_RegionHistograms(benchmark::State& state)
{
    const bool borderInside = state.range(0) != 0;
    image();
    mask();
    HistogramMap inner, border;
    for (auto _ : state) {
        inner.clear();
        border.clear();
        const vorl::DatasetBoundingBox box = ImageDatasetOps::contentBoundingBox(&mask());
        collectRegionHistograms(inner, border, &image(), &mask(), 2, box, borderInside, nullptr, 8);
        benchmark::DoNotOptimize(inner.size());
    }
    dump(borderInside ? "inner_1" : "inner_0", inner);
    dump(borderInside ? "border_1" : "border_0", border);
    state.counters["inner_slices"] = double(inner.size());
    state.counters["border_slices"] = double(border.size());
}
BENCHMARK(BM_RegionHistograms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Otsu's threshold of the masked region: its 256-bin histogram, the split.
void BM_OtsuMasked(benchmark::State& state)
{
    image();
    mask();
    OtsuThreshold otsu;
    otsu.setImage(&image());
    otsu.setMask(&mask());
    std::pair<double, double> low;
    for (auto _ : state) {
        low = otsu.compute(true);
        benchmark::DoNotOptimize(low);
    }
    const HistogramMap h = ImageDatasetOps::valueStatisticsInMask(&image(), &mask(), 0, true, nullptr, 8, true);
    state.counters["otsu_bin"] = OtsuThreshold::thresholdBin(h.at(-1));
    state.counters["otsu_value"] = low.second;
}
BENCHMARK(BM_OtsuMasked)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
