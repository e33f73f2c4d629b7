// Bounding boxes, point sets, distances, side tests and intersections.
// Primitives use CGAL's Cartesian kernel over plain doubles: ordinary
// floating-point arithmetic and predicates, no exact evaluation.
#include "core/Mathematics.h"

#include <cmath>
#include <initializer_list>

#include <CGAL/Cartesian.h>
#include <CGAL/exceptions.h>
#include <CGAL/intersections.h>
#include <CGAL/squared_distance_2.h>
#include <CGAL/squared_distance_3.h>

namespace vorl {

namespace {

using Kernel = CGAL::Cartesian<double>;
using Point2 = Kernel::Point_2;
using Line2 = Kernel::Line_2;
using Segment2 = Kernel::Segment_2;
using Point3 = Kernel::Point_3;
using Vector3 = Kernel::Vector_3;
using Line3 = Kernel::Line_3;
using Segment3 = Kernel::Segment_3;
using Plane3 = Kernel::Plane_3;
using Triangle3 = Kernel::Triangle_3;

// Reads the first two components without checking the count, so callers establish the
// dimensionality first, normally through allHaveDimension.
Point2 toPoint2(const Vector& v)
{
    return Point2(v[0], v[1]);
}

Point3 toPoint3(const Vector& v)
{
    return Point3(v[0], v[1], v[2]);
}

Vector fromPoint(const Point2& p)
{
    Vector v(2);
    v[0] = p.x();
    v[1] = p.y();
    return v;
}

Vector fromPoint(const Point3& p)
{
    Vector v(3);
    v[0] = p.x();
    v[1] = p.y();
    v[2] = p.z();
    return v;
}

// Takes pointers because an initializer list cannot hold references, and this way no Vector is
// copied. Callers run it before any conversion to a CGAL point, since those index the components
// unchecked.
bool allHaveDimension(int d, std::initializer_list<const Vector*> vs)
{
    for (const Vector* v : vs)
        if (v->getComponentCount() != d)
            return false;
    return true;
}

// Sum over components of (b - a)^2, in index order.
double squaredDifference(const double* a, const double* b, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = b[i] - a[i];
        sum += d * d;
    }
    return sum;
}

// A line through two coincident points has no direction, which shows as both coefficients of its
// normal being zero. The comparison is exact, with no tolerance.
bool isDegenerate(const Line2& line)
{
    return line.a() == 0.0 && line.b() == 0.0;
}

// The normal of a plane through three points is a cross product, which vanishes when they are
// collinear. The test is exact, so a nearly collinear triple with a tiny nonzero normal still
// counts as a plane.
bool isDegenerate(const Plane3& plane)
{
    return plane.a() == 0.0 && plane.b() == 0.0 && plane.c() == 0.0;
}

// The single point of a CGAL intersection result, or the empty vector for
// no intersection or a one-dimensional one.
template <typename Point, typename Result>
Vector singlePoint(const Result& result)
{
    // The result is an optional holding a variant, so it must be tested before it is dereferenced.
    // The pointer form of boost::get then yields null, rather than throwing, when the variant
    // holds a segment or a line.
    if (result) {
        if (const Point* p = boost::get<Point>(&*result))
            return fromPoint(*p);
    }
    return Vector(0);
}

// CGAL reports broken preconditions by throwing; no exception may leave the
// library, so every CGAL call is fenced and answers the "no result" value.
template <typename R, typename F>
R guarded(R failure, F&& body)
{
    // R is deduced from the failure argument, so the body's result is converted to that type:
    // double for distances, Vector for intersections.
    try {
        return body();
    } catch (const CGAL::Failure_exception&) {
        return failure;
    }
}

}  // namespace

// ---- Bounding boxes --------------------------------------------------------

WorldBoundingBox Mathematics::getBoundingBox(std::set<Vector> points)
{
    WorldBoundingBox box;
    // The empty test has to come first, because sameDimensionality accepts an empty set and the
    // code below dereferences begin().
    if (points.empty() || !sameDimensionality(points))
        return box;
    auto it = points.begin();
    // Starting both corners at a real point avoids artificial extreme values, and the loop only
    // ever widens the box. A single point gives a box of zero extent. For (1, 5) and (3, 2) the
    // lower corner ends as (1, 2) and the upper as (3, 5).
    box.lower = *it;
    box.upper = *it;
    // A box holds four components; further point components are dropped.
    const int d = min2(it->getComponentCount(), box.lower.getComponentCount());
    for (++it; it != points.end(); ++it) {
        const double* p = it->data();
        for (int i = 0; i < d; ++i) {
            if (box.lower[i] > p[i])
                box.lower[i] = p[i];
            if (box.upper[i] < p[i])
                box.upper[i] = p[i];
        }
    }
    return box;
}

WorldBoundingBox Mathematics::commonBoundingBox(const WorldBoundingBox& a, const WorldBoundingBox& b)
{
    WorldBoundingBox box;
    const int n = a.lower.getComponentCount();
    for (int i = 0; i < n; ++i) {
        // Any gap between disjoint boxes is covered too: extents 0..1 and 4..6 on an axis combine
        // to 0..6.
        box.lower[i] = a.lower[i] < b.lower[i] ? a.lower[i] : b.lower[i];
        box.upper[i] = a.upper[i] > b.upper[i] ? a.upper[i] : b.upper[i];
    }
    return box;
}

bool Mathematics::areBoundingBoxesOverlapping(const WorldBoundingBox& a, const WorldBoundingBox& b)
{
    const int n = a.lower.getComponentCount();
    for (int i = 0; i < n; ++i) {
        // One axis with a gap is enough to separate the boxes. Strict comparisons let touching
        // count: 0..2 and 2..5 overlap on this axis, while 0..2 and 3..5 do not because 2 < 3.
        if (a.lower[i] > b.upper[i] || a.upper[i] < b.lower[i])
            return false;
    }
    return true;
}

bool Mathematics::isInsideBoundingBox(const Vector& p, const WorldBoundingBox& box)
{
    const int n = p.getComponentCount();
    // Besides answering the question, this keeps the loop from indexing the box past its last
    // component.
    if (n > box.lower.getComponentCount())
        return false;
    for (int i = 0; i < n; ++i) {
        if (p[i] < box.lower[i] || p[i] > box.upper[i])
            return false;
    }
    return true;
}

WorldBoundingBox Mathematics::scaleBoundingBox(const WorldBoundingBox& box, double factor)
{
    WorldBoundingBox result;
    const int n = box.lower.getComponentCount();
    for (int i = 0; i < n; ++i) {
        // Each corner's offset from the centre is multiplied by the factor. With extent 2..6 and
        // factor 0.5 the centre is 4 and the result 3..5; a factor of 0 collapses both corners
        // onto the centre.
        const double c = (box.upper[i] + box.lower[i]) * 0.5;
        result.lower[i] = (box.lower[i] - c) * factor + c;
        result.upper[i] = (box.upper[i] - c) * factor + c;
    }
    return result;
}

// ---- Point sets ------------------------------------------------------------

bool Mathematics::haveSameDimensionality(std::set<Vector> points)
{
    return sameDimensionality(points);
}

bool Mathematics::sameDimensionality(const std::set<Vector>& points)
{
    // Empty and one-point sets pass trivially, so callers that need at least one point must test
    // for emptiness themselves. The early return also makes begin() valid below.
    if (points.size() < 2)
        return true;
    const int d = points.begin()->getComponentCount();
    for (const Vector& p : points)
        if (p.getComponentCount() != d)
            return false;
    return true;
}

Vector Mathematics::centroid(std::set<Vector> points)
{
    // Rejecting the empty set here protects both the begin() access and the later division by the
    // number of points.
    if (points.empty() || !sameDimensionality(points))
        return Vector(0);
    const int d = points.begin()->getComponentCount();
    Vector sum(d, 0.0);
    for (const Vector& p : points)
        for (int i = 0; i < d; ++i)
            sum[i] += p[i];
    sum /= static_cast<double>(points.size());
    return sum;
}

bool Mathematics::pointTooCloseToPoints(const Vector& p, std::set<Vector> points, double distance)
{
    const int d = p.getComponentCount();
    // Comparing squares avoids a square root per point. A distance of 0 makes the result false for
    // every set, since no squared distance is below 0.
    const double limit = distance * distance;
    for (const Vector& q : points) {
        // The skip is also a memory rule: squaredDifference reads d values through raw pointers,
        // so both points must hold that many.
        if (q.getComponentCount() != d)
            continue;
        // Strict, so a point at exactly the given distance is not too close: an offset of (3, 4)
        // with distance 5 compares 25 > 25. If p itself is in the set, it matches for any distance
        // whose square is above 0.
        if (limit > squaredDifference(q.data(), p.data(), d))
            return true;
    }
    return false;
}

// ---- Distances -------------------------------------------------------------

double Mathematics::squaredPointDistance(const Vector& a, const Vector& b)
{
    if (a.getComponentCount() != b.getComponentCount())
        return -1.0;
    return squaredDifference(a.data(), b.data(), a.getComponentCount());
}

double Mathematics::pointDistance(const Vector& a, const Vector& b)
{
    // The -1.0 for differing dimensionalities turns into NaN under the root, so callers have to
    // detect failure with a NaN test; a check for a negative value would miss it.
    return std::sqrt(squaredPointDistance(a, b));
}

double Mathematics::squaredPointSegmentDistance(const Vector& p, const Vector& s0, const Vector& s1)
{
    const int d = p.getComponentCount();
    // The dimensionality is taken from p and the endpoints are held to it. Equal counts other than
    // 2 or 3 pass this test and reach the final -1.0 inside the lambda.
    if (!allHaveDimension(d, {&s0, &s1}))
        return -1.0;
    return guarded(-1.0, [&] {
        if (d == 2)
            return CGAL::squared_distance(toPoint2(p), Segment2(toPoint2(s0), toPoint2(s1)));
        if (d == 3)
            return CGAL::squared_distance(toPoint3(p), Segment3(toPoint3(s0), toPoint3(s1)));
        return -1.0;
    });
}

double Mathematics::squaredPointTriangleDistance(const Vector& p, const Vector& a, const Vector& b,
                                                 const Vector& c)
{
    if (!allHaveDimension(3, {&p, &a, &b, &c}))
        return -1.0;
    return guarded(-1.0, [&] {
        const Point3 pp = toPoint3(p), pa = toPoint3(a), pb = toPoint3(b), pc = toPoint3(c);
        const Plane3 plane(pa, pb, pc);
        // A collinear triangle has no plane to project on; its distance is
        // that of its edges.
        if (!isDegenerate(plane)) {
            const Point3 q = plane.projection(pp);
            // If the foot of the perpendicular tests as on the triangle, the distance to the plane
            // is the answer. For the triangle (0,0,0), (4,0,0), (0,4,0) and p = (1,1,3) the foot
            // is (1,1,0) and the result 9.
            if (Triangle3(pa, pb, pc).has_on(q))
                return CGAL::squared_distance(pp, plane);
        }
        // Otherwise the closest point is sought on the boundary. With the same triangle and p =
        // (6,0,0) the three squared distances are 4, 4 and 36, so the result is 4.
        const double dab = CGAL::squared_distance(pp, Segment3(pa, pb));
        const double dbc = CGAL::squared_distance(pp, Segment3(pb, pc));
        const double dca = CGAL::squared_distance(pp, Segment3(pc, pa));
        return min3(dab, dbc, dca);
    });
}

// ---- Side tests ------------------------------------------------------------

bool Mathematics::pointOnPositiveLineSide2D(const Vector& p, const Vector& a, const Vector& b)
{
    if (!allHaveDimension(2, {&p, &a, &b}))
        return false;
    const Line2 line(toPoint2(a), toPoint2(b));
    if (isDegenerate(line))
        return false;
    // The sign of the line equation tells the side. For a = (0,0) and b = (1,0), the point (0,1)
    // gives a positive value and (0,-1) a negative one; a point on the line gives 0 and is
    // rejected. Swapping a and b flips the answer.
    return line.a() * p[0] + line.b() * p[1] + line.c() > 0.0;
}

bool Mathematics::pointOnPositivePlaneSide3D(const Vector& p, const Vector& a, const Vector& b,
                                             const Vector& c)
{
    if (!allHaveDimension(3, {&p, &a, &b, &c}))
        return false;
    const Plane3 plane(toPoint3(a), toPoint3(b), toPoint3(c));
    if (isDegenerate(plane))
        return false;
    // The normal points to the side from which the corners run counter-clockwise. With a =
    // (0,0,0), b = (1,0,0), c = (0,1,0), a point with z = 2 is on the positive side, and swapping
    // b and c reverses that.
    return plane.a() * p[0] + plane.b() * p[1] + plane.c() * p[2] + plane.d() > 0.0;
}

// ---- Intersections ---------------------------------------------------------

Vector Mathematics::lineSegmentIntersection2D(const Vector& a, const Vector& b, const Vector& s0,
                                              const Vector& s1)
{
    if (!allHaveDimension(2, {&a, &b, &s0, &s1}))
        return Vector(0);
    return guarded(Vector(0), [&] {
        const Line2 line(toPoint2(a), toPoint2(b));
        const Segment2 segment(toPoint2(s0), toPoint2(s1));
        if (isDegenerate(line) || segment.is_degenerate())
            return Vector(0);
        // Only the segment is bounded: the line through (0,0) and (1,0) meets the segment
        // (3,-1)-(3,1) at (3,0), well past b. A segment lying on the line comes back as a segment,
        // which singlePoint turns into the empty vector.
        return singlePoint<Point2>(CGAL::intersection(line, segment));
    });
}

Vector Mathematics::segmentSegmentIntersection2D(const Vector& a0, const Vector& a1,
                                                 const Vector& b0, const Vector& b1)
{
    if (!allHaveDimension(2, {&a0, &a1, &b0, &b1}))
        return Vector(0);
    return guarded(Vector(0), [&] {
        const Segment2 sa(toPoint2(a0), toPoint2(a1));
        const Segment2 sb(toPoint2(b0), toPoint2(b1));
        // Degenerate segments are ruled out before the predicate runs, and the intersection is
        // constructed only once the predicate has confirmed a meeting. Collinear segments that
        // overlap over a stretch pass here and become empty in singlePoint.
        if (sa.is_degenerate() || sb.is_degenerate() || !CGAL::do_intersect(sa, sb))
            return Vector(0);
        return singlePoint<Point2>(CGAL::intersection(sa, sb));
    });
}

Vector Mathematics::lineTriangleIntersection3D(const Vector& a, const Vector& b, const Vector& t0,
                                               const Vector& t1, const Vector& t2)
{
    if (!allHaveDimension(3, {&a, &b, &t0, &t1, &t2}))
        return Vector(0);
    return guarded(Vector(0), [&] {
        const Point3 pa = toPoint3(a);
        const Vector3 direction = toPoint3(b) - pa;
        const Triangle3 triangle(toPoint3(t0), toPoint3(t1), toPoint3(t2));
        // The direction is checked before the line is built, so no Line3 is ever made from two
        // coincident points.
        if (direction == CGAL::NULL_VECTOR || triangle.is_degenerate())
            return Vector(0);
        const Line3 line(pa, direction);
        // This test is what confines the hit to the triangle. The construction below uses the
        // unbounded supporting plane, so without it a line passing beside the triangle would still
        // return a point.
        if (!CGAL::do_intersect(triangle, line))
            return Vector(0);
        // A line lying in the triangle's plane meets it in the whole line, not a point, and so
        // gives the empty vector.
        return singlePoint<Point3>(CGAL::intersection(line, triangle.supporting_plane()));
    });
}

Vector Mathematics::segmentTriangleIntersection3D(const Vector& s0, const Vector& s1,
                                                  const Vector& t0, const Vector& t1,
                                                  const Vector& t2)
{
    if (!allHaveDimension(3, {&s0, &s1, &t0, &t1, &t2}))
        return Vector(0);
    return guarded(Vector(0), [&] {
        const Segment3 segment(toPoint3(s0), toPoint3(s1));
        const Triangle3 triangle(toPoint3(t0), toPoint3(t1), toPoint3(t2));
        if (segment.is_degenerate() || triangle.is_degenerate())
            return Vector(0);
        // Both bounds, the segment's ends and the triangle's edges, are settled here, before the
        // intersection with the unbounded plane. For the triangle (0,0,0), (4,0,0), (0,4,0), a
        // segment from (1,1,-2) to (1,1,2) passes and yields (1,1,0); one from (5,5,-2) to (5,5,2)
        // crosses the plane but is rejected.
        if (!CGAL::do_intersect(triangle, segment))
            return Vector(0);
        return singlePoint<Point3>(CGAL::intersection(segment, triangle.supporting_plane()));
    });
}

}  // namespace vorl
