#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "datasetops/BinomialSmoothing.h"

using ImageDatasetOps::binomialSmoothInt16;

namespace {

// Hashed values over the whole int16 range, or (narrow) over a small one
// where many sums land exactly halfway between two results.
cv::Mat noise(int rows, int cols, std::uint32_t seed, bool narrow)
{
    cv::Mat m(rows, cols, CV_16SC1);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            std::uint32_t i = std::uint32_t(x + 7919 * y) * 2654435761u + seed;
            i ^= i >> 15;
            i *= 0x846ca68bu;
            i ^= i >> 16;
            m.at<std::int16_t>(y, x) = narrow ? std::int16_t(int(i % 5) - 2) : std::int16_t(i & 0xffff);
        }
    return m;
}

bool same(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size() != b.size() || a.type() != b.type())
        return false;
    for (int y = 0; y < a.rows; ++y)
        if (std::memcmp(a.ptr(y), b.ptr(y), std::size_t(a.cols) * a.elemSize()) != 0)
            return false;
    return true;
}

cv::Mat openCv(const cv::Mat& source, int k)
{
    cv::Mat out;
    cv::GaussianBlur(source, out, cv::Size(k, k), 0, 0, cv::BORDER_REFLECT_101);
    return out;
}

}  // namespace

// Sizes below, at and around the 8- and 16-lane vector widths and the
// kernel's reach, so that every border and loop tail is met.
TEST(BinomialSmoothing, EqualsOpenCvOverSizesKernelsAndValues)
{
    const int sizes[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64};
    for (const int k : {3, 5})
        for (const int rows : sizes)
            for (const int cols : sizes)
                for (const bool narrow : {false, true}) {
                    const cv::Mat source = noise(rows, cols, std::uint32_t(rows * 131 + cols), narrow);
                    const cv::Mat expected = openCv(source, k);
                    cv::Mat target;
                    ASSERT_TRUE(binomialSmoothInt16(source, target, k));
                    ASSERT_TRUE(same(target, expected)) << k << " " << rows << "x" << cols << " narrow " << narrow;

                    cv::Mat inPlace = source.clone();
                    ASSERT_TRUE(binomialSmoothInt16(inPlace, inPlace, k));
                    ASSERT_TRUE(same(inPlace, expected)) << "in place " << k << " " << rows << "x" << cols;
                }
}

TEST(BinomialSmoothing, ExtremesAndPaddedRows)
{
    // Alternating extremes: the largest sums either sign can reach.
    cv::Mat extremes(19, 37, CV_16SC1);
    for (int y = 0; y < extremes.rows; ++y)
        for (int x = 0; x < extremes.cols; ++x)
            extremes.at<std::int16_t>(y, x) = (x + y) % 3 == 0 ? -32768 : 32767;
    for (const int k : {3, 5}) {
        cv::Mat target(extremes.size(), CV_16SC1, cv::Scalar(0));
        ASSERT_TRUE(binomialSmoothInt16(extremes, target, k));
        EXPECT_TRUE(same(target, openCv(extremes, k))) << k;
    }

    // Rows with a stride of their own (the slice of a wider buffer, not a
    // view OpenCV would read past).
    std::vector<std::int16_t> buffer(23 * 40, 0);
    const cv::Mat wide = noise(23, 40, 5, false);
    cv::Mat strided(23, 29, CV_16SC1, buffer.data(), 40 * sizeof(std::int16_t));
    wide.colRange(0, 29).copyTo(strided);
    cv::Mat out(23, 29, CV_16SC1, cv::Scalar(0));
    ASSERT_TRUE(binomialSmoothInt16(strided, out, 5));
    EXPECT_TRUE(same(out, openCv(strided, 5)));
}

// Refused: OpenCV runs instead, and nothing was written.
TEST(BinomialSmoothing, RefusesWhatOpenCvMustDo)
{
    const cv::Mat source = noise(12, 12, 1, false);
    struct Case {
        const char* what;
        cv::Mat input;
        int k;
    };
    cv::Mat asFloat;
    source.convertTo(asFloat, CV_32F);
    cv::Mat asUnsigned;
    source.convertTo(asUnsigned, CV_16U);
    cv::Mat twoChannels(12, 12, CV_16SC2, cv::Scalar(1, 2));
    const Case cases[] = {
        {"kernel 1", source, 1},       {"kernel 7", source, 7},           {"even kernel", source, 4},
        {"float", asFloat, 5},         {"uint16", asUnsigned, 5},         {"two channels", twoChannels, 5},
        {"a view", source(cv::Rect(2, 2, 6, 6)), 5}, {"empty", cv::Mat(), 5},
    };
    for (const Case& c : cases) {
        cv::Mat target(3, 3, CV_8UC1, cv::Scalar(9));
        EXPECT_FALSE(binomialSmoothInt16(c.input, target, c.k)) << c.what;
        EXPECT_EQ(target.rows, 3) << c.what;
        EXPECT_EQ(target.at<std::uint8_t>(1, 1), 9) << c.what;
    }

    // A target that shares only part of the source's memory.
    cv::Mat both(13, 12, CV_16SC1, cv::Scalar(4));
    const cv::Mat top = both.rowRange(0, 12).clone();
    cv::Mat from(12, 12, CV_16SC1, both.ptr(0));
    cv::Mat to(12, 12, CV_16SC1, both.ptr(1));
    EXPECT_FALSE(binomialSmoothInt16(from, to, 5));
    EXPECT_TRUE(same(both.rowRange(0, 12), top));
}
