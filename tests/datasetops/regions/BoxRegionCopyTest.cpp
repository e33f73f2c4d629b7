#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "datasetops/BoxRegionCopy.h"
#include "RegionsTestSupport.h"

using namespace opsfixture;
using namespace regionstest;
using ImageDatasetOps::copyBoxRegion;
using ImageDatasetOps::copySlice;

namespace {

// One value of S through a 1 x 1 x 1 box copy into T.
template <typename S, typename T>
T convert(S v)
{
    Held s(volume<S>(1, 1, 1)), t(volume<T>(1, 1, 1));
    put<S>(s.get(), 0, v);
    copyBoxRegion(s.get(), box(0, 0, 0, 0, 0, 0), t.get(), at3(0, 0, 0), nullptr, 0, 1);
    return at<T>(t.get(), 0);
}

// Expected target after a copy, voxel by voxel: the target's old value, or
// the source's value where the copy, cut to both datasets, lands.
std::vector<double> expectedCopy(const vorl::ImageDataset* s, const vorl::DatasetBoundingBox& b,
                                 const vorl::ImageDataset* t, const vorl::DatasetCoordinates& p)
{
    std::vector<double> e(voxels(t));
    for (std::size_t i = 0; i < e.size(); ++i)
        e[i] = valueAt(t, i);
    const std::size_t* sd = s->dimensions();
    const std::size_t* td = t->dimensions();
    // Only source voxels can be copied: the loops need not leave the source.
    const long long lo[3] = {std::max<long long>(b.lower[0], 0), std::max<long long>(b.lower[1], 0),
                             std::max<long long>(b.lower[2], 0)};
    const long long hi[3] = {std::min<long long>(b.upper[0], (long long)sd[0] - 1),
                             std::min<long long>(b.upper[1], (long long)sd[1] - 1),
                             std::min<long long>(b.upper[2], (long long)sd[2] - 1)};
    for (long long z = lo[2]; z <= hi[2]; ++z)
        for (long long y = lo[1]; y <= hi[1]; ++y)
            for (long long x = lo[0]; x <= hi[0]; ++x) {
                const long long tx = x - b.lower[0] + p[0], ty = y - b.lower[1] + p[1], tz = z - b.lower[2] + p[2];
                if (x < 0 || y < 0 || z < 0 || x >= (long long)sd[0] || y >= (long long)sd[1] ||
                    z >= (long long)sd[2] || tx < 0 || ty < 0 || tz < 0 || tx >= (long long)td[0] ||
                    ty >= (long long)td[1] || tz >= (long long)td[2])
                    continue;
                const double v = valueAt(s, std::size_t((z * sd[1] + y) * sd[0] + x));
                e[std::size_t((tz * td[1] + ty) * td[0] + tx)] = t->type_id() == vorl::TYPE_BOOL ? (v != 0) : v;
            }
    return e;
}

void expectVoxels(const vorl::ImageDataset* d, const std::vector<double>& expected)
{
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(valueAt(d, i), expected[i]) << "voxel " << i;
}

}  // namespace

TEST(BoxRegionCopy, ConversionsOfTheTypePairs)
{
    EXPECT_EQ((convert<std::uint8_t, std::int8_t>(200)), -56);
    EXPECT_EQ((convert<std::int8_t, std::uint16_t>(-1)), 65535);
    EXPECT_EQ((convert<std::int8_t, long long>(-1)), -1);
    EXPECT_EQ((convert<std::uint8_t, std::int16_t>(255)), 255);
    EXPECT_EQ((convert<std::int32_t, std::uint32_t>(-1)), 4294967295u);
    EXPECT_EQ((convert<float, std::int32_t>(-1.7f)), -1);
    EXPECT_EQ((convert<double, std::int16_t>(2.5)), 2);
    EXPECT_EQ((convert<float, std::uint8_t>(300.0f)), 44);
    EXPECT_EQ((convert<float, std::int16_t>(70000.0f)), 4464);
    EXPECT_EQ((convert<float, std::uint8_t>(-1.0f)), 255);
    EXPECT_EQ((convert<float, std::uint32_t>(3.0e9f)), 3000000000u);
    EXPECT_EQ((convert<double, unsigned long long>(-1.0)), 18446744073709551615ull);
    EXPECT_EQ((convert<double, unsigned long long>(1.5e19)), 15000000000000000000ull);
    EXPECT_TRUE((convert<float, bool>(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_FALSE((convert<double, bool>(-0.0)));
    EXPECT_TRUE((convert<std::int16_t, bool>(-3)));
    EXPECT_EQ((convert<bool, double>(true)), 1.0);
    EXPECT_EQ((convert<bool, std::int8_t>(true)), 1);
    EXPECT_EQ((convert<unsigned long long, float>(18446744073709551615ull)), 18446744073709551616.0f);
    EXPECT_EQ((convert<std::uint32_t, double>(4294967295u)), 4294967295.0);
    EXPECT_EQ((convert<double, float>(0.1)), 0.1f);
    // Out-of-range reals into integers take the fixed x86 results, without UB.
    EXPECT_EQ((convert<double, std::int32_t>(1e300)), INT32_MIN);
    EXPECT_EQ((convert<float, long long>(std::numeric_limits<float>::infinity())), LLONG_MIN);
}

// Every one of the 121 kernels, with rows that start and end inside words of
// bool datasets and a target whose voxels outside the box must survive.
TEST(BoxRegionCopy, EveryTypePairCopiesTheBoxAndNothingElse)
{
    for (int s = 1; s <= 11; ++s)
        for (int t = 1; t <= 11; ++t) {
            SCOPED_TRACE(::testing::Message() << "source " << s << " target " << t);
            Held src(make(s, 70, 3, 3)), dst(make(t, 75, 4, 3));
            for (std::size_t i = 0; i < voxels(src.get()); ++i)
                setValue(src.get(), i, int(i * 7 % 5));
            for (std::size_t i = 0; i < voxels(dst.get()); ++i)
                setValue(dst.get(), i, 1);
            const auto b = box(1, 1, 0, 67, 2, 1);
            const auto p = at3(5, 2, 1);
            const auto expected = expectedCopy(src.get(), b, dst.get(), p);
            copyBoxRegion(src.get(), b, dst.get(), p, nullptr, 0, 1);
            expectVoxels(dst.get(), expected);
        }
}

// Whole rows of equal width go as one run per slice.
// The typed test's checks for the voxel type typeId; one and two are 1 and
// 2 as that type holds them (a bool holds 2 as 1).
void expectWholeBoxAndShiftedBox(int typeId, double one, double two)
{
    Held s(volumeOfType(typeId, 9, 6, 5)), same(volumeOfType(typeId, 9, 6, 5)),
        shifted(volumeOfType(typeId, 9, 6, 5));
    for (std::size_t i = 0; i < 9 * 6 * 5; ++i)
        putFromDouble(s.get(), i, double(i % 3));
    copyBoxRegion(s.get(), box(0, 0, 0, 8, 5, 4), same.get(), at3(0, 0, 0), nullptr, 0, 1);
    for (std::size_t i = 0; i < 9 * 6 * 5; ++i)
        ASSERT_TRUE(equalVoxels(same.get(), i, s.get(), i))
            << i << ": " << voxelAsDouble(same.get(), i) << " against " << voxelAsDouble(s.get(), i);

    putFromDouble(s.get(), index(s.get(), 5, 1, 1), 1);
    putFromDouble(s.get(), index(s.get(), 1, 1, 1), 2);
    copyBoxRegion(s.get(), box(1, 1, 1, 5, 1, 1), shifted.get(), at3(2, 3, 4), nullptr, 0, 1);
    EXPECT_EQ(voxelAsDouble(shifted.get(), index(shifted.get(), 2, 3, 4)), two);
    EXPECT_EQ(voxelAsDouble(shifted.get(), index(shifted.get(), 6, 3, 4)), one);
}

template <typename T>
class BoxCopyTyped : public ::testing::Test {};
TYPED_TEST_SUITE_P(BoxCopyTyped);
TYPED_TEST_P(BoxCopyTyped, WholeBoxAndShiftedBox)
{
    using T = TypeParam;
    expectWholeBoxAndShiftedBox(vorl::typeIdOf<T>, double(T(1)), double(T(2)));
}
REGISTER_TYPED_TEST_SUITE_P(BoxCopyTyped, WholeBoxAndShiftedBox);
INSTANTIATE_TYPED_TEST_SUITE_P(All, BoxCopyTyped, AllVoxelTypes);

// Boxes and positions from a damaged file: the copy is cut to both datasets.
TEST(BoxRegionCopy, BoxesReachingOutsideAreCutToBothDatasets)
{
    const struct {
        vorl::DatasetBoundingBox b;
        vorl::DatasetCoordinates p;
    } cases[] = {
        {box(-3, -2, -1, 20, 20, 20), at3(0, 0, 0)},
        {box(0, 0, 0, 9, 9, 9), at3(-4, 5, 2)},
        {box(2, 2, 2, 9, 9, 9), at3(6, 6, 6)},
        {box(0, 0, 0, 9, 9, 9), at3(100, 0, 0)},
        {box(50, 0, 0, 60, 9, 9), at3(0, 0, 0)},
        {box(INT_MIN, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX), at3(INT_MAX, 0, 0)},
        {box(INT_MIN, 0, 0, INT_MAX, 9, 9), at3(INT_MIN, 0, 0)},
        {box(0, 0, 0, 9, 9, 9), at3(INT_MIN, INT_MIN, INT_MIN)},
    };
    for (int types : {0x0303, 0x0101, 0x0A01, 0x010A}) {
        for (const auto& c : cases) {
            Held s(make(types >> 8, 10, 10, 10)), t(make(types & 0xff, 8, 7, 9));
            for (std::size_t i = 0; i < voxels(s.get()); ++i)
                setValue(s.get(), i, int(i % 4));
            const auto expected = expectedCopy(s.get(), c.b, t.get(), c.p);
            RecordingProgress progress;
            copyBoxRegion(s.get(), c.b, t.get(), c.p, &progress, 0.2, 0.6);
            expectVoxels(t.get(), expected);
            ASSERT_FALSE(progress.reports.empty());
            EXPECT_DOUBLE_EQ(progress.reports.back(), 0.6);
        }
    }
}

TEST(BoxRegionCopy, EmptyInputsReportTheEndOnce)
{
    Held s(volume<std::int16_t>(4, 4, 4)), t(volume<std::int16_t>(4, 4, 4));
    put<std::int16_t>(s.get(), 1, 1, 1, 5);
    vorl::TImageDataset<std::int16_t, 3> noStorage;

    RecordingProgress p1;
    copyBoxRegion(s.get(), box(2, 0, 0, 1, 3, 3), t.get(), at3(0, 0, 0), &p1, 0.1, 0.4);
    EXPECT_EQ(p1.reports, std::vector<double>{0.4});
    // The t component takes part in the emptiness test.
    RecordingProgress p2;
    copyBoxRegion(s.get(), vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 1, 0),
                                                    vorl::DatasetCoordinates(3, 3, 3, 0, 0)),
                  t.get(), at3(0, 0, 0), &p2, 0.1, 0.4);
    EXPECT_EQ(p2.reports, std::vector<double>{0.4});
    RecordingProgress p3, p4;
    copyBoxRegion(&noStorage, box(0, 0, 0, 3, 3, 3), t.get(), at3(0, 0, 0), &p3, 0, 1);
    copyBoxRegion(s.get(), box(0, 0, 0, 3, 3, 3), &noStorage, at3(0, 0, 0), &p4, 0, 1);
    EXPECT_EQ(p3.reports, std::vector<double>{1.0});
    EXPECT_EQ(p4.reports, std::vector<double>{1.0});
    copyBoxRegion(s.get(), box(2, 0, 0, 1, 3, 3), t.get(), at3(0, 0, 0), nullptr, 0, 1);
    EXPECT_EQ(at<std::int16_t>(t.get(), 1, 1, 1), 0);
    EXPECT_TRUE(noStorage.isEmpty());

    // A voxel type no kernel knows: nothing, not even a report.
    ForeignDataset foreign;
    RecordingProgress p5;
    copyBoxRegion(&foreign, box(0, 0, 0, 3, 3, 3), t.get(), at3(0, 0, 0), &p5, 0, 1);
    copyBoxRegion(s.get(), box(0, 0, 0, 3, 3, 3), &foreign, at3(0, 0, 0), &p5, 0, 1);
    EXPECT_TRUE(p5.reports.empty());
}

TEST(BoxRegionCopy, ProgressPerSliceAndCancelAfterTheFirst)
{
    Held s(volume<float>(3, 3, 4)), t(volume<float>(3, 3, 4));
    for (std::size_t i = 0; i < 36; ++i)
        put<float>(s.get(), i, 1.5f);

    RecordingProgress one;
    copyBoxRegion(s.get(), box(1, 1, 1, 1, 1, 1), t.get(), at3(0, 0, 0), &one, 0, 1);
    EXPECT_EQ(one.reports, std::vector<double>{1.0});
    EXPECT_EQ(at<float>(t.get(), 0, 0, 0), 1.5f);
    EXPECT_EQ(at<float>(t.get(), 1, 0, 0), 0.0f);

    RecordingProgress all;
    copyBoxRegion(s.get(), box(0, 0, 0, 2, 2, 3), t.get(), at3(0, 0, 0), &all, 0, 1);
    EXPECT_EQ(all.reports, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));

    Held t2(volume<float>(3, 3, 4));
    RecordingProgress cancelled;
    cancelled.cancel();
    copyBoxRegion(s.get(), box(0, 0, 0, 2, 2, 3), t2.get(), at3(0, 0, 0), &cancelled, 0, 1);
    EXPECT_EQ(cancelled.reports, std::vector<double>{0.25});
    EXPECT_EQ(at<float>(t2.get(), 2, 2, 0), 1.5f);
    EXPECT_EQ(at<float>(t2.get(), 0, 0, 1), 0.0f);
}

TEST(BoxRegionCopy, BoolTargetKeepsTheBitsAroundTheBox)
{
    // Rows of 100 bits: the box rows start and end inside words.
    Held s(volume<std::uint8_t>(40, 2, 1)), t(volume<bool>(100, 3, 2));
    for (std::size_t i = 0; i < 100 * 3 * 2; ++i)
        put<bool>(t.get(), i, i % 3 == 0);
    std::vector<bool> before = as<bool>(t.get())->blocks[0].voxels;
    for (std::size_t x = 0; x < 40; ++x)
        put<std::uint8_t>(s.get(), x, 1, 0, std::uint8_t(x % 2));
    copyBoxRegion(s.get(), box(0, 1, 0, 39, 1, 0), t.get(), at3(61, 2, 1), nullptr, 0, 1);
    for (std::size_t i = 0; i < 100 * 3 * 2; ++i) {
        const std::size_t x = i % 100, y = i / 100 % 3, z = i / 300;
        const bool inBox = z == 1 && y == 2 && x >= 61 && x <= 100;
        ASSERT_EQ(at<bool>(t.get(), i), inBox ? (x - 61) % 2 == 1 : bool(before[i])) << i;
    }
}

TEST(CopySlice, RefusesMismatchesAndCopiesOneSliceOnly)
{
    Held s(volume<std::int32_t>(3, 2, 4)), t(volume<std::int32_t>(3, 2, 5));
    for (std::size_t i = 0; i < 24; ++i)
        put<std::int32_t>(s.get(), i, std::int32_t(i + 1));
    Held otherX(volume<std::int32_t>(2, 3, 5)), otherType(volume<std::uint32_t>(3, 2, 5));
    Held otherY(volume<std::int32_t>(3, 3, 5));
    EXPECT_FALSE(copySlice(s.get(), 4, t.get(), 0));
    EXPECT_FALSE(copySlice(s.get(), -1, t.get(), 0));
    EXPECT_FALSE(copySlice(s.get(), 0, t.get(), 5));
    EXPECT_FALSE(copySlice(s.get(), 0, t.get(), -1));
    EXPECT_FALSE(copySlice(s.get(), 0, otherX.get(), 0));
    EXPECT_FALSE(copySlice(s.get(), 0, otherY.get(), 0));
    EXPECT_FALSE(copySlice(s.get(), 0, otherType.get(), 0));
    for (std::size_t i = 0; i < 30; ++i)
        ASSERT_EQ(at<std::int32_t>(t.get(), i), 0);

    EXPECT_TRUE(copySlice(s.get(), 2, t.get(), 4));
    for (std::size_t i = 0; i < 30; ++i)
        ASSERT_EQ(at<std::int32_t>(t.get(), i), i >= 24 ? std::int32_t(i - 24 + 12 + 1) : 0) << i;

    Held empty0(volume<float>(0, 4, 2)), empty1(volume<float>(0, 4, 3));
    EXPECT_TRUE(copySlice(empty0.get(), 1, empty1.get(), 2));
}

TEST(CopySlice, BoolSlicesOf33BitsStartAndEndInsideWords)
{
    Held s(volume<bool>(11, 3, 4)), t(volume<bool>(11, 3, 4));
    for (std::size_t i = 0; i < 132; ++i) {
        put<bool>(s.get(), i, i % 2 == 0);
        put<bool>(t.get(), i, true);
    }
    EXPECT_TRUE(copySlice(s.get(), 1, t.get(), 2));
    for (std::size_t i = 0; i < 132; ++i) {
        const bool inSlice = i >= 66 && i < 99;
        ASSERT_EQ(at<bool>(t.get(), i), inSlice ? (i - 66 + 33) % 2 == 0 : true) << i;
    }
}

// Rows to and from bool datasets of lengths around the word and byte sizes,
// at bit offsets that start them inside words, with boxes touching every
// border, and sources that are empty, full or patterned: each copy equals
// the voxel-by-voxel one and leaves the target's other voxels alone.
TEST(BoxRegionCopy, BitRowsOfOddLengthsAndOffsets)
{
    const struct {
        std::size_t s[3];  // source dimensions
        std::size_t t[3];  // target dimensions
        int b[6];          // box lower and upper corners
        int p[3];          // target position
    } cases[] = {
        {{131, 5, 3}, {131, 5, 3}, {0, 0, 0, 130, 4, 2}, {0, 0, 0}},    // whole datasets, one run per slice
        {{70, 4, 3}, {67, 4, 3}, {3, 0, 0, 69, 3, 2}, {0, 0, 0}},       // upper x border, rows joined in the target
        {{70, 4, 3}, {200, 6, 4}, {3, 1, 0, 69, 3, 2}, {61, 2, 1}},     // rows apart in the target, odd offsets
        {{64, 3, 2}, {128, 3, 2}, {0, 0, 0, 63, 2, 1}, {64, 0, 0}},     // whole words on word starts
        {{129, 3, 2}, {129, 3, 2}, {0, 1, 1, 128, 2, 1}, {0, 0, 0}},    // 129 bits: a word, a word and a bit
        {{65, 2, 2}, {63, 3, 2}, {1, 0, 0, 64, 1, 1}, {0, 1, 0}},       // cut by the target's x border
        {{9, 9, 9}, {9, 9, 9}, {4, 4, 4, 4, 4, 4}, {8, 8, 8}},          // one voxel into the far corner
        {{200, 2, 2}, {300, 2, 2}, {7, 0, 0, 199, 1, 1}, {1, 0, 0}},    // long rows, source and target off by 6
    };
    using namespace vorl;
    const int typePairs[][2] = {{TYPE_BOOL, TYPE_BOOL},  {TYPE_UINT8, TYPE_BOOL},  {TYPE_BOOL, TYPE_UINT8},
                                {TYPE_INT16, TYPE_BOOL}, {TYPE_BOOL, TYPE_INT16},  {TYPE_INT32, TYPE_BOOL},
                                {TYPE_UINT64, TYPE_BOOL}, {TYPE_FLOAT, TYPE_BOOL}, {TYPE_BOOL, TYPE_FLOAT},
                                {TYPE_DOUBLE, TYPE_BOOL}};
    for (int fill = 0; fill < 3; ++fill)  // empty, full, patterned
        for (const auto& pair : typePairs)
            for (const auto& c : cases) {
                SCOPED_TRACE(::testing::Message() << "source " << pair[0] << " target " << pair[1] << " fill " << fill
                                                  << " dims " << c.s[0] << " to " << c.t[0]);
                Held src(make(pair[0], c.s[0], c.s[1], c.s[2])), dst(make(pair[1], c.t[0], c.t[1], c.t[2]));
                for (std::size_t i = 0; i < voxels(src.get()); ++i)
                    setValue(src.get(), i, fill == 0 ? 0 : fill == 1 ? 1 : int(i * 7 % 11 % 3 != 0) * int(i % 5));
                for (std::size_t i = 0; i < voxels(dst.get()); ++i)
                    setValue(dst.get(), i, int(i % 3 == 1));
                const auto b = box(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5]);
                const auto p = at3(c.p[0], c.p[1], c.p[2]);
                const auto expected = expectedCopy(src.get(), b, dst.get(), p);
                copyBoxRegion(src.get(), b, dst.get(), p, nullptr, 0, 1);
                expectVoxels(dst.get(), expected);
            }
}

// Bool to bool boxes whose rows are joined in the target (the target as wide
// as the box), which move four words of a row at a time: every source bit
// offset of a word, row widths below, at and across word sizes, one-voxel
// rows, boxes that reach the source's last row, slice and word (so that a
// row read past its end would leave the storage), rows spanning the whole
// source and target width, and targets placed so that rows begin at every
// target bit offset. Each copy equals the voxel-by-voxel one and leaves the
// target's other voxels alone.
TEST(BoxRegionCopy, JoinedBitRowsAtEveryOffset)
{
    const std::size_t widths[] = {1, 2, 63, 64, 65, 127, 129, 200, 450};
    constexpr std::size_t rows = 12, slices = 2;
    for (const std::size_t w : widths)
        for (std::size_t offset = 0; offset < 64; ++offset)
            for (const std::size_t tail : {std::size_t(0), std::size_t(5)}) {
                // No tail: the box reaches the source's far x, y and z ends.
                const std::size_t sx = offset + w + tail;
                SCOPED_TRACE(::testing::Message() << "width " << w << " offset " << offset << " tail " << tail);
                Held src(make(vorl::TYPE_BOOL, sx, rows + 1, slices));
                Held dst(make(vorl::TYPE_BOOL, w, rows + 3, slices + 1));
                for (std::size_t i = 0; i < voxels(src.get()); ++i)
                    setValue(src.get(), i, int((i * 0x9e3779b1u) >> 7 & 1u));
                for (std::size_t i = 0; i < voxels(dst.get()); ++i)
                    setValue(dst.get(), i, int(i % 3 == 1));
                const auto b = box(int(offset), 1, 0, int(offset + w - 1), int(rows), int(slices - 1));
                // Row starts in the target move by w per row and by the position.
                const auto p = at3(0, int(offset % 3), int(offset % 2));
                const auto expected = expectedCopy(src.get(), b, dst.get(), p);
                copyBoxRegion(src.get(), b, dst.get(), p, nullptr, 0, 1);
                expectVoxels(dst.get(), expected);
            }
    // Whole rows of source and target: one run per slice.
    for (const std::size_t w : widths) {
        SCOPED_TRACE(::testing::Message() << "whole rows of " << w);
        Held src(make(vorl::TYPE_BOOL, w, rows, slices)), dst(make(vorl::TYPE_BOOL, w, rows, slices));
        for (std::size_t i = 0; i < voxels(src.get()); ++i)
            setValue(src.get(), i, int((i * 0x9e3779b1u) >> 9 & 1u));
        const auto b = box(0, 0, 0, int(w - 1), int(rows - 1), int(slices - 1));
        const auto expected = expectedCopy(src.get(), b, dst.get(), at3(0, 0, 0));
        copyBoxRegion(src.get(), b, dst.get(), at3(0, 0, 0), nullptr, 0, 1);
        expectVoxels(dst.get(), expected);
    }
}
