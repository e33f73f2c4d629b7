#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "datasetops/Morphology.h"
#include "VolumeFixtures.h"

using namespace opsfixture;
using ImageDatasetOps::dilate;
using ImageDatasetOps::dilateWithElement;
using ImageDatasetOps::erode;
using ImageDatasetOps::erodeWithElement;

namespace {

std::size_t countSet(const vorl::ImageDataset* mask)
{
    const auto& bits = as<bool>(mask)->blocks.front().voxels;
    std::size_t n = 0;
    for (bool b : bits)
        n += b;
    return n;
}

std::vector<std::int32_t> planeXY()
{
    std::vector<std::int32_t> e;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            e.insert(e.end(), {dx, dy, 0});
    return e;
}

// The definitions, voxel by voxel, to check the word-wise passes against
// (a voxel is set when it differs from zero in its own type, which its
// double value tells for every type).
std::vector<bool> referenceMorphology(const vorl::ImageDataset* s, bool dilation)
{
    const std::size_t* d = s->dimensions();
    const long X = long(d[0]), Y = long(d[1]), Z = long(d[2]);
    auto set = [&](long x, long y, long z) {
        return voxelAsDouble(s, index(s, std::size_t(x), std::size_t(y), std::size_t(z))) != 0.0;
    };
    std::vector<bool> out(std::size_t(X * Y * Z));
    for (long z = 0; z < Z; ++z)
        for (long y = 0; y < Y; ++y)
            for (long x = 0; x < X; ++x) {
                bool any = false, all = true;
                for (long c = -1; c <= 1; ++c)
                    for (long b = -1; b <= 1; ++b)
                        for (long a = -1; a <= 1; ++a) {
                            const long u = x + a, v = y + b, w = z + c;
                            const bool in = u >= 0 && u < X && v >= 0 && v < Y && w >= 0 && w < Z;
                            const bool s1 = in && set(u, v, w);
                            any = any || s1;
                            all = all && s1;
                        }
                out[std::size_t((z * Y + y) * X + x)] = dilation ? any : all;
            }
    return out;
}

// The typed tests' checks, for the source voxel type typeId.
void expectCornerAndCentreDilationAndFullErosion(int typeId)
{
    Held s(volumeOfType(typeId, 5, 5, 5));
    s->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(2, 2, 2, 1));
    putFromDouble(s.get(), index(s.get(), 0, 0, 0), 1);
    Held t(volume<bool>(1, 1, 1));
    dilate(s.get(), t.get(), nullptr, 0.0, 1.0);
    ASSERT_EQ(t->dimensions()[0], 5u);
    EXPECT_EQ(countSet(t.get()), 8u);
    EXPECT_TRUE(at<bool>(t.get(), 1, 1, 1));
    EXPECT_TRUE(t->worldEmbedding == s->worldEmbedding);

    putFromDouble(s.get(), index(s.get(), 0, 0, 0), 0);
    putFromDouble(s.get(), index(s.get(), 2, 2, 2), 1);
    dilate(s.get(), t.get(), nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(t.get()), 27u);

    for (std::size_t i = 0; i < 125; ++i)
        putFromDouble(s.get(), i, 1);
    erode(s.get(), t.get(), nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(t.get()), 27u);
    EXPECT_TRUE(at<bool>(t.get(), 1, 1, 1));
    EXPECT_FALSE(at<bool>(t.get(), 0, 2, 2));
    EXPECT_TRUE(t->worldEmbedding == s->worldEmbedding);

    erodeWithElement(s.get(), t.get(), planeXY(), nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(t.get()), 45u);  // 3 x 3 inner voxels of every slice
    dilateWithElement(s.get(), t.get(), {0, 0, 0}, nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(t.get()), 125u);
}

void expectWordWisePassesMatchTheDefinition(int typeId)
{
    // Rows of 70 voxels start at every bit offset of the packed words.
    Held s(volumeOfType(typeId, 70, 7, 6));
    std::srand(7);
    for (std::size_t i = 0; i < 70 * 42; ++i)
        putFromDouble(s.get(), i, std::rand() % 5 != 0 ? 1 : 0);
    for (bool dilation : {true, false}) {
        Held t(volume<bool>(3, 3, 3));
        if (dilation)
            dilate(s.get(), t.get(), nullptr, 0.0, 1.0);
        else
            erode(s.get(), t.get(), nullptr, 0.0, 1.0);
        const std::vector<bool> expected = referenceMorphology(s.get(), dilation);
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(at<bool>(t.get(), i), bool(expected[i])) << i << (dilation ? " dilate" : " erode");
    }
}

}  // namespace

template <typename T>
class MorphologyTyped : public ::testing::Test {};
TYPED_TEST_SUITE(MorphologyTyped, AllVoxelTypes);

TYPED_TEST(MorphologyTyped, CornerAndCentreDilationAndFullErosion)
{
    expectCornerAndCentreDilationAndFullErosion(vorl::typeIdOf<TypeParam>);
}

TYPED_TEST(MorphologyTyped, WordWisePassesMatchTheDefinition)
{
    expectWordWisePassesMatchTheDefinition(vorl::typeIdOf<TypeParam>);
}

TEST(Morphology, FlatVolumesAndPlanarElements)
{
    Held s(volume<std::uint8_t>(5, 5, 1));
    put<std::uint8_t>(s.get(), 2, 2, 0, 1);
    Held t(volume<bool>(1, 1, 1));
    dilate(s.get(), t.get(), nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(t.get()), 9u);

    for (std::size_t i = 0; i < 25; ++i)
        put<std::uint8_t>(s.get(), i, 1);
    put<std::uint8_t>(s.get(), 3, 3, 0, 0);
    erode(s.get(), t.get(), nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(t.get()), 0u);  // every voxel lies on the faces z = 0 and z = Z - 1
    erodeWithElement(s.get(), t.get(), planeXY(), nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(t.get()), 5u);  // 9 inner voxels less those next to (3, 3)
    EXPECT_TRUE(at<bool>(t.get(), 1, 1, 0));
    EXPECT_FALSE(at<bool>(t.get(), 2, 2, 0));
}

TEST(Morphology, ElementOffsetsClampOrProbe)
{
    Held s(volume<std::int16_t>(10, 10, 10));
    put<std::int16_t>(s.get(), 7, 4, 4, 1);
    Held t(volume<bool>(1, 1, 1));
    dilateWithElement(s.get(), t.get(), {5, 0, 0}, nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(t.get()), 1u);
    EXPECT_TRUE(at<bool>(t.get(), 9, 4, 4));
    // Huge offsets clamp to the faces without overflowing.
    dilateWithElement(s.get(), t.get(), {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 0}, nullptr, 0.0, 1.0);
    EXPECT_TRUE(at<bool>(t.get(), 9, 0, 4));
    // Trailing incomplete triples are ignored.
    dilateWithElement(s.get(), t.get(), {0, 0, 0, 1}, nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(t.get()), 1u);

    Held row(volume<bool>(6, 2, 1));
    for (std::size_t x : {0, 1, 2, 4})
        put<bool>(row.get(), x, 1, 0, true);
    erodeWithElement(row.get(), t.get(), {1, 0, 0}, nullptr, 0.0, 1.0);
    EXPECT_FALSE(at<bool>(t.get(), 0, 1, 0));
    EXPECT_TRUE(at<bool>(t.get(), 1, 1, 0));
    EXPECT_TRUE(at<bool>(t.get(), 2, 1, 0));
    EXPECT_FALSE(at<bool>(t.get(), 4, 1, 0));
    erodeWithElement(row.get(), t.get(), {std::numeric_limits<std::int32_t>::min(), 0, 0}, nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(t.get()), 0u);

    // An empty element: clear dilation, plain copy for the erosion.
    dilateWithElement(row.get(), t.get(), {}, nullptr, 0.0, 1.0);
    EXPECT_EQ(t->dimensions()[0], 6u);
    EXPECT_EQ(countSet(t.get()), 0u);
    erodeWithElement(row.get(), t.get(), {}, nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(t.get()), 4u);
}

TEST(Morphology, FloatNanIsSetNegativeZeroIsNot)
{
    Held s(volume<float>(5, 1, 1));
    put<float>(s.get(), 0, std::numeric_limits<float>::quiet_NaN());
    put<float>(s.get(), 4, -0.0f);
    Held t(volume<bool>(1, 1, 1));
    dilate(s.get(), t.get(), nullptr, 0.0, 1.0);
    EXPECT_TRUE(at<bool>(t.get(), 1));
    EXPECT_FALSE(at<bool>(t.get(), 3));
}

TEST(Morphology, TwoDilationsReachTwoVoxels)
{
    Held s(volume<bool>(9, 9, 9));
    put<bool>(s.get(), 4, 4, 4, true);
    Held a(volume<bool>(1, 1, 1)), b(volume<bool>(1, 1, 1));
    dilate(s.get(), a.get(), nullptr, 0.0, 1.0);
    dilate(a.get(), b.get(), nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(b.get()), 125u);
    EXPECT_TRUE(at<bool>(b.get(), 2, 6, 2));
    EXPECT_FALSE(at<bool>(b.get(), 1, 4, 4));
}

TEST(Morphology, ProgressAndCancelPerSlice)
{
    Held s(volume<bool>(4, 4, 6));
    for (std::size_t z = 0; z < 6; ++z)
        put<bool>(s.get(), 1, 1, z, true);

    RecordingProgress all;
    Held t(volume<bool>(1, 1, 1));
    dilate(s.get(), t.get(), &all, 0.0, 0.6);
    ASSERT_EQ(all.reports.size(), 6u);
    EXPECT_DOUBLE_EQ(all.reports.back(), 0.6);

    // Cancel seen after source slice 1: marks of slices 0 and 1 reach target slices 0 to 2.
    RecordingProgress stop(2);
    dilate(s.get(), t.get(), &stop, 0.0, 1.0);
    EXPECT_TRUE(at<bool>(t.get(), 0, 0, 2));
    EXPECT_FALSE(at<bool>(t.get(), 0, 0, 3));
    // A cancel already set leaves the target untouched.
    dilate(s.get(), t.get(), &stop, 0.0, 1.0);
    EXPECT_TRUE(at<bool>(t.get(), 0, 0, 2));

    // Erosion: the copy takes the first half; eroded slices 0..k, plain copy beyond.
    Held full(volume<std::uint8_t>(4, 4, 6));
    for (std::size_t i = 0; i < 96; ++i)
        put<std::uint8_t>(full.get(), i, 1);
    RecordingProgress halt(3);  // copy, slice 0, slice 1
    erode(full.get(), t.get(), &halt, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(halt.reports[0], 0.5);
    EXPECT_FALSE(at<bool>(t.get(), 1, 1, 0));
    EXPECT_TRUE(at<bool>(t.get(), 1, 1, 1));
    EXPECT_FALSE(at<bool>(t.get(), 0, 1, 1));
    EXPECT_TRUE(at<bool>(t.get(), 0, 0, 2));
    EXPECT_TRUE(at<bool>(t.get(), 0, 0, 5));

    // Without a progress object a cancel elsewhere changes nothing.
    dilate(s.get(), t.get(), nullptr, 0.0, 1.0);
    EXPECT_TRUE(at<bool>(t.get(), 0, 0, 5));
}

TEST(Morphology, RefusalsAndSharedSourceTarget)
{
    Held s(volume<std::int32_t>(4, 4, 4));
    put<std::int32_t>(s.get(), 1, 1, 1, 3);
    Held wrong(volume<float>(2, 2, 2));
    dilate(s.get(), wrong.get(), nullptr, 0.0, 1.0);
    erode(s.get(), wrong.get(), nullptr, 0.0, 1.0);
    EXPECT_EQ(wrong->dimensions()[0], 2u);
    dilate(nullptr, wrong.get(), nullptr, 0.0, 1.0);
    erodeWithElement(s.get(), nullptr, planeXY(), nullptr, 0.0, 1.0);
    ForeignDataset foreign;
    Held t(volume<bool>(2, 2, 2));
    dilate(&foreign, t.get(), nullptr, 0.0, 1.0);
    EXPECT_EQ(t->dimensions()[0], 2u);

    // A mask dilated or eroded into itself reads its own former content.
    Held m(volume<bool>(5, 5, 5));
    put<bool>(m.get(), 2, 2, 2, true);
    dilate(m.get(), m.get(), nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(m.get()), 27u);
    erode(m.get(), m.get(), nullptr, 0.0, 1.0);
    EXPECT_EQ(countSet(m.get()), 1u);

    Held zero(volume<std::uint16_t>(0, 3, 3));
    dilate(zero.get(), t.get(), nullptr, 0.0, 1.0);
    EXPECT_EQ(t->dimensions()[0], 0u);
    erode(zero.get(), t.get(), nullptr, 0.0, 1.0);
    EXPECT_EQ(t->dimensions()[1], 3u);
}
