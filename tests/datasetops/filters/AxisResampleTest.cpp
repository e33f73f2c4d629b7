#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "VolumeFixtures.h"
#include "core/TransformationMatrix.h"
#include "datasetops/AxisResample.h"

using namespace opsfixture;
using ImageDatasetOps::resampleAlongAxis;

namespace {

std::size_t coordinateOn(const vorl::ImageDataset* d, std::size_t i, int axis)
{
    const std::size_t* n = d->dimensions();
    const std::size_t x = i % n[0], y = (i / n[0]) % n[1], z = i / (n[0] * n[1]);
    return axis == 0 ? x : axis == 1 ? y : z;
}

// A 4-voxel axis `axis` (the other two 3 and 2 voxels) holding values[k] in
// layer k.
template <typename T>
vorl::TImageDataset<T, 3>* layered(int axis, const std::vector<T>& values)
{
    std::size_t n[3] = {3, 2, 2};
    n[axis] = values.size();
    auto* d = volume<T>(n[0], n[1], n[2]);
    for (std::size_t i = 0; i < n[0] * n[1] * n[2]; ++i)
        put<T>(d, i, values[coordinateOn(d, i, axis)]);
    return d;
}

// layered() for a type known at run time.
vorl::ImageDataset* layeredOfType(int typeId, int axis, const std::vector<double>& values)
{
    std::size_t n[3] = {3, 2, 2};
    n[axis] = values.size();
    vorl::ImageDataset* d = volumeOfType(typeId, n[0], n[1], n[2]);
    for (std::size_t i = 0; i < n[0] * n[1] * n[2]; ++i)
        putFromDouble(d, i, values[coordinateOn(d, i, axis)]);
    return d;
}

// The typed tests' checks, for the voxel type typeId.
void expectDoublingInterpolatesBetweenCentresAndCopiesTheBorders(int typeId, const std::vector<double>& values,
                                                                 const std::vector<double>& expected)
{
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        Held s(layeredOfType(typeId, axis, values));
        s->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1, 1, 1, 1));
        s->modalityLut.set(2.0, 5.0);
        s->setOriginalTypeId(vorl::TYPE_INT16);
        Held r(resampleAlongAxis(s.get(), unsigned(axis), 8));
        ASSERT_NE(r.get(), nullptr);
        ASSERT_EQ(r->type_id(), s->type_id());
        EXPECT_EQ(r->GetRefCount(), 1);
        EXPECT_EQ(r->dimensions()[axis], 8u);
        for (int other = 0; other < 3; ++other) {
            if (other != axis) {
                EXPECT_EQ(r->dimensions()[other], s->dimensions()[other]);
            }
        }
        EXPECT_DOUBLE_EQ(r->worldEmbedding.getVoxelSpacing()[axis], 0.5);
        EXPECT_DOUBLE_EQ(r->worldEmbedding.getDatasetOrigin()[axis], -0.25);
        // Nothing of the source's value bookkeeping is carried over.
        EXPECT_FALSE(r->modalityLut.isValid());
        EXPECT_EQ(r->original_type_id(), r->type_id());
        const std::size_t* n = r->dimensions();
        for (std::size_t i = 0; i < n[0] * n[1] * n[2]; ++i)
            ASSERT_EQ(voxelAsDouble(r.get(), i), expected[coordinateOn(r.get(), i, axis)]) << i;
    }
}

void expectSameCountCopiesAndSingleLayerRepeats(int typeId)
{
    Held s(layeredOfType(typeId, 1, {1, 0, 1, 1}));
    Held same(resampleAlongAxis(s.get(), 1, 4));
    ASSERT_NE(same.get(), nullptr);
    ASSERT_EQ(same->type_id(), s->type_id());
    for (std::size_t i = 0; i < 3 * 4 * 2; ++i)
        EXPECT_TRUE(equalVoxels(same.get(), i, s.get(), i))
            << i << ": " << voxelAsDouble(same.get(), i) << " against " << voxelAsDouble(s.get(), i);
    EXPECT_EQ(same->worldEmbedding.getDatasetOrigin()[1], 0.0);

    Held one(layeredOfType(typeId, 2, {1}));
    Held r(resampleAlongAxis(one.get(), 2, 5));
    ASSERT_NE(r.get(), nullptr);
    ASSERT_EQ(r->type_id(), one->type_id());
    for (std::size_t i = 0; i < 3 * 2 * 5; ++i)
        EXPECT_EQ(voxelAsDouble(r.get(), i), 1.0);
}

template <typename T>
class AxisResampleTyped : public ::testing::Test {};
TYPED_TEST_SUITE(AxisResampleTyped, AllVoxelTypes);

// Doubling a 4-voxel axis: new centres at -0.25, 0.25, ..., 3.25 old voxels.
TYPED_TEST(AxisResampleTyped, DoublingInterpolatesBetweenCentresAndCopiesTheBorders)
{
    using T = TypeParam;
    std::vector<double> values;
    std::vector<double> expected;
    if constexpr (std::is_same<T, bool>::value) {
        values = {false, true, false, false};
        expected = {0, 1, 1, 1, 1, 0, 0, 0};  // any weighted set neighbour sets
    } else if constexpr (std::is_floating_point<T>::value) {
        values = {0, 10, 20, 30};
        expected = {0, 2.5, 7.5, 12.5, 17.5, 22.5, 27.5, 30};
    } else {
        values = {0, 10, 20, 30};
        expected = {0, 2, 7, 12, 17, 22, 27, 30};  // truncated
    }
    expectDoublingInterpolatesBetweenCentresAndCopiesTheBorders(vorl::typeIdOf<T>, values, expected);
}

TYPED_TEST(AxisResampleTyped, SameCountCopiesAndSingleLayerRepeats)
{
    expectSameCountCopiesAndSingleLayerRepeats(vorl::typeIdOf<TypeParam>);
}

}  // namespace

TEST(AxisResample, NegativeValuesTruncateTowardZeroAndDownsamplingPicksCentres)
{
    Held s(layered<std::int8_t>(0, {-10, -5}));
    Held r(resampleAlongAxis(s.get(), 0, 4));
    ASSERT_NE(r.get(), nullptr);
    // t = -0.25, 0.25, 0.75, 1.25: copy, -8.75, -6.25, copy.
    EXPECT_EQ(at<std::int8_t>(r.get(), 0, 0, 0), -10);
    EXPECT_EQ(at<std::int8_t>(r.get(), 1, 0, 0), -8);
    EXPECT_EQ(at<std::int8_t>(r.get(), 2, 0, 0), -6);
    EXPECT_EQ(at<std::int8_t>(r.get(), 3, 1, 1), -5);

    // 6 -> 3 layers: centres at old 0.5, 2.5, 4.5.
    Held d(layered<float>(2, {0, 10, 20, 30, 40, 50}));
    Held h(resampleAlongAxis(d.get(), 2, 3));
    ASSERT_NE(h.get(), nullptr);
    EXPECT_FLOAT_EQ(at<float>(h.get(), 0, 0, 0), 5.0f);
    EXPECT_FLOAT_EQ(at<float>(h.get(), 0, 0, 1), 25.0f);
    EXPECT_FLOAT_EQ(at<float>(h.get(), 0, 0, 2), 45.0f);
    EXPECT_DOUBLE_EQ(h->worldEmbedding.getVoxelSpacing()[2], 2.0);
    EXPECT_DOUBLE_EQ(h->worldEmbedding.getDatasetOrigin()[2], 0.5);
}

TEST(AxisResample, WideIntegerExtremesStayInRange)
{
    using I = long long;
    using U = unsigned long long;
    const I imax = std::numeric_limits<I>::max(), imin = std::numeric_limits<I>::min();
    Held s(layered<I>(0, {imax, imax, imin, imin}));
    Held r(resampleAlongAxis(s.get(), 0, 8));
    ASSERT_NE(r.get(), nullptr);
    // Both neighbours at the maximum: their blend is the maximum, not a
    // wrapped conversion of 2^63.
    EXPECT_EQ(at<I>(r.get(), 1, 0, 0), imax);
    EXPECT_EQ(at<I>(r.get(), 6, 0, 0), imin);
    const U umax = std::numeric_limits<U>::max();
    Held us(layered<U>(0, {umax, umax}));
    Held ur(resampleAlongAxis(us.get(), 0, 4));
    ASSERT_NE(ur.get(), nullptr);
    EXPECT_EQ(at<U>(ur.get(), 1, 0, 0), umax);
}

TEST(AxisResample, OriginMovesAlongTheAxisWorldDirection)
{
    // Spacing 3 tripled: the outer face at -1.5 stays, so the origin is -1.
    Held s(layered<std::int16_t>(1, {1, 2, 3, 4}));
    s->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1, 3, 1, 1));
    Held r(resampleAlongAxis(s.get(), 1, 12));
    ASSERT_NE(r.get(), nullptr);
    EXPECT_DOUBLE_EQ(r->worldEmbedding.getVoxelSpacing()[1], 1.0);
    EXPECT_DOUBLE_EQ(r->worldEmbedding.getDatasetOrigin()[1], -1.0);

    // Grid x along world y (a quarter turn about z): the shift goes to world
    // y, and the first layer's outer face keeps its world position.
    Held rot(layered<std::int16_t>(0, {1, 2, 3, 4}));
    vorl::TransformationMatrix o;
    o(0, 0) = 0, o(1, 0) = 1, o(0, 1) = -1, o(1, 1) = 0;
    rot->worldEmbedding.setOrientation(o);
    rot->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(10, 20, 30, 0));
    Held rr(resampleAlongAxis(rot.get(), 0, 8));
    ASSERT_NE(rr.get(), nullptr);
    const vorl::WorldCoordinates& origin = rr->worldEmbedding.getDatasetOrigin();
    EXPECT_DOUBLE_EQ(origin[0], 10.0);
    EXPECT_DOUBLE_EQ(origin[1], 19.75);
    EXPECT_DOUBLE_EQ(origin[2], 30.0);
    const vorl::WorldCoordinates oldFace =
        rot->worldEmbedding.exactVoxelToWorld(vorl::WorldCoordinates(-0.5, 0, 0, 0));
    const vorl::WorldCoordinates newFace =
        rr->worldEmbedding.exactVoxelToWorld(vorl::WorldCoordinates(-0.5, 0, 0, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(newFace[i], oldFace[i], 1e-12);
}

namespace {

// Resamples a dataset and its double twin along every axis to counts below,
// at and past the old ones; agree(result, i, double result's voxel i) must
// hold for every voxel.
template <typename Agree>
void expectAgreesWithTheDoubleKernel(const vorl::ImageDataset* typed, const vorl::ImageDataset* real, Agree agree)
{
    const std::size_t* n = typed->dimensions();
    for (int axis = 0; axis < 3; ++axis)
        for (int count : {1, 3, 13, 2 * int(n[axis]) + 1, 3 * int(n[axis])}) {
            SCOPED_TRACE(::testing::Message() << "axis " << axis << ", count " << count);
            Held r(resampleAlongAxis(typed, unsigned(axis), count));
            Held d(resampleAlongAxis(real, unsigned(axis), count));
            ASSERT_NE(r.get(), nullptr);
            ASSERT_NE(d.get(), nullptr);
            const std::size_t* m = r->dimensions();
            for (std::size_t i = 0; i < m[0] * m[1] * m[2]; ++i)
                ASSERT_TRUE(agree(r.get(), i, at<double>(d.get(), i))) << i << ": " << at<double>(d.get(), i);
        }
}

}  // namespace

TEST(AxisResample, BitMasksAcrossWordBoundariesMatchTheValueKernel)
{
    // Odd sizes put rows and layers at every bit offset; the bit kernel must
    // agree with "any weighted neighbour set" computed through doubles.
    const std::size_t n[3] = {37, 5, 7};
    Held bits(volume<bool>(n[0], n[1], n[2]));
    Held real(volume<double>(n[0], n[1], n[2]));
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < n[0] * n[1] * n[2]; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const bool on = (seed >> 28) < 5;
        as<bool>(bits.get())->blocks[0].voxels[i] = on;
        put<double>(real.get(), i, on ? 1.0 : 0.0);
    }
    expectAgreesWithTheDoubleKernel(bits.get(), real.get(), [](const vorl::ImageDataset* b, std::size_t i, double d) {
        return bool(as<bool>(b)->blocks[0].voxels[i]) == (d != 0.0);
    });
}

// 16-bit layers blend eight voxels at a time: rows around that width, the
// full value range and weights that are not quarters must give what the
// double kernel gives, truncated toward zero.
template <typename T>
void expectSixteenBitBlendsAsDoubles()
{
    for (const std::size_t x : {1, 7, 8, 9, 15, 16, 17, 33}) {
        const std::size_t n[3] = {x, 3, 5};
        Held ints(volume<T>(n[0], n[1], n[2]));
        Held real(volume<double>(n[0], n[1], n[2]));
        std::uint32_t seed = std::uint32_t(x);
        for (std::size_t i = 0; i < n[0] * n[1] * n[2]; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Every eighth voxel at an end of the range.
            const T v = (seed >> 29) == 0 ? ((seed & 1) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest())
                                          : T(seed >> 16);
            put<T>(ints.get(), i, v);
            put<double>(real.get(), i, double(v));
        }
        SCOPED_TRACE(::testing::Message() << "x " << x);
        expectAgreesWithTheDoubleKernel(ints.get(), real.get(), [](const vorl::ImageDataset* r, std::size_t i, double d) {
            return at<T>(r, i) == static_cast<T>(d);
        });
    }
}

TEST(AxisResample, SixteenBitBlendsEqualTheDoubleKernelTruncated)
{
    expectSixteenBitBlendsAsDoubles<std::int16_t>();
    expectSixteenBitBlendsAsDoubles<std::uint16_t>();
}

TEST(AxisResample, RefusesWhatItCannotResample)
{
    ForeignDataset foreign;
    EXPECT_EQ(resampleAlongAxis(&foreign, 0, 4), nullptr);
    EXPECT_EQ(resampleAlongAxis(nullptr, 0, 4), nullptr);
    Held s(volume<float>(2, 2, 2));
    EXPECT_EQ(resampleAlongAxis(s.get(), 3, 4), nullptr);
    EXPECT_EQ(resampleAlongAxis(s.get(), 0, 0), nullptr);
    EXPECT_EQ(resampleAlongAxis(s.get(), 0, -2), nullptr);
    Held empty(new vorl::TImageDataset<float, 3>());
    EXPECT_EQ(resampleAlongAxis(empty.get(), 0, 4), nullptr);
}

TEST(AxisResample, OutOfMemoryGivesNullAndFreesTheResult)
{
    // 4 x 4 x 4 doubles (512 bytes) to 16 layers (2048 bytes): the result's
    // voxels cannot be had below that.
    Held s(volume<double>(4, 4, 4));
    {
        VoxelCeiling ceiling(1024);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(resampleAlongAxis(s.get(), axis, 16), nullptr) << "axis " << axis;
    }
    Held r(resampleAlongAxis(s.get(), 2, 16));
    ASSERT_NE(r.get(), nullptr);
    EXPECT_EQ(r->dimensions()[2], 16u);
}
