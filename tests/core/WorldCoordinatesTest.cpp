/*
 * Checks that WorldCoordinates holds four components, x, y, z and t, however it is built or
 * assigned. Shorter input is padded with 0 and longer input cut, also when the assignment goes
 * through the base class.
 */
#include "core/WorldCoordinates.h"

#include <gtest/gtest.h>

namespace vorl {
namespace {

TEST(WorldCoordinatesTest, ConstructionKeepsFourComponents)
{
    EXPECT_EQ(WorldCoordinates(), WorldCoordinates(0, 0, 0, 0));
    const double six[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(WorldCoordinates(six, 6), WorldCoordinates(1, 2, 3, 4));
    EXPECT_EQ(WorldCoordinates(six, 2), WorldCoordinates(1, 2, 0, 0));
    EXPECT_EQ(WorldCoordinates(six, 0), WorldCoordinates(0, 0, 0, 0));
    // A negative count is treated like 0: nothing is read from the array and the components are 0.
    EXPECT_EQ(WorldCoordinates(six, -3), WorldCoordinates(0, 0, 0, 0));
    EXPECT_EQ(WorldCoordinates(Coordinates<double>(2, six)), WorldCoordinates(1, 2, 0, 0));
    EXPECT_EQ(WorldCoordinates(Coordinates<double>(5, six)).getComponentCount(), 4);
}

TEST(WorldCoordinatesTest, AssignmentThroughBaseIsFixedCount)
{
    const double five[] = {1, 2, 3, 4, 5};
    WorldCoordinates w(9, 9, 9, 9);
    Coordinates<double>& base = w;
    base = Coordinates<double>(5, five);
    EXPECT_EQ(w, WorldCoordinates(1, 2, 3, 4));
    // The values 2, 3 and 4 left by the previous assignment must be overwritten with 0, not kept.
    base = Coordinates<double>(1, five);
    EXPECT_EQ(w, WorldCoordinates(1, 0, 0, 0));
    w = WorldCoordinates(5, 6, 7, 8);
    EXPECT_EQ(w, WorldCoordinates(5, 6, 7, 8));
}

TEST(WorldCoordinatesTest, SumAndDifferenceIncludeT)
{
    // The fourth component is added like the other three: 4 + 40 = 44.
    EXPECT_EQ(WorldCoordinates(1, 2, 3, 4) + WorldCoordinates(10, 20, 30, 40),
              WorldCoordinates(11, 22, 33, 44));
    EXPECT_EQ(WorldCoordinates(1, 2, 3, 4) - WorldCoordinates(1, 1, 1, 1),
              WorldCoordinates(0, 1, 2, 3));
}

}  // namespace
}  // namespace vorl
