/*
 * Checks three measurements on small volumes whose answers can be worked out by hand: fill values
 * just outside an image's value range, the area of a mask slice, and the value extremes under a
 * mask within a box. Each test writes voxels straight into the first block, sets spacing or origin
 * where position matters, and compares the results with exact numbers.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "core/DatasetBoundingBox.h"
#include "datasetops/BackgroundValues.h"
#include "datasetops/MaskMeasurements.h"
#include "DatasetOpsTestSupport.h"

using namespace ImageDatasetOps;
using namespace datasetops_test;

namespace {

// Both corners are inclusive, so equal corners make a box of one voxel.
vorl::DatasetBoundingBox box(int x0, int y0, int z0, int x1, int y1, int z1)
{
    return vorl::DatasetBoundingBox(vorl::DatasetCoordinates(x0, y0, z0, 0, 0),
                                    vorl::DatasetCoordinates(x1, y1, z1, 0, 0));
}

template <typename T>
Ref<vorl::TImageDataset<T, 3>> valued(std::vector<T> values)
{
    auto d = makeVolume<T>(values.size(), 1, 1);
    // The count equals the width set above, so the voxels still fit the dimensions.
    d->blocks[0].voxels.assign(values.begin(), values.end());
    return d;
}

}  // namespace

TEST(BackgroundValues, MarginsAndLimits)
{
    auto u8 = valued<std::uint8_t>({0, 255});
    // Half of the range plus one: (255 - 0 + 1) / 2 = 128. The limits below stay within the voxel
    // type, so 0 - 128 becomes 0.
    EXPECT_EQ(outOfRangeMargin(u8.get()), 128);
    EXPECT_EQ(valueBelowRange(u8.get()), 0);
    EXPECT_EQ(valueAboveRange(u8.get()), 255);
    auto i16 = valued<std::int16_t>({-1024, 3071});
    // The margin is 4096 / 2 = 2048, and int16 has room for it on both sides.
    EXPECT_EQ(valueBelowRange(i16.get()), -3072);
    EXPECT_EQ(valueAboveRange(i16.get()), 5119);
    auto i32 = valued<std::int32_t>({5, 5});
    EXPECT_EQ(valueBelowRange(i32.get()), 4);
    EXPECT_EQ(valueAboveRange(i32.get()), 6);
    auto f = valued<float>({0, 1});
    EXPECT_DOUBLE_EQ(valueBelowRange(f.get()), -0.501);
    EXPECT_DOUBLE_EQ(valueAboveRange(f.get()), 1.501);
    EXPECT_EQ(outOfRangeMargin(valued<float>({3, 3}).get()), 1);
    auto b = valued<bool>({false, true});
    EXPECT_EQ(valueBelowRange(b.get()), 0);
    EXPECT_EQ(valueAboveRange(b.get()), 1);
    // A range beyond 32 bits takes the half-range margin without overflow.
    auto wide = valued<long long>({0, 1ll << 40});
    EXPECT_EQ(outOfRangeMargin(wide.get()), (std::ldexp(1.0, 40) + 1) * 0.5);
}

TEST(SliceArea, CountsTimesInPlaneSpacing)
{
    auto m = makeVolume<std::uint8_t>(5, 4, 3);
    m->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.8, 2.0, 1));
    for (int i = 0; i < 10; ++i)
        at(m.get(), i % 5, i / 5, 1) = i % 2 ? 1 : 255;
    // Ten voxels of 0.5 x 0.8 are set; 1 and 255 count alike.
    EXPECT_DOUBLE_EQ(sliceArea(m.get(), 1, 2), 4.0);
    EXPECT_DOUBLE_EQ(sliceArea(m.get(), 0, 2), 0.0);
    EXPECT_DOUBLE_EQ(sliceArea(m.get(), 0, 1), 5 * 0.5 * 2.0);
    EXPECT_DOUBLE_EQ(sliceArea(m.get(), 2, 0), 2 * 2.0 * 0.8);
    for (int bad : {-1, 3, 1000})
        EXPECT_EQ(sliceArea(m.get(), bad, 2), 0.0);
    EXPECT_EQ(sliceArea(m.get(), 0, 3), 0.0);

    auto bits = makeVolume<bool>(40, 1, 1);
    bits->blocks[0].voxels.assign(40, true);
    EXPECT_EQ(sliceArea(bits.get(), 0, 2), 40.0);
    auto f = valued<float>({std::nanf(""), -0.0f, 2.0f});
    // NaN counts as set and negative zero does not, which leaves two voxels of unit area.
    EXPECT_EQ(sliceArea(f.get(), 0, 2), 2.0);
}

TEST(ValueRangeInBox, ExtremesUnderTheMask)
{
    auto image = makeVolume<unsigned long long>(20, 30, 10);
    for (std::size_t i = 0; i < image->blocks[0].voxels.size(); ++i)
        image->blocks[0].voxels[i] = i;
    // Doubles are 2048 apart from 2^63 on, so this value converts exactly; it is also too large
    // for a signed 64-bit integer.
    at(image.get(), 10, 20, 5) = (1ull << 63) + 2048;
    auto mask = makeVolume<bool>(3, 3, 3);
    mask->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(10, 20, 5, 0));
    setBit(mask.get(), 0, 0, 0, true);
    setBit(mask.get(), 2, 2, 2, true);
    double r[2] = {-1, -1};
    valueRangeInBox(r, image.get(), mask.get(), box(0, 0, 0, 2, 2, 2));
    // The origin puts mask voxel (2, 2, 2) on image voxel (12, 22, 7), whose index is 4652.
    EXPECT_EQ(r[0], double(12 + 20 * (22 + 30 * 7)));
    EXPECT_EQ(r[1], std::ldexp(1.0, 63) + 2048);
    valueRangeInBox(r, image.get(), mask.get(), box(1, 1, 1, 1, 1, 1));
    // With no mask voxel set in the box, the range comes back inverted: maximum first, then
    // minimum.
    EXPECT_EQ(r[0], image->getMaxValue());
    EXPECT_EQ(r[1], image->getMinValue());

    // Mask voxels beyond the image edge are skipped, not read.
    mask->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(18, 28, 8, 0));
    // The box overruns the mask as well. Mask voxel (2, 2, 2) falls on (20, 30, 10), one past each
    // edge, so only (18, 28, 8) is left.
    valueRangeInBox(r, image.get(), mask.get(), box(-5, -5, -5, 10, 10, 10));
    const double corner = double(18 + 20 * (28 + 30 * 8));
    EXPECT_EQ(r[0], corner);
    EXPECT_EQ(r[1], corner);

    vorl::TImageDataset<std::int8_t, 3> empty;
    valueRangeInBox(r, image.get(), &empty, box(0, 0, 0, 1, 1, 1));
    // A mask without voxels gives the whole image's range in normal order, unlike a mask with
    // nothing set.
    EXPECT_EQ(r[0], image->getMinValue());
    EXPECT_EQ(r[1], image->getMaxValue());

    auto nanImage = valued<float>({std::nanf(""), 3.0f});
    auto pick = valued<std::uint16_t>({7, 0});
    // Only the NaN is under the mask, so the 3.0 expected at both ends is the image's own extreme,
    // not a masked value.
    valueRangeInBox(r, nanImage.get(), pick.get(), box(0, 0, 0, 1, 0, 0));
    EXPECT_EQ(r[0], 3.0);
    EXPECT_EQ(r[1], 3.0);
}
