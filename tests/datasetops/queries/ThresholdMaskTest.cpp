/*
 * Checks the marking of voxels whose value lies in a closed range, written into a bool mask. The
 * expected path has two stages: a range that misses the source's values altogether just clears the
 * mask, and otherwise the mask takes the source's dimensions and is written by a scan. Bounds
 * arrive as doubles and must be brought into the voxel type without wrapping or admitting values
 * outside the range. Small hand-made sources pin down the edge cases, and a typed test compares a
 * larger volume with a plain double comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "datasetops/ThresholdMask.h"
#include "VolumeFixtures.h"

using namespace opsfixture;
using ImageDatasetOps::thresholdToMask;

namespace {

using Bools = std::vector<bool>;

// Returns a copy of the bits, so a result taken earlier survives a later threshold into the same
// dataset. Comparing it with an expected vector also checks the voxel count.
Bools bitsOf(const vorl::ImageDataset* mask)
{
    return as<bool>(mask)->blocks.front().voxels;
}

bool sameDims(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    for (int i = 0; i < 3; ++i)
        if (a->dimensions()[i] != b->dimensions()[i])
            return false;
    return true;
}

// uint8 source with the values 0 to 200, one per voxel.
vorl::ImageDataset* ramp()
{
    // Voxel index and value are the same number here, which is what lets marked() report indices
    // as values. The caller takes over the returned pointer, as the tests do by putting it in a
    // Held.
    auto* d = volume<std::uint8_t>(201, 1, 1);
    for (int v = 0; v <= 200; ++v)
        put<std::uint8_t>(d, v, std::uint8_t(v));
    return d;
}

// Values marked by thresholding the ramp with [lower, upper].
std::vector<int> marked(double lower, double upper)
{
    Held source(ramp());
    Held mask(volume<bool>(201, 1, 1));
    thresholdToMask(source.get(), mask.get(), lower, upper, nullptr);
    std::vector<int> values;
    for (int v = 0; v <= 200; ++v)
        if (at<bool>(mask.get(), v))
            values.push_back(v);
    return values;
}

std::vector<int> span(int a, int b)
{
    // Both ends are included, and a start above the end gives an empty vector.
    std::vector<int> v;
    for (int i = a; i <= b; ++i)
        v.push_back(i);
    return v;
}

}  // namespace

TEST(ThresholdMask, RangeMissingTheDataOnlyClearsTheMask)
{
    Held source(ramp());
    // The data spans 0 to 200. The bounds 200.5 and -0.5 miss it by half a unit, so rounding them
    // to the nearest or truncating them before the range test could wrongly reach a value.
    const double ranges[][2] = {{201, 300}, {-20, -1}, {200.5, 1e9}, {-1e300, -0.5}};
    for (const auto& r : ranges) {
        // A mask of other dimensions is cleared where it stands, not resized.
        Held mask(volume<bool>(5, 7, 3));
        as<bool>(mask.get())->blocks.front().voxels.assign(105, true);
        thresholdToMask(source.get(), mask.get(), r[0], r[1], nullptr);
        EXPECT_EQ(mask->dimensions()[0], 5u) << r[0];
        EXPECT_EQ(bitsOf(mask.get()), Bools(105, false)) << r[0];
    }
}

TEST(ThresholdMask, IntegerBoundsKeepOnlyValuesInsideTheRange)
{
    // Truncating 199.9 toward zero would also mark 199, which lies below it;
    // negative and too large bounds are clamped to the type instead of wrapping.
    EXPECT_EQ(marked(199.9, 200), span(200, 200));
    EXPECT_EQ(marked(10, 10), span(10, 10));
    EXPECT_EQ(marked(9.5, 10.5), span(10, 10));
    // The lower bound rounds up and the upper one down: -3.5 becomes -3 and is then clamped to 0,
    // and 3.5 becomes 3.
    EXPECT_EQ(marked(-3.5, 3.5), span(0, 3));
    EXPECT_EQ(marked(-20, 300), span(0, 200));
    EXPECT_EQ(marked(150, 1e20), span(150, 200));
    EXPECT_EQ(marked(50, 10), std::vector<int>());
    // Rounding inward gives 11 as lower and 10 as upper bound, an empty range.
    EXPECT_EQ(marked(10.2, 10.8), std::vector<int>());
    EXPECT_EQ(marked(std::nan(""), 100), std::vector<int>());
    EXPECT_EQ(marked(0, std::nan("")), std::vector<int>());

    Held s16(volume<std::int16_t>(21, 1, 1));
    for (int v = -10; v <= 10; ++v)
        put<std::int16_t>(s16.get(), v + 10, std::int16_t(v));
    Held mask(volume<bool>(1, 1, 1));
    // The one-voxel mask must grow to 21 voxels. With a signed source -3.5 has to become -3, not
    // -4.
    thresholdToMask(s16.get(), mask.get(), -3.5, 3.5, nullptr);
    for (int v = -10; v <= 10; ++v)
        EXPECT_EQ(at<bool>(mask.get(), v + 10), v >= -3 && v <= 3) << v;
}

TEST(ThresholdMask, ScanResizesTheMaskAndWritesEveryBit)
{
    Held source(ramp());
    Held mask(volume<bool>(3, 3, 3));
    as<bool>(mask.get())->blocks.front().voxels.assign(27, true);
    // The lower bound 50 is not above the maximum 200 and the upper bound 10 is not below the
    // minimum 0, so the range does not count as missing the data, and the mask is resized although
    // no value can match.
    thresholdToMask(source.get(), mask.get(), 50, 10, nullptr);  // inside the range test, empty scan
    EXPECT_TRUE(sameDims(mask.get(), source.get()));
    EXPECT_EQ(bitsOf(mask.get()), Bools(201, false));
    thresholdToMask(source.get(), mask.get(), std::nan(""), 5, nullptr);  // a NaN bound scans too
    EXPECT_EQ(bitsOf(mask.get()), Bools(201, false));
}

TEST(ThresholdMask, RealSources)
{
    Held f(volume<float>(11, 1, 1));
    for (int i = 0; i <= 10; ++i)
        put<float>(f.get(), i, float(i) / 10.0f);
    Held mask(volume<bool>(11, 1, 1));
    // 0.1f is slightly larger than the double 0.1, so comparing in double would reject it at the
    // upper bound. The bounds have to be converted to float first, and then exactly voxel 1
    // matches.
    thresholdToMask(f.get(), mask.get(), 0.1, 0.1, nullptr);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(at<bool>(mask.get(), i), float(i) / 10.0f == 0.1f) << i;

    // All voxels 0.1f: the range test agrees with the float comparison of the scan.
    Held same(volume<float>(4, 1, 1));
    for (int i = 0; i < 4; ++i)
        put<float>(same.get(), i, 0.1f);
    // Minimum and maximum are both 0.1f here. A range test made in double would place them above
    // 0.1 and merely clear the mask, which would also keep its 11 voxels instead of 4.
    thresholdToMask(same.get(), mask.get(), 0.1, 0.1, nullptr);
    EXPECT_EQ(bitsOf(mask.get()), Bools(4, true));

    Held d(volume<double>(4, 1, 1));
    put<double>(d.get(), 0, std::numeric_limits<double>::quiet_NaN());
    put<double>(d.get(), 1, -std::numeric_limits<double>::infinity());
    put<double>(d.get(), 2, 5.0);
    put<double>(d.get(), 3, 1e300);
    // NaN fails any comparison and is never marked, while minus infinity lies below even -1e308.
    thresholdToMask(d.get(), mask.get(), -1e308, 1e308, nullptr);
    EXPECT_EQ(bitsOf(mask.get()), (Bools{false, false, true, true}));
    // The bounds are inclusive, so an infinite lower bound matches an infinite voxel.
    thresholdToMask(d.get(), mask.get(), -std::numeric_limits<double>::infinity(), 1e299, nullptr);
    EXPECT_EQ(bitsOf(mask.get()), (Bools{false, true, true, false}));
    // Bounds beyond the float range become infinities, not undefined values.
    put<float>(same.get(), 0, -std::numeric_limits<float>::infinity());
    put<float>(same.get(), 3, std::numeric_limits<float>::max());
    // Two voxels were overwritten since the last threshold; the inverted pair discards the range
    // known from before.
    same->setMinMaxValue(1, 0);
    thresholdToMask(same.get(), mask.get(), -1e300, 1e300, nullptr);
    EXPECT_EQ(bitsOf(mask.get()), (Bools{true, true, true, true}));
}

TEST(ThresholdMask, BoolAndWideIntegerSources)
{
    Held b(volume<bool>(70, 1, 1));
    for (int i = 0; i < 70; i += 3)
        put<bool>(b.get(), i, true);
    const Bools values = bitsOf(b.get());
    // Computed before any threshold runs, because the in-place call further down overwrites the
    // source.
    Bools inverted(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        inverted[i] = !values[i];
    struct Case {
        double lower, upper;
        Bools expected;
    };
    // A bool voxel counts as 0 or 1, which leaves four outcomes: a range holding both gives all
    // true, one holding just 1 copies the source, one holding just 0 inverts it, and one holding
    // neither would clear the mask.
    const Case cases[] = {
        {0, 0, inverted},   {0, 1, Bools(70, true)}, {0.5, 1, values}, {-1, 0.5, inverted},
        {1, 1, values},     {-5, 5, Bools(70, true)},
    };
    for (const Case& c : cases) {
        Held mask(volume<bool>(70, 1, 1));
        thresholdToMask(b.get(), mask.get(), c.lower, c.upper, nullptr);
        EXPECT_EQ(bitsOf(mask.get()), c.expected) << c.lower << " " << c.upper;
    }
    // In place: the mask is the source.
    thresholdToMask(b.get(), b.get(), 0, 0, nullptr);
    EXPECT_EQ(bitsOf(b.get()), inverted);

    using U64 = unsigned long long;
    Held u(volume<U64>(3, 1, 1));
    put<U64>(u.get(), 0, U64(1) << 62);
    put<U64>(u.get(), 1, U64(1) << 63);
    put<U64>(u.get(), 2, ~U64(0));
    Held mask(volume<bool>(3, 1, 1));
    // The lower bound is exactly 2^63, which excludes 2^62 and includes the second voxel. It does
    // not fit a signed 64-bit integer, so the conversion must not go through one; 1e30 is clamped
    // to the largest value.
    thresholdToMask(u.get(), mask.get(), 9223372036854775808.0, 1e30, nullptr);
    EXPECT_EQ(bitsOf(mask.get()), (Bools{false, true, true}));
    using I64 = long long;
    Held s(volume<I64>(3, 1, 1));
    put<I64>(s.get(), 0, std::numeric_limits<I64>::lowest());
    put<I64>(s.get(), 1, 0);
    put<I64>(s.get(), 2, std::numeric_limits<I64>::max());
    // 2^63 is one more than the largest signed value, so it has to be clamped before conversion
    // for the last voxel to be marked.
    thresholdToMask(s.get(), mask.get(), -1e30, 9223372036854775808.0, nullptr);
    EXPECT_EQ(bitsOf(mask.get()), (Bools{true, true, true}));
    // -2^63 is the lowest value itself and is representable, so the inclusive bound must keep it.
    thresholdToMask(s.get(), mask.get(), -9223372036854775808.0, -1, nullptr);
    EXPECT_EQ(bitsOf(mask.get()), (Bools{true, false, false}));
}

TEST(ThresholdMask, ProgressAndCancel)
{
    Held source(ramp());
    {
        RecordingProgress progress;
        Held mask(volume<bool>(201, 1, 1));
        thresholdToMask(source.get(), mask.get(), 5, 7, &progress);
        EXPECT_EQ(progress.reports, std::vector<double>{1.0});
    }
    {
        RecordingProgress progress;
        progress.cancel();
        Held mask(volume<bool>(201, 1, 1));
        // Value 100 lies outside [5, 7], so a scan that ran would clear this bit; its survival
        // shows that a cancelled scan writes nothing.
        as<bool>(mask.get())->blocks.front().voxels[100] = true;
        thresholdToMask(source.get(), mask.get(), 5, 7, &progress);
        EXPECT_TRUE(progress.reports.empty());
        Bools expected(201, false);
        expected[100] = true;
        EXPECT_EQ(bitsOf(mask.get()), expected);

        // Resizing happens even when already cancelled, so the caller gets a mask of the source's
        // size with no voxel set.
        Held resized(volume<bool>(2, 2, 2));
        thresholdToMask(source.get(), resized.get(), 5, 7, &progress);
        EXPECT_TRUE(sameDims(resized.get(), source.get()));
        EXPECT_EQ(bitsOf(resized.get()), Bools(201, false));
    }
}

TEST(ThresholdMask, UnknownTypesAndWrongMasksChangeNothing)
{
    ForeignDataset foreign;
    Held mask(volume<bool>(2, 2, 2));
    as<bool>(mask.get())->blocks.front().voxels[3] = true;
    thresholdToMask(&foreign, mask.get(), 0, 10, nullptr);
    EXPECT_EQ(mask->dimensions()[0], 2u);
    EXPECT_TRUE(at<bool>(mask.get(), 3));

    Held source(ramp());
    Held notAMask(volume<std::uint8_t>(2, 2, 2));
    // The mask's type has to be checked before it is resized, or a dataset that is no mask would
    // lose its shape.
    thresholdToMask(source.get(), notAMask.get(), 0, 10, nullptr);
    EXPECT_EQ(notAMask->dimensions()[0], 2u);
    thresholdToMask(source.get(), nullptr, 0, 10, nullptr);
    thresholdToMask(nullptr, mask.get(), 0, 10, nullptr);
    EXPECT_TRUE(at<bool>(mask.get(), 3));
}

template <typename T>
class ThresholdTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ThresholdTyped, AllVoxelTypes);

namespace {

// The typed test's checks on a filled 67 x 5 x 3 source of any type.
void expectThresholdMatchesTheDirectComparison(const vorl::ImageDataset* source)
{
    const std::size_t n = 67 * 5 * 3;
    // Source values run from 0 to 99. The list has fractional bounds, single values, and ranges
    // reaching past either end; for a bool source, ranges such as {20, 60} miss the data entirely.
    const double ranges[][2] = {{0, 99}, {20, 60}, {20.5, 59.5}, {0.5, 1}, {0, 0}, {1, 1}, {-7, 13}, {90, 500}};
    for (const auto& r : ranges) {
        Held mask(volume<bool>(67, 5, 3));
        // Starting from all true exposes voxels that the call fails to clear.
        as<bool>(mask.get())->blocks.front().voxels.assign(n, true);
        thresholdToMask(source, mask.get(), r[0], r[1], nullptr);
        for (std::size_t i = 0; i < n; ++i) {
            // Whole numbers below 100 are exact in double for each voxel type, so this comparison
            // can serve as the reference.
            const double v = voxelAsDouble(source, i);
            ASSERT_EQ(at<bool>(mask.get(), i), v >= r[0] && v <= r[1]) << i << " " << r[0] << " " << r[1];
        }
    }
}

}  // namespace

TYPED_TEST(ThresholdTyped, MatchesTheDirectComparison)
{
    using T = TypeParam;
    // 67 x 5 x 3 voxels: rows and the block end cut through mask words.
    Held source(volume<T>(67, 5, 3));
    const std::size_t n = 67 * 5 * 3;
    // A fixed seed repeats the same data on each run with a given C library. Values stay below 100
    // and so fit even int8; for bool any nonzero number becomes true.
    std::srand(7);
    for (std::size_t i = 0; i < n; ++i)
        put<T>(source.get(), i, T(std::rand() % 100));
    expectThresholdMatchesTheDirectComparison(source.get());
}
