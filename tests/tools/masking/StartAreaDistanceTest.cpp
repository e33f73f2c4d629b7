/*
 * Checks the distance map, which gives each voxel its distance to the nearest start voxel in world
 * units, against a direct search over all start voxels. A second test covers the inputs it must
 * refuse and a start voxel at the end of a long row.
 */
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "tools/masking/MaskingTestData.h"
#include "tools/masking/StartAreaDistance.h"

using namespace maskingtest;

// Against brute force over every start voxel, with anisotropic spacing and
// sizes that are not multiples of the bit word.
TEST(StartAreaDistance, EqualsBruteForceWithSpacing)
{
    // A fixed seed, so a failure can be repeated.
    std::mt19937 rng(7);
    const std::size_t nx = 13, ny = 9, nz = 6;
    // Of 13 * 9 * 6 = 702 voxels, about 1 and about 35 become start voxels.
    for (double density : {0.002, 0.05}) {
        auto start = volume<bool>(nx, ny, nz, [&](std::size_t, std::size_t, std::size_t) {
            return std::uniform_real_distribution<double>(0, 1)(rng) < density;
        });
        // Makes sure there is a start voxel, since an empty start area is refused.
        start->blocks.front().voxels[5] = true;
        const double spacing[3] = {0.7, 1.3, 2.5};
        std::vector<float> map;
        ASSERT_TRUE(datasetvalues::startAreaDistanceMap(start.get(), spacing, map, nullptr));
        const auto s = voxels<bool>(start.get());
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double x = double(i % nx), y = double((i / nx) % ny), z = double(i / (nx * ny));
            double best = std::numeric_limits<double>::infinity();
            for (std::size_t j = 0; j < s.size(); ++j) {
                if (!s[j])
                    continue;
                const double dx = (x - double(j % nx)) * spacing[0], dy = (y - double((j / nx) % ny)) * spacing[1],
                             dz = (z - double(j / (nx * ny))) * spacing[2];
                best = std::min(best, dx * dx + dy * dy + dz * dz);
            }
            // The map holds floats, so the tolerance grows with the distance.
            ASSERT_NEAR(map[i], std::sqrt(best), 1e-5 * (1 + std::sqrt(best))) << i;
        }
    }
}

TEST(StartAreaDistance, RefusesEmptyStartAndBadSpacing)
{
    auto empty = volume<bool>(33, 1, 1, [](std::size_t, std::size_t, std::size_t) { return false; });
    const double unit[3] = {1, 1, 1};
    // Filled beforehand, so that the check below shows a refusal empties the map.
    std::vector<float> map{1.0f};
    EXPECT_FALSE(datasetvalues::startAreaDistanceMap(empty.get(), unit, map, nullptr));
    EXPECT_TRUE(map.empty());
    // The only start voxel is the 33rd, just past a 32-bit word, and 32 steps from voxel 0.
    auto one = volume<bool>(33, 1, 1, [](std::size_t x, std::size_t, std::size_t) { return x == 32; });
    const double zero[3] = {0, 1, 1};
    EXPECT_FALSE(datasetvalues::startAreaDistanceMap(one.get(), zero, map, nullptr));
    ASSERT_TRUE(datasetvalues::startAreaDistanceMap(one.get(), unit, map, nullptr));
    EXPECT_EQ(map[0], 32.0f);
}
