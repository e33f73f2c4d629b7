#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "../TypedVolumes.h"
#include "tools/thresholds/OtsuThreshold.h"

namespace {

using datasetops_test::Ref;
using tools_test::makeTyped;
using Interval = std::pair<double, double>;

std::vector<double> normalised(std::vector<double> h)
{
    double sum = 0;
    for (double v : h)
        sum += v;
    if (sum > 0)
        for (double& v : h)
            v /= sum;
    return h;
}

// Two triangles: a * max(0, w1 - |i - m1|) + b * max(0, w2 - |i - m2|).
std::vector<double> bimodal(int m1, int w1, int a, int m2, int w2, int b)
{
    std::vector<double> h(256);
    for (int i = 0; i < 256; ++i)
        h[std::size_t(i)] = a * std::max(0, w1 - std::abs(i - m1)) + b * std::max(0, w2 - std::abs(i - m2));
    return h;
}

// Counts (s >> 16) % 1000 of the C library's classic linear congruential
// sequence from seed.
std::vector<double> lcg(std::uint64_t s)
{
    std::vector<double> h(256);
    for (double& v : h) {
        s = (s * 1103515245u + 12345u) % 2147483648u;
        v = double((s >> 16) % 1000);
    }
    return h;
}

TEST(OtsuThreshold, ThresholdBin)
{
    std::vector<double> one(256, 0.0), two(256, 0.0), apart(256, 0.0);
    one[40] = 1.0;
    two[10] = two[30] = 0.5;
    apart[0] = apart[100] = apart[101] = apart[201] = 0.25;  // splits 0..99 and 101..200 tie
    struct Case {
        const char* name;
        std::vector<double> w;
        double bin;
    };
    // Unique best splits: the bins are skimage.filters.threshold_otsu(hist=counts)
    // of the same counts; the gap between the modes of the last histogram
    // ties every split from 89 to 140 (skimage takes the first).
    const Case cases[] = {
        {"one bin", one, 0},
        {"empty", std::vector<double>(256, 0.0), 0},
        {"two bins", two, 19.5},
        {"separate ties", apart, 100},
        {"bimodal 1", normalised(bimodal(60, 50, 3, 150, 60, 5)), 108},
        {"bimodal 2", normalised(bimodal(20, 30, 7, 90, 60, 1)), 59},
        {"bimodal 3", normalised(bimodal(100, 70, 2, 200, 40, 9)), 147},
        {"lcg 1", normalised(lcg(1)), 131},
        {"lcg 2024", normalised(lcg(2024)), 128},
        {"lcg 99", normalised(lcg(99)), 126},
        {"gap ties", normalised(bimodal(60, 30, 3, 180, 40, 5)), (89 + 140) / 2.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(OtsuThreshold::thresholdBin(c.w), c.bin) << c.name;
}

// Two classes, 20 and 220, in a mask; the split lies between them on either
// side, in modality values.
TEST(OtsuThreshold, MaskedRegionInModalityValues)
{
    Ref<> image = makeTyped(3, 8, 8, 4, [](int x, int, int) { return x < 4 ? 20 : 220; });
    image->modalityLut.set(2, -100);
    Ref<> mask = makeTyped(1, 8, 8, 4, [](int, int y, int z) { return y >= 2 && z >= 1 && z <= 2; });
    OtsuThreshold otsu;
    otsu.setImage(image.get());
    otsu.setMask(mask.get());
    otsu.setSliceAxis(2);
    const Interval low = otsu.compute(true), high = otsu.compute(false);
    // Bins 0 and 255: the split (0 + 255 - 1) / 2 = 127, value 20 + 200 * 127 / 255.
    const double t = 2 * (20 + 200 * 127.0 / 255.0) - 100;
    EXPECT_EQ(low.first, -60.0);
    EXPECT_DOUBLE_EQ(low.second, t);
    EXPECT_DOUBLE_EQ(high.first, t);
    EXPECT_EQ(high.second, 340.0);
    // Per slice: only the slices holding mask voxels.
    const ThresholdIntervalMap all = otsu.computeAll(true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at(1), low);
    EXPECT_EQ(all.at(2), low);
}

TEST(OtsuThreshold, OneValueRegionAndMissingImage)
{
    Ref<> image = makeTyped(4, 6, 6, 2, [](int x, int, int) { return x * 10; });
    Ref<> mask = makeTyped(3, 6, 6, 2, [](int x, int, int) { return x == 3; });
    OtsuThreshold otsu;
    EXPECT_EQ(otsu.compute(true), Interval(-1, -1));
    otsu.setMask(mask.get());
    EXPECT_EQ(otsu.compute(true), Interval(-1, -1));  // a mask alone
    EXPECT_TRUE(otsu.computeAll(false).empty());
    otsu.setImage(image.get());
    EXPECT_EQ(otsu.compute(true), Interval(0, 0));
    EXPECT_EQ(otsu.compute(false), Interval(0, 50));
}

// Without a mask the histogram bins (v - min) * 256 / (max - min + 1); the
// threshold must come back through that mapping. Classes at 0.3 and 0.45 on a
// float image over [0, 1] land in bins 38 and 57.
TEST(OtsuThreshold, WholeImageSplitLiesBetweenTheClasses)
{
    Ref<> image = makeTyped(10, 10, 10, 4, [](int x, int y, int) {
        if (x == 0 && y == 0)
            return 0.0;
        if (x == 9 && y == 9)
            return 1.0;
        return x < 5 ? 0.3 : 0.45;
    });
    OtsuThreshold otsu;
    otsu.setImage(image.get());
    const Interval low = otsu.compute(true), high = otsu.compute(false);
    EXPECT_EQ(low.first, 0.0);
    EXPECT_GT(low.second, 0.3);
    EXPECT_LT(low.second, 0.45);
    EXPECT_EQ(high.first, low.second);
    EXPECT_EQ(high.second, 1.0);
    EXPECT_EQ(otsu.computeAll(true).size(), 10u);  // slice axis 0 by default: one per x
}

}  // namespace
