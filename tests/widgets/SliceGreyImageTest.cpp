/*
 * Checks sliceToGreyImage, which turns one slice of a volume into a grey picture, by filling small
 * volumes with known numbers and comparing single pixels. The smallest voxel of the filled volumes
 * is 0, so the expected grey is floor(value / max * 255 + 0.5). Other cases look at the picture's
 * size when the voxel spacing is uneven, and at input that has to give a null picture or a defined
 * grey.
 */
#include "WidgetTestEnvironment.h"
#include "support/HeldDataset.h"
#include "widgets/SliceGreyImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using vorl::test::HeldDataset;

namespace {

// Fills a volume in storage order with 0 to 99, over and over. Staying below 100 keeps the numbers
// within std::int8_t, which ends at 127, so one set of expected greys serves every type. Only the
// first block is written, so it must hold all x * y * z voxels.
template <typename T>
vorl::TImageDataset<T, 3>* ramp(std::size_t x, std::size_t y, std::size_t z)
{
    auto* d = vorl::test::volume<T>(x, y, z);
    T* v = d->blocks.front().voxels.data();
    for (std::size_t i = 0; i < x * y * z; ++i)
        v[i] = T(i % 100);
    return d;
}

int grey(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

// A failing ASSERT in here returns from this function only, so the calling test still goes on to
// the other types.
template <typename T>
void checkType()
{
    // Values 0..99 along storage order in each slice; x varies fastest.
    HeldDataset d(ramp<T>(10, 10, 2));
    const QImage image = sliceToGreyImage(d.get(), 2, 0);
    ASSERT_FALSE(image.isNull()) << typeid(T).name();
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(10, 10));
    EXPECT_EQ(grey(image, 0, 0), 0) << "the minimum is black";
    // Voxel 5 holds 5: 5 / 99 * 255 + 0.5 is 13.38, so the grey is 13. Pixel (3, 2) below is voxel
    // 2 * 10 + 3 = 23, which gives 59.74 and so 59.
    EXPECT_EQ(grey(image, 5, 0), int(std::floor(5.0 / 99.0 * 255.0 + 0.5)));
    EXPECT_EQ(grey(image, 3, 2), int(std::floor(23.0 / 99.0 * 255.0 + 0.5))) << "rows run along y";
    EXPECT_EQ(grey(image, 9, 9), 255) << "the maximum is white";
    EXPECT_EQ(qAlpha(image.pixel(3, 3)), 255);
}

}  // namespace

TEST(SliceGreyImage, EveryNumericVoxelType)
{
    checkType<std::int8_t>();
    checkType<std::uint8_t>();
    checkType<std::int16_t>();
    checkType<std::uint16_t>();
    checkType<std::int32_t>();
    checkType<std::uint32_t>();
    // Takes the C++ type the library itself uses for 64 bits: long and long long can be equally
    // wide and are still different types to a template.
    checkType<vorl::VoxelTypeOf<vorl::TYPE_INT64>>();
    checkType<vorl::VoxelTypeOf<vorl::TYPE_UINT64>>();
    checkType<float>();
    checkType<double>();
}

TEST(SliceGreyImage, AxesAndSpacing)
{
    // Voxel (x, y, z) holds 4x + 2y + z... distinct per axis, small volume.
    HeldDataset d(vorl::test::volume<std::int16_t>(3, 4, 5));
    auto* v = static_cast<vorl::TImageDataset<std::int16_t, 3>*>(d.get())->blocks.front().voxels.data();
    // The digits of a value tell its position: x = 2, y = 3, z = 1 holds 231.
    for (std::size_t z = 0; z < 5; ++z)
        for (std::size_t y = 0; y < 4; ++y)
            for (std::size_t x = 0; x < 3; ++x)
                v[(z * 4 + y) * 3 + x] = std::int16_t(x * 100 + y * 10 + z);
    struct Case {
        unsigned axis;
        QSize size;
        QPoint pixel;   // picture position
        int expected;   // voxel value there for slice 1
    };
    // A picture spans the two axes that are not cut: z across and y down for axis 0, x across and
    // z down for axis 1, x across and y down for axis 2. In the first case pixel (4, 3) of slice 1
    // is therefore x = 1, y = 3, z = 4, value 134.
    const Case cases[] = {{0, QSize(5, 4), QPoint(4, 3), 100 + 30 + 4},
                          {1, QSize(3, 5), QPoint(2, 4), 200 + 10 + 4},
                          {2, QSize(3, 4), QPoint(2, 3), 200 + 30 + 1}};
    // The largest value of the whole volume, at x = 2, y = 3, z = 4, and not of the slice. The
    // axis 0 slice goes up to 134 only, and that pixel becomes 146 instead of 255.
    const double max = 234.0;
    for (const Case& c : cases) {
        const QImage image = sliceToGreyImage(d.get(), c.axis, 1);
        ASSERT_EQ(image.size(), c.size) << c.axis;
        EXPECT_EQ(grey(image, c.pixel.x(), c.pixel.y()), int(std::floor(c.expected / max * 255.0 + 0.5))) << c.axis;
    }

    HeldDataset big(vorl::test::volume<std::int16_t>(256, 256, 40));
    big->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.5, 2.0, 1.0));
    // The coarser axis is stretched to the finer spacing: 40 voxels * 2.0 / 0.5 = 160 pixels,
    // while 256 voxels at 0.5 stay 256.
    EXPECT_EQ(sliceToGreyImage(big.get(), 0, 3).size(), QSize(160, 256));
    EXPECT_EQ(sliceToGreyImage(big.get(), 2, 3).size(), QSize(256, 256));
    EXPECT_EQ(sliceToGreyImage(big.get(), 1, 3).size(), QSize(256, 160));
}

TEST(SliceGreyImage, BadInputGivesNullOrDefinedPictures)
{
    HeldDataset constant(vorl::test::volume<float>(4, 4, 4));
    // With equal minimum and maximum there is no range to divide by; the picture must still exist,
    // and be black.
    const QImage black = sliceToGreyImage(constant.get(), 2, 0);
    ASSERT_FALSE(black.isNull());
    EXPECT_EQ(grey(black, 2, 2), 0);

    HeldDataset mask(vorl::test::volume<bool>(4, 4, 4));
    EXPECT_TRUE(sliceToGreyImage(mask.get(), 2, 0).isNull());
    HeldDataset empty(new vorl::TImageDataset<std::int16_t, 3>());
    EXPECT_TRUE(sliceToGreyImage(empty.get(), 2, 0).isNull());
    EXPECT_TRUE(sliceToGreyImage(nullptr, 2, 0).isNull());
    // Valid are axes 0 to 2 and slices 0 to 3. A slice of 4 is one past the end, and ~0 is the
    // largest 64-bit number, which would wrap to 0 if a check added 1 to it.
    for (const auto& [axis, slice] : {std::pair<unsigned, std::uint64_t>{2, 4}, {0, 4}, {3, 0}, {2, ~0ull}})
        EXPECT_TRUE(sliceToGreyImage(constant.get(), axis, slice).isNull()) << axis << " " << slice;

    // Zero, negative and non-finite spacing count as 1.
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    for (double bad : {0.0, -2.0, nan, inf}) {
        HeldDataset d(vorl::test::volume<std::int16_t>(8, 6, 4));
        d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(bad, 1.0, 2.0, 1.0));
        EXPECT_EQ(sliceToGreyImage(d.get(), 2, 0).size(), QSize(8, 6)) << bad;
        // With x counted as 1, the z spacing of 2.0 turns 4 voxels into 8 rows.
        EXPECT_EQ(sliceToGreyImage(d.get(), 1, 0).size(), QSize(8, 8)) << bad;
    }

    // NaN and infinite voxels get defined greys.
    HeldDataset odd(vorl::test::volume<double>(4, 1, 1));
    auto* v = static_cast<vorl::TImageDataset<double, 3>*>(odd.get())->blocks.front().voxels.data();
    v[0] = 0.0;
    v[1] = nan;
    v[2] = 10.0;
    v[3] = inf;
    odd->setMinMaxValue(0.0, 10.0);  // a stale cache that misses the infinite voxel
    const QImage image = sliceToGreyImage(odd.get(), 2, 0);
    ASSERT_FALSE(image.isNull());
    // Converting NaN or a number out of range to an integer is undefined in C++, so such voxels
    // cannot simply be scaled and cast. With the range set to 0 to 10, NaN has to end at black and
    // infinity, above the range, at white like the 10.
    EXPECT_EQ(grey(image, 1, 0), 0);
    EXPECT_EQ(grey(image, 2, 0), 255);
    EXPECT_EQ(grey(image, 3, 0), 255);
}
