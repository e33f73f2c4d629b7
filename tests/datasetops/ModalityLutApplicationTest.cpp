#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "datasetops/ModalityLutApplication.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelLoops.h"
#include "VolumeFixtures.h"

using namespace opsfixture;
using ImageDatasetOps::applyModalityLut;

namespace {

// A 1-row source of type S holding values, with the table (slope, intercept).
template <typename S>
vorl::ImageDataset* source(std::initializer_list<S> values, double slope, double intercept)
{
    auto* d = volume<S>(values.size(), 1, 1);
    std::size_t i = 0;
    for (S v : values)
        put<S>(d, i++, v);
    d->modalityLut.set(slope, intercept);
    return d;
}

}  // namespace

TEST(ApplyModalityLut, Int16KeepsItsTypeAndRecordsTheTable)
{
    Held s(source<std::int16_t>({0, 100, 4095}, 1.0, -1024.0));
    s->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.7, 0.7, 2.5, 1));
    Held r(applyModalityLut(s.get(), nullptr));
    ASSERT_NE(r.get(), nullptr);
    EXPECT_EQ(r->type_id(), vorl::TYPE_INT16);
    EXPECT_EQ(r->GetRefCount(), 1);
    EXPECT_EQ(at<std::int16_t>(r.get(), 0), -1024);
    EXPECT_EQ(at<std::int16_t>(r.get(), 2), 3071);
    EXPECT_TRUE(r->modalityLut.isValid());
    EXPECT_EQ(r->modalityLut.getSlope(), 1.0);
    EXPECT_EQ(r->modalityLut.getIntercept(), 0.0);
    EXPECT_EQ(r->originalModalityLut.getSlope(), 1.0);
    EXPECT_EQ(r->originalModalityLut.getIntercept(), -1024.0);
    EXPECT_EQ(r->original_type_id(), vorl::TYPE_INT16);
    EXPECT_EQ(r->getMinValue(), -1024.0);
    EXPECT_EQ(r->getMaxValue(), 3071.0);
    EXPECT_TRUE(r->worldEmbedding == s->worldEmbedding);
}

TEST(ApplyModalityLut, TargetTypeSelection)
{
    struct Case {
        vorl::ImageDataset* source;
        int expected;
    };
    Held a(source<std::uint16_t>({0, 4095}, 1.0, -1024.0));
    Held b(source<std::uint8_t>({0, 200}, 1.0, 100.0));
    Held c(source<std::uint8_t>({0, 100}, -1.0, 0.0));
    Held d(source<std::int16_t>({-20000, 20000}, 2.0, 0.0));
    Held e(source<std::int16_t>({0, 100}, 1.0, 1.0));
    Held f(source<unsigned long long>({0, 10}, -1.0, 0.0));
    Held g(source<bool>({false, true}, 3.0, 0.0));
    Held h(source<bool>({false, true}, 1.0, 0.4));
    Held i(source<std::uint32_t>({0, 4294967295u}, 1.0, 0.0));
    Held j(source<std::int32_t>({0, 2000000000}, 3.0, 0.0));
    Held k(source<std::int32_t>({-2000000000, 2000000000}, 2.0, 0.0));
    Held l(source<float>({0.0f, 3e38f}, 10.0, 0.0));
    Held m(source<std::int16_t>({0, 5}, std::numeric_limits<double>::quiet_NaN(), 0.0));
    Held n(source<std::int32_t>({0, 2000000000}, 2.0, 0.0));
    const Case cases[] = {
        {a.get(), vorl::TYPE_INT16}, {b.get(), vorl::TYPE_UINT16}, {c.get(), vorl::TYPE_INT8},
        {d.get(), vorl::TYPE_INT32}, {e.get(), vorl::TYPE_INT16}, {f.get(), vorl::TYPE_INT8},
        {g.get(), vorl::TYPE_UINT8}, {h.get(), vorl::TYPE_BOOL},  {i.get(), vorl::TYPE_UINT32},
        {j.get(), 0},                {k.get(), 0},                {l.get(), vorl::TYPE_FLOAT},
        {m.get(), 0},                {n.get(), vorl::TYPE_UINT32},
    };
    for (const Case& cs : cases) {
        EXPECT_EQ(ImageDatasetOps::modalityLutTargetType(cs.source), cs.expected) << cs.source->type_id();
        Held r(applyModalityLut(cs.source, nullptr));
        if (cs.expected == 0) {
            EXPECT_EQ(r.get(), nullptr);
            continue;
        }
        ASSERT_NE(r.get(), nullptr);
        EXPECT_EQ(r->type_id(), cs.expected);
        const vorl::TypeID expectedOriginal = cs.source->type_id();
        EXPECT_EQ(r->original_type_id(), expectedOriginal);
    }
}

TEST(ApplyModalityLut, VoxelValuesRoundHalvesUp)
{
    Held s(source<float>({2.5f, -2.5f, -0.5f, 3.0f}, 1.0, 0.0));
    Held r(applyModalityLut(s.get(), nullptr));
    ASSERT_EQ(r->type_id(), vorl::TYPE_FLOAT);
    EXPECT_EQ(at<float>(r.get(), 0), 3.0f);
    EXPECT_EQ(at<float>(r.get(), 1), -2.0f);
    EXPECT_EQ(at<float>(r.get(), 2), 0.0f);

    s->modalityLut.set(0.5, 0.0);
    Held half(applyModalityLut(s.get(), nullptr));
    EXPECT_EQ(at<float>(half.get(), 3), 2.0f);

    Held u(source<std::uint8_t>({0, 37, 100}, -1.0, 0.0));
    Held neg(applyModalityLut(u.get(), nullptr));
    ASSERT_EQ(neg->type_id(), vorl::TYPE_INT8);
    EXPECT_EQ(at<std::int8_t>(neg.get(), 1), -37);
    EXPECT_EQ(neg->getMinValue(), -100.0);
    EXPECT_EQ(neg->getMaxValue(), 0.0);

    Held big(source<std::uint32_t>({4294967295u, 7}, 1.0, 0.0));
    Held same(applyModalityLut(big.get(), nullptr));
    EXPECT_EQ(at<std::uint32_t>(same.get(), 0), 4294967295u);

    Held bits(source<bool>({false, true, true}, 3.0, 0.0));
    Held bytes(applyModalityLut(bits.get(), nullptr));
    EXPECT_EQ(at<std::uint8_t>(bytes.get(), 0), 0);
    EXPECT_EQ(at<std::uint8_t>(bytes.get(), 2), 3);

    Held large(source<unsigned long long>({18446744073709549568ull, 1}, 1.0, 0.0));
    Held kept(applyModalityLut(large.get(), nullptr));
    ASSERT_NE(kept.get(), nullptr);
    EXPECT_EQ(at<unsigned long long>(kept.get(), 0), 18446744073709549568ull);
}

TEST(ApplyModalityLut, NanTablesAndCacheComputation)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Held f(source<double>({1.0, 2.0}, nan, 0.0));
    Held r(applyModalityLut(f.get(), nullptr));
    ASSERT_NE(r.get(), nullptr);
    EXPECT_TRUE(std::isnan(at<double>(r.get(), 0)));

    Held s(source<std::int16_t>({-5, 9}, 2.0, 0.0));
    // The cache is unknown after sizing: computed on the way.
    Held t(applyModalityLut(s.get(), nullptr));
    EXPECT_EQ(s->getMinValue(), -5.0);
    EXPECT_EQ(s->getMaxValue(), 9.0);
    EXPECT_EQ(t->getMinValue(), -10.0);
    EXPECT_EQ(t->getMaxValue(), 18.0);
}

TEST(ApplyModalityLut, EmptySourceForeignSourceAndWrongTarget)
{
    Held e(new vorl::TImageDataset<std::uint16_t, 3>());
    e->modalityLut.set(1.0, -1024.0);
    e->setMinMaxValue(0.0, 4095.0);
    Held r(applyModalityLut(e.get(), nullptr));
    ASSERT_NE(r.get(), nullptr);
    EXPECT_EQ(r->type_id(), vorl::TYPE_INT16);
    EXPECT_EQ(r->dimensions()[0], 0u);

    ForeignDataset foreign;
    EXPECT_EQ(applyModalityLut(&foreign, nullptr), nullptr);

    // A given target must be of the type the rule picks; others are refused.
    Held s(source<std::int16_t>({1, 2}, 1.0, 5.0));
    Held wrong(volume<float>(2, 1, 1));
    EXPECT_EQ(applyModalityLut(s.get(), wrong.get()), nullptr);
    EXPECT_EQ(at<float>(wrong.get(), 0), 0.0f);
    Held right(volume<std::int16_t>(9, 9, 9));
    EXPECT_EQ(applyModalityLut(s.get(), right.get()), right.get());
    EXPECT_EQ(right->GetRefCount(), 1);  // the result held it only while it lived
    EXPECT_EQ(right->dimensions()[0], 2u);
    EXPECT_EQ(at<std::int16_t>(right.get(), 1), 7);
}

TEST(ApplyModalityLut, SixtyFourBitRangesEndBelowTheirDoubleLimit)
{
    // The largest int64 maps to 2^63 as a double, which no int64 holds: no
    // conversion instead of a voxel that turns into -2^63.
    Held s(source<long long>({0, std::numeric_limits<long long>::max()}, 1.0, 0.25));
    EXPECT_EQ(applyModalityLut(s.get(), nullptr), nullptr);
    Held t(source<long long>({-3, 1ll << 62}, 1.0, 0.25));
    Held r(applyModalityLut(t.get(), nullptr));
    ASSERT_NE(r.get(), nullptr);
    EXPECT_EQ(r->type_id(), vorl::TYPE_INT64);
    EXPECT_EQ(at<long long>(r.get(), 1), 1ll << 62);
    EXPECT_EQ(at<long long>(r.get(), 0), -3);
}

template <typename T>
class ModalityTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ModalityTyped, AllVoxelTypes);

namespace {

// The typed test's checks on an empty 70 x 2 x 1 source of any type.
void expectFractionalInterceptBelowAHalfKeepsTypeAndValues(vorl::ImageDataset* s)
{
    for (std::size_t i = 0; i < 140; ++i)
        putFromDouble(s, i, i % 3 == 0 ? 1 : 0);
    s->modalityLut.set(1.0, 0.25);
    Held r(applyModalityLut(s, nullptr));
    ASSERT_NE(r.get(), nullptr);
    ASSERT_EQ(r->type_id(), s->type_id());
    for (std::size_t i = 0; i < 140; ++i)
        ASSERT_TRUE(equalVoxels(r.get(), i, s, i))
            << i << ": " << voxelAsDouble(r.get(), i) << " against " << voxelAsDouble(s, i);
    EXPECT_EQ(r->originalModalityLut.getIntercept(), 0.25);
}

}  // namespace

TYPED_TEST(ModalityTyped, FractionalInterceptBelowAHalfKeepsTypeAndValues)
{
    Held s(volume<TypeParam>(70, 2, 1));
    expectFractionalInterceptBelowAHalfKeepsTypeAndValues(s.get());
}

// Large 8- and 16-bit volumes are mapped through a table of every stored
// value; each voxel must equal what the voxel-by-voxel path gives a small
// volume holding every value once, rounding and saturation included.
template <typename S>
void expectTableEqualsDirect(double slope, double intercept)
{
    using U = std::make_unsigned_t<S>;
    constexpr std::size_t span = std::size_t(1) << (8 * sizeof(S));
    Held small(volume<S>(span, 1, 1));
    Held large(volume<S>(span, 4, 1));
    for (std::size_t i = 0; i < 4 * span; ++i) {
        const S v = static_cast<S>(static_cast<U>(i * 7919));
        put<S>(large.get(), i, v);
        if (i < span)
            put<S>(small.get(), i, static_cast<S>(static_cast<U>(i)));
    }
    small->modalityLut.set(slope, intercept);
    large->modalityLut.set(slope, intercept);
    Held direct(applyModalityLut(small.get(), nullptr));
    Held table(applyModalityLut(large.get(), nullptr));
    ASSERT_NE(table.get(), nullptr);
    ASSERT_EQ(table->type_id(), direct->type_id());
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < 4 * span; ++i) {
        const std::size_t value = static_cast<U>(static_cast<S>(static_cast<U>(i * 7919)));
        wrong += equalVoxels(table.get(), i, direct.get(), value) ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0u) << "slope " << slope << ", intercept " << intercept;
}

TEST(ApplyModalityLut, LargeSmallIntegerVolumesMatchTheVoxelByVoxelPath)
{
    for (const auto& [slope, intercept] : {std::pair{1.0, -1024.0}, {0.37, -3.5}, {-2.5, 7.25}, {300.0, 0.0}}) {
        expectTableEqualsDirect<std::int8_t>(slope, intercept);
        expectTableEqualsDirect<std::uint8_t>(slope, intercept);
        expectTableEqualsDirect<std::int16_t>(slope, intercept);
        expectTableEqualsDirect<std::uint16_t>(slope, intercept);
    }
}

namespace {

// Voxels i of `large` unlike voxel sameAs[i] of `small`, which the
// voxel-by-voxel path mapped from the same value (over the first slice).
std::size_t mismatches(const vorl::ImageDataset* large, const vorl::ImageDataset* small,
                       const std::vector<std::size_t>& sameAs)
{
    EXPECT_EQ(sameAs.size(), large->dimensions()[0] * large->dimensions()[1]);
    return mismatchedVoxelsOf(static_cast<int>(large->type_id()), large, small, sameAs);
}

// A volume of several pieces' worth of voxels that is no whole number of
// pieces (nor of 4096 voxels), so that the last piece comes out uneven.
constexpr std::size_t threadedX = 4099,
                      threadedY = (1031 * ImageDatasetOps::detail::minVoxelsPerPiece >> 20) | 1;

}  // namespace

// Large 8- and 16-bit volumes are mapped on several threads, through the
// table of every value or the addition the table amounts to (wrapping into
// the target type, as the voxel-by-voxel path does). The cached range is set
// to pick the target type (and with it the path) while the voxels hold every
// value; into a new dataset, into a given target and in place alike, each
// voxel must equal what the voxel-by-voxel path gives that value.
TEST(ApplyModalityLut, ThreadedTablesMatchTheVoxelByVoxelPath)
{
    struct Case {
        double slope, intercept, lo, hi;
    };
    const Case cases[] = {
        {1.0, -1024.0, 1024.0, 4095.0}, {1.0, 5.0, 0.0, 100.0},    {1.0, 0.0, 0.0, 100.0},
        {-1.0, 0.0, 0.0, 100.0},        {0.37, -3.5, 0.0, 100.0},  {1.0, -1024.0, -32768.0, 32767.0},
    };
    const auto run = [&](auto tag) {
        using S = typename decltype(tag)::type;
        using U = std::make_unsigned_t<S>;
        constexpr std::size_t span = std::size_t(1) << (8 * sizeof(S));
        const auto valueOf = [](std::size_t i) { return static_cast<S>(static_cast<U>(i * 7919)); };
        std::vector<std::size_t> sameAs(threadedX * threadedY);
        Held small(volume<S>(span, 1, 1));
        Held large(volume<S>(threadedX, threadedY, 1));
        for (std::size_t u = 0; u < span; ++u)
            put<S>(small.get(), u, static_cast<S>(static_cast<U>(u)));
        // Filled through raw pointers: per-voxel accessors were most of the run.
        S* voxels = as<S>(large.get())->blocks.front().voxels.data();
        std::size_t* same = sameAs.data();
        for (std::size_t i = 0; i < threadedX * threadedY; ++i) {
            voxels[i] = valueOf(i);
            same[i] = std::size_t(static_cast<U>(valueOf(i)));
        }
        for (const Case& c : cases) {
            for (vorl::ImageDataset* d : {small.get(), large.get()}) {
                d->modalityLut.set(c.slope, c.intercept);
                d->setMinMaxValue(c.lo, c.hi);
            }
            Held direct(applyModalityLut(small.get(), nullptr));
            Held fresh(applyModalityLut(large.get(), nullptr));
            ASSERT_NE(fresh.get(), nullptr);
            ASSERT_EQ(fresh->type_id(), direct->type_id());
            EXPECT_EQ(mismatches(fresh.get(), direct.get(), sameAs), 0u)
                << int(sizeof(S)) << " bytes, slope " << c.slope << ", intercept " << c.intercept;
            // Into a target holding other values, of the type picked.
            Held target(volumeOfType(static_cast<int>(direct->type_id()), threadedX, threadedY, 1));
            ASSERT_NE(target.get(), nullptr);
            putEveryFromDouble(target.get(), 0, 3, 1.0);
            ASSERT_EQ(applyModalityLut(large.get(), target.get()), target.get());
            EXPECT_EQ(mismatches(target.get(), direct.get(), sameAs), 0u);
        }
        // In place, where the type stays.
        large->modalityLut.set(1.0, 5.0);
        large->setMinMaxValue(0.0, 100.0);
        small->modalityLut.set(1.0, 5.0);
        small->setMinMaxValue(0.0, 100.0);
        Held direct(applyModalityLut(small.get(), nullptr));
        ASSERT_EQ(direct->type_id(), large->type_id());
        ASSERT_EQ(applyModalityLut(large.get(), large.get()), large.get());
        EXPECT_EQ(mismatches(large.get(), direct.get(), sameAs), 0u);
    };
    run(ImageDatasetOps::VoxelTag<std::int8_t>{});
    run(ImageDatasetOps::VoxelTag<std::uint8_t>{});
    run(ImageDatasetOps::VoxelTag<std::int16_t>{});
    run(ImageDatasetOps::VoxelTag<std::uint16_t>{});
}

// Wider voxel types are mapped voxel by voxel, on several threads for large
// volumes: a volume repeating a short list of values must map each voxel as
// the list alone maps it, on one thread.
TEST(ApplyModalityLut, ThreadedWideTypesMatchOneThread)
{
    const auto run = [](auto tag, std::vector<double> values, double slope, double intercept) {
        using S = typename decltype(tag)::type;
        const std::size_t p = values.size();
        Held small(volume<S>(p, 1, 1));
        Held large(volume<S>(threadedX, threadedY, 1));
        for (std::size_t i = 0; i < p; ++i)
            put<S>(small.get(), i, static_cast<S>(values[i]));
        S* voxels = as<S>(large.get())->blocks.front().voxels.data();
        for (std::size_t i = 0; i < threadedX * threadedY; ++i)
            voxels[i] = static_cast<S>(values[i % p]);
        small->modalityLut.set(slope, intercept);
        large->modalityLut.set(slope, intercept);
        Held direct(applyModalityLut(small.get(), nullptr));
        Held threaded(applyModalityLut(large.get(), nullptr));
        ASSERT_NE(threaded.get(), nullptr);
        ASSERT_EQ(threaded->type_id(), direct->type_id());
        std::vector<std::size_t> sameAs(threadedX * threadedY);
        for (std::size_t i = 0; i < sameAs.size(); ++i)
            sameAs[i] = i % p;
        EXPECT_EQ(mismatches(threaded.get(), direct.get(), sameAs), 0u)
            << int(threaded->type_id());
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    run(ImageDatasetOps::VoxelTag<std::int32_t>{}, {-70000, -1, 0, 1, 3, 1000000, 2000000000}, 1.0, -1024.0);
    run(ImageDatasetOps::VoxelTag<std::uint32_t>{}, {0, 1, 7, 65535, 4000000000.0}, 0.5, 0.25);
    run(ImageDatasetOps::VoxelTag<float>{}, {-2.5, -0.5, 0.0, 2.5, 1e7, nan}, 1.0, 0.0);
    run(ImageDatasetOps::VoxelTag<double>{}, {-1e300, -2.5, 0.49, 2.5, 1e15, nan}, 0.37, -3.5);
    run(ImageDatasetOps::VoxelTag<long long>{}, {-3, 0, 5, 1ll << 40}, 1.0, 0.25);
}

// Mapped values by source type, the target type picked by the range (the
// voxels', or a cached one left from before) included.
TEST(ApplyModalityLut, PinnedValuesOverVoxelTypes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int sourceType;
        std::vector<double> values;
        double slope, intercept;
        double cachedLo, cachedHi;  // NaN: the voxels' range
        int targetType;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {vorl::TYPE_INT16, {-32768, -1, 0, 3071, 32767}, 1.0, -1024.0, nan, nan, vorl::TYPE_INT32,
         {-33792, -1025, -1024, 2047, 31743}},
        // A cached range that fits int16 keeps the type; values beyond wrap.
        {vorl::TYPE_INT16, {-32768, -1, 0, 3071, 32767}, 1.0, -1024.0, 1024.0, 4095.0, vorl::TYPE_INT16,
         {31744, -1025, -1024, 2047, 31743}},
        {vorl::TYPE_UINT8, {0, 1, 128, 255}, -1.0, 0.0, nan, nan, vorl::TYPE_INT16, {0, -1, -128, -255}},
        {vorl::TYPE_UINT16, {0, 100, 65535}, 0.5, 0.0, nan, nan, vorl::TYPE_UINT16, {0, 50, 32768}},
        {vorl::TYPE_INT8, {-128, -1, 0, 127}, 2.0, 0.5, nan, nan, vorl::TYPE_INT16, {-255, -1, 1, 255}},
        {vorl::TYPE_INT32, {-5, 7}, 3.0, 1.0, nan, nan, vorl::TYPE_INT32, {-14, 22}},
        {vorl::TYPE_FLOAT, {-1.5, 0.49, 2.5}, 1.0, 0.0, nan, nan, vorl::TYPE_FLOAT, {-1, 0, 3}},
        {vorl::TYPE_DOUBLE, {-7.25, 1e10}, -2.0, 0.25, nan, nan, vorl::TYPE_DOUBLE, {15, -20000000000.0}},
        {vorl::TYPE_BOOL, {0, 1, 1}, 3.0, 0.0, nan, nan, vorl::TYPE_UINT8, {0, 3, 3}},
    };
    for (const Case& c : cases) {
        ImageDatasetOps::visitVoxelType(c.sourceType, [&](auto tag) {
            using S = typename decltype(tag)::type;
            Held s(volume<S>(c.values.size(), 1, 1));
            for (std::size_t i = 0; i < c.values.size(); ++i)
                put<S>(s.get(), i, static_cast<S>(c.values[i]));
            s->modalityLut.set(c.slope, c.intercept);
            if (!std::isnan(c.cachedLo))
                s->setMinMaxValue(c.cachedLo, c.cachedHi);
            Held r(applyModalityLut(s.get(), nullptr));
            ASSERT_NE(r.get(), nullptr) << c.sourceType;
            ASSERT_EQ(r->type_id(), c.targetType) << c.sourceType;
            std::vector<double> got;
            for (std::size_t i = 0; i < c.values.size(); ++i)
                got.push_back(voxelAsDouble(r.get(), i));
            EXPECT_EQ(got, c.expected) << c.sourceType;
        });
    }
}
