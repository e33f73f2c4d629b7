#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "datasetops/Resample.h"
#include "VolumeFixtures.h"

using namespace opsfixture;
using ImageDatasetOps::resample;

namespace {

const double quietNan = std::numeric_limits<double>::quiet_NaN();

// A one-voxel source of type S holding v, resampled onto itself (factor 1).
template <typename S, typename T>
T resampledVoxel(S v, bool interpolate)
{
    Held s(volume<S>(1, 1, 1));
    put<S>(s.get(), 0, v);
    Held t(volume<T>(3, 3, 3));
    resample(s.get(), t.get(), 1, 1, 1, interpolate);
    EXPECT_EQ(t->dimensions()[0], 1u);
    return at<T>(t.get(), 0);
}

}  // namespace

TEST(Resample, FactorsDimensionsAndSpacingFollowTheRequest)
{
    Held s(volume<std::int16_t>(5, 4, 3));
    s->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.75, 1.25, 3.0));
    s->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(10, 20, 30, 0));
    for (std::size_t z = 0; z < 3; ++z)
        for (std::size_t y = 0; y < 4; ++y)
            for (std::size_t x = 0; x < 5; ++x)
                put<std::int16_t>(s.get(), x, y, z, std::int16_t(x + 10 * y + 100 * z));
    Held t(volume<std::int16_t>(7, 7, 7));
    resample(s.get(), t.get(), 3, 2, 2, false);
    ASSERT_EQ(t->dimensions()[0], 3u);
    ASSERT_EQ(t->dimensions()[1], 2u);
    ASSERT_EQ(t->dimensions()[2], 2u);
    const auto& sp = t->worldEmbedding.getVoxelSpacing();
    EXPECT_EQ(sp[0], 0.8333333134651184);
    EXPECT_EQ(sp[1], 1.5);
    EXPECT_EQ(sp[2], 1.875);
    EXPECT_EQ(sp[3], 0.0);
    EXPECT_EQ(t->worldEmbedding.getDatasetOrigin()[0], 10.0);
    // x positions 0, 1, 3; y 0, 2; z 0, 1 (1.5 truncated).
    EXPECT_EQ(at<std::int16_t>(t.get(), 0, 0, 0), 0);
    EXPECT_EQ(at<std::int16_t>(t.get(), 1, 0, 0), 1);
    EXPECT_EQ(at<std::int16_t>(t.get(), 2, 1, 1), 3 + 20 + 100);

    // Trilinear along x of a field linear in x: neighbours (0,1), (1,2), (3,4).
    Held f(volume<float>(5, 4, 3));
    for (std::size_t i = 0; i < 60; ++i)
        put<float>(f.get(), i, float(i % 5));
    Held g(volume<float>(1, 1, 1));
    resample(f.get(), g.get(), 3, 2, 2, true);
    EXPECT_FLOAT_EQ(at<float>(g.get(), 0, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(at<float>(g.get(), 1, 0, 0), 1.6666666f);
    EXPECT_FLOAT_EQ(at<float>(g.get(), 2, 1, 1), 3.3333333f);
}

template <typename T>
class ResampleTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ResampleTyped, AllVoxelTypes);

namespace {

// The typed test's checks on a 67 x 3 x 2 source of any type (rows cross
// word boundaries of bool masks) and a 2 x 2 x 2 target of the same type.
void expectLargerRequestKeepsGridAndCopiesEveryVoxel(vorl::ImageDataset* s, vorl::ImageDataset* (*newTarget)())
{
    s->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 2, 3, 9));
    for (std::size_t i = 0; i < 67 * 6; ++i)
        putFromDouble(s, i, (i * 7) % 3 == 0 ? 1 : 0);
    for (bool interpolate : {false, true}) {
        Held t(newTarget());
        resample(s, t.get(), 100, 3, 5, interpolate);
        ASSERT_EQ(t->type_id(), s->type_id());
        ASSERT_EQ(t->dimensions()[0], 67u);
        ASSERT_EQ(t->dimensions()[1], 3u);
        ASSERT_EQ(t->dimensions()[2], 2u);
        EXPECT_EQ(t->worldEmbedding.getVoxelSpacing()[0], 0.5);
        EXPECT_EQ(t->worldEmbedding.getVoxelSpacing()[3], 0.0);
        for (std::size_t i = 0; i < 67 * 6; ++i)
            ASSERT_TRUE(equalVoxels(t.get(), i, s, i))
                << i << " interpolate " << interpolate << ": " << voxelAsDouble(t.get(), i) << " against "
                << voxelAsDouble(s, i);
    }
}

}  // namespace

TYPED_TEST(ResampleTyped, LargerRequestKeepsGridAndCopiesEveryVoxel)
{
    Held s(volume<TypeParam>(67, 3, 2));
    expectLargerRequestKeepsGridAndCopiesEveryVoxel(
        s.get(), []() -> vorl::ImageDataset* { return volume<TypeParam>(2, 2, 2); });
}

namespace {

// The typed test's checks on a 1 x 1 x 1 target of any type.
void expectEveryTargetTypeIsReachedFromUint8(vorl::ImageDataset* t)
{
    Held s(volume<std::uint8_t>(4, 4, 4));
    for (std::size_t i = 0; i < 64; ++i)
        put<std::uint8_t>(s.get(), i, std::uint8_t(i % 2));
    resample(s.get(), t, 2, 2, 2, false);
    ASSERT_EQ(t->dimensions()[0], 2u);
    EXPECT_EQ(voxelAsDouble(t, index(t, 0, 0, 0)), 0.0);
    EXPECT_EQ(voxelAsDouble(t, index(t, 1, 1, 1)), 0.0);  // source x 2
    resample(s.get(), t, 4, 1, 1, true);
    EXPECT_EQ(voxelAsDouble(t, index(t, 1, 0, 0)), 1.0);  // whole-number position x 1
}

}  // namespace

TYPED_TEST(ResampleTyped, EveryTargetTypeIsReachedFromUint8)
{
    Held t(volume<TypeParam>(1, 1, 1));
    expectEveryTargetTypeIsReachedFromUint8(t.get());
}

TEST(Resample, ZeroRequestsAndEmptySources)
{
    Held s(volume<float>(4, 4, 4));
    Held t(volume<float>(2, 2, 2));
    resample(s.get(), t.get(), 0, 2, 2, true);
    EXPECT_EQ(t->dimensions()[0], 0u);
    EXPECT_EQ(t->dimensions()[1], 2u);
    EXPECT_TRUE(std::isinf(t->worldEmbedding.getVoxelSpacing()[0]));

    Held empty(new vorl::TImageDataset<double, 3>());
    resample(empty.get(), t.get(), 3, 3, 3, false);
    EXPECT_EQ(t->dimensions()[0], 0u);
    EXPECT_EQ(t->dimensions()[2], 0u);
}

TEST(Resample, SingleVoxelAxisPutsBothNeighboursOnZero)
{
    Held s(volume<float>(4, 1, 1));
    for (std::size_t i = 0; i < 4; ++i)
        put<float>(s.get(), i, float(i));
    Held t(volume<float>(1, 1, 1));
    resample(s.get(), t.get(), 2, 1, 1, true);
    EXPECT_EQ(at<float>(t.get(), 0), 0.0f);
    EXPECT_EQ(at<float>(t.get(), 1), 2.0f);
}

TEST(Resample, ConversionIntoTheTargetType)
{
    EXPECT_EQ((resampledVoxel<std::int32_t, std::int32_t>(2147483647, false)), 2147483647);
    EXPECT_EQ((resampledVoxel<std::int32_t, std::int32_t>(2147483647, true)), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ((resampledVoxel<std::int32_t, long long>(2147483647, true)), 2147483648ll);
    EXPECT_EQ((resampledVoxel<std::uint32_t, std::uint32_t>(4294967295u, true)), 0u);
    EXPECT_EQ((resampledVoxel<std::int32_t, float>((1 << 24) + 1, false)), 16777216.0f);
    EXPECT_EQ((resampledVoxel<std::int32_t, float>((1 << 24) + 1, true)), 16777216.0f);
    EXPECT_EQ((resampledVoxel<std::uint16_t, std::int16_t>(40000, false)), -25536);
    EXPECT_EQ((resampledVoxel<long long, std::uint8_t>((1ll << 40) + 5, false)), 5);
    EXPECT_EQ((resampledVoxel<long long, std::uint8_t>((1ll << 40) + 5, true)), 0);
    EXPECT_EQ((resampledVoxel<long long, std::int32_t>((1ll << 24) + 1, true)), 1 << 24);
    EXPECT_EQ((resampledVoxel<double, double>(16777217.0, true)), 16777217.0);
    EXPECT_EQ((resampledVoxel<unsigned long long, float>(18446744073709551615ull, false)), 18446744073709551616.0f);
    EXPECT_EQ((resampledVoxel<unsigned long long, unsigned long long>(18446744073709551615ull, true)),
              9223372036854775808ull);
    EXPECT_EQ((resampledVoxel<std::int8_t, std::uint16_t>(-1, false)), 65535);
    EXPECT_EQ((resampledVoxel<std::int8_t, unsigned long long>(-1, false)), 18446744073709551615ull);
    EXPECT_EQ((resampledVoxel<std::int16_t, std::int8_t>(300, false)), 44);
    for (bool interpolate : {false, true}) {
        EXPECT_EQ((resampledVoxel<float, std::uint8_t>(-1.5f, interpolate)), 255);
        EXPECT_EQ((resampledVoxel<float, std::int8_t>(-1.5f, interpolate)), -1);
        EXPECT_EQ((resampledVoxel<float, std::int8_t>(300.7f, interpolate)), 44);
        EXPECT_EQ((resampledVoxel<float, std::int32_t>(float(quietNan), interpolate)), std::numeric_limits<std::int32_t>::min());
        EXPECT_EQ((resampledVoxel<float, unsigned long long>(float(quietNan), interpolate)), 9223372036854775808ull);
        EXPECT_TRUE((resampledVoxel<float, bool>(float(quietNan), interpolate)));
        EXPECT_EQ((resampledVoxel<bool, double>(true, interpolate)), 1.0);
    }
    EXPECT_EQ((resampledVoxel<double, float>(1.0e300, false)), std::numeric_limits<float>::infinity());
}

TEST(Resample, ZeroWeightNanStillPoisonsTheTrilinearSum)
{
    Held s(volume<float>(3, 1, 1));
    put<float>(s.get(), 0, 0.0f);
    put<float>(s.get(), 1, -0.0f);
    put<float>(s.get(), 2, float(quietNan));
    Held t(volume<bool>(1, 1, 1));
    resample(s.get(), t.get(), 3, 1, 1, true);
    EXPECT_FALSE(at<bool>(t.get(), 0));
    EXPECT_TRUE(at<bool>(t.get(), 1));
    EXPECT_TRUE(at<bool>(t.get(), 2));
    resample(s.get(), t.get(), 3, 1, 1, false);
    EXPECT_FALSE(at<bool>(t.get(), 0));
    EXPECT_FALSE(at<bool>(t.get(), 1));
    EXPECT_TRUE(at<bool>(t.get(), 2));
}

TEST(Resample, SinglePrecisionWeightsNeedNotSumToOne)
{
    Held s(volume<double>(8, 8, 8));
    for (std::size_t i = 0; i < 512; ++i)
        put<double>(s.get(), i, 1.0);
    Held t(volume<std::int8_t>(1, 1, 1));
    resample(s.get(), t.get(), 5, 5, 5, true);
    EXPECT_EQ(at<std::int8_t>(t.get(), 1, 1, 0), 0);
    EXPECT_EQ(at<std::int8_t>(t.get(), 0, 0, 0), 1);
}

TEST(Resample, MaskIntoMask)
{
    // Factor 2: trilinear equals nearest. Other factors: any weighted set corner sets the bit.
    Held s(volume<bool>(70, 6, 4));
    for (std::size_t i = 0; i < 70 * 24; i += 7)
        put<bool>(s.get(), i, true);
    Held n(volume<bool>(1, 1, 1)), l(volume<bool>(1, 1, 1));
    resample(s.get(), n.get(), 35, 3, 2, false);
    resample(s.get(), l.get(), 35, 3, 2, true);
    for (std::size_t i = 0; i < 35 * 6; ++i)
        ASSERT_EQ(at<bool>(n.get(), i), at<bool>(l.get(), i)) << i;

    Held one(volume<bool>(5, 1, 1));
    put<bool>(one.get(), 4, true);
    resample(one.get(), l.get(), 3, 1, 1, true);
    EXPECT_FALSE(at<bool>(l.get(), 0));
    EXPECT_FALSE(at<bool>(l.get(), 1));  // neighbours 1 and 2
    EXPECT_TRUE(at<bool>(l.get(), 2));   // neighbours 3 and 4, weight 0.33 on 4
}

TEST(Resample, RefusesForeignTypesAndItself)
{
    Held s(volume<std::uint8_t>(4, 4, 4));
    put<std::uint8_t>(s.get(), 5, 9);
    ForeignDataset foreign;
    resample(s.get(), &foreign, 2, 2, 2, false);
    Held t(volume<std::uint8_t>(3, 3, 3));
    resample(&foreign, t.get(), 2, 2, 2, false);
    EXPECT_EQ(t->dimensions()[0], 3u);
    resample(s.get(), s.get(), 2, 2, 2, true);
    EXPECT_EQ(s->dimensions()[0], 4u);
    EXPECT_EQ(at<std::uint8_t>(s.get(), 5), 9);
}
