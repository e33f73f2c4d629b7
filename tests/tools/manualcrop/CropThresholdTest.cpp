// The range decisions as tables: window/level with its bad inputs, and the
// "Inner Range" update that must leave the shown range alone when the
// estimator finds nothing.
#include <gtest/gtest.h>

#include <limits>

#include "tools/manualcrop/CropThreshold.h"

namespace mc = krv::manualcrop;
using krv::crop::Threshold;

namespace {
const double kNoValue = std::numeric_limits<double>::quiet_NaN();
const double kHuge = std::numeric_limits<double>::infinity();
}  // namespace

TEST(CropThreshold, WindowLevel)
{
    struct Case {
        double w, l;
        bool inverse;
        bool ok;
        Threshold want;
    } cases[] = {
        {200, 100, false, true, {0, 1000}},      {200, 100, true, true, {-500, 200}},
        {0, 100, false, true, {100, 1000}},      {0, 100, true, true, {-500, 100}},
        {200, 2000, false, false, {}},           {200, -900, true, false, {}},
        {-10, 100, false, false, {}},            {kNoValue, 100, false, false, {}},
        {200, kNoValue, true, false, {}},            {kHuge, 100, false, false, {}},
    };
    for (const Case& c : cases) {
        const auto t = mc::thresholdFromWindowLevel(c.w, c.l, -500, 1000, c.inverse);
        ASSERT_EQ(t.has_value(), c.ok) << c.w << " " << c.l << " " << c.inverse;
        if (t) {
            EXPECT_DOUBLE_EQ(t->lower, c.want.lower);
            EXPECT_DOUBLE_EQ(t->upper, c.want.upper);
        }
    }
}

TEST(CropThreshold, InnerRangeLeavesTheShownRangeUnlessARealEstimateDiffers)
{
    const Threshold shown{10, 20};
    struct Case {
        Threshold estimate;
        bool changes;
    } cases[] = {
        {{0, 100}, false},        // the whole data range: no estimate
        {{0, 100 + 5e-8}, false}, // the same within the tolerance
        {{10, 20}, false},        // what is shown already
        {{30, 60}, true},         {{10, 20.001}, true},
        {{60, 30}, false},        {{kNoValue, 30}, false},
    };
    for (const Case& c : cases) {
        const auto t = mc::innerRangeUpdate(shown, c.estimate, 0, 100);
        EXPECT_EQ(t.has_value(), c.changes) << c.estimate.lower << " " << c.estimate.upper;
        if (t)
            EXPECT_FALSE(mc::thresholdDiffers(*t, c.estimate));
    }
}
