/*
 * Checks the box helpers for voxel grids: the box of a whole dataset, clamping a box to it, inside
 * tests on x, y and z, and the search for the box around non-zero voxels. Expected boxes are
 * written out by hand with inclusive corners.
 */
#include <gtest/gtest.h>

#include <climits>

#include "datasetops/VoxelBoundingBox.h"
#include "RegionsTestSupport.h"

using namespace opsfixture;
using namespace regionstest;
using namespace ImageDatasetOps;

TEST(VoxelBoundingBox, WholeGridAndClamping)
{
    Held d(volume<std::int16_t>(10, 20, 30));
    expectBox(voxelBoundingBox(d.get()), box(0, 0, 0, 9, 19, 29));

    // x lower raised to 0, y upper lowered to 19, z lower lowered to 29 and
    // then swapped with the upper 2; t passes through.
    const struct {
        vorl::DatasetBoundingBox in, out;
    } cases[] = {
        {box(-5, 3, 50, 4, 100, 2, 7), box(0, 3, 2, 4, 19, 29, 7)},
        {box(0, 0, 0, 9, 19, 29), box(0, 0, 0, 9, 19, 29)},
        {box(-100, -100, -100, -50, -50, -50), box(0, 0, 0, 0, 0, 0)},
        {box(INT_MIN, 5, INT_MAX, INT_MAX, 4, INT_MIN), box(0, 4, 0, 9, 5, 29)},
    };
    // Each corner is first limited to 0..n-1 and then a reversed pair is swapped: in the last case
    // z INT_MAX..INT_MIN becomes 29..0 and then 0..29.
    for (const auto& c : cases)
        expectBox(clampBoxToDataset(d.get(), c.in), c.out);

    // A zero dimension gives -1 there.
    Held flat(volume<std::uint8_t>(0, 3, 3));
    // With no columns the box runs from x 0 to -1, which counts as empty.
    EXPECT_TRUE(voxelBoundingBox(flat.get()).isEmpty());
    expectBox(clampBoxToDataset(flat.get(), box(2, 1, 1, 5, 1, 1)), box(-1, 1, 1, -1, 1, 1));
}

TEST(VoxelBoundingBox, InsideTestsIgnoreTAndFifth)
{
    // The point has t 7 and fifth 3 while the box has 0 for both, so the box's own isInside
    // rejects what isInsideBox accepts.
    EXPECT_TRUE(isInsideBox(vorl::DatasetCoordinates(1, 1, 1, 7, 3), box(0, 0, 0, 2, 2, 2)));
    EXPECT_FALSE(box(0, 0, 0, 2, 2, 2).isInside(vorl::DatasetCoordinates(1, 1, 1, 7, 3)));
    EXPECT_TRUE(isInsideBox(at3(2, 0, 2), box(0, 0, 0, 2, 2, 2)));
    EXPECT_FALSE(isInsideBox(at3(3, 0, 0), box(0, 0, 0, 2, 2, 2)));
    EXPECT_FALSE(isInsideBox(at3(0, -1, 0), box(0, 0, 0, 2, 2, 2)));

    Held d(volume<float>(4, 5, 6));
    EXPECT_TRUE(isInsideVoxelBox(at3(3, 4, 5), d.get()));
    EXPECT_TRUE(isInsideVoxelBox(at3(0, 0, 0), d.get()));
    EXPECT_FALSE(isInsideVoxelBox(at3(4, 0, 0), d.get()));
    EXPECT_FALSE(isInsideVoxelBox(at3(0, 0, -1), d.get()));
}

TEST(VoxelBoundingBox, ContentBoxReachesTheSameSearch)
{
    Held d(volume<std::uint8_t>(10, 10, 10));
    expectBox(contentBoundingBox(d.get()), box(1, 1, 1, 0, 0, 0));
    put<std::uint8_t>(d.get(), 4, 5, 6, 9);
    expectBox(contentBoundingBox(d.get()), box(4, 5, 6, 4, 5, 6));
    // The only non-zero voxel, at x 4, lies outside the searched part. Nothing found gives a
    // reversed box: upper is the search's start and lower is one more.
    expectBox(contentBoundingBox(d.get(), box(5, 0, 0, 9, 9, 9)), box(6, 1, 1, 5, 0, 0));
}
