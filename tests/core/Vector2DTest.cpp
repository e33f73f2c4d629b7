/*
 * Checks that a Vector2D keeps exactly two components whatever is assigned to it, also through a
 * reference to its base class, and that its planar helpers use the expected signs. Surplus values
 * are dropped and absent ones become 0. Angles are signed, counterclockwise positive.
 */
#include "core/Vector2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorl {
namespace {

TEST(Vector2DTest, FixedDimensionAssignments)
{
    const double five[] = {1, 2, 3, 4, 5};
    Vector2D v(9, 9);
    Coordinates<double>& base = v;
    base = Coordinates<double>(5, five);
    EXPECT_EQ(v, Vector2D(1, 2));
    // One value is given, so y becomes 0; the 2 from the previous assignment must not remain.
    v = Coordinates<double>(1, five);
    EXPECT_EQ(v, Vector2D(1, 0));
    const int ints[] = {7, 8, 9};
    v = Coordinates<int>(3, ints);
    EXPECT_EQ(v, Vector2D(7, 8));
    // Results of Vector arithmetic come back as two components.
    v = Vector2D(1, 2) + Vector2D(3, 4);
    EXPECT_EQ(v, Vector2D(4, 6));
    v = Vector(5, five);
    EXPECT_EQ(v.getComponentCount(), 2);
    EXPECT_EQ(Vector2D(0), Vector2D(0.0, 0.0));
    EXPECT_EQ(Vector2D(five), Vector2D(1, 2));
    // The two-vector constructor takes second minus first: 4 - 1 = 3. The second operand has no y,
    // so y is 0.
    EXPECT_EQ(Vector2D(Vector(3, 1.0), Vector(1, 4.0)), Vector2D(3, 0));
}

TEST(Vector2DTest, DirectedAngleWrapsIntoMinusPiToPi)
{
    EXPECT_DOUBLE_EQ(Vector2D::directedAngleBetweenVectors(Vector2D(1, 0), Vector2D(0, 1)),
                     M_PI / 2);
    EXPECT_DOUBLE_EQ(Vector2D::directedAngleBetweenVectors(Vector2D(0, 1), Vector2D(1, 0)),
                     -M_PI / 2);
    // The directions lie just either side of pi, so their plain difference is about -2 pi + 0.002.
    // Wrapping turns that into about 0.002.
    const double small =
        Vector2D::directedAngleBetweenVectors(Vector2D(-1, 0.001), Vector2D(-1, -0.001));
    EXPECT_GT(small, 0.0);
    EXPECT_LT(small, 0.01);
    EXPECT_DOUBLE_EQ(Vector2D(0, -2).getDirection(), -M_PI / 2);
}

TEST(Vector2DTest, PerpendicularAndRotation)
{
    // With true, (x, y) becomes (y, -x), a clockwise quarter turn; with false, (-y, x).
    EXPECT_EQ(Vector2D::getPerpendicularVector(Vector2D(1, 2), true), Vector2D(2, -1));
    EXPECT_EQ(Vector2D::getPerpendicularVector(Vector2D(1, 2), false), Vector2D(-2, 1));
    Vector2D v(1, 0);
    v.rotate(M_PI / 2);
    EXPECT_NEAR(v[0], 0.0, 1e-15);
    EXPECT_NEAR(v[1], 1.0, 1e-15);
}

}  // namespace
}  // namespace vorl
