/*
 * Checks that copyRaw gives a target the source's dimensions, world embedding and converted
 * voxels, while the target keeps its own type, modality LUT, original type id and RGBA flag. Short
 * value lists run through copied() pin down how wrapping, truncated, out-of-range and NaN values
 * convert. A typed suite then repeats same-type, int8 and self copies for the types in
 * AllVoxelTypes. Datasets of an unknown type are passed as source and as target, where the copy
 * must do nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "datasetops/CopyRaw.h"
#include "VolumeFixtures.h"

using namespace opsfixture;
using ImageDatasetOps::copyRaw;

namespace {

// values copied from a 1-row source of type S into a target of type T
template <typename S, typename T>
std::vector<T> copied(const std::vector<S>& values)
{
    Held s(volume<S>(values.size(), 1, 1));
    for (std::size_t i = 0; i < values.size(); ++i)
        put<S>(s.get(), i, values[i]);
    // The 2 x 2 x 2 start size differs from the one-row source, so the copy has to resize the
    // target before the values can be read back.
    Held t(volume<T>(2, 2, 2));
    copyRaw(s.get(), t.get());
    EXPECT_EQ(t->dimensions()[0], values.size());
    std::vector<T> out;
    for (std::size_t i = 0; i < values.size(); ++i)
        out.push_back(at<T>(t.get(), i));
    return out;
}

}  // namespace

TEST(CopyRaw, ConvertsEachVoxel)
{
    // Integers keep their low bits: 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ((copied<std::int16_t, std::uint8_t>({300, -1})), (std::vector<std::uint8_t>{44, 255}));
    EXPECT_EQ((copied<float, std::int16_t>({2.9f, -2.9f, 255.5f})), (std::vector<std::int16_t>{2, -2, 255}));
    EXPECT_EQ((copied<double, std::int32_t>({1e10})), (std::vector<std::int32_t>{std::numeric_limits<std::int32_t>::min()}));
    // The result is that of a step through int32: 1e10 gives the int32 minimum, whose low 16 bits
    // are 0, whereas 1e10 modulo 65536 would be 58368.
    EXPECT_EQ((copied<double, std::int16_t>({1e10})), (std::vector<std::int16_t>{0}));
    EXPECT_EQ((copied<double, std::uint32_t>({1e10, -1.0})),
              (std::vector<std::uint32_t>{std::uint32_t(10000000000ull % 4294967296ull), 4294967295u}));
    EXPECT_EQ((copied<double, std::uint8_t>({-1.0})), (std::vector<std::uint8_t>{255}));
    EXPECT_EQ((copied<bool, float>({false, true})), (std::vector<float>{0.0f, 1.0f}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ((copied<float, bool>({0.0f, -0.0f, 0.5f, nan})), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ((copied<std::uint8_t, std::int8_t>({200})), (std::vector<std::int8_t>{-56}));
    EXPECT_EQ((copied<std::uint8_t, std::int32_t>({200})), (std::vector<std::int32_t>{200}));
    EXPECT_EQ((copied<std::int8_t, std::uint16_t>({-1})), (std::vector<std::uint16_t>{65535}));
    EXPECT_EQ((copied<std::int32_t, std::uint16_t>({-1})), (std::vector<std::uint16_t>{65535}));
    // 2^64 - 1 has no double of its own and rounds up to 2^64.
    EXPECT_EQ((copied<unsigned long long, double>({18446744073709551615ull})),
              (std::vector<double>{18446744073709551616.0}));
    // 1e19 lies above the signed 64-bit range but fits here and must come out exact; 1e20 and NaN
    // don't fit and both give 2^63.
    EXPECT_EQ((copied<double, unsigned long long>({-1.0, 1e19, 1e20, double(nan)})),
              (std::vector<unsigned long long>{18446744073709551615ull, 10000000000000000000ull,
                                               9223372036854775808ull, 9223372036854775808ull}));
    EXPECT_EQ((copied<float, long long>({nan, -2.5f})),
              (std::vector<long long>{std::numeric_limits<long long>::min(), -2}));
}

TEST(CopyRaw, TakesGeometryAndKeepsTheRestOfTheTarget)
{
    Held s(volume<std::int16_t>(5, 4, 3));
    s->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.5, 2, 1));
    s->modalityLut.set(2.0, -1.0);
    put<std::int16_t>(s.get(), 4, 3, 2, 7);
    Held t(volume<std::uint32_t>(2, 2, 2));
    t->modalityLut.set(3.0, 4.0);
    t->setOriginalTypeId(vorl::TYPE_UINT8);
    t->rgba = true;
    copyRaw(s.get(), t.get());
    EXPECT_EQ(t->dimensions()[0], 5u);
    EXPECT_EQ(t->dimensions()[2], 3u);
    EXPECT_TRUE(t->worldEmbedding == s->worldEmbedding);
    EXPECT_EQ(at<std::uint32_t>(t.get(), 4, 3, 2), 7u);
    EXPECT_EQ(t->modalityLut.getSlope(), 3.0);
    EXPECT_EQ(t->original_type_id(), vorl::TYPE_UINT8);
    EXPECT_TRUE(t->isRGBA());
    EXPECT_EQ(t->getMaxValue(), 7.0);

    // Same dimensions: the old cached range does not survive the new content.
    Held u(volume<std::int16_t>(5, 4, 3));
    // A planted maximum of 1 can't come from the copied voxels, so reading 7 below shows that the
    // range was worked out anew even without a resize.
    u->setMinMaxValue(0.0, 1.0);
    copyRaw(s.get(), u.get());
    EXPECT_EQ(u->getMaxValue(), 7.0);
}

namespace {

// The typed test's checks on an empty 70 x 3 x 2 source and target of one
// type, any type.
void expectSameTypeGivesIdenticalVoxelsAndInt8ToEveryType(vorl::ImageDataset* s, vorl::ImageDataset* t)
{
    ASSERT_EQ(t->type_id(), s->type_id());
    // 420 is 70 * 3 * 2. Ones and zeros fit every type, bool included, so no conversion loss can
    // blur the comparison.
    for (std::size_t i = 0; i < 420; ++i)
        putFromDouble(s, i, i % 5 == 0 ? 1 : 0);
    copyRaw(s, t);
    for (std::size_t i = 0; i < 420; ++i)
        ASSERT_TRUE(equalVoxels(t, i, s, i)) << i << ": " << voxelAsDouble(t, i) << " against " << voxelAsDouble(s, i);

    Held b(volume<std::int8_t>(3, 1, 1));
    put<std::int8_t>(b.get(), 1, 1);
    copyRaw(b.get(), t);
    ASSERT_EQ(t->dimensions()[0], 3u);
    EXPECT_EQ(voxelAsDouble(t, 0), 0.0);
    EXPECT_EQ(voxelAsDouble(t, 1), 1.0);

    ForeignDataset foreign;
    copyRaw(&foreign, t);  // unknown source: the target stays
    EXPECT_EQ(t->dimensions()[0], 3u);
    // Copying a dataset onto itself must not clear or resize it before its voxels are read.
    copyRaw(t, t);
    EXPECT_EQ(voxelAsDouble(t, 1), 1.0);
}

}  // namespace

template <typename T>
class CopyRawTyped : public ::testing::Test {};
TYPED_TEST_SUITE(CopyRawTyped, AllVoxelTypes);

TYPED_TEST(CopyRawTyped, SameTypeGivesIdenticalVoxelsAndInt8ToEveryType)
{
    Held s(volume<TypeParam>(70, 3, 2));
    Held t(volume<TypeParam>(70, 3, 2));
    expectSameTypeGivesIdenticalVoxelsAndInt8ToEveryType(s.get(), t.get());
}

TEST(CopyRaw, EmptySourceReadsNothing)
{
    Held s(new vorl::TImageDataset<float, 3>());
    Held t(volume<std::uint16_t>(4, 4, 4));
    // There is no voxel to read in the empty source; the target shrinks from 4 to 0 along x.
    copyRaw(s.get(), t.get());
    EXPECT_EQ(t->dimensions()[0], 0u);

    Held u(volume<std::uint16_t>(2, 2, 2));
    ForeignDataset foreign;
    copyRaw(u.get(), &foreign);  // unknown target type: nothing happens
}
