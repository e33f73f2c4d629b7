/*
 * Checks the queries that find non-zero voxels: the bounding box of content inside a search box,
 * the extent of content in one slice, and whether a slice has content at all. The typed tests
 * build a volume for each voxel type and pass it to untyped checks, one of which compares random
 * cases with a plain triple loop. The remaining tests pin down results that are easy to change by
 * accident: the inverted box that stands for no content, near-zero and NaN voxels, slices out of
 * range, and a mask whose grid is shifted against its reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "datasetops/ContentQueries.h"
#include "VolumeFixtures.h"

using namespace opsfixture;
using ImageDatasetOps::contentBoundingBox;
using ImageDatasetOps::sliceContentPoint;
using ImageDatasetOps::sliceHasContent;
using vorl::DatasetBoundingBox;
using vorl::DatasetCoordinates;

namespace {

// Builds a box with inclusive corners. t goes into the fourth component of both corners, so a test
// can see whether the query hands it through unchanged.
DatasetBoundingBox box(int x0, int y0, int z0, int x1, int y1, int z1, int t = 0)
{
    return DatasetBoundingBox(DatasetCoordinates(x0, y0, z0, t, 0), DatasetCoordinates(x1, y1, z1, t, 0));
}

void expectBox(const DatasetBoundingBox& b, const DatasetBoundingBox& expected)
{
    for (int a = 0; a < 5; ++a) {
        EXPECT_EQ(b.lower[a], expected.lower[a]) << "lower " << a;
        EXPECT_EQ(b.upper[a], expected.upper[a]) << "upper " << a;
    }
}

}  // namespace

namespace {

// The typed tests' checks, on an empty 10 x 20 x 30 volume of any type.
void expectBoxOfContentInsideTheSearchBox(vorl::ImageDataset* d)
{
    // No content gives an inverted box: on each searched axis the lower end is the search start
    // plus one and the upper end is the search start, here 1 and 0.
    expectBox(contentBoundingBox(d), box(1, 1, 1, 0, 0, 0));
    putFromDouble(d, index(d, 4, 5, 6), 1.0);
    expectBox(contentBoundingBox(d), box(4, 5, 6, 4, 5, 6));
    // The voxel at (4, 5, 6) misses this search box on x alone, where the search starts at 5. The
    // result is inverted on all three axes, x becoming 6 to 5, and the 7 is kept.
    expectBox(contentBoundingBox(d, box(5, 2, 3, 8, 9, 9, 7)), box(6, 3, 4, 5, 2, 3, 7));
    // A search box reaching outside the dataset is searched where it overlaps.
    expectBox(contentBoundingBox(d, box(-50, -1, 6, 400, 5, 1000, 2)), box(4, 5, 6, 4, 5, 6, 2));
    // The search box lies wholly outside the volume, and the inverted result still derives from
    // its own start, 20 giving 21 to 20, not from a clamped one.
    expectBox(contentBoundingBox(d, box(20, 30, 40, 25, 35, 45)), box(21, 31, 41, 20, 30, 40));

    // The arguments are the slice number and its axis. The result holds the content's extent in
    // voxels along the two other axes, and 1 on the slice's own axis even when the slice is empty,
    // as on the next line.
    EXPECT_EQ(sliceContentPoint(d, 6, 2), DatasetCoordinates(1, 1, 1, 0, 0));
    EXPECT_EQ(sliceContentPoint(d, 5, 2), DatasetCoordinates(0, 0, 1, 0, 0));
    EXPECT_TRUE(sliceHasContent(d, d, 4, 0));
    EXPECT_FALSE(sliceHasContent(d, d, 3, 0));
}

// newVolume() gives an empty 70 x 9 x 7 volume of the type under test.
void expectFaceScanMatchesBruteForce(vorl::ImageDataset* (*newVolume)())
{
    // A fixed seed makes a failing round repeatable with the same rand implementation.
    std::srand(11);
    for (int round = 0; round < 20; ++round) {
        Held d(newVolume());
        // Zero to five voxels, so some rounds may run on an empty volume.
        const int n = std::rand() % 6;
        for (int k = 0; k < n; ++k)
            putFromDouble(d.get(), index(d.get(), std::rand() % 70, std::rand() % 9, std::rand() % 7), 1.0);
        // The corners are drawn independently and reach past the volume, x from -5 to 74 for 70
        // columns. A lower corner can therefore exceed its upper one, which the expected box below
        // has to allow for.
        const DatasetBoundingBox search = box(std::rand() % 80 - 5, std::rand() % 12 - 2, std::rand() % 9 - 1,
                                              std::rand() % 80 - 5, std::rand() % 12 - 2, std::rand() % 9 - 1);
        // Start values beyond any index: a hi[0] still at -1 after the loops means nothing was
        // found.
        int lo[3] = {1 << 30, 1 << 30, 1 << 30}, hi[3] = {-1, -1, -1};
        int cl[3], cu[3];
        const int dims[3] = {70, 9, 7};
        for (int a = 0; a < 3; ++a) {
            // Clamped to the volume for reading only; the expected box for no content uses the
            // unclamped search box.
            cl[a] = std::max(search.lower[a], 0);
            cu[a] = std::min(search.upper[a], dims[a] - 1);
        }
        for (int z = cl[2]; z <= cu[2]; ++z)
            for (int y = cl[1]; y <= cu[1]; ++y)
                for (int x = cl[0]; x <= cu[0]; ++x)
                    if (voxelAsDouble(d.get(), index(d.get(), x, y, z)) != 0.0) {
                        const int c[3] = {x, y, z};
                        for (int a = 0; a < 3; ++a) {
                            lo[a] = std::min(lo[a], c[a]);
                            hi[a] = std::max(hi[a], c[a]);
                        }
                    }
        // Starting from the search box carries its fourth and fifth components over.
        DatasetBoundingBox expected = search;
        for (int a = 0; a < 3; ++a) {
            const bool empty = hi[0] < 0;
            const bool spanned = search.lower[a] <= search.upper[a];
            // With no content, an axis searched from 3 to 8 becomes 4 to 3, while one that was
            // already inverted, 8 to 3, stays as it is.
            expected.lower[a] = !empty ? lo[a] : (spanned ? search.lower[a] + 1 : search.lower[a]);
            expected.upper[a] = !empty ? hi[a] : (spanned ? search.lower[a] : search.upper[a]);
        }
        SCOPED_TRACE(round);
        expectBox(contentBoundingBox(d.get(), search), expected);
    }
}

}  // namespace

template <typename T>
class ContentTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ContentTyped, AllVoxelTypes);

TYPED_TEST(ContentTyped, BoxOfContentInsideTheSearchBox)
{
    Held d(volume<TypeParam>(10, 20, 30));
    expectBoxOfContentInsideTheSearchBox(d.get());
}

TYPED_TEST(ContentTyped, FaceScanMatchesBruteForceOnRandomMasks)
{
    // The explicit return type lets the captureless lambda convert to the function pointer the
    // check takes.
    expectFaceScanMatchesBruteForce([]() -> vorl::ImageDataset* { return volume<TypeParam>(70, 9, 7); });
}

TEST(ContentQueries, ZeroSizedAndForeignDatasets)
{
    Held none(new vorl::TImageDataset<std::uint8_t, 3>());
    // The whole range of an axis without voxels is 0 to -1. It is inverted already, so it comes
    // back unshifted, not as 1 to 0.
    expectBox(contentBoundingBox(none.get()), box(0, 0, 0, -1, -1, -1));
    EXPECT_EQ(sliceContentPoint(none.get(), 0, 1), DatasetCoordinates(0, 1, 0, 0, 0));
    EXPECT_FALSE(sliceHasContent(none.get(), none.get(), 0, 1));
    ForeignDataset foreign;
    // For this dataset kind the queries give plain zeros, even on the slice's own axis, where the
    // empty dataset above gives 1.
    expectBox(contentBoundingBox(&foreign), box(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(sliceContentPoint(&foreign, 0, 0), DatasetCoordinates(0, 0, 0, 0, 0));
    EXPECT_FALSE(sliceHasContent(&foreign, &foreign, 0, 0));
}

TEST(ContentQueries, ExactAndFuzzyTests)
{
    Held d(volume<float>(4, 4, 4));
    // The bounding box compares exactly with zero and finds this voxel, whereas both slice queries
    // treat so small a value as empty.
    put<float>(d.get(), 1, 2, 3, 1e-20f);
    expectBox(contentBoundingBox(d.get()), box(1, 2, 3, 1, 2, 3));
    EXPECT_FALSE(sliceHasContent(d.get(), d.get(), 3, 2));
    EXPECT_EQ(sliceContentPoint(d.get(), 3, 2), DatasetCoordinates(0, 0, 1, 0, 0));

    put<float>(d.get(), 1, 2, 3, -0.0f);
    expectBox(contentBoundingBox(d.get()), box(1, 1, 1, 0, 0, 0));
    EXPECT_FALSE(sliceHasContent(d.get(), d.get(), 3, 2));

    // NaN is content for the box and for the slice queries alike.
    put<float>(d.get(), 1, 2, 3, std::numeric_limits<float>::quiet_NaN());
    expectBox(contentBoundingBox(d.get()), box(1, 2, 3, 1, 2, 3));
    EXPECT_TRUE(sliceHasContent(d.get(), d.get(), 3, 2));
    EXPECT_EQ(sliceContentPoint(d.get(), 2, 1), DatasetCoordinates(1, 1, 1, 0, 0));

    Held i(volume<std::int8_t>(2, 2, 2));
    put<std::int8_t>(i.get(), 1, 1, 1, -1);
    EXPECT_TRUE(sliceHasContent(i.get(), i.get(), 1, 0));
    Held u(volume<unsigned long long>(2, 2, 2));
    // This is 2^63, with just the top bit set; it must count although it does not fit a signed
    // 64-bit integer.
    put<unsigned long long>(u.get(), 0, 1, 0, 9223372036854775808ull);
    EXPECT_EQ(sliceContentPoint(u.get(), 1, 1), DatasetCoordinates(1, 1, 1, 0, 0));
    expectBox(contentBoundingBox(u.get()), box(0, 1, 0, 0, 1, 0));
}

// Rows longer than the scan's blocks: signed zeros are no content there
// either, a NaN or a value is.
TEST(ContentQueries, LongRowsOfSignedZeros)
{
    Held f(volume<float>(200, 3, 2));
    Held d(volume<double>(200, 3, 2));
    // 200 * 3 * 2 = 1200 voxels, so each one holds a negative zero.
    for (std::size_t i = 0; i < 1200; ++i) {
        static_cast<vorl::TImageDataset<float, 3>*>(f.get())->blocks[0].voxels[i] = -0.0f;
        static_cast<vorl::TImageDataset<double, 3>*>(d.get())->blocks[0].voxels[i] = -0.0;
    }
    expectBox(contentBoundingBox(f.get()), box(1, 1, 1, 0, 0, 0));
    expectBox(contentBoundingBox(d.get()), box(1, 1, 1, 0, 0, 0));
    // The two voxels differ on every axis, so each contributes some ends of the box: x 70 to 150,
    // y 1 to 2, z 0 to 1.
    put<float>(f.get(), 150, 1, 1, 2.0f);
    put<float>(f.get(), 70, 2, 0, std::numeric_limits<float>::quiet_NaN());
    put<double>(d.get(), 199, 0, 1, -1e-300);
    put<double>(d.get(), 64, 0, 1, 1.0);
    expectBox(contentBoundingBox(f.get()), box(70, 1, 0, 150, 2, 1));
    expectBox(contentBoundingBox(d.get()), box(64, 0, 1, 199, 0, 1));
}

TEST(SliceContentPoint, ExtentOfTheSlice)
{
    Held d(volume<std::uint16_t>(10, 8, 3));
    // Both voxels lie in one row, at x 2 and 7, so slices that contain the row report 7 - 2 + 1 =
    // 6, gaps included. The slice at x = 7 meets one voxel and reports 1.
    put<std::uint16_t>(d.get(), 2, 5, 1, 1);
    put<std::uint16_t>(d.get(), 7, 5, 1, 1);
    EXPECT_EQ(sliceContentPoint(d.get(), 1, 2), DatasetCoordinates(6, 1, 1, 0, 0));
    EXPECT_EQ(sliceContentPoint(d.get(), 5, 1), DatasetCoordinates(6, 1, 1, 0, 0));
    EXPECT_EQ(sliceContentPoint(d.get(), 7, 0), DatasetCoordinates(1, 1, 1, 0, 0));
    EXPECT_EQ(sliceContentPoint(d.get(), 0, 2), DatasetCoordinates(0, 0, 1, 0, 0));
    // Outside the dataset nothing is read: an empty slice; an unknown axis gives zeros.
    EXPECT_EQ(sliceContentPoint(d.get(), 3, 2), DatasetCoordinates(0, 0, 1, 0, 0));
    EXPECT_EQ(sliceContentPoint(d.get(), -1, 0), DatasetCoordinates(1, 0, 0, 0, 0));
    EXPECT_EQ(ImageDatasetOps::sliceContentExtent(d.get(), 1, 2), DatasetCoordinates(6, 1, 1, 0, 0));
    EXPECT_EQ(sliceContentPoint(d.get(), 1, 3), DatasetCoordinates(0, 0, 0, 0, 0));
}

TEST(SliceHasContent, SliceCountsInTheReferenceGrid)
{
    Held reference(volume<std::int16_t>(64, 64, 64));
    Held mask(volume<bool>(5, 4, 3));
    // Column 0 of the mask now lies at reference index 10, and its five columns cover 10 to 14.
    // Slice 9 falls before the mask, 11 meets an empty column, and 15 falls behind it.
    mask->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(10, 0, 0, 0));
    put<bool>(mask.get(), 0, 3, 2, true);
    EXPECT_FALSE(sliceHasContent(mask.get(), reference.get(), 9, 0));
    EXPECT_TRUE(sliceHasContent(mask.get(), reference.get(), 10, 0));
    EXPECT_FALSE(sliceHasContent(mask.get(), reference.get(), 11, 0));
    EXPECT_FALSE(sliceHasContent(mask.get(), reference.get(), 15, 0));
    EXPECT_TRUE(sliceHasContent(mask.get(), reference.get(), 2, 2));
    EXPECT_FALSE(sliceHasContent(mask.get(), reference.get(), -1, 1));
    // An extreme slice number and the unknown axes 3 and -1 must give false.
    EXPECT_FALSE(sliceHasContent(mask.get(), reference.get(), std::numeric_limits<int>::min(), 2));
    EXPECT_FALSE(sliceHasContent(mask.get(), reference.get(), 10, 3));
    EXPECT_FALSE(sliceHasContent(mask.get(), reference.get(), 10, -1));
    // A far-away origin does not overflow the index arithmetic.
    mask->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(-2147483000.0, 0, 0, 0));
    EXPECT_FALSE(sliceHasContent(mask.get(), reference.get(), std::numeric_limits<int>::max(), 0));
}
