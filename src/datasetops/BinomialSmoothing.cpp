#include "datasetops/BinomialSmoothing.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace ImageDatasetOps {
namespace {

// OpenCV's BORDER_REFLECT_101 index, reflected as often as a short line needs.
int reflect101(int p, int length)
{
    if (length == 1)
        return 0;
    while (p < 0 || p >= length)
        p = p < 0 ? -p : 2 * length - 2 - p;
    return p;
}

// Binomial row sum of K taps over a row padded by K / 2 on each side.
template <int K>
inline __attribute__((always_inline)) void rowSums(const std::int16_t* __restrict p, std::int32_t* __restrict r,
                                                   int width)
{
    for (int x = 0; x < width; ++x) {
        if constexpr (K == 5)
            r[x] = std::int32_t(p[x]) + p[x + 4] + 4 * (std::int32_t(p[x + 1]) + p[x + 3]) + 6 * std::int32_t(p[x + 2]);
        else
            r[x] = std::int32_t(p[x]) + p[x + 2] + 2 * std::int32_t(p[x + 1]);
    }
}

// Column sum of K row sums, divided by the weights' total (2^shift) and
// rounded half to even, as OpenCV rounds its exact float sums.
template <int K>
inline __attribute__((always_inline)) void columnSums(const std::int32_t* const* rows, std::int16_t* __restrict out,
                                                      int width)
{
    constexpr int shift = K == 5 ? 8 : 4;
    constexpr std::int32_t below = (1 << (shift - 1)) - 1;
    const std::int32_t* __restrict r0 = rows[0];
    const std::int32_t* __restrict r1 = rows[1];
    const std::int32_t* __restrict r2 = rows[2];
    const std::int32_t* __restrict r3 = K == 5 ? rows[3] : rows[0];
    const std::int32_t* __restrict r4 = K == 5 ? rows[4] : rows[0];
    for (int x = 0; x < width; ++x) {
        std::int32_t s;
        if constexpr (K == 5)
            s = r0[x] + r4[x] + 4 * (r1[x] + r3[x]) + 6 * r2[x];
        else
            s = r0[x] + r2[x] + 2 * r1[x];
        out[x] = static_cast<std::int16_t>((s + below + ((s >> shift) & 1)) >> shift);
    }
}

// The whole matrix; row sums of the input rows a window needs are kept in a
// ring of K rows, each made before its input row can be overwritten (so the
// target may be the source).
template <int K>
inline __attribute__((always_inline)) void smoothBody(const cv::Mat& source, cv::Mat& target)
{
    constexpr int half = K / 2;
    const int width = source.cols, height = source.rows;
    std::vector<std::int16_t> padded(std::size_t(width) + 2 * half);
    std::vector<std::int32_t> ring(std::size_t(width) * K);
    int made = 0;  // input rows whose sums are in the ring
    const auto makeRow = [&](int y) {
        const std::int16_t* in = source.ptr<std::int16_t>(y);
        for (int i = 0; i < half; ++i) {
            padded[std::size_t(i)] = in[reflect101(i - half, width)];
            padded[std::size_t(width + half + i)] = in[reflect101(width + i, width)];
        }
        for (int x = 0; x < width; ++x)
            padded[std::size_t(x + half)] = in[x];
        rowSums<K>(padded.data(), ring.data() + std::size_t(y % K) * std::size_t(width), width);
    };
    const std::int32_t* rows[K];
    for (int y = 0; y < height; ++y) {
        for (; made < height && made <= y + half; ++made)
            makeRow(made);
        for (int j = 0; j < K; ++j)
            rows[j] = ring.data() + std::size_t(reflect101(y + j - half, height) % K) * std::size_t(width);
        columnSums<K>(rows, target.ptr<std::int16_t>(y), width);
    }
}

template <int K>
void smoothPortable(const cv::Mat& source, cv::Mat& target)
{
    smoothBody<K>(source, target);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loops on 32-byte vectors: eight sums per instruction.
template <int K>
__attribute__((target("avx2"))) void smoothWide(const cv::Mat& source, cv::Mat& target)
{
    smoothBody<K>(source, target);
}
#endif

template <int K>
void smooth(const cv::Mat& source, cv::Mat& target)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        smoothWide<K>(source, target);
        return;
    }
#endif
    smoothPortable<K>(source, target);
}

bool overlapsApart(const cv::Mat& a, const cv::Mat& b)
{
    if (a.data == b.data)
        return false;
    const uchar* aEnd = a.ptr(a.rows - 1) + a.cols * a.elemSize();
    const uchar* bEnd = b.ptr(b.rows - 1) + b.cols * b.elemSize();
    return a.data < bEnd && b.data < aEnd;
}

}  // namespace

bool binomialSmoothInt16(const cv::Mat& source, cv::Mat& target, int kernelSize)
{
    if ((kernelSize != 3 && kernelSize != 5) || source.type() != CV_16SC1 || source.dims != 2 || source.empty() ||
        source.isSubmatrix())
        return false;
    if (target.size() != source.size() || target.type() != source.type())
        target.create(source.size(), source.type());  // fresh memory, as OpenCV makes it
    else if (overlapsApart(source, target))
        return false;
    if (kernelSize == 5)
        smooth<5>(source, target);
    else
        smooth<3>(source, target);
    return true;
}

}  // namespace ImageDatasetOps
