// The segmentation tools' heavy jobs on a 512^3 sphere mask: 3D dilation and
// erosion with 5 repeats (peer: scipy's maximum/minimum filter of size 11,
// bench/segmentation_tools_vs_scipy_cv.py) and the XY smoothing pass with
// kernel 5 (peer: a plain per-slice cv::GaussianBlur and threshold loop over
// the byte mask, here, on the same single thread). Each job leaves the
// weighted checksum of its output (benchlib.weighted_checksum) so that the
// comparison checks equal outputs before it prints a ratio.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "dataset/TImageDataset.h"
#include "tools/segmentation/MaskKernels.h"

namespace {

constexpr int edge = 512;

segtools::Mask* sphereMask()
{
    static segtools::Mask* mask = [] {
        auto* m = new segtools::Mask;
        const std::size_t dims[3] = {edge, edge, edge};
        m->setDimensions(dims);
        std::size_t i = 0;
        for (int z = 0; z < edge; ++z)
            for (int y = 0; y < edge; ++y)
                for (int x = 0; x < edge; ++x, ++i) {
                    const long long dx = x - 256, dy = y - 256, dz = z - 256;
                    m->blocks[0].voxels[i] = dx * dx + dy * dy + dz * dz < 200 * 200;
                }
        m->setMinMaxValue(0, 1);
        return m;
    }();
    return mask;
}

std::vector<std::uint8_t>& sphereBytes()
{
    static std::vector<std::uint8_t> bytes = [] {
        const segtools::Mask* m = sphereMask();
        std::vector<std::uint8_t> b(std::size_t(edge) * edge * edge);
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = m->blocks[0].voxels[i];
        return b;
    }();
    return bytes;
}

template <typename Get>
double weightedChecksum(std::size_t n, Get get)
{
    long long sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (get(i))
            sum += static_cast<long long>(i % 9) + 1;
    return double(sum);
}

double maskChecksum(const segtools::Mask* m)
{
    const auto& v = m->blocks[0].voxels;
    return weightedChecksum(v.size(), [&v](std::size_t i) { return bool(v[i]); });
}

void morphology(benchmark::State& state, segtools::MorphOperation op)
{
    const segtools::Mask* source = sphereMask();
    segtools::MaskPtr result;
    for (auto _ : state) {
        result = segtools::runMorphology(op, source, 5, 0, nullptr);
        benchmark::DoNotOptimize(result.get());
    }
    state.counters["checksum"] = result ? maskChecksum(result.get()) : -1;
}

void BM_Dilate3D_5(benchmark::State& state)
{
    morphology(state, segtools::MorphOperation::Dilate);
}
void BM_Erode3D_5(benchmark::State& state)
{
    morphology(state, segtools::MorphOperation::Erode);
}

void BM_SmoothXY5_Ours(benchmark::State& state)
{
    const std::atomic<bool> noCancel{false};
    const segtools::Mask* source = sphereMask();
    segtools::MaskPtr result;
    const int previous = cv::getNumThreads();
    cv::setNumThreads(1);  // as the plain loop below
    for (auto _ : state) {
        result = segtools::smoothMask(source, 5, 2, noCancel, nullptr);
        benchmark::DoNotOptimize(result.get());
    }
    cv::setNumThreads(previous);
    state.counters["checksum"] = result ? maskChecksum(result.get()) : -1;
}

// The plain form: per XY slice of the byte mask a blur into a scratch
// matrix and a threshold at 1 into the output, on one thread as ours.
void BM_SmoothXY5_PlainOpenCV(benchmark::State& state)
{
    std::vector<std::uint8_t>& in = sphereBytes();
    std::vector<std::uint8_t> out(in.size());
    cv::Mat blurred;
    const int previous = cv::getNumThreads();
    cv::setNumThreads(1);
    for (auto _ : state) {
        for (int z = 0; z < edge; ++z) {
            const std::size_t offset = std::size_t(z) * edge * edge;
            const cv::Mat slice(edge, edge, CV_8U, in.data() + offset);
            cv::Mat target(edge, edge, CV_8U, out.data() + offset);
            cv::GaussianBlur(slice, blurred, cv::Size(5, 5), 0, 0, cv::BORDER_REFLECT_101);
            cv::threshold(blurred, target, 0, 1, cv::THRESH_BINARY);
        }
        benchmark::DoNotOptimize(out.data());
    }
    cv::setNumThreads(previous);
    state.counters["checksum"] = weightedChecksum(out.size(), [&out](std::size_t i) { return out[i] != 0; });
}

}  // namespace

BENCHMARK(BM_Dilate3D_5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Erode3D_5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmoothXY5_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SmoothXY5_PlainOpenCV)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
