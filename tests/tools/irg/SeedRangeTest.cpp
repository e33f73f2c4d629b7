#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/irg/SeedRange.h"

namespace {

using Volume = vorl::TImageDataset<std::int16_t, 3>;

vorl::DatasetPtr<Volume> volume(const std::function<int(int, int, int)>& value)
{
    vorl::DatasetPtr<Volume> v(new Volume());
    const std::size_t e[3] = {10, 10, 10};
    v->setDimensions(e);
    std::size_t i = 0;
    for (int z = 0; z < 10; ++z)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                v->blocks[0].voxels[i++] = std::int16_t(value(x, y, z));
    return v;
}

vorl::DatasetCoordinates at(int x, int y, int z)
{
    return vorl::DatasetCoordinates(x, y, z, 0, 0);
}

TEST(SeedRange, MeanPlusMinusDeviationsOfTheNeighbourhoodWithinTheData)
{
    // Alternating 90 and 110 in x: mean 100, deviation 10 in every full
    // 5 x 5 x 5 block; 0 beyond x = 7 and a single 5000 far away.
    const auto stripes = volume([](int x, int y, int z) {
        if (x == 9 && y == 9 && z == 9)
            return 5000;
        return x > 7 ? 0 : (x % 2 ? 110 : 90);
    });
    const struct {
        const char* name;
        vorl::DatasetCoordinates seed;
        double deviations, lower, upper;
    } cases[] = {
        // Columns 2 to 6: 90, 110, 90, 110, 90, mean 98, deviation 9.80.
        {"inside", at(4, 4, 4), 3.0, 98 - 3 * std::sqrt(96.0), 98 + 3 * std::sqrt(96.0)},
        // Cut at the faces: columns 0 to 2 (90, 110, 90), rows and slices 0 to 2.
        {"at a corner", at(0, 0, 0), 1.0, 290.0 / 3 - std::sqrt(800.0 / 9), 290.0 / 3 + std::sqrt(800.0 / 9)},
        // Far wider than the data: clamped to its range, 0 to 5000.
        {"clamped", at(4, 4, 4), 1000.0, 0.0, 5000.0},
    };
    for (const auto& c : cases) {
        double lower = -1, upper = -1;
        ASSERT_TRUE(IRGAH::proposeSeedRange(stripes.get(), c.seed, lower, upper, 2, c.deviations)) << c.name;
        EXPECT_NEAR(lower, c.lower, 1e-9) << c.name;
        EXPECT_NEAR(upper, c.upper, 1e-9) << c.name;
    }

    // A flat neighbourhood gives the seed's value alone; an outlier seed is
    // kept inside the range it proposes.
    const auto flat = volume([](int x, int y, int z) { return x == 5 && y == 5 && z == 5 ? 400 : 100; });
    double lower = 0, upper = 0;
    ASSERT_TRUE(IRGAH::proposeSeedRange(flat.get(), at(1, 1, 1), lower, upper));
    EXPECT_EQ(lower, 100.0);
    EXPECT_EQ(upper, 100.0);
    ASSERT_TRUE(IRGAH::proposeSeedRange(flat.get(), at(5, 5, 5), lower, upper, 2, 0.5));
    EXPECT_GE(upper, 400.0);
    EXPECT_LE(lower, 100.0 + 300.0 / 125 + 1e-9);
}

TEST(SeedRange, NothingForASeedOutsideOrAVolumeWithoutValues)
{
    const auto v = volume([](int, int, int) { return 7; });
    vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> mask(new vorl::TImageDataset<bool, 3>());
    const std::size_t e[3] = {4, 4, 4};
    mask->setDimensions(e);
    for (const auto& [dataset, seed] : {std::pair<const vorl::ImageDataset*, vorl::DatasetCoordinates>{v.get(), at(-1, 0, 0)},
                                        {v.get(), at(0, 10, 0)},
                                        {mask.get(), at(1, 1, 1)},
                                        {nullptr, at(0, 0, 0)}}) {
        double lower = -3, upper = -4;
        EXPECT_FALSE(IRGAH::proposeSeedRange(dataset, seed, lower, upper));
        EXPECT_EQ(lower, -3);
        EXPECT_EQ(upper, -4);
    }
}

}  // namespace
