/*
 * Checks boxes given by a lower and an upper corner, both belonging to the box, over five integer
 * dimensions, and the plain corner storage of the world box. Intersection, hull and emptiness work
 * on each dimension by itself, so one box can be empty in y and normal in x. expectBox compares
 * both corners exactly, since the bounds of an empty dimension matter too.
 */
#include "core/DatasetBoundingBox.h"
#include "core/WorldBoundingBox.h"

#include <gtest/gtest.h>

namespace vorl {
namespace {

using DC = DatasetCoordinates;
using Box = DatasetBoundingBox;

void expectBox(const Box& b, const DC& lower, const DC& upper)
{
    EXPECT_EQ(b.lower, lower);
    EXPECT_EQ(b.upper, upper);
}

TEST(DatasetBoundingBoxTest, DefaultBoxHoldsTheOrigin)
{
    const Box b;
    EXPECT_FALSE(b.isEmpty());
    EXPECT_TRUE(b.isInside(DC(0, 0, 0, 0, 0)));
    EXPECT_FALSE(b.isInside(DC(0, 0, 0, 0, 1)));
    // One voxel per dimension gives size 1, but the fifth size is upper minus lower without the
    // added one, here 0.
    EXPECT_EQ(b.getSize(), DC(1, 1, 1, 1, 0));
}

TEST(DatasetBoundingBoxTest, SizeAddsOneExceptInTheFifthDimension)
{
    EXPECT_EQ(Box(DC(0, 0, 0, 0, 0), DC(9, 19, 29, 0, 0)).getSize(), DC(10, 20, 30, 1, 0));
    EXPECT_EQ(Box(DC(1, 1, 1, 1, 2), DC(1, 1, 1, 1, 5)).getSize(), DC(1, 1, 1, 1, 3));
}

TEST(DatasetBoundingBoxTest, EmptinessAndInsideAreInclusivePerDimension)
{
    const Box b(DC(0, 0, 0, 0, 0), DC(9, 9, 9, 1, 0));
    EXPECT_TRUE(b.isInside(b.upper));
    EXPECT_TRUE(b.isInside(b.lower));
    EXPECT_FALSE(b.isInside(DC(10, 0, 0, 0, 0)));
    EXPECT_FALSE(b.isInside(DC(0, 0, -1, 0, 0)));
    // A single dimension with lower above upper makes the whole box empty; here it is the fifth, 1
    // against 0.
    EXPECT_TRUE(Box(DC(0, 0, 0, 0, 1), DC(5, 5, 5, 0, 0)).isEmpty());
    EXPECT_TRUE(Box(DC(0, 0, 0, 0, 0), DC(5, -1, 5, 0, 0)).isEmpty());
}

TEST(DatasetBoundingBoxTest, IntersectionPerDimension)
{
    const Box a(DC(0, 0, 0, 0, 0), DC(9, 9, 9, 0, 0));
    const Box b(DC(20, 2, 2, 0, 0), DC(29, 5, 20, 0, 0));
    // Lower bounds take the maximum and upper bounds the minimum. In x that is max(0, 20) = 20 and
    // min(9, 29) = 9, an inverted range that marks the result empty.
    const Box i = a.intersection(b);
    expectBox(i, DC(20, 2, 2, 0, 0), DC(9, 5, 9, 0, 0));
    EXPECT_TRUE(i.isEmpty());

    // An empty dimension carries its own bounds through, from either side.
    const Box emptyY(DC(3, 8, 3, 0, 0), DC(4, 2, 4, 0, 0));
    expectBox(a.intersection(emptyY), DC(3, 8, 3, 0, 0), DC(4, 2, 4, 0, 0));
    expectBox(emptyY.intersection(a), DC(3, 8, 3, 0, 0), DC(4, 2, 4, 0, 0));
}

TEST(DatasetBoundingBoxTest, HullPerDimensionIgnoresEmptyDimensions)
{
    const Box a(DC(0, 0, 0, 0, 0), DC(9, 9, 9, 0, 0));
    const Box b(DC(5, -3, 20, 0, 0), DC(12, 4, 25, 2, 0));
    // In y the hull runs from min(0, -3) = -3 to max(9, 4) = 9.
    expectBox(a.hull(b), DC(0, -3, 0, 0, 0), DC(12, 9, 25, 2, 0));

    const Box emptyY(DC(3, 8, 30, 0, 0), DC(4, 2, 40, 0, 0));
    // The inverted y range 8 to 2 is ignored and 0 to 9 stays, while z still grows to 40.
    expectBox(emptyY.hull(a), DC(0, 0, 0, 0, 0), DC(9, 9, 40, 0, 0));
    expectBox(a.hull(emptyY), DC(0, 0, 0, 0, 0), DC(9, 9, 40, 0, 0));
}

TEST(DatasetBoundingBoxTest, ShiftAndBackGivesTheStartingBox)
{
    const Box a(DC(0, 1, 2, 0, 0), DC(9, 9, 9, 0, 0));
    const DC offset(1, 2, 3, 0, 0);
    expectBox(a + offset, DC(1, 3, 5, 0, 0), DC(10, 11, 12, 0, 0));
    const Box back = (a + offset) - offset;
    expectBox(back, a.lower, a.upper);
}

TEST(WorldBoundingBoxTest, DefaultCornersAtTheOrigin)
{
    const WorldBoundingBox b;
    EXPECT_EQ(b.lower, WorldCoordinates(0, 0, 0, 0));
    EXPECT_EQ(b.upper, WorldCoordinates(0, 0, 0, 0));
    const WorldBoundingBox c(WorldCoordinates(1, 2, 3, 0), WorldCoordinates(4, 5, 6, 1));
    WorldBoundingBox d;
    d = c;
    EXPECT_EQ(d.upper, WorldCoordinates(4, 5, 6, 1));
}

}  // namespace
}  // namespace vorl
