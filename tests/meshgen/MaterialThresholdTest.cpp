/*
 * Checks how a range given in mapped values is turned back into stored voxel values, and that
 * thresholding an image with it fills a mask correctly. The range conversion is tested alone
 * first, then a random 16-bit volume is thresholded and each mask voxel compared with a direct
 * test of the stored value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "dataset/ModalityLUT.h"
#include "dataset/TImageDataset.h"
#include "meshgen/MaterialThreshold.h"
#include "support/HeldDataset.h"

TEST(MaterialThreshold, CtMaterialThresholdsTheUnmappedStoredRange)
{
    // Slope 1, intercept -1024: "Min" 200 and "Max" 3000 HU are the stored
    // values 1224 to 4024, both inclusive.
    vorl::ModalityLUT lut;
    lut.set(1.0, -1024.0);
    EXPECT_EQ(MaterialThreshold::storedRange(lut, 200.0, 3000.0), (std::pair<double, double>{1224.0, 4024.0}));
    vorl::ModalityLUT flipped;
    // A negative slope swaps the ends: (-100 - 100) / -2 = 100 and (50 - 100) / -2 = 25, yet the
    // lower value must come first.
    flipped.set(-2.0, 100.0);
    EXPECT_EQ(MaterialThreshold::storedRange(flipped, -100.0, 50.0), (std::pair<double, double>{25.0, 100.0}));

    vorl::test::HeldDataset input(vorl::test::volume<std::uint16_t>(37, 21, 9));
    auto* ct = static_cast<vorl::TImageDataset<std::uint16_t, 3>*>(input.get());
    ct->modalityLut.set(1.0, -1024.0);
    auto& v = ct->blocks.front().voxels;
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> values(0, 5000);
    for (auto& x : v)
        x = static_cast<std::uint16_t>(values(rng));
    // Written after the random fill so that both sides of each inclusive limit are certain to
    // occur.
    v[0] = 1223;
    v[1] = 1224;
    v[2] = 4024;
    v[3] = 4025;

    // Starts as a single voxel, so the call has to resize it to the input's extent.
    vorl::test::HeldDataset held(vorl::test::volume<bool>(1, 1, 1));
    auto* mask = static_cast<vorl::TImageDataset<bool, 3>*>(held.get());
    ASSERT_TRUE(MaterialThreshold::materialToMask(input.get(), mask, 200.0, 3000.0, nullptr));
    ASSERT_EQ(mask->extent[0], 37u);
    ASSERT_EQ(mask->extent[2], 9u);
    const auto& bits = mask->blocks.front().voxels;
    std::size_t inside = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const bool expected = v[i] >= 1224 && v[i] <= 4024;
        ASSERT_EQ(static_cast<bool>(bits[i]), expected) << i << " value " << v[i];
        inside += expected;
    }
    // Guards against a comparison that passes with an almost empty mask.
    EXPECT_GT(inside, 100u);

    // A range above every value clears the mask; missing inputs change nothing.
    ASSERT_TRUE(MaterialThreshold::materialToMask(input.get(), mask, 9000.0, 9500.0, nullptr));
    // The mask still held the first call's bits, so this also shows that old ones are cleared.
    for (std::size_t i = 0; i < v.size(); ++i)
        ASSERT_FALSE(static_cast<bool>(mask->blocks.front().voxels[i]));
    EXPECT_FALSE(MaterialThreshold::materialToMask(nullptr, mask, 0.0, 1.0, nullptr));
}
