/*
 * Checks the geometry functions of Mathematics against values that can be worked out by hand. V
 * and box build the inputs; expectCorners, expectPoint and isEmpty judge the results. Many cases
 * mix dimensionalities on purpose, to pin down the answer for unusable input: a zero box, false,
 * -1, NaN or a vector without components, depending on the function. The tests share no state and
 * need no particular order.
 */
#include "core/Mathematics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <set>
#include <vector>

using vorl::Mathematics;
using vorl::Vector;
using vorl::WorldBoundingBox;
using vorl::WorldCoordinates;

namespace {

// The length of the braced list sets the component count: V({1, 2}) is 2D and V({1, 2, 0}) is 3D.
Vector V(std::initializer_list<double> values)
{
    std::vector<double> v(values);
    return Vector(static_cast<int>(v.size()), v.data());
}

// The fourth component is 0 in both corners, which is why the corners expected from these boxes
// end in 0.
WorldBoundingBox box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return WorldBoundingBox(WorldCoordinates(x0, y0, z0, 0.0), WorldCoordinates(x1, y1, z1, 0.0));
}

// The counts are checked before any indexing. A failing ASSERT leaves this helper only; the
// calling test goes on with its next line.
void expectCorners(const WorldBoundingBox& b, std::initializer_list<double> lower,
                   std::initializer_list<double> upper)
{
    ASSERT_EQ(b.lower.getComponentCount(), 4);
    ASSERT_EQ(b.upper.getComponentCount(), 4);
    int i = 0;
    // The index moves on inside the checked expression, which the macro evaluates once, so the
    // message needs i - 1 to name the component just compared.
    for (double v : lower)
        EXPECT_DOUBLE_EQ(b.lower[i++], v) << "lower " << i - 1;
    i = 0;
    for (double v : upper)
        EXPECT_DOUBLE_EQ(b.upper[i++], v) << "upper " << i - 1;
}

// An empty result stops at the count check and is not indexed. The tolerance is absolute and
// leaves room for the rounding of results such as 2/3.
void expectPoint(const Vector& result, std::initializer_list<double> expected)
{
    ASSERT_EQ(result.getComponentCount(), static_cast<int>(expected.size()));
    int i = 0;
    for (double v : expected)
        EXPECT_NEAR(result[i++], v, 1e-12);
}

// The centroid and the intersections answer "no point" with a vector of no components, which
// cannot be mistaken for the origin.
bool isEmpty(const Vector& v)
{
    return v.getComponentCount() == 0;
}

TEST(MathematicsBoxes, BoundingBoxOfPoints)
{
    expectCorners(Mathematics::getBoundingBox({}), {0, 0, 0, 0}, {0, 0, 0, 0});
    expectCorners(Mathematics::getBoundingBox({V({1, 2}), V({1, 2, 3})}), {0, 0, 0, 0},
                  {0, 0, 0, 0});
    // Lower and upper are taken per component: x has 3, -2 and 1 and gives -2 to 3, y has -1, 4
    // and 1 and gives -1 to 4. Components the points lack stay 0.
    expectCorners(Mathematics::getBoundingBox({V({3, -1}), V({-2, 4}), V({1, 1})}),
                  {-2, -1, 0, 0}, {3, 4, 0, 0});
    // The fifth component has no place in a box.
    expectCorners(Mathematics::getBoundingBox({V({1, 2, 3, 4, 5}), V({-1, 0, 9, 2, -5})}),
                  {-1, 0, 3, 2}, {1, 2, 9, 4});
}

TEST(MathematicsBoxes, CommonOverlapAndInside)
{
    const WorldBoundingBox a = box(0, 0, 0, 1, 1, 1);
    // Each axis is merged on its own: x runs from min(0, -1) to max(1, 0.5) and y up to 3, while z
    // keeps 0 to 1 because 0.5 to 0.7 lies within it.
    expectCorners(Mathematics::commonBoundingBox(a, box(-1, 0.5, 0.5, 0.5, 3, 0.7)),
                  {-1, 0, 0, 0}, {1, 3, 1, 0});

    EXPECT_TRUE(Mathematics::areBoundingBoxesOverlapping(a, box(1, 0, 0, 2, 1, 1)));  // face
    EXPECT_TRUE(Mathematics::areBoundingBoxesOverlapping(a, box(1, 1, 1, 2, 2, 2)));  // corner
    // One separated axis is enough: here a gap of 0.01 in x, next a gap of 0.1 in y, although the
    // other axes overlap.
    EXPECT_FALSE(Mathematics::areBoundingBoxesOverlapping(a, box(1.01, 0, 0, 2, 1, 1)));
    EXPECT_FALSE(Mathematics::areBoundingBoxesOverlapping(a, box(0, -2, 0, 1, -0.1, 1)));

    EXPECT_TRUE(Mathematics::isInsideBoundingBox(V({1, 0.5, 0}), a));  // border
    EXPECT_FALSE(Mathematics::isInsideBoundingBox(V({1, 0.5, 1.5}), a));
    EXPECT_TRUE(Mathematics::isInsideBoundingBox(V({0.5, 0.5}), box(0, 0, 5, 1, 1, 6)));  // x, y only
    // Five components are refused, although zeros would lie on the border.
    EXPECT_FALSE(Mathematics::isInsideBoundingBox(V({0, 0, 0, 0, 0}), a));
}

TEST(MathematicsBoxes, ScaleAboutTheCentre)
{
    const WorldBoundingBox b = box(0, 2, -4, 2, 6, 4);
    // The centre is (1, 4, 0) and the half sizes are (1, 2, 4). Factor 2 makes them (2, 4, 8), so
    // x runs from 1 - 2 to 1 + 2.
    expectCorners(Mathematics::scaleBoundingBox(b, 2.0), {-1, 0, -8, 0}, {3, 8, 8, 0});
    expectCorners(Mathematics::scaleBoundingBox(b, 0.0), {1, 4, 0, 0}, {1, 4, 0, 0});
    // A negative factor mirrors the corners and they are not put back in order: lower x becomes 1
    // + 1 = 2 and upper x 1 - 1 = 0.
    expectCorners(Mathematics::scaleBoundingBox(b, -1.0), {2, 6, 4, 0}, {0, 2, -4, 0});
}

TEST(MathematicsPointSets, DimensionalityAndCentroid)
{
    EXPECT_TRUE(Mathematics::haveSameDimensionality({}));
    EXPECT_TRUE(Mathematics::haveSameDimensionality({V({1, 2, 3})}));
    EXPECT_FALSE(Mathematics::haveSameDimensionality({V({1, 2}), V({0, 0, 0}), V({5, 5})}));

    EXPECT_TRUE(isEmpty(Mathematics::centroid({})));
    EXPECT_TRUE(isEmpty(Mathematics::centroid({V({0, 0}), V({0, 0, 0})})));
    expectPoint(Mathematics::centroid({V({0, 0}), V({2, 0}), V({0, 2})}), {2.0 / 3, 2.0 / 3});
}

TEST(MathematicsPointSets, TooCloseIsStrictAndPerDimensionality)
{
    const std::set<Vector> points = {V({0, 0}), V({3, 0}), V({1, 1, 1})};
    EXPECT_FALSE(Mathematics::pointTooCloseToPoints(V({1, 0}), points, 1.0));  // exactly 1
    EXPECT_TRUE(Mathematics::pointTooCloseToPoints(V({1, 0}), points, 1.01));
    // The sign of the limit has no effect, as in a comparison of squares: -1.01 acts like 1.01.
    EXPECT_TRUE(Mathematics::pointTooCloseToPoints(V({1, 0}), points, -1.01));
    // Points of another dimensionality are passed over, so even a limit of 10 finds nothing.
    EXPECT_FALSE(Mathematics::pointTooCloseToPoints(V({1, 1, 1.5}), {V({1, 1})}, 10.0));
    EXPECT_TRUE(Mathematics::pointTooCloseToPoints(V({1, 1, 1.5}), points, 0.6));
    EXPECT_FALSE(Mathematics::pointTooCloseToPoints(V({1, 0}), {}, 10.0));
}

TEST(MathematicsDistances, PointAndSegment)
{
    // -1 can mark unequal dimensionalities because no squared distance is negative. The plain
    // distance gives NaN instead, which does not even equal itself and so needs isnan.
    EXPECT_EQ(Mathematics::squaredPointDistance(V({1, 2}), V({1, 2, 3})), -1.0);
    EXPECT_TRUE(std::isnan(Mathematics::pointDistance(V({1, 2}), V({1, 2, 3}))));
    EXPECT_EQ(Mathematics::squaredPointDistance(V({1, 2, 3}), V({2, 4, 6})), 14.0);
    EXPECT_DOUBLE_EQ(Mathematics::pointDistance(V({0, 0}), V({3, 4})), 5.0);

    // The expected values are squared: for (3, 1) the nearest point is the end (1, 0), giving 4 +
    // 1 = 5. In the 4D case the dimensionalities match and the result is still -1.
    const struct {
        Vector p, s0, s1;
        double expected;
    } cases[] = {
        {V({0, 1}), V({-1, 0}), V({1, 0}), 1.0},          // above the interior
        {V({3, 1}), V({-1, 0}), V({1, 0}), 5.0},          // beyond an end
        {V({2, 2}), V({1, 1}), V({1, 1}), 2.0},           // segment of one point
        {V({0, 0, 5}), V({0, 0, 0}), V({0, 0, 2}), 9.0},  // 3D along the axis
        {V({1, 1, 1}), V({0, 0, 0}), V({2, 0, 0}), 2.0},
        {V({0, 0, 0, 0}), V({1, 0, 0, 0}), V({2, 0, 0, 0}), -1.0},  // 4D
        {V({0, 0}), V({1, 0, 0}), V({2, 0, 0}), -1.0},              // mixed
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Mathematics::squaredPointSegmentDistance(c.p, c.s0, c.s1), c.expected);
}

TEST(MathematicsDistances, PointTriangle)
{
    const Vector a = V({0, 0, 0}), b = V({1, 0, 0}), c = V({0, 1, 0});
    EXPECT_DOUBLE_EQ(Mathematics::squaredPointTriangleDistance(V({0.25, 0.25, 2}), a, b, c), 4.0);
    // The nearest point is (0.5, 0.5, 0) on the slanted edge: 1.5 * 1.5 twice is 4.5.
    EXPECT_DOUBLE_EQ(Mathematics::squaredPointTriangleDistance(V({2, 2, 0}), a, b, c), 4.5);
    EXPECT_DOUBLE_EQ(Mathematics::squaredPointTriangleDistance(V({-1, -1, 0}), a, b, c), 2.0);
    // Reversed corners and a point below the plane: the distance does not depend on orientation.
    EXPECT_DOUBLE_EQ(Mathematics::squaredPointTriangleDistance(V({0.25, 0.25, -3}), c, b, a), 9.0);
    EXPECT_EQ(Mathematics::squaredPointTriangleDistance(V({0, 0}), a, b, c), -1.0);
    // A collinear triangle measures as its edges.
    EXPECT_DOUBLE_EQ(
        Mathematics::squaredPointTriangleDistance(V({1, 1, 0}), a, b, V({2, 0, 0})), 1.0);
}

TEST(MathematicsSides, LineAndPlane)
{
    // The positive side is on the left when going from the first line point to the second. A point
    // on the line, or a line given by two equal points, yields false.
    const Vector o2 = V({0, 0}), x2 = V({1, 0});
    EXPECT_TRUE(Mathematics::pointOnPositiveLineSide2D(V({0, 1}), o2, x2));
    EXPECT_FALSE(Mathematics::pointOnPositiveLineSide2D(V({0, -1}), o2, x2));
    EXPECT_FALSE(Mathematics::pointOnPositiveLineSide2D(V({5, 0}), o2, x2));
    EXPECT_FALSE(Mathematics::pointOnPositiveLineSide2D(V({0, 1}), o2, o2));
    EXPECT_TRUE(Mathematics::pointOnPositiveLineSide2D(V({-1, 0}), V({0, 0}), V({0, 3})));
    EXPECT_TRUE(Mathematics::pointOnPositiveLineSide2D(V({2, 3}), V({0, 0}), V({1, 1})));
    EXPECT_FALSE(Mathematics::pointOnPositiveLineSide2D(V({0, 1, 0}), o2, x2));

    // The normal is (x - o) cross (y - o), here +z. Passing y before x turns it round, so the same
    // point falls on the other side.
    const Vector o = V({0, 0, 0}), x = V({1, 0, 0}), y = V({0, 1, 0});
    EXPECT_TRUE(Mathematics::pointOnPositivePlaneSide3D(V({0, 0, 1}), o, x, y));
    EXPECT_FALSE(Mathematics::pointOnPositivePlaneSide3D(V({0, 0, 1}), o, y, x));
    EXPECT_FALSE(Mathematics::pointOnPositivePlaneSide3D(V({3, 3, 0}), o, x, y));
    EXPECT_FALSE(Mathematics::pointOnPositivePlaneSide3D(V({0, 0, 1}), o, x, V({2, 0, 0})));
    EXPECT_FALSE(Mathematics::pointOnPositivePlaneSide3D(V({0, 1}), o, x, y));
}

TEST(MathematicsIntersections, LineAndSegment2D)
{
    // Crossing, through an end point, missing, lying on the line, degenerate.
    expectPoint(Mathematics::lineSegmentIntersection2D(V({0, 0}), V({1, 1}), V({0, 2}), V({2, 0})),
                {1, 1});
    expectPoint(Mathematics::lineSegmentIntersection2D(V({2, 0}), V({2, 1}), V({0, 3}), V({2, 3})),
                {2, 3});
    EXPECT_TRUE(isEmpty(
        Mathematics::lineSegmentIntersection2D(V({3, 0}), V({3, 1}), V({0, 3}), V({2, 3}))));
    EXPECT_TRUE(isEmpty(
        Mathematics::lineSegmentIntersection2D(V({0, 3}), V({1, 3}), V({0, 3}), V({2, 3}))));
    EXPECT_TRUE(isEmpty(
        Mathematics::lineSegmentIntersection2D(V({1, 1}), V({1, 1}), V({0, 2}), V({2, 0}))));
    // A segment shrunk to (1, 1) gives no result, although that point lies on the line.
    EXPECT_TRUE(isEmpty(
        Mathematics::lineSegmentIntersection2D(V({0, 0}), V({1, 1}), V({1, 1}), V({1, 1}))));
    EXPECT_TRUE(isEmpty(
        Mathematics::lineSegmentIntersection2D(V({0, 0}), V({1, 1}), V({0, 2, 0}), V({2, 0}))));
}

TEST(MathematicsIntersections, SegmentAndSegment2D)
{
    expectPoint(
        Mathematics::segmentSegmentIntersection2D(V({0, 0}), V({2, 2}), V({0, 2}), V({2, 0})),
        {1, 1});
    // Collinear: overlapping is no point, touching at one end is that end.
    EXPECT_TRUE(isEmpty(
        Mathematics::segmentSegmentIntersection2D(V({0, 0}), V({2, 0}), V({1, 0}), V({3, 0}))));
    expectPoint(
        Mathematics::segmentSegmentIntersection2D(V({0, 0}), V({1, 0}), V({1, 0}), V({3, 0})),
        {1, 0});
    // The second segment heads for (1, 1) but ends at (0.9, 1.1), short of the crossing.
    EXPECT_TRUE(isEmpty(
        Mathematics::segmentSegmentIntersection2D(V({0, 0}), V({1, 1}), V({0, 2}), V({0.9, 1.1}))));
    EXPECT_TRUE(isEmpty(
        Mathematics::segmentSegmentIntersection2D(V({0, 0}), V({0, 0}), V({0, 0}), V({1, 0}))));
}

TEST(MathematicsIntersections, LineAndSegmentWithTriangle3D)
{
    // A right triangle in the plane z = 0 whose slanted edge is x + y = 4: (1, 1) is inside, (4,
    // 0) is a corner, and (3, 3) with its sum of 6 is outside.
    const Vector t0 = V({0, 0, 0}), t1 = V({4, 0, 0}), t2 = V({0, 4, 0});
    expectPoint(Mathematics::lineTriangleIntersection3D(V({1, 1, 5}), V({1, 1, 6}), t0, t1, t2),
                {1, 1, 0});
    // The closed triangle: a corner counts.
    expectPoint(Mathematics::lineTriangleIntersection3D(V({4, 0, -1}), V({4, 0, 1}), t0, t1, t2),
                {4, 0, 0});
    EXPECT_TRUE(isEmpty(
        Mathematics::lineTriangleIntersection3D(V({3, 3, 5}), V({3, 3, 6}), t0, t1, t2)));
    // In the plane, crossing the triangle: no single point.
    EXPECT_TRUE(isEmpty(
        Mathematics::lineTriangleIntersection3D(V({-1, 1, 0}), V({5, 1, 0}), t0, t1, t2)));
    // Degenerate line and collinear triangle.
    EXPECT_TRUE(isEmpty(
        Mathematics::lineTriangleIntersection3D(V({1, 1, 1}), V({1, 1, 1}), t0, t1, t2)));
    // The line does pass through (1, 0, 0) between the collinear corners, yet a triangle without
    // area has no intersection.
    EXPECT_TRUE(isEmpty(Mathematics::lineTriangleIntersection3D(V({1, 0, 1}), V({1, 0, -1}), t0,
                                                                t1, V({8, 0, 0}))));

    expectPoint(
        Mathematics::segmentTriangleIntersection3D(V({1, 1, -1}), V({1, 1, 3}), t0, t1, t2),
        {1, 1, 0});
    // Stopping short of the plane.
    EXPECT_TRUE(isEmpty(
        Mathematics::segmentTriangleIntersection3D(V({1, 1, 3}), V({1, 1, 0.5}), t0, t1, t2)));
    // Both ends lie inside the triangle, but a segment within the plane has no single point to
    // return.
    EXPECT_TRUE(isEmpty(
        Mathematics::segmentTriangleIntersection3D(V({1, 1, 0}), V({2, 1, 0}), t0, t1, t2)));
    EXPECT_TRUE(isEmpty(
        Mathematics::segmentTriangleIntersection3D(V({1, 1}), V({1, 1, 3}), t0, t1, t2)));
}

}  // namespace
