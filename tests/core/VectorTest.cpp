/*
 * Checks Vector, whose number of components is set at run time, from construction through
 * arithmetic to angles, projections and hyperplanes. Much of it concerns operands whose counts
 * differ, or input with no usable direction: such calls return a defined value instead of failing.
 * Small helpers build vectors from lists, print them for failure messages and compare them within
 * a tolerance.
 */
#include "core/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace vorl {
namespace {

// The component count follows from the length of the list, so vec({1, 2}) has two components.
Vector vec(std::initializer_list<double> v)
{
    return Vector(static_cast<int>(v.size()), v.begin());
}

std::string text(const Vector& v)
{
    std::ostringstream os;
    os << v;
    return os.str();
}

void expectNear(const Vector& actual, const Vector& expected, double tol = 1e-12)
{
    // The counts are compared first because the loop indexes both vectors up to the expected
    // count. A failed ASSERT leaves this helper at once, but the calling test goes on.
    ASSERT_EQ(actual.getComponentCount(), expected.getComponentCount()) << text(actual);
    for (int i = 0; i < expected.getComponentCount(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tol) << "component " << i << " of " << text(actual);
}

TEST(VectorTest, ConstructionAndCountAdoptingAssignment)
{
    EXPECT_EQ(Vector().getComponentCount(), 1);
    EXPECT_EQ(Vector(3, 2.5), vec({2.5, 2.5, 2.5}));
    // A leading count fixes the size: missing components are filled with 0 and surplus ones
    // dropped.
    EXPECT_EQ(Vector(4, vec({1, 2})), vec({1, 2, 0, 0}));
    EXPECT_EQ(Vector(2, vec({1, 2, 3})), vec({1, 2}));
    const int ints[] = {1, 2, 3};
    EXPECT_EQ(Vector(Coordinates<int>(3, ints)), vec({1, 2, 3}));
    EXPECT_EQ(Vector(5, Coordinates<int>(3, ints)), vec({1, 2, 3, 0, 0}));
    // Two vectors give second minus first over the shorter count: (2 - 1, 3 - 1) = (1, 2). With a
    // leading 3, as in the next line, the rest is padded with 0.
    EXPECT_EQ(Vector(vec({1, 1, 1}), vec({2, 3})), vec({1, 2}));
    EXPECT_EQ(Vector(3, vec({1, 1, 1}), vec({2, 3})), vec({1, 2, 0}));

    Vector v = vec({1, 2});
    Coordinates<double>& base = v;
    // Here the target grows from two to five components, even through the base reference.
    base = vec({1, 2, 3, 4, 5});
    EXPECT_EQ(v, vec({1, 2, 3, 4, 5}));
    v = Coordinates<int>(3, ints);
    EXPECT_EQ(v, vec({1, 2, 3}));
    // A scalar fills the components but leaves their number at three.
    v = 7.0;
    EXPECT_EQ(v, vec({7, 7, 7}));
}

TEST(VectorTest, ArithmeticNeedsEqualNonZeroDimensions)
{
    // With unequal counts the left operand comes back unchanged; nothing is padded or added in
    // part.
    EXPECT_EQ(vec({1, 2, 3}) + vec({1, 1}), vec({1, 2, 3}));
    EXPECT_EQ(vec({1, 2, 3}) + vec({1, 1, 1}), vec({2, 3, 4}));
    EXPECT_EQ(vec({4, 6}) - vec({1, 2}), vec({3, 4}));
    EXPECT_EQ(vec({4, 6}) * vec({2, 3}), vec({8, 18}));
    EXPECT_EQ(vec({4, 6}) / vec({2, 3}), vec({2, 2}));
    EXPECT_EQ(Vector(0) + Vector(0), Vector(0));

    Vector v = vec({1, 2});
    // The compound operators follow the same rule, so both mismatched calls leave v at (1, 2).
    v += vec({5, 5, 5});
    v *= vec({5, 5, 5});
    EXPECT_EQ(v, vec({1, 2}));
    // The steps give (2, 3), (2, 2), (4, 4) and then (1, 2) again.
    v += vec({1, 1});
    v -= vec({0, 1});
    v *= vec({2, 2});
    v /= vec({4, 2});
    EXPECT_EQ(v, vec({1, 2}));
}

TEST(VectorTest, ScalarOperandsOnEitherSide)
{
    EXPECT_EQ(2.0 - vec({1, 3}), vec({1, -1}));
    EXPECT_EQ(vec({1, 3}) - 2.0, vec({-1, 1}));
    EXPECT_EQ(vec({1, 3}) + 1.0, vec({2, 4}));
    EXPECT_EQ(1.0 + vec({1, 3}), vec({2, 4}));
    EXPECT_EQ(vec({1, 3}) * 2.0, vec({2, 6}));
    EXPECT_EQ(2.0 * vec({1, 3}), vec({2, 6}));
    EXPECT_EQ(vec({1, 4}) / 2.0, vec({0.5, 2}));
    EXPECT_EQ(2.0 / vec({1, 4}), vec({2, 0.5}));
    EXPECT_EQ(-vec({1, -3}), vec({-1, 3}));
    Vector v = vec({1, 2});
    v += 1.0;
    v -= 0.5;
    v *= 2.0;
    v /= 3.0;
    // The values run (2, 3), (1.5, 2.5), (3, 5), (1, 5/3). Everything before the division is exact
    // in binary, so an exact comparison holds.
    EXPECT_EQ(v, vec({1, 5.0 / 3.0}));
}

TEST(VectorTest, ScalarProductLengthAndNormalize)
{
    EXPECT_EQ(Vector::scalarProduct(vec({1, 2, 3}), vec({4, 5, 6})), 32.0);
    // Unequal counts give 0, which also is the product of perpendicular vectors.
    EXPECT_EQ(Vector::scalarProduct(vec({1, 2}), vec({1, 2, 3})), 0.0);
    EXPECT_EQ(vec({3, 4}).getLength(), 5.0);

    struct Case {
        Vector in, out;
    };
    // A vector of almost no length becomes (1, 0, ...). The row (0, 1e-8) shows this: plain
    // division by the length would give (0, 1).
    const Case cases[] = {
        {vec({0, 0, 0}), vec({1, 0, 0})},
        {vec({1e-8, 0, 0}), vec({1, 0, 0})},
        {vec({0, 1e-8}), vec({1, 0})},
        {vec({0, 3, 4}), vec({0, 0.6, 0.8})},
        {Vector(0), Vector(0)},
    };
    for (const Case& c : cases) {
        Vector v = c.in;
        v.normalize();
        expectNear(v, c.out);
    }
}

TEST(VectorTest, Angles)
{
    // The counts 2 and 3 differ here; the 0 that scalarProduct() gives for such a pair corresponds
    // to an angle of pi/2.
    EXPECT_DOUBLE_EQ(Vector::angleBetweenVectors(vec({1, 0}), vec({0, 1, 0})), M_PI / 2);
    EXPECT_DOUBLE_EQ(Vector::angleBetweenVectors(vec({2, 0}), vec({-3, 0})), M_PI);
    EXPECT_NEAR(Vector::angleBetweenVectors(vec({1, 1, 0}), vec({0, 5, 0})), M_PI / 4, 1e-15);
    // Rounding past 1 is clamped rather than giving NaN.
    EXPECT_EQ(Vector::angleBetweenNormalizedVectors(vec({1 + 1e-15, 0}), vec({1, 0})), 0.0);
    // A near-zero vector counts as (1, 0, ...).
    EXPECT_DOUBLE_EQ(Vector::angleBetweenVectors(vec({0, 0}), vec({0, 1})), M_PI / 2);
}

TEST(VectorTest, Projections)
{
    expectNear(Vector::projectionOnNormalizedVector(vec({3, 4}), vec({1, 0})), vec({3, 0}));
    // The length of the second vector has no influence: projecting on (0, 10) gives the same as
    // projecting on (0, 1).
    expectNear(Vector::projectionOnVector(vec({3, 4}), vec({0, 10})), vec({0, 4}));
}

TEST(VectorTest, PerpendicularTowardsTheSecondVector)
{
    // The part along a is taken out of the second vector and the rest is normalized: (0.6, 0.8, 0)
    // - 0.6 * a = (0, 0.8, 0), which becomes (0, 1, 0).
    const Vector a = vec({1, 0, 0});
    expectNear(Vector::perpendicularNormalizedVectorFromNormalizedVectorToNormalizedVector(
                   a, vec({0.6, 0.8, 0})),
               vec({0, 1, 0}));
    // Already perpendicular: the second vector itself (and so perpendicular
    // to the first, which (1, 0, 0) would not be).
    expectNear(Vector::perpendicularNormalizedVectorFromNormalizedVectorToNormalizedVector(
                   a, vec({0, 0, 1})),
               vec({0, 0, 1}));
    // Parallel: no plane, the normalize fallback.
    expectNear(Vector::perpendicularNormalizedVectorFromNormalizedVectorToNormalizedVector(
                   vec({0, 1, 0}), vec({0, -1, 0})),
               vec({1, 0, 0}));
    // This variant accepts any length; normalized, the inputs are (1, 0, 0) and (0.6, 0.8, 0), the
    // first pair above.
    expectNear(Vector::perpendicularNormalizedVectorFromVectorToVector(vec({2, 0, 0}),
                                                                       vec({3, 4, 0})),
               vec({0, 1, 0}));
}

TEST(VectorTest, HyperPlanes)
{
    const Vector d = vec({2, 0, 0});
    EXPECT_TRUE(d.isProjectionDimensionValid(2));
    EXPECT_FALSE(d.isProjectionDimensionValid(3));
    EXPECT_FALSE(d.isProjectionDimensionValid(-1));
    // Parallel to hyperplane k means that component k is 0. An index outside 0 to 2 gives false,
    // so false does not by itself mean that the planes are crossed.
    EXPECT_TRUE(d.isParallelToHyperPlane(1));
    EXPECT_FALSE(d.isParallelToHyperPlane(0));
    EXPECT_FALSE(d.isParallelToHyperPlane(3));

    // The vector is a direction starting at the given point: from x = 1 in steps of 2, x = 5 is
    // reached after two, at (5, 1, 1).
    EXPECT_EQ(d.getHyperPlaneIntersectionPoint(0, 5, vec({1, 1, 1})), vec({5, 1, 1}));
    // A parallel direction, an invalid index and a point with another count all give the zero
    // vector, which could also be a real intersection point.
    EXPECT_EQ(vec({0, 1, 0}).getHyperPlaneIntersectionPoint(0, 5, vec({1, 1, 1})),
              vec({0, 0, 0}));
    EXPECT_EQ(d.getHyperPlaneIntersectionPoint(3, 5, vec({1, 1, 1})), vec({0, 0, 0}));
    EXPECT_EQ(d.getHyperPlaneIntersectionPoint(0, 5, vec({1, 1})), vec({0, 0, 0}));
    // The whole line, not only the segment.
    EXPECT_EQ(d.getHyperPlaneIntersectionPoint(0, -3, vec({1, 1, 1})), vec({-3, 1, 1}));

    struct Case {
        Vector dir;
        double value;
        bool hit;
    };
    // The segment starts at (1, 0) and runs along dir. With x component 2 it ends at x = 3 and
    // touches the plane; with 1 it ends at x = 2 and misses.
    const Case cases[] = {
        {vec({2, 5}), 3, true},   // the segment ends exactly on the plane
        {vec({1, 5}), 3, false},
        {vec({-2, 5}), -1, true}, // either direction
        {vec({-2, 5}), 1, true},
        {vec({0, 5}), 1, false},  // parallel
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.dir.isIntersectingHyperPlane(0, c.value, vec({1, 0})), c.hit)
            << text(c.dir) << " value " << c.value;
    EXPECT_FALSE(vec({2, 5}).isIntersectingHyperPlane(0, 3, vec({1, 0, 0})));
    EXPECT_FALSE(vec({2, 5}).isIntersectingHyperPlane(2, 3, vec({1, 0})));
}

}  // namespace
}  // namespace vorl
