/*
 * Checks yes/no questions and small measurements on datasets: whether two grids match or contain
 * one another, whether a grid is rotated, whether a world position hits a set voxel, and how many
 * voxels are set. Most tests build small volumes, move them with place or direction cosines, and
 * probe both sides of a tolerance or border. The counting tests instead choose voxel indices
 * around the borders of storage words and of the pieces that a large block is split into.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/ParallelFor.h"
#include "core/Vector3D.h"
#include "datasetops/Predicates.h"
#include "VolumeFixtures.h"

using namespace opsfixture;
using namespace ImageDatasetOps;
using vorl::DatasetCoordinates;
using vorl::WorldCoordinates;

namespace {

// Sets origin and spacing but leaves the direction cosines as they were, so a test that changed
// them must reset them itself.
void place(vorl::ImageDataset* d, WorldCoordinates origin, WorldCoordinates spacing)
{
    d->worldEmbedding.setDatasetOrigin(origin);
    d->worldEmbedding.setVoxelSpacing(spacing);
}

}  // namespace

TEST(Predicates, SimilarEmbeddingComparesSpacingAndDirectionsOnly)
{
    // Dimensions and voxel types differ on purpose, and so does the origin set next; none of them
    // may affect the answer.
    Held a(volume<std::uint8_t>(4, 4, 4)), b(volume<float>(9, 2, 3));
    place(b.get(), WorldCoordinates(100, 0, 0, 0), WorldCoordinates(1, 1, 1, 1));
    EXPECT_TRUE(haveSimilarWorldEmbedding(a.get(), b.get()));

    // The tolerance lies between the two deviations tried here: 2e-7 is rejected and 5e-8 is
    // accepted.
    place(b.get(), WorldCoordinates(0, 0, 0, 0), WorldCoordinates(1, 1, 1.0000002, 1));
    EXPECT_FALSE(haveSimilarWorldEmbedding(a.get(), b.get()));
    place(b.get(), WorldCoordinates(0, 0, 0, 0), WorldCoordinates(1, 1, 1.00000005, 1));
    EXPECT_TRUE(haveSimilarWorldEmbedding(a.get(), b.get()));

    // The spacing is still 5e-8 off from the last place call, which was just accepted, so the
    // direction cosines alone decide this result.
    b->worldEmbedding.setDirectionCosines(vorl::Vector3D(1, 2e-7, 0), vorl::Vector3D(0, 1, 0));
    EXPECT_FALSE(haveSimilarWorldEmbedding(a.get(), b.get()));
    b->worldEmbedding.setDirectionCosines(vorl::Vector3D(1, 0, 0), vorl::Vector3D(0, 1, 5e-8));
    EXPECT_TRUE(haveSimilarWorldEmbedding(a.get(), b.get()));
}

TEST(Predicates, MaskLiesWithinAndFitsIntoDataset)
{
    // Origin of the 10-voxel mask in a 100-voxel dataset, both with spacing 1. At 90 the mask ends
    // on voxel 99, the last one; at 91 it would need voxel 100.
    struct Case {
        double x, y, z;
        bool inside;
    };
    const Case cases[] = {
        {90, 90, 90, true}, {91, 90, 90, false}, {90, 90, 91, false}, {-1, 0, 0, false},
        {0, 0, 0, true},    {0.4, -0.5, 89.6, true},  // nearest voxel (0, 0, 90)
        {1e12, 0, 0, false},
    };
    Held outer(volume<std::int16_t>(100, 100, 100));
    Held mask(volume<bool>(10, 10, 10));
    for (const Case& c : cases) {
        place(mask.get(), WorldCoordinates(c.x, c.y, c.z, 0), WorldCoordinates(1, 1, 1, 1));
        EXPECT_EQ(liesWithinDataset(mask.get(), outer.get()), c.inside) << c.x << " " << c.y << " " << c.z;
        // The argument order is reversed here: the containing dataset comes first. With equal
        // spacing the two predicates must agree.
        EXPECT_EQ(fitsIntoDataset(outer.get(), mask.get()), c.inside);
    }
    // Inside, but on another grid: lies within, does not fit.
    place(mask.get(), WorldCoordinates(5, 5, 5, 0), WorldCoordinates(0.5, 1, 1, 1));
    EXPECT_TRUE(liesWithinDataset(mask.get(), outer.get()));
    EXPECT_FALSE(fitsIntoDataset(outer.get(), mask.get()));
}

TEST(Predicates, RotationAndNonBinaryRange)
{
    Held d(volume<std::uint8_t>(3, 3, 3));
    EXPECT_FALSE(hasRotation(d.get()));
    d->worldEmbedding.setDirectionCosines(vorl::Vector3D(1, 0, 2e-7), vorl::Vector3D(0, 1, 0));
    EXPECT_TRUE(hasRotation(d.get()));
    d->worldEmbedding.setDirectionCosines(vorl::Vector3D(1, 0, 5e-8), vorl::Vector3D(0, 1, 0));
    EXPECT_FALSE(hasRotation(d.get()));
    // The diagonal counts too: 0.9999998 is 2e-7 short of 1 although no off-diagonal component is
    // set.
    d->worldEmbedding.setDirectionCosines(vorl::Vector3D(1, 0, 0), vorl::Vector3D(0, 0.9999998, 0));
    EXPECT_TRUE(hasRotation(d.get()));

    EXPECT_FALSE(hasNonBinaryRange(d.get()));  // constant 0
    put<std::uint8_t>(d.get(), 5, 1);
    // An inverted pair stands for an unknown range. The same pair is stored again below and the
    // answer changes from false to true, so the range is then taken from the voxels. Code that
    // writes voxels directly must do this before asking about the range.
    d->setMinMaxValue(1, 0);
    EXPECT_FALSE(hasNonBinaryRange(d.get()));  // 0/1
    put<std::uint8_t>(d.get(), 6, 255);
    d->setMinMaxValue(1, 0);
    EXPECT_TRUE(hasNonBinaryRange(d.get()));   // 0/255
    // NaN is neither 0 nor 1, so it may not pass as binary; the voxels still hold 255, so reading
    // them again gives the same answer.
    d->setMinMaxValue(0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(hasNonBinaryRange(d.get()));
}

TEST(Predicates, WorldPositionRoundsToTheNearestVoxel)
{
    Held d(volume<std::int32_t>(4, 3, 2));
    place(d.get(), WorldCoordinates(10, 20, 30, 0), WorldCoordinates(2, 1, 1, 1));
    // Voxel (0, 1, 1) lies at world (10, 21, 31): x is (10 - 10) / 2 = 0, y is 21 - 20 = 1 and z
    // is 31 - 30 = 1.
    put<std::int32_t>(d.get(), 0, 1, 1, 7);
    EXPECT_TRUE(isSetAtWorldPosition(d.get(), WorldCoordinates(10, 21, 31, 0)));
    EXPECT_TRUE(isSetAtWorldPosition(d.get(), WorldCoordinates(9, 21, 31, 0)));       // x voxel -0.5 -> 0
    EXPECT_FALSE(isSetAtWorldPosition(d.get(), WorldCoordinates(8.98, 21, 31, 0)));   // -0.51 -> -1
    EXPECT_FALSE(isSetAtWorldPosition(d.get(), WorldCoordinates(12, 21, 31, 0)));     // voxel (1, 1, 1) is 0
    EXPECT_FALSE(isSetAtWorldPosition(d.get(), WorldCoordinates(10, 21, 32, 0)));     // z = 2 outside
    // 1e30 fits no integer type, so the bounds have to be tested before the coordinate is
    // converted to an index.
    EXPECT_FALSE(isSetAtWorldPosition(d.get(), WorldCoordinates(10, 1e30, 31, 0)));
    ForeignDataset foreign;
    EXPECT_FALSE(isSetAtWorldPosition(&foreign, WorldCoordinates(0, 0, 0, 0)));
}

// The typed test's checks on a 67 x 3 x 2 volume of the type typeId;
// countTyped is countNonZeroVoxelsTyped of that type.
void expectSetTestAndCountAcrossWordEdges(int typeId, std::uint64_t (*countTyped)(const vorl::ImageDataset*))
{
    // 67 x 3 x 2: rows and the block end cut through mask words.
    Held d(volumeOfType(typeId, 67, 3, 2));
    EXPECT_EQ(countNonZeroVoxels(d.get()), 0u);
    // Pairs such as 63 and 64 or 127 and 128 sit on both sides of a 64-bit word border, and 401 is
    // the last of the 402 voxels, at bit 17 of the seventh word.
    const std::size_t set[] = {0, 63, 64, 65, 127, 128, 200, 401};
    for (std::size_t i : set)
        putFromDouble(d.get(), i, 1);
    EXPECT_EQ(countNonZeroVoxels(d.get()), sizeof(set) / sizeof(set[0]));
    EXPECT_EQ(countTyped(d.get()), sizeof(set) / sizeof(set[0]));
    EXPECT_TRUE(isSetAtWorldPosition(d.get(), WorldCoordinates(65 % 67, 0, 0, 0)));
    // 401 is 5 * 67 + 66, so it is x = 66 in row 5, which is y = 2 of slice z = 1.
    EXPECT_TRUE(isSetAtWorldPosition(d.get(), WorldCoordinates(401 % 67, (401 / 67) % 3, 1, 0)));
    EXPECT_FALSE(isSetAtWorldPosition(d.get(), WorldCoordinates(1, 0, 0, 0)));
    if (typeId == vorl::TYPE_BOOL) {
        // Bits beyond the voxel count, in the last word, are not voxels.
        auto& bits = as<bool>(d.get())->blocks.front().voxels;
        const std::size_t n = bits.size();
        // Growing with true and shrinking again can leave ten set bits behind the last voxel. A
        // count over whole words without masking the last one would then give 18 instead of 8.
        bits.resize(n + 10, true);
        bits.resize(n);
        EXPECT_EQ(countNonZeroVoxels(d.get()), sizeof(set) / sizeof(set[0]));
    }
}

template <typename T>
class PredicatesTyped : public ::testing::Test {};
TYPED_TEST_SUITE(PredicatesTyped, AllVoxelTypes);

TYPED_TEST(PredicatesTyped, SetTestAndCountAcrossWordEdges)
{
    expectSetTestAndCountAcrossWordEdges(vorl::typeIdOf<TypeParam>, countNonZeroVoxelsTyped<TypeParam>);
}

TEST(Predicates, CountOfLargeBlocksAddsItsPiecesExactly)
{
    // 40 M bytes and 10 M float voxels: several pieces, the last one short,
    // set voxels on both sides of every piece boundary; one thread or many.
    for (int threads : {0, 1}) {
        Held u(volume<std::uint8_t>(1000, 1000, 40));
        Held f(volume<float>(1000, 1000, 10));
        std::size_t expected = 0, expectedFloat = 0;
        for (std::size_t i = 0; i < 40000000; i += 4099) {
            // The value runs from 1 to 200 and is never 0, so each write adds exactly one to the
            // expected count.
            put<std::uint8_t>(u.get(), i, std::uint8_t(1 + i % 200));
            ++expected;
        }
        // The borders lie at 16777216 and 33554432. Divided by 4099 they leave 9 and 18, so
        // neither they nor their left neighbours were set by the loop above, and adding 2 counts
        // nothing twice.
        for (std::size_t boundary : {std::size_t(1) << 24, std::size_t(2) << 24}) {
            put<std::uint8_t>(u.get(), boundary - 1, 7);
            put<std::uint8_t>(u.get(), boundary, 7);
            expected += 2;
        }
        for (std::size_t i = 0; i < 10000000; i += 997) {
            put<float>(f.get(), i, -2.5f);
            ++expectedFloat;
        }
        // Has to stay in scope during both counts. A limit of 0 keeps the work on the calling
        // thread; the other value is too high to matter.
        const vorl::ThreadStartLimit limit(threads == 1 ? 0 : 1 << 20);
        EXPECT_EQ(countNonZeroVoxels(u.get()), expected);
        EXPECT_EQ(countNonZeroVoxels(f.get()), expectedFloat);
    }
}

TEST(Predicates, CountUsesTheFuzzyTestForReals)
{
    Held f(volume<float>(5, 1, 1));
    put<float>(f.get(), 0, 1e-13f);
    put<float>(f.get(), 1, 1e-6f);
    put<float>(f.get(), 2, std::numeric_limits<float>::quiet_NaN());
    put<float>(f.get(), 3, -0.0f);
    put<float>(f.get(), 4, -std::numeric_limits<float>::infinity());
    // The three are 1e-6, NaN and minus infinity; 1e-13 is treated as zero, and -0.0 equals zero.
    EXPECT_EQ(countNonZeroVoxels(f.get()), 3u);
    Held d(volume<double>(3, 1, 1));
    put<double>(d.get(), 0, -1e-13);
    put<double>(d.get(), 1, -1e-11);
    put<double>(d.get(), 2, -1.0);
    // For doubles the cut lies between 1e-13 and 1e-11 in magnitude, and the sign does not matter.
    EXPECT_EQ(countNonZeroVoxels(d.get()), 2u);
    // The exact test of the world position query still sees 1e-13.
    EXPECT_TRUE(isSetAtWorldPosition(f.get(), WorldCoordinates(0, 0, 0, 0)));
    EXPECT_FALSE(isSetAtWorldPosition(f.get(), WorldCoordinates(3, 0, 0, 0)));

    ForeignDataset foreign;
    EXPECT_EQ(countNonZeroVoxels(&foreign), 0u);
    vorl::TImageDataset<std::int16_t, 3> empty;
    EXPECT_EQ(countNonZeroVoxels(&empty), 0u);
}

TEST(Predicates, SliceQueries)
{
    Held mask(volume<bool>(10, 8, 4));
    place(mask.get(), WorldCoordinates(0, 0, 0, 0), WorldCoordinates(0.5, 0.25, 2, 1));
    // Fills rows y = 2 and y = 3 from x = 3 to 7, then x = 3 and 4 of row y = 4: 12 voxels within
    // a 5 x 3 rectangle.
    for (int k = 0; k < 12; ++k)
        put<bool>(mask.get(), 3 + k % 5, 2 + k / 5, 1, true);
    // One voxel covers 0.5 * 0.25 = 0.125 in the slice plane, and 12 * 0.125 = 1.5; the spacing of
    // 2 along the slice axis stays out of it.
    EXPECT_DOUBLE_EQ(sliceArea(mask.get(), 1, 2), 1.5);
    EXPECT_DOUBLE_EQ(sliceArea(mask.get(), 0, 2), 0.0);
    // An empty slice has extent 0 within the plane but still 1 along the slice axis.
    EXPECT_EQ(sliceContentExtent(mask.get(), 0, 2), DatasetCoordinates(0, 0, 1, 0, 0));
    EXPECT_EQ(sliceContentExtent(mask.get(), 1, 2), DatasetCoordinates(5, 3, 1, 0, 0));

    Held line(volume<std::uint16_t>(10, 8, 4));
    for (int x = 3; x <= 7; ++x)
        put<std::uint16_t>(line.get(), x, 2, 3, 9);
    EXPECT_EQ(sliceContentExtent(line.get(), 3, 2), DatasetCoordinates(5, 1, 1, 0, 0));

    // The mask sits at z = 4 of the reference grid; its slices are 4 to 7.
    Held reference(volume<std::int16_t>(10, 8, 20));
    place(mask.get(), WorldCoordinates(0, 0, 8, 0), WorldCoordinates(1, 1, 2, 1));
    reference->worldEmbedding.setVoxelSpacing(WorldCoordinates(1, 1, 2, 1));
    // Slice numbers refer to the reference grid. Origin 8 at spacing 2 is reference slice 4, so 5
    // is the filled mask slice 1, 4 is the empty mask slice 0, and 8 lies past the mask's last
    // slice.
    EXPECT_TRUE(sliceHasContent(mask.get(), reference.get(), 5, 2));
    EXPECT_FALSE(sliceHasContent(mask.get(), reference.get(), 4, 2));
    EXPECT_FALSE(sliceHasContent(mask.get(), reference.get(), 8, 2));
}
