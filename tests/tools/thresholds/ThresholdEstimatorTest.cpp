#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "../TypedVolumes.h"
#include "tools/thresholds/ThresholdEstimator.h"

namespace {

using datasetops_test::RecordingProgress;
using datasetops_test::Ref;
using tools_test::makeTyped;
using Interval = std::pair<double, double>;

// Two voxels holding the range's ends.
Ref<> rangeImage(int typeId, double min, double max)
{
    return makeTyped(typeId, 2, 1, 1, [&](int x, int, int) { return x == 0 ? min : max; });
}

TEST(ThresholdEstimator, BinsToValues)
{
    const double two40 = 1099511627776.0;
    struct Case {
        const char* name;
        int typeId;
        double min, max, slope, intercept;
        Interval bins, values;
    };
    const Case cases[] = {
        {"uint8", 3, 0, 255, 1, 0, {0, 255}, {0, 255}},
        {"uint8 through the table", 3, 0, 255, 2, -1024, {0, 255}, {-1024, -514}},
        {"bool", 1, 0, 1, 1, 0, {254, 255}, {254.0 / 255.0, 1.0}},
        {"bool whole range", 1, 0, 1, 1, 0, {0, 255}, {0, 1}},
        {"minimum equals maximum", 4, 7, 7, 1, 0, {100, 60000}, {7, 7}},
        {"int16 half way", 4, -1000, 1000, 1, 0, {0, 65535.0 / 2}, {-1000, 0}},
        // Widths beyond single precision keep their top value.
        {"int64 whole range", 8, 0, two40 + 1, 1, 0, {0, 18446744073709551615.0}, {0, two40 + 1}},
        {"int32 whole range", 6, -2147483648.0, 2147483647.0, 1, 0, {0, 4294967295.0}, {-2147483648.0, 2147483647.0}},
        {"double whole range", 11, -1.5, 2.5, 1, 0, {0, 18446744073709551615.0}, {-1.5, 2.5}},
    };
    for (const Case& c : cases) {
        Ref<> image = rangeImage(c.typeId, c.min, c.max);
        image->modalityLut.set(c.slope, c.intercept);
        const ThresholdIntervalMap out = ThresholdEstimator::binsToValues(image.get(), {{-1, c.bins}});
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_DOUBLE_EQ(out.at(-1).first, c.values.first) << c.name;
        EXPECT_DOUBLE_EQ(out.at(-1).second, c.values.second) << c.name;
    }
    EXPECT_TRUE(ThresholdEstimator::binsToValues(nullptr, {{-1, {0, 255}}}).empty());
}

// A bright disk (fg) on a dark background (bg) in every slice; the mask is
// the disk. The ring around it is background, so the proposal is the top of
// the range; the disk's own outer layer equals its interior, so with the
// border inside nothing prevails and the answer is the whole range, not a
// collapsed (minimum, minimum).
TEST(ThresholdEstimator, DiskOnBackgroundForEveryImageType)
{
    auto disk = [](int x, int y, int) { return (x - 6) * (x - 6) + (y - 6) * (y - 6) <= 16; };
    Ref<> mask = makeTyped(3, 13, 13, 3, [&](int x, int y, int z) { return disk(x, y, z) ? 1.0 : 0.0; });
    for (int typeId = 1; typeId <= 11; ++typeId) {
        SCOPED_TRACE(typeId);
        const double bg = typeId == 1 ? 0 : 50, fg = typeId == 1 ? 1 : typeId == 2 ? 100 : 200;
        Ref<> image = makeTyped(typeId, 13, 13, 3, [&](int x, int y, int z) { return disk(x, y, z) ? fg : bg; });
        ThresholdEstimator e;
        e.setImageDataset(image.get());
        e.setMaskDataset(mask.get());
        const Interval ring = e.estimate(false);
        EXPECT_GE(ring.first, bg + 0.99 * (fg - bg));
        EXPECT_LT(ring.first, fg);
        EXPECT_DOUBLE_EQ(ring.second, fg);
        EXPECT_EQ(e.estimate(true), Interval(bg, fg));
        const ThresholdIntervalMap perSlice = e.estimateAll(false);
        ASSERT_EQ(perSlice.size(), 3u);
        EXPECT_EQ(perSlice.at(2), ring);
    }
}

TEST(ThresholdEstimator, NothingToCompare)
{
    Ref<> image = makeTyped(4, 8, 8, 4, [](int x, int y, int z) { return x + y * 10 + z * 100; });
    Ref<> empty = makeTyped(3, 8, 8, 4, [](int, int, int) { return 0.0; });
    Ref<> box = makeTyped(3, 8, 8, 4, [](int x, int y, int z) { return x > 1 && x < 6 && y > 1 && y < 6 && z > 0; });
    image->modalityLut.set(1, -1024);
    const Interval whole(image->getMinValue() - 1024, image->getMaxValue() - 1024);

    ThresholdEstimator e;
    EXPECT_EQ(e.estimate(false), Interval(-1, -1));  // no image
    EXPECT_TRUE(e.estimateAll(false).empty());
    e.setImageDataset(image.get());
    EXPECT_EQ(e.estimate(false), whole);  // no mask
    e.setMaskDataset(empty.get());
    EXPECT_EQ(e.estimate(true), whole);  // no foreground
    EXPECT_TRUE(e.estimateAll(true).empty());

    e.setMaskDataset(box.get());
    RecordingProgress cancelled(0);
    e.setProgress(&cancelled);
    EXPECT_EQ(e.estimate(false), whole);
    const ThresholdIntervalMap all = e.estimateAll(false);
    EXPECT_EQ(all, (ThresholdIntervalMap{{1, whole}, {2, whole}, {3, whole}}));  // the content box's slices
}

// Border inside: slice 2 of the mask is a band two voxels wide (border only),
// slices 3 and 4 a filled square. Per slice the band gets no interval; merged,
// the one interval sits under the band's slice, the first with border voxels.
TEST(ThresholdEstimator, SliceKeysAndAxis)
{
    auto inMask = [](int x, int y, int z) {
        if (z == 2)
            return x >= 2 && x <= 7 && y >= 4 && y <= 5;
        return z >= 3 && z <= 4 && x >= 2 && x <= 7 && y >= 2 && y <= 7;
    };
    Ref<> mask = makeTyped(1, 10, 10, 6, [&](int x, int y, int z) { return inMask(x, y, z) ? 1.0 : 0.0; });
    // Brighter inside, darker at the square's edge.
    Ref<> image = makeTyped(5, 10, 10, 6, [](int x, int y, int) { return (x > 2 && x < 7 && y > 2 && y < 7) ? 900 : 100; });
    ThresholdEstimator e;
    e.setImageDataset(image.get());
    e.setMaskDataset(mask.get());
    e.setSliceAxis(7);  // refused
    EXPECT_EQ(e.sliceAxis(), 2);
    const ThresholdIntervalMap perSlice = e.estimateAll(true);
    EXPECT_EQ(perSlice.size(), 2u);
    EXPECT_EQ(perSlice.count(3), 1u);
    EXPECT_EQ(perSlice.count(4), 1u);
    EXPECT_GT(perSlice.at(3).first, 100.0);
    EXPECT_DOUBLE_EQ(perSlice.at(3).second, 900.0);
    const ThresholdIntervalMap merged = e.estimateIntervals(false, true);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged.begin()->first, 2);
}

}  // namespace
