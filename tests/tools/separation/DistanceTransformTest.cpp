/*
 * Checks the squared distance from each voxel to the nearest voxel of value 0, measured with a
 * separate spacing per axis. Small images are compared with distances worked out by hand, random
 * ones with a search over all background voxels. The transform takes its input from Image::in,
 * sizes and fills Image::out, and returns false when it is cancelled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "tools/separation/DistanceTransform.h"

namespace distance_test {

struct Image {
    vorl::TImageDataset<int, 3> in;
    vorl::TImageDataset<float, 3> out;
    Image(std::size_t X, std::size_t Y, std::size_t Z, int fill)
    {
        const std::size_t d[3] = {X, Y, Z};
        in.setDimensions(d);
        std::fill(in.blocks[0].voxels.begin(), in.blocks[0].voxels.end(), fill);
    }
    int& at(std::size_t x, std::size_t y, std::size_t z)
    {
        return in.blocks[0].voxels[x + in.extent[0] * (y + in.extent[1] * z)];
    }
    // Indexes with the extents of the input, so it may be called only after the transform has
    // sized the output to match.
    float get(std::size_t x, std::size_t y, std::size_t z) const
    {
        return out.blocks[0].voxels[x + in.extent[0] * (y + in.extent[1] * z)];
    }
};

TEST(SquaredDistanceTransform, SmallCasesWithAnisotropicSpacing)
{
    {
        Image im(5, 1, 1, 1);
        im.at(0, 0, 0) = 0;
        const double s[3] = {2, 1, 1};
        ASSERT_TRUE(separation::squaredDistanceTransform(im.in, im.out, s, nullptr));
        EXPECT_EQ(im.get(0, 0, 0), 0.0f);
        EXPECT_EQ(im.get(1, 0, 0), 4.0f);
        EXPECT_EQ(im.get(4, 0, 0), 64.0f);
    }
    {
        // Two voxels above the background along z, spacing 2 there: 16;
        // and a leading foreground run gets the distance to the first
        // background voxel after it.
        Image im(1, 1, 5, 1);
        im.at(0, 0, 2) = 0;
        const double s[3] = {1, 1, 2};
        ASSERT_TRUE(separation::squaredDistanceTransform(im.in, im.out, s, nullptr));
        EXPECT_EQ(im.get(0, 0, 0), 16.0f);
        EXPECT_EQ(im.get(0, 0, 4), 16.0f);
    }
    {
        Image im(3, 3, 3, 1);
        im.at(0, 0, 0) = 0;
        const double s[3] = {1, 1, 1};
        ASSERT_TRUE(separation::squaredDistanceTransform(im.in, im.out, s, nullptr));
        // The nearest background voxel is one step away along each axis, 1 + 1 + 1 = 3, so all
        // three axes must contribute.
        EXPECT_EQ(im.get(1, 1, 1), 3.0f);
    }
    {
        Image im(3, 4, 2, 5);
        const double s[3] = {1, 2, 3};
        ASSERT_TRUE(separation::squaredDistanceTransform(im.in, im.out, s, nullptr));
        // Without background each voxel gets the squared diagonal taken over whole extents: (3 *
        // 1)^2 + (4 * 2)^2 + (2 * 3)^2 = 109. That exceeds the largest distance between two voxels
        // here, 4 + 36 + 9 = 49.
        const float INF = float(9.0 + 64.0 + 36.0);
        for (float v : im.out.blocks[0].voxels)
            EXPECT_EQ(v, INF);
    }
}

TEST(SquaredDistanceTransform, RandomMasksMatchABruteForceSearch)
{
    std::mt19937 rng(3);
    for (int round = 0; round < 6; ++round) {
        const std::size_t X = 1 + rng() % 9, Y = 1 + rng() % 9, Z = 1 + rng() % 9;
        Image im(X, Y, Z, 1);
        for (int& v : im.in.blocks[0].voxels)
            v = rng() % 10 == 0 ? 0 : 1;
        const double s[3] = {0.5 + (rng() % 8) / 4.0, 0.5 + (rng() % 8) / 4.0, 0.5 + (rng() % 8) / 4.0};
        ASSERT_TRUE(separation::squaredDistanceTransform(im.in, im.out, s, nullptr));
        const std::size_t dims[3] = {X, Y, Z};
        const float INF = separation::squaredDiagonalExtent(dims, s);
        for (std::size_t z = 0; z < Z; ++z)
            for (std::size_t y = 0; y < Y; ++y)
                for (std::size_t x = 0; x < X; ++x) {
                    // Starting at the diagonal value covers masks that happen to have no
                    // background, which small random images can produce.
                    double best = INF;
                    for (std::size_t c = 0; c < Z; ++c)
                        for (std::size_t b = 0; b < Y; ++b)
                            for (std::size_t a = 0; a < X; ++a)
                                if (im.at(a, b, c) == 0) {
                                    const double dx = s[0] * (double(a) - double(x)),
                                                 dy = s[1] * (double(b) - double(y)),
                                                 dz = s[2] * (double(c) - double(z));
                                    best = std::min(best, dx * dx + dy * dy + dz * dz);
                                }
                    // The tolerance scales with the distance, so a background voxel, where best is
                    // 0, must come out as exactly 0.
                    ASSERT_NEAR(im.get(x, y, z), best, 1e-6 * best) << x << " " << y << " " << z;
                }
    }
}

struct Cancelled : vorl::Progress {
    int reports = 0;
    void report(double) override { ++reports; }
    bool canceled() const override { return true; }
};

TEST(SquaredDistanceTransform, CancelLeavesTheOutputSizedWithoutReports)
{
    Image im(4, 5, 6, 1);
    Cancelled c;
    const double s[3] = {1, 1, 1};
    // Cancellation is already set on entry: the call must fail and report no progress, but the
    // output still has the input's extents.
    EXPECT_FALSE(separation::squaredDistanceTransform(im.in, im.out, s, &c));
    EXPECT_EQ(im.out.extent[2], 6u);
    EXPECT_EQ(c.reports, 0);
}

}  // namespace distance_test
