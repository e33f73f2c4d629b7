/*
 * Checks box crops, content crops, pasting and crops to a shared grid on small volumes whose
 * expected size, origin and voxels can be worked out by hand. Targets often start with the wrong
 * size, a stale value range or a set voxel, so a result that merely left them alone fails. A crop
 * moves the world origin by the first kept voxel times the spacing, while a paste leaves the
 * target's size and origin as they were. cropToContent changes its argument in place; the other
 * functions write to separate targets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "datasetops/CropPaste.h"
#include "RegionsTestSupport.h"

using namespace opsfixture;
using namespace regionstest;
using namespace ImageDatasetOps;

namespace {

// The spacing differs per axis (s, 2s, 3s; by default 0.5, 1 and 1.5), so an origin computed with
// swapped axes does not match.
vorl::DatasetWorldEmbedding placed(double ox, double oy, double oz, double s = 0.5)
{
    return vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(ox, oy, oz, 0),
                                       vorl::WorldCoordinates(s, 2 * s, 3 * s, 1));
}

// Compares within 1e-9 because origins come from floating-point sums; the fourth coordinate is not
// looked at.
void expectWorld(const vorl::WorldCoordinates& w, double x, double y, double z)
{
    EXPECT_NEAR(w[0], x, 1e-9);
    EXPECT_NEAR(w[1], y, 1e-9);
    EXPECT_NEAR(w[2], z, 1e-9);
}

void expectDims(const vorl::ImageDataset* d, std::size_t x, std::size_t y, std::size_t z)
{
    EXPECT_EQ(d->dimensions()[0], x);
    EXPECT_EQ(d->dimensions()[1], y);
    EXPECT_EQ(d->dimensions()[2], z);
}

// Counts non-zero voxels whatever the voxel type, so bool and integer masks can be compared by
// size; where the voxels lie is not checked.
std::size_t countSet(const vorl::ImageDataset* d)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < voxels(d); ++i)
        n += valueAt(d, i) != 0;
    return n;
}

}  // namespace

// The box is inclusive and is cut to the 6 x 5 x 4 source: x 3..5, y 0..2, z 1..3. The origin
// therefore moves by 3 * 0.5 in x, nothing in y and 1 * 1.5 in z.
TEST(CropToBox, BoxBeyondTheSourceKeepsThePartInside)
{
    Held s(volume<std::uint16_t>(6, 5, 4)), t(volume<std::uint16_t>(2, 2, 2));
    s->worldEmbedding = placed(10, 20, 30);
    // Each voxel holds its own index, so any misplaced voxel shows up in the comparison below.
    for (std::size_t i = 0; i < 120; ++i)
        put<std::uint16_t>(s.get(), i, std::uint16_t(i));
    t->setMinMaxValue(-7, 99);
    RecordingProgress progress;
    cropToBox(s.get(), t.get(), box(3, -2, 1, 40, 2, 9), &progress, 0, 1);
    expectDims(t.get(), 3, 3, 3);
    expectWorld(t->worldEmbedding.getDatasetOrigin(), 11.5, 20, 31.5);
    for (std::size_t z = 0; z < 3; ++z)
        for (std::size_t y = 0; y < 3; ++y)
            for (std::size_t x = 0; x < 3; ++x)
                ASSERT_EQ(at<std::uint16_t>(t.get(), x, y, z), at<std::uint16_t>(s.get(), x + 3, y, z + 1));
    EXPECT_EQ(progress.reports.back(), 1.0);
    // The smallest kept voxel is (3, 0, 1), with index 3 + 0 * 6 + 1 * 30 = 33; the -7 set earlier
    // must be gone.
    EXPECT_EQ(t->getMinValue(), double(3 + 6 * 5));
}

TEST(CropToBox, ConvertsAndTakesModalityTablesAndOriginalType)
{
    Held s(volume<std::int16_t>(4, 4, 4)), t(volume<float>(2, 2, 2));
    put<std::int16_t>(s.get(), 1, 2, 3, -1000);
    s->modalityLut.set(2.0, -1024.0);
    s->originalModalityLut.set(0.5, 3.0);
    // Same size as before: a cached range of the old voxels must not survive.
    t->setMinMaxValue(5, 6);
    // The box starts at (1, 2, 2), so the source voxel (1, 2, 3) lands at (0, 0, 1).
    cropToBox(s.get(), t.get(), box(1, 2, 2, 2, 3, 3), nullptr, 0, 1);
    EXPECT_EQ(at<float>(t.get(), 0, 0, 1), -1000.0f);
    EXPECT_EQ(t->modalityLut.getSlope(), 2.0);
    EXPECT_EQ(t->modalityLut.getIntercept(), -1024.0);
    EXPECT_TRUE(t->originalModalityLut.isValid());
    EXPECT_EQ(t->originalModalityLut.getIntercept(), 3.0);
    EXPECT_EQ(t->original_type_id(), vorl::TYPE_INT16);
    EXPECT_EQ(t->getMinValue(), -1000.0);
    EXPECT_EQ(t->getMaxValue(), 0.0);

    // An original type set on the source wins over its voxel type: the voxels are still int16, yet
    // uint8 is passed on.
    s->setOriginalTypeId(vorl::TYPE_UINT8);
    cropToBox(s.get(), t.get(), box(0, 0, 0, 1, 1, 1), nullptr, 0, 1);
    EXPECT_EQ(t->original_type_id(), vorl::TYPE_UINT8);
}

// Empty fixture that only carries the type parameter, so the test runs once per voxel type.
template <typename T>
class CropTyped : public ::testing::Test {};
TYPED_TEST_SUITE(CropTyped, AllVoxelTypes);

// The typed test's checks for the voxel type typeId (values 0 and 1, exact
// in a double for every type).
void expectCropToContentInPlace(int typeId)
{
    // Rows of 130 voxels: bool rows are moved across word boundaries.
    Held d(volumeOfType(typeId, 130, 5, 4));
    d->worldEmbedding = placed(-1, -2, -3);
    // Only even x get a 1, and those all lie in z = 1, so these voxels alone would span just x
    // 4..96 in one slice.
    for (std::size_t x = 3; x <= 97; ++x)
        putFromDouble(d.get(), index(d.get(), x, 1 + x % 3, 1 + x % 2), x % 2 == 0 ? 1 : 0);
    // This voxel and the next are opposite corners of the content. They fix its box at x 3..97, y
    // 1..3, z 1..2, which is 95 x 3 x 2.
    putFromDouble(d.get(), index(d.get(), 3, 1, 1), 1);
    putFromDouble(d.get(), index(d.get(), 97, 3, 2), 1);
    // Collected before the crop, since cropping in place replaces the voxels it would be compared
    // with. The order is x fastest, then y, then z, matching the linear index of the result.
    std::vector<double> expected;
    for (std::size_t z = 1; z <= 2; ++z)
        for (std::size_t y = 1; y <= 3; ++y)
            for (std::size_t x = 3; x <= 97; ++x)
                expected.push_back(voxelAsDouble(d.get(), index(d.get(), x, y, z)));
    cropToContent(d.get());
    expectDims(d.get(), 95, 3, 2);
    expectWorld(d->worldEmbedding.getDatasetOrigin(), -1 + 3 * 0.5, -2 + 1.0, -3 + 1.5);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(voxelAsDouble(d.get(), i), expected[i]) << i;
}

TYPED_TEST(CropTyped, CropToContentInPlace)
{
    // Only the type id is passed on, so the checks are an ordinary function rather than a template
    // compiled for every type.
    expectCropToContentInPlace(vorl::typeIdOf<TypeParam>);
}

TEST(CropToContent, FullContentSingleVoxelAndNoContent)
{
    Held full(volume<std::uint8_t>(3, 3, 3));
    full->worldEmbedding = placed(1, 2, 3);
    // Together the three voxels touch all six faces of the volume, so the content box is the whole
    // volume and nothing may move.
    put<std::uint8_t>(full.get(), 0, 1, 1, 1);
    put<std::uint8_t>(full.get(), 2, 0, 2, 1);
    put<std::uint8_t>(full.get(), 1, 2, 0, 1);
    cropToContent(full.get());
    expectDims(full.get(), 3, 3, 3);
    expectWorld(full->worldEmbedding.getDatasetOrigin(), 1, 2, 3);

    Held single(volume<double>(8, 8, 8));
    single->worldEmbedding = placed(1, 2, 3);
    put<double>(single.get(), 4, 5, 6, 2.5);
    cropToContent(single.get());
    expectDims(single.get(), 1, 1, 1);
    EXPECT_EQ(at<double>(single.get(), 0), 2.5);
    // The origin moves by the voxel's position times the spacing: 1 + 4 * 0.5, 2 + 5 * 1 and 3 + 6
    // * 1.5.
    expectWorld(single->worldEmbedding.getDatasetOrigin(), 3, 7, 12);
    EXPECT_EQ(single->getMaxValue(), 2.5);

    // Nothing to crop to: the dataset stays as it is rather than becoming
    // 0 x 0 x 0.
    Held none(volume<std::int16_t>(4, 4, 4));
    none->worldEmbedding = placed(1, 2, 3);
    cropToContent(none.get());
    expectDims(none.get(), 4, 4, 4);
    expectWorld(none->worldEmbedding.getDatasetOrigin(), 1, 2, 3);

    // Nothing is compared here; the call only has to return.
    ForeignDataset foreign;
    cropToContent(&foreign);
}

TEST(CropToContentWithMargin, EmptyContentAndGrownBox)
{
    Held s(volume<std::uint8_t>(5, 5, 5)), t(volume<bool>(1, 1, 1));
    s->worldEmbedding = placed(4, 5, 6);
    put<bool>(t.get(), 0, true);
    // Without content the target becomes an empty 2 x 2 x 2 volume at the source's origin, and the
    // voxel set in it before must not survive.
    cropToContentWithMargin(s.get(), t.get(), vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    expectDims(t.get(), 2, 2, 2);
    expectWorld(t->worldEmbedding.getDatasetOrigin(), 4, 5, 6);
    EXPECT_EQ(countSet(t.get()), 0u);

    put<std::uint8_t>(s.get(), 1, 2, 4, 7);
    Held u(volume<std::uint8_t>(1, 1, 1));
    // A margin of 1 around (1, 2, 4) gives x 0..2, y 1..3 and z 3..5; z is cut to 3..4 by the
    // source, hence 3 x 3 x 2 and an origin shifted by 0, 1 and 2 * 1.5 + 1.5.
    cropToContentWithMargin(s.get(), u.get(), vorl::DatasetCoordinates(1, 1, 1, 0, 0));
    expectDims(u.get(), 3, 3, 2);
    expectWorld(u->worldEmbedding.getDatasetOrigin(), 4, 5 + 1.0, 6 + 4.5);
    EXPECT_EQ(at<std::uint8_t>(u.get(), 1, 1, 1), 7);
}

TEST(PasteDataset, PadsAndCutsWhatFallsOutside)
{
    Held mask(volume<bool>(3, 3, 3)), padded(volume<bool>(5, 5, 5));
    for (std::size_t i = 0; i < 27; ++i)
        put<bool>(mask.get(), i, true);
    padded->worldEmbedding = placed(9, 9, 9);
    // A cached range of 0..0 that the paste has to drop, or the maximum below would still read 0.
    padded->setMinMaxValue(0, 0);
    pasteDataset(mask.get(), padded.get(), at3(1, 1, 1), nullptr, 0, 1);
    EXPECT_EQ(countSet(padded.get()), 27u);
    EXPECT_TRUE(at<bool>(padded.get(), 1, 1, 1));
    EXPECT_FALSE(at<bool>(padded.get(), 0, 1, 1));
    EXPECT_EQ(padded->getMaxValue(), 1.0);
    expectWorld(padded->worldEmbedding.getDatasetOrigin(), 9, 9, 9);

    // A position from a damaged project: the part outside the target is left out.
    for (const auto& p : {at3(3, 3, 3), at3(-2, -2, -2), at3(4, -1, 2), at3(1000, 0, 0), at3(INT_MIN, 0, 0)}) {
        Held t(volume<std::uint8_t>(5, 5, 5));
        pasteDataset(mask.get(), t.get(), p, nullptr, 0, 1);
        // Along each axis the mask covers p to p + 2, cut to 0..4, and the overlaps multiply. For
        // (4, -1, 2) that is 1 * 2 * 3 = 6 voxels; an axis without overlap makes the count 0.
        std::size_t inside = 1;
        for (int a = 0; a < 3; ++a) {
            const long long lo = std::max<long long>(p[a], 0);
            const long long hi = std::min<long long>(p[a] + 2LL, 4);
            inside *= hi >= lo ? std::size_t(hi - lo + 1) : 0;
        }
        EXPECT_EQ(countSet(t.get()), inside);
    }
}

TEST(CropToCommonRegion, ShiftedMasksShareOneGrid)
{
    const double spacing = 0.5;
    // Both signs are tried so that each mask in turn is the one that starts the common grid. Ten
    // voxels shifted by three span 13.
    for (int shift : {3, -3}) {
        Held a(volume<std::uint8_t>(10, 10, 10)), b(volume<std::uint8_t>(10, 10, 10));
        a->worldEmbedding = placed(0, 0, 0, spacing);
        b->worldEmbedding = placed(shift * spacing, 0, 0, spacing);
        for (std::size_t i = 0; i < 1000; ++i) {
            put<std::uint8_t>(a.get(), i, 1);
            put<std::uint8_t>(b.get(), i, 2);
        }
        a->modalityLut.set(3, 4);
        Held outA(volume<std::uint8_t>(1, 1, 1)), outB(volume<float>(1, 1, 1));
        ASSERT_TRUE(cropToCommonRegion(a.get(), b.get(), outA.get(), outB.get()));
        expectDims(outA.get(), 13, 10, 10);
        expectDims(outB.get(), 13, 10, 10);
        const double originX = shift > 0 ? 0.0 : shift * spacing;
        expectWorld(outA->worldEmbedding.getDatasetOrigin(), originX, 0, 0);
        expectWorld(outB->worldEmbedding.getDatasetOrigin(), originX, 0, 0);
        // First x of each mask in the common grid; outside its ten voxels an output must be 0.
        const int aFrom = shift > 0 ? 0 : 3, bFrom = shift > 0 ? 3 : 0;
        for (int x = 0; x < 13; ++x) {
            EXPECT_EQ(at<std::uint8_t>(outA.get(), x, 4, 4), x >= aFrom && x < aFrom + 10 ? 1 : 0) << x;
            EXPECT_EQ(at<float>(outB.get(), x, 4, 4), x >= bFrom && x < bFrom + 10 ? 2.0f : 0.0f) << x;
        }
        // Each output takes the modality table of its own source: a's is set, b's never was.
        EXPECT_EQ(outA->modalityLut.getSlope(), 3.0);
        EXPECT_FALSE(outB->modalityLut.isValid());
    }
}

TEST(CropToCommonRegion, RefusesOtherTypesAndEmbeddings)
{
    Held a(volume<std::uint8_t>(4, 4, 4)), b(volume<std::uint8_t>(4, 4, 4)), c(volume<std::int16_t>(4, 4, 4));
    Held outA(volume<std::uint8_t>(2, 2, 2)), outB(volume<std::uint8_t>(2, 2, 2));
    EXPECT_FALSE(cropToCommonRegion(a.get(), c.get(), outA.get(), outB.get()));
    EXPECT_FALSE(cropToCommonRegion(c.get(), a.get(), outA.get(), outB.get()));
    b->worldEmbedding = placed(0, 0, 0, 1.0 + 1e-6);
    EXPECT_FALSE(cropToCommonRegion(a.get(), b.get(), outA.get(), outB.get()));
    // A refused call leaves both outputs at their old size.
    expectDims(outA.get(), 2, 2, 2);
    expectDims(outB.get(), 2, 2, 2);
}

// Origins half a voxel apart: rounding each origin on its own would place b
// one voxel beyond the common grid. Both masks must arrive whole.
TEST(CropToCommonRegion, HalfVoxelOffsetsStayInsideTheGrid)
{
    // The y offset has the opposite sign to x and z, so each pass covers both directions. The last
    // two values lie just either side of the half-voxel tie.
    for (double half : {0.5, -0.5, 2.5, -2.5, 0.49999999, 0.50000001}) {
        Held a(volume<std::uint8_t>(6, 5, 4)), b(volume<std::uint8_t>(6, 5, 4));
        b->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(half, -half, half, 0),
                                                        vorl::WorldCoordinates(1, 1, 1, 1));
        for (std::size_t i = 0; i < 120; ++i) {
            put<std::uint8_t>(a.get(), i, 1);
            put<std::uint8_t>(b.get(), i, 1);
        }
        Held outA(volume<std::uint8_t>(1, 1, 1)), outB(volume<std::uint8_t>(1, 1, 1));
        ASSERT_TRUE(cropToCommonRegion(a.get(), b.get(), outA.get(), outB.get()));
        // All 6 * 5 * 4 voxels are set, so losing a single x slice would already leave only 100.
        EXPECT_EQ(countSet(outA.get()), 120u) << half;
        EXPECT_EQ(countSet(outB.get()), 120u) << half;
    }
}
