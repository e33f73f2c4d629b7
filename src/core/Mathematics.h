#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/Vector.h"
#include "core/WorldBoundingBox.h"

namespace vorl {

// Numeric and geometric helpers of the library, all static and stateless
// except for the process-wide pseudo-random generator.
//
// Points are Vector values whose dimensionality is their component count;
// functions that combine points never mix dimensionalities. Invalid input is
// answered in the result: -1.0 from distances, false from predicates, the
// empty (zero-component) vector from intersections and centroid.
class Mathematics {
public:
    // ---- Numbers -------------------------------------------------------

    // floor(x + 0.5) truncated to int, so halves go up (-2.5 gives -2).
    // NaN and values outside the int range give INT32_MIN.
    static int round(double x);
    // floor(x) == x - 0.5 exactly.
    static bool pointFiveValue(double x);
    // floor(x) == x.
    static bool pointZeroValue(double x);
    // tolerance >= |b - a|; false when any operand is NaN.
    static bool areSimilarWithTolerance(double a, double b, double tolerance);

    // -1.0 for n < 0; the product n * (n-1) * ... * 2 in double otherwise
    // (+inf from 171 on).
    static double factorial(int n);
    // -1.0 when n < 0, k < 0 or k > n; otherwise n! / ((n-k)! k!) in double,
    // not rounded.
    static double binomialCoefficient(int n, int k);

    // The pair with the smaller ID first.
    static std::pair<int, int> makeSortedIDPair(int a, int b);

    // Exact comparison chains; for doubles the chain fixes what a NaN
    // operand yields.
    static int min2(int a, int b) { return b < a ? b : a; }
    static int max2(int a, int b) { return a < b ? b : a; }
    static int min3(int a, int b, int c)
    {
        return b < a ? (c < b ? c : b) : (c < a ? c : a);
    }
    static int max3(int a, int b, int c)
    {
        return a < b ? (b < c ? c : b) : (a < c ? c : a);
    }
    static double min2(double a, double b) { return a < b ? a : b; }
    static double max2(double a, double b) { return a > b ? a : b; }
    static double min3(double a, double b, double c)
    {
        return a <= b ? (a < c ? a : c) : (b < c ? b : c);
    }
    static double max3(double a, double b, double c)
    {
        return a >= b ? (a > c ? a : c) : (b > c ? b : c);
    }

    // ---- Random values -------------------------------------------------
    // One process-wide 15-bit generator: every draw is uniform over
    // 0..randomMaximum and advances the sequence for all callers. Until
    // seeded it runs its fixed default sequence (seed 1).

    static constexpr int randomMaximum = 32767;

    // Seeds with the current calendar time in whole seconds.
    static void initializeRandomGenerator();
    // Seeds with a given value, for reproducible sequences.
    static void initializeRandomGenerator(unsigned int seed);
    // One raw draw in 0..randomMaximum.
    static int randomDraw();
    // r / 32767 for one draw r: a value in [0, 1], both ends included.
    static double randomValue();
    // probability >= r / 32767 for one draw r (NaN is false).
    static bool randomDecision(double probability);
    // min(dim a, dim b) components, a[i] + (r_i / 32767) * (b[i] - a[i]),
    // one draw per component in index order.
    static Vector randomVector(const Vector& a, const Vector& b);

    // ---- Bounding boxes ------------------------------------------------

    // Axis-aligned box of the points (components past the dimensionality
    // are 0); the default box for an empty set or mixed dimensionalities.
    static WorldBoundingBox getBoundingBox(std::set<Vector> points);
    static WorldBoundingBox commonBoundingBox(const WorldBoundingBox& a, const WorldBoundingBox& b);
    // Closed boxes: touching faces or corners overlap.
    static bool areBoundingBoxesOverlapping(const WorldBoundingBox& a, const WorldBoundingBox& b);
    // Closed box; a point with fewer components is tested on its own ones,
    // one with more components than the box is never inside.
    static bool isInsideBoundingBox(const Vector& p, const WorldBoundingBox& box);
    // Scaled about the centre; a negative factor leaves lower above upper.
    static WorldBoundingBox scaleBoundingBox(const WorldBoundingBox& box, double factor);

    // ---- Point sets ----------------------------------------------------

    static bool haveSameDimensionality(std::set<Vector> points);
    static Vector centroid(std::set<Vector> points);
    // Some point of p's dimensionality strictly closer to p than distance.
    static bool pointTooCloseToPoints(const Vector& p, std::set<Vector> points, double distance);

    // ---- Distances -----------------------------------------------------

    // -1.0 when the dimensionalities differ.
    static double squaredPointDistance(const Vector& a, const Vector& b);
    // sqrt of the squared distance: NaN when the dimensionalities differ.
    static double pointDistance(const Vector& a, const Vector& b);
    // -1.0 unless p, s0, s1 are all 2D or all 3D.
    static double squaredPointSegmentDistance(const Vector& p, const Vector& s0, const Vector& s1);
    // -1.0 unless all four are 3D.
    static double squaredPointTriangleDistance(const Vector& p, const Vector& a, const Vector& b,
                                               const Vector& c);

    // ---- Side tests ----------------------------------------------------

    // Strictly left of the line directed from a to b; false for a
    // degenerate line or non-2D input.
    static bool pointOnPositiveLineSide2D(const Vector& p, const Vector& a, const Vector& b);
    // Strictly on the side from which a, b, c appear counter-clockwise;
    // false for collinear a, b, c or non-3D input.
    static bool pointOnPositivePlaneSide3D(const Vector& p, const Vector& a, const Vector& b,
                                           const Vector& c);

    // ---- Intersections -------------------------------------------------
    // The single intersection point, or the empty vector when there is none,
    // when it is a segment or a line, or when a primitive is degenerate.

    static Vector lineSegmentIntersection2D(const Vector& a, const Vector& b, const Vector& s0,
                                            const Vector& s1);
    static Vector segmentSegmentIntersection2D(const Vector& a0, const Vector& a1,
                                               const Vector& b0, const Vector& b1);
    static Vector lineTriangleIntersection3D(const Vector& a, const Vector& b, const Vector& t0,
                                             const Vector& t1, const Vector& t2);
    static Vector segmentTriangleIntersection3D(const Vector& s0, const Vector& s1,
                                                const Vector& t0, const Vector& t1,
                                                const Vector& t2);

    // ---- Hull and triangulation ----------------------------------------

    // Facets of the convex hull of 2D (edges, 2 corners) or 3D (triangles,
    // 3 corners) points; empty for fewer than two points, mixed or other
    // dimensionalities, collinear points and hulls that fail validation.
    static std::set<std::vector<Vector>> convexHull(std::set<Vector> points);
    // Edges of the 2D or 3D Delaunay triangulation as sorted pairs of the
    // points' IDs; a point missing from ids counts as ID 0.
    static std::set<std::pair<int, int>> delaunayTriangulation(std::set<Vector> points,
                                                               std::map<Vector, int> ids);

private:
    // haveSameDimensionality without the copy of the set.
    static bool sameDimensionality(const std::set<Vector>& points);
};

}  // namespace vorl
