/*
 * Measures nearest and farthest squared distances between points, segments and triangles, and
 * narrows a pair to the vertices or edges that realise its distance. Nearest distances build on
 * each other, from point and segment up to triangle, with CGAL's exact predicates deciding whether
 * a segment touches a triangle. The refine templates feed the results for sub-features into
 * Candidates, and Family supplies the measure and the tie rules. refinePair chooses the template
 * from the kinds held at run time, and pairEndPoints turns a refined pair into two points. The
 * only lasting state is the two constant empty pairs.
 */
#include "tools/geometry/PrimitivePair.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace geometry {

namespace {

inline double dot(const Vector3& a, const Vector3& b)
{
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

inline Vector3 cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(), a.x() * b.y() - a.y() * b.x());
}

inline double squared(const Point3& a, const Point3& b)
{
    const double dx = a.x() - b.x(), dy = a.y() - b.y(), dz = a.z() - b.z();
    return dx * dx + dy * dy + dz * dz;
}

// A NaN fails both comparisons and comes back unchanged.
inline double clamp01(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

bool finite(const Segment3& s)
{
    return isFinitePoint(s.source()) && isFinitePoint(s.target());
}
bool finite(const Triangle3& t)
{
    return isFinitePoint(t.vertex(0)) && isFinitePoint(t.vertex(1)) && isFinitePoint(t.vertex(2));
}

// The point of a segment nearest to p (the source for a zero-length one).
Point3 closestOnSegment(const Point3& p, const Segment3& s)
{
    const Vector3 d = s.target() - s.source();
    const double along = dot(p - s.source(), d);
    // The negated test also sends a zero-length segment (along is 0) and a NaN to the source, so
    // neither reaches the division. For p = (1, 2, 0) and a segment from the origin to (4, 0, 0),
    // along is 4 and length2 is 16, which gives the point at a quarter, (1, 0, 0).
    if (!(along > 0.0))
        return s.source();
    const double length2 = dot(d, d);
    if (length2 <= along)
        return s.target();
    return s.source() + d * (along / length2);
}

// Normal of the triangle's plane, (P0 - P2) x (P1 - P2).
Vector3 planeNormal(const Triangle3& t)
{
    // The result is not normalised: its length is twice the triangle's area, so distances and feet
    // computed from it divide by dot(n, n).
    return cross(t.vertex(0) - t.vertex(2), t.vertex(1) - t.vertex(2));
}

// Whether the triangle has a plane worth measuring against. A sliver whose
// normal is lost in rounding (|n| below 1e-10 of its squared longest edge;
// its height is then below 1e-10 of its length) counts as its edges: a
// normal made of rounding noise would tilt its plane at random.
bool hasPlane(const Triangle3& t, const Vector3& n)
{
    double longest = 0.0;
    for (int i = 0; i < 3; ++i)
        longest = std::max(longest, dot(t.vertex((i + 1) % 3) - t.vertex(i), t.vertex((i + 1) % 3) - t.vertex(i)));
    // Both sides are squares of the limit above: longest already holds a squared length, so |n|^2
    // is compared with (1e-10 * longest)^2. For a longest edge of 1, a normal of length 1e-9
    // passes and one of 1e-11 does not. Three equal vertices compare 0 with 0 and fail.
    return dot(n, n) > 1e-20 * longest * longest;
}

// True when p's foot lies strictly inside the triangle (strictly on the
// inner side of all three edge planes); n must be the plane normal.
bool footStrictlyInside(const Point3& p, const Triangle3& t, const Vector3& n)
{
    if (!hasPlane(t, n))
        return false;
    for (int i = 0; i < 3; ++i) {
        const Point3& a = t.vertex(i);
        const Vector3 e = t.vertex((i + 1) % 3) - a;
        // cross(e, n) points out of the triangle within its plane, so an inner point gives a
        // negative product whatever its height above the plane. For (0,0,0), (1,0,0), (0,1,0) the
        // first edge gives (0,-1,0), and p = (0.25, 0.25, 5) gives -0.25. The negation turns away
        // points exactly over an edge and NaN alike.
        if (!(dot(cross(e, n), p - a) < 0.0))
            return false;
    }
    return true;
}

// Intersection and degeneracy are decided with exact predicates on the given
// doubles: with plain floating-point orientation tests a thin sliver
// triangle can be reported as crossing a segment far away from it.
using ExactPredicates = CGAL::Exact_predicates_inexact_constructions_kernel;

ExactPredicates::Point_3 exact(const Point3& p)
{
    return ExactPredicates::Point_3(p.x(), p.y(), p.z());
}
ExactPredicates::Triangle_3 exact(const Triangle3& t)
{
    return ExactPredicates::Triangle_3(exact(t[0]), exact(t[1]), exact(t[2]));
}
ExactPredicates::Segment_3 exact(const Segment3& s)
{
    return ExactPredicates::Segment_3(exact(s.source()), exact(s.target()));
}

bool degenerate(const Triangle3& t)
{
    // The finite test comes first so that infinite or NaN coordinates do not reach CGAL; such a
    // triangle counts as degenerate and is measured by its edges.
    return !finite(t) || CGAL::collinear(exact(t[0]), exact(t[1]), exact(t[2]));
}

// CGAL states its triangle/segment test only for proper primitives and
// reports broken preconditions by throwing; nothing may leave the library.
bool segmentMeetsTriangle(const Triangle3& t, const Segment3& s)
{
    // Input that CGAL must not see simply answers false. nearestSquaredDistance therefore sorts
    // out zero-length segments and flat triangles itself before it relies on this answer.
    if (!finite(s) || degenerate(t) || s.source() == s.target())
        return false;
    try {
        return CGAL::do_intersect(exact(t), exact(s));
    } catch (...) {
        return false;
    }
}

// The crossing point of a segment with a triangle, when they meet.
bool crossingPoint(const Triangle3& t, const Segment3& s, Point3& at)
{
    if (!segmentMeetsTriangle(t, s))
        return false;
    try {
        const auto result = CGAL::intersection(exact(t), exact(s));
        if (!result)
            return false;
        if (const auto* p = boost::get<ExactPredicates::Point_3>(&*result)) {
            at = Point3(p->x(), p->y(), p->z());
            return true;
        }
        // A segment lying in the triangle's plane can overlap it along a length; the start of that
        // overlap then serves as the contact point.
        if (const auto* overlap = boost::get<ExactPredicates::Segment_3>(&*result)) {
            at = Point3(overlap->source().x(), overlap->source().y(), overlap->source().z());
            return true;
        }
    } catch (...) {
    }
    // Reached after an exception or a result of another kind; `at` has not been written on this
    // path, so callers read it only when the answer is true.
    return false;
}

// Unlike closestOnSegment this does not stop at the ends: for p = (6, 1, 0) and a segment from the
// origin to (4, 0, 0) it gives (6, 0, 0), not (4, 0, 0). A nearest pair refined to a point and a
// whole segment has its foot between the ends, so the two agree there.
Point3 projectOntoLine(const Point3& p, const Segment3& s)
{
    const Vector3 d = s.target() - s.source();
    const double length2 = dot(d, d);
    if (!(length2 > 0.0))
        return s.source();
    return s.source() + d * (dot(p - s.source(), d) / length2);
}

// Foot of p on the triangle's plane; the nearest point of the edges for a
// triangle without a plane.
Point3 projectOntoPlane(const Point3& p, const Triangle3& t)
{
    const Vector3 n = planeNormal(t);
    const double n2 = dot(n, n);
    if (!hasPlane(t, n)) {
        Point3 best = closestOnSegment(p, triangleEdge(t, 0));
        for (int i = 1; i < 3; ++i) {
            const Point3 c = closestOnSegment(p, triangleEdge(t, i));
            if (squared(p, c) < squared(p, best))
                best = c;
        }
        return best;
    }
    // n is not of unit length, hence the division by its square. With n = (0, 0, 2), vertex 0 at
    // the origin and p = (1, 1, 3), the factor is 6 / 4 = 1.5 and the foot is (1, 1, 0). The foot
    // may lie outside the triangle.
    return p - n * (dot(p - t.vertex(0), n) / n2);
}

// Looking at vertices is enough: the squared distance is convex, so over two convex shapes it is
// largest at a pair of their corners.
double farthestOverVertices(const Point3* a, int na, const Point3* b, int nb)
{
    double best = noFarthestSquaredDistance;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            best = std::max(best, squared(a[i], b[j]));
    return best;
}

// Gives the three kinds one shape for the farthest search. Slots from n on only repeat a vertex to
// fill the array, so loops must stop at n.
struct Vertices {
    Point3 p[3];
    int n;
    explicit Vertices(const Point3& a) : p{a, a, a}, n(1) {}
    explicit Vertices(const Segment3& s) : p{s.source(), s.target(), s.target()}, n(2) {}
    explicit Vertices(const Triangle3& t) : p{t.vertex(0), t.vertex(1), t.vertex(2)}, n(3) {}
};

template <typename A, typename B>
double farthestGeneric(const A& a, const B& b)
{
    const Vertices va(a), vb(b);
    return farthestOverVertices(va.p, va.n, vb.p, vb.n);
}

}  // namespace

// The pair is built on the first call and lives until the program ends, so the reference may be
// kept.
const PrimitivePair& emptyNearestPair()
{
    static const PrimitivePair pair{noNearestSquaredDistance, {}, {}};
    return pair;
}

const PrimitivePair& emptyFarthestPair()
{
    static const PrimitivePair pair{noFarthestSquaredDistance, {}, {}};
    return pair;
}

Segment3 triangleEdge(const Triangle3& triangle, int i)
{
    // In C++ the remainder takes the sign of i, so negative values need the shift: -1 becomes 2,
    // the edge from vertex 2 to vertex 0, while 4 becomes 1.
    int k = i % 3;
    if (k < 0)
        k += 3;
    return Segment3(triangle.vertex(k), triangle.vertex((k + 1) % 3));
}

namespace {

// A strict order: equal segments are not before each other in either direction.
// segmentClosestPoints depends on this, since its swapped call must not swap again.
bool lexicographicallyBefore(const Segment3& a, const Segment3& b)
{
    const double ka[6] = {a.source().x(), a.source().y(), a.source().z(), a.target().x(), a.target().y(), a.target().z()};
    const double kb[6] = {b.source().x(), b.source().y(), b.source().z(), b.target().x(), b.target().y(), b.target().z()};
    for (int i = 0; i < 6; ++i) {
        if (ka[i] < kb[i])
            return true;
        if (kb[i] < ka[i])
            return false;
    }
    return false;
}

}  // namespace

SegmentClosestPoints segmentClosestPoints(const Segment3& a, const Segment3& b)
{
    // Computed in one fixed order, so that the value does not depend on the
    // order of the arguments: a refinement compares it with the same
    // distance taken the other way round, and a last-bit difference would
    // keep a whole pair that is not strictly closer.
    if (lexicographicallyBefore(b, a)) {
        SegmentClosestPoints swapped = segmentClosestPoints(b, a);
        // Swapped back so that onFirst still lies on the caller's first segment.
        std::swap(swapped.onFirst, swapped.onSecond);
        return swapped;
    }
    const Vector3 d1 = a.target() - a.source(), d2 = b.target() - b.source();
    const Vector3 r = a.source() - b.source();
    // Minimises |r + s * d1 - t * d2| with s and t kept in 0..1. Take a from (0,0,0) to (4,0,0)
    // and b from (1,1,0) to (1,3,0): aa = 16, ee = 4, f = -2, c = -4, bb = 0, so s = 16 / 64 =
    // 0.25 and t = -2 / 4 = -0.5. t is raised to 0, s is solved again as 4 / 16 = 0.25, and the
    // points (1,0,0) and (1,1,0) have squared distance 1.
    const double aa = dot(d1, d1), ee = dot(d2, d2), f = dot(d2, r);
    double s = 0.0, t = 0.0;
    // Zero-length segments are split off first because the formulas below divide by aa and ee.
    if (!(aa > 0.0) && !(ee > 0.0)) {
        s = t = 0.0;
    } else if (!(aa > 0.0)) {
        t = clamp01(f / ee);
    } else {
        const double c = dot(d1, r);
        if (!(ee > 0.0)) {
            s = clamp01(-c / aa);
        } else {
            const double bb = dot(d1, d2);
            const double denom = aa * ee - bb * bb;
            // For parallel segments denom is 0 and no single s is best, so the start of a is
            // taken; t follows from it, and the steps below correct s if t leaves its range.
            s = denom > 0.0 ? clamp01((bb * f - c * ee) / denom) : 0.0;
            t = (bb * s + f) / ee;
            // A t outside 0..1 is moved to the nearer end of b, and s must then be solved again
            // for that end, since the earlier s belonged to the unlimited t.
            if (t < 0.0) {
                t = 0.0;
                s = clamp01(-c / aa);
            } else if (t > 1.0) {
                t = 1.0;
                s = clamp01((bb - c) / aa);
            }
        }
    }
    // Ends exactly at the end points when the parameter is clamped there.
    const Point3 p = s == 0.0 ? a.source() : (s == 1.0 ? a.target() : a.source() + d1 * s);
    const Point3 q = t == 0.0 ? b.source() : (t == 1.0 ? b.target() : b.source() + d2 * t);
    return {p, q, squared(p, q)};
}

double nearestSquaredDistance(const Point3& a, const Point3& b)
{
    return squared(a, b);
}
double nearestSquaredDistance(const Point3& a, const Segment3& b)
{
    return squared(a, closestOnSegment(a, b));
}
double nearestSquaredDistance(const Segment3& a, const Point3& b)
{
    return nearestSquaredDistance(b, a);
}
double nearestSquaredDistance(const Segment3& a, const Segment3& b)
{
    return segmentClosestPoints(a, b).squaredDistance;
}
double nearestSquaredDistance(const Point3& q, const Triangle3& t)
{
    const Vector3 n = planeNormal(t);
    double best = nearestSquaredDistance(q, triangleEdge(t, 0));
    best = std::min(best, nearestSquaredDistance(q, triangleEdge(t, 1)));
    best = std::min(best, nearestSquaredDistance(q, triangleEdge(t, 2)));
    // The plane distance counts only with the foot inside; otherwise a point far to the side but
    // close to the plane would seem near. This test also requires a usable normal, so dot(n, n) is
    // not zero in the division. With n = (0, 0, 2) and q 3 above the plane, h is 6 and the result
    // 36 / 4 = 9.
    if (footStrictlyInside(q, t, n)) {
        const double h = dot(q - t.vertex(0), n);
        best = std::min(best, h * h / dot(n, n));
    }
    return best;
}
double nearestSquaredDistance(const Triangle3& a, const Point3& b)
{
    return nearestSquaredDistance(b, a);
}
double nearestSquaredDistance(const Segment3& s, const Triangle3& t)
{
    // Handled as a point, because segmentMeetsTriangle answers false for a zero-length segment
    // even when it lies on the triangle.
    if (s.source() == s.target())
        return nearestSquaredDistance(s.source(), t);
    double best;
    if (!degenerate(t)) {
        if (segmentMeetsTriangle(t, s))
            return 0.0;
        // Once they do not touch, the nearest points involve an end of the segment or an edge of
        // the triangle, which these five measures cover.
        best = std::min(nearestSquaredDistance(s.source(), t), nearestSquaredDistance(s.target(), t));
        for (int i = 0; i < 3; ++i)
            best = std::min(best, nearestSquaredDistance(s, triangleEdge(t, i)));
    } else {
        // A triangle without area is the union of its edges (all three: any
        // vertex may lie between the other two).
        best = nearestSquaredDistance(s, triangleEdge(t, 0));
        best = std::min(best, nearestSquaredDistance(s, triangleEdge(t, 1)));
        best = std::min(best, nearestSquaredDistance(s, triangleEdge(t, 2)));
    }
    return best;
}
double nearestSquaredDistance(const Triangle3& a, const Segment3& b)
{
    return nearestSquaredDistance(b, a);
}
double nearestSquaredDistance(const Triangle3& a, const Triangle3& b)
{
    // Both directions are needed. If the triangles meet, an edge of one touches the other, but it
    // may belong to either; if they are apart, a vertex of either may be the one nearest to the
    // other's interior.
    double best = nearestSquaredDistance(triangleEdge(a, 0), b);
    for (int i = 1; i < 3; ++i)
        best = std::min(best, nearestSquaredDistance(triangleEdge(a, i), b));
    for (int i = 0; i < 3; ++i)
        best = std::min(best, nearestSquaredDistance(triangleEdge(b, i), a));
    return best;
}

double farthestSquaredDistance(const Point3& a, const Point3& b)
{
    return squared(a, b);
}
#define GEOMETRY_FARTHEST(A, B)                                  \
    double farthestSquaredDistance(const A& a, const B& b)       \
    {                                                            \
        return farthestGeneric(a, b);                            \
    }
GEOMETRY_FARTHEST(Point3, Segment3)
GEOMETRY_FARTHEST(Segment3, Point3)
GEOMETRY_FARTHEST(Segment3, Segment3)
GEOMETRY_FARTHEST(Point3, Triangle3)
GEOMETRY_FARTHEST(Triangle3, Point3)
GEOMETRY_FARTHEST(Segment3, Triangle3)
GEOMETRY_FARTHEST(Triangle3, Segment3)
GEOMETRY_FARTHEST(Triangle3, Triangle3)
#undef GEOMETRY_FARTHEST

namespace {

// Compile-time choice between the two searches: the measure to take and when a candidate replaces
// the current best.
template <PairFamily F>
struct Family;
template <>
struct Family<PairFamily::Nearest> {
    template <typename A, typename B>
    static double measure(const A& a, const B& b)
    {
        return nearestSquaredDistance(a, b);
    }
    // On a tie a later sub-feature replaces the current best but the whole pair does not: for 4
    // against 4, subWins is true and wholeWins false. This is what drops a segment or triangle
    // whose vertex or edge is just as near.
    static bool subWins(double candidate, double current) { return candidate <= current; }
    static bool wholeWins(double candidate, double current) { return candidate < current; }
};
template <>
struct Family<PairFamily::Farthest> {
    template <typename A, typename B>
    static double measure(const A& a, const B& b)
    {
        return farthestSquaredDistance(a, b);
    }
    static bool subWins(double candidate, double current) { return candidate >= current; }
    static bool wholeWins(double candidate, double current) { return candidate > current; }
};

// Collects the candidates of one refinement in their order.
template <PairFamily F>
struct Candidates {
    PrimitivePair result;
    // Marks whether `result` holds a real candidate. A default PrimitivePair starts at the largest
    // double, so without the flag no candidate of a farthest search could replace it.
    bool any = false;

    // Takes a pair that is already refined, so its holders may carry smaller features than the
    // ones the caller split off.
    void sub(PrimitivePair&& c)
    {
        if (!any || Family<F>::subWins(c.squaredDistance, result.squaredDistance)) {
            result = std::move(c);
            any = true;
        }
    }
    // Measures the two primitives as given and stores copies of them unsplit; callers try it after
    // the sub-features.
    template <typename A, typename B>
    void whole(const A& a, const B& b)
    {
        const double d = Family<F>::measure(a, b);
        if (!any || Family<F>::wholeWins(d, result.squaredDistance)) {
            result.squaredDistance = d;
            result.first = PrimitiveHolder(a);
            result.second = PrimitiveHolder(b);
            any = true;
        }
    }
};

// Ends the recursion, as points have nothing smaller to split into. Each refine overload below
// calls only overloads defined above it, so keep that order when adding or moving one.
template <PairFamily F>
PrimitivePair refine(const Point3& a, const Point3& b)
{
    PrimitivePair pair;
    pair.squaredDistance = squared(a, b);
    pair.first = PrimitiveHolder(a);
    pair.second = PrimitiveHolder(b);
    return pair;
}

// For p = (1, 1, 0) and a segment from the origin to (4, 0, 0) the ends give 2 and 10. The nearest
// family keeps 2 until the whole segment wins with 1; the farthest family takes 10, and the whole,
// also 10, does not replace it. For p = (-1, 0, 0) the nearest whole only ties with the source at
// 1, so a pair of points remains.
template <PairFamily F>
PrimitivePair refine(const Point3& p, const Segment3& s)
{
    Candidates<F> c;
    c.sub(refine<F>(p, s.source()));
    c.sub(refine<F>(p, s.target()));
    c.whole(p, s);
    // The result is a member of a local object, so without std::move it would be copied on return.
    return std::move(c.result);
}

// Written out instead of swapping the arguments, so that `first` of the result still comes from
// the first primitive.
template <PairFamily F>
PrimitivePair refine(const Segment3& s, const Point3& p)
{
    Candidates<F> c;
    c.sub(refine<F>(s.source(), p));
    c.sub(refine<F>(s.target(), p));
    c.whole(s, p);
    return std::move(c.result);
}

// Both segments stay whole only when their interiors are strictly nearer than any end. The
// diagonals of a square of side 2 cross at distance 0 while each end gives 2, so they are kept as
// segments.
template <PairFamily F>
PrimitivePair refine(const Segment3& s, const Segment3& r)
{
    Candidates<F> c;
    c.sub(refine<F>(s.source(), r));
    c.sub(refine<F>(s.target(), r));
    c.sub(refine<F>(s, r.source()));
    c.sub(refine<F>(s, r.target()));
    c.whole(s, r);
    return std::move(c.result);
}

// Vertices need no candidates of their own, because refining against each edge already tries its
// two ends.
template <PairFamily F>
PrimitivePair refine(const Point3& p, const Triangle3& t)
{
    Candidates<F> c;
    for (int i = 0; i < 3; ++i)
        c.sub(refine<F>(p, triangleEdge(t, i)));
    c.whole(p, t);
    return std::move(c.result);
}

template <PairFamily F>
PrimitivePair refine(const Triangle3& t, const Point3& p)
{
    Candidates<F> c;
    for (int i = 0; i < 3; ++i)
        c.sub(refine<F>(triangleEdge(t, i), p));
    c.whole(t, p);
    return std::move(c.result);
}

// The end points of the segment are candidates too: the segment's nearest
// point is often an end above the triangle's interior.
template <PairFamily F>
PrimitivePair refine(const Segment3& s, const Triangle3& t)
{
    Candidates<F> c;
    c.sub(refine<F>(s.source(), t));
    c.sub(refine<F>(s.target(), t));
    for (int i = 0; i < 3; ++i)
        c.sub(refine<F>(s, triangleEdge(t, i)));
    c.whole(s, t);
    return std::move(c.result);
}

template <PairFamily F>
PrimitivePair refine(const Triangle3& t, const Segment3& s)
{
    Candidates<F> c;
    c.sub(refine<F>(t, s.source()));
    c.sub(refine<F>(t, s.target()));
    for (int i = 0; i < 3; ++i)
        c.sub(refine<F>(triangleEdge(t, i), s));
    c.whole(t, s);
    return std::move(c.result);
}

template <PairFamily F>
PrimitivePair refine(const Triangle3& a, const Triangle3& b)
{
    Candidates<F> c;
    for (int i = 0; i < 3; ++i)
        c.sub(refine<F>(triangleEdge(a, i), b));
    for (int i = 0; i < 3; ++i)
        c.sub(refine<F>(a, triangleEdge(b, i)));
    // There is no whole candidate here: the distance of two triangles is always reached at an edge
    // of one of them. A refined pair therefore holds at most one triangle, which pairEndPoints
    // builds on.
    return std::move(c.result);
}

// Second half of the dispatch: the kind of `a` is already known at compile time, and the kind of
// `second` selects the overload. An empty holder or a 2D kind returns false and leaves `out`
// alone.
template <PairFamily F, typename A>
bool refineSecond(const A& a, const PrimitiveHolder& second, PrimitivePair& out)
{
    if (const Triangle3* t = second.get<Triangle3>())
        out = refine<F>(a, *t);
    else if (const Segment3* s = second.get<Segment3>())
        out = refine<F>(a, *s);
    else if (const Point3* p = second.get<Point3>())
        out = refine<F>(a, *p);
    else
        return false;
    return true;
}

// First half of the dispatch: turns the run-time kind of pair.first into a static type and passes
// it on to refineSecond.
template <PairFamily F>
bool refineHolders(const PrimitivePair& pair, PrimitivePair& out)
{
    if (const Triangle3* t = pair.first.get<Triangle3>())
        return refineSecond<F>(*t, pair.second, out);
    if (const Segment3* s = pair.first.get<Segment3>())
        return refineSecond<F>(*s, pair.second, out);
    if (const Point3* p = pair.first.get<Point3>())
        return refineSecond<F>(*p, pair.second, out);
    return false;
}

}  // namespace

// Exposes the file-local refine templates as the ordinary overloads that the header declares, both
// families for each combination of kinds.
#define GEOMETRY_DEFINE_REFINEMENTS(A, B)                      \
    PrimitivePair nearestPrimitivePair(const A& a, const B& b) \
    {                                                          \
        return refine<PairFamily::Nearest>(a, b);              \
    }                                                          \
    PrimitivePair farthestPrimitivePair(const A& a, const B& b) \
    {                                                          \
        return refine<PairFamily::Farthest>(a, b);             \
    }
GEOMETRY_DEFINE_REFINEMENTS(Point3, Point3)
GEOMETRY_DEFINE_REFINEMENTS(Point3, Segment3)
GEOMETRY_DEFINE_REFINEMENTS(Point3, Triangle3)
GEOMETRY_DEFINE_REFINEMENTS(Segment3, Point3)
GEOMETRY_DEFINE_REFINEMENTS(Segment3, Segment3)
GEOMETRY_DEFINE_REFINEMENTS(Segment3, Triangle3)
GEOMETRY_DEFINE_REFINEMENTS(Triangle3, Point3)
GEOMETRY_DEFINE_REFINEMENTS(Triangle3, Segment3)
GEOMETRY_DEFINE_REFINEMENTS(Triangle3, Triangle3)
#undef GEOMETRY_DEFINE_REFINEMENTS

PrimitivePair refinePair(const PrimitivePair& pair, PairFamily family)
{
    PrimitivePair out;
    // The run-time family becomes a template argument here. The distance stored in `pair` is not
    // read: the refinement measures again, so a pair with an outdated distance still gives a
    // correct one.
    const bool done = family == PairFamily::Nearest ? refineHolders<PairFamily::Nearest>(pair, out)
                                                    : refineHolders<PairFamily::Farthest>(pair, out);
    if (!done)
        return family == PairFamily::Nearest ? emptyNearestPair() : emptyFarthestPair();
    return out;
}

// Expects a nearest pair that has been refined. The projections onto a line or plane are not
// limited to the primitive, and only refinement ensures that a segment or triangle left whole has
// its nearest point inside.
PairEndPoints pairEndPoints(const PrimitivePair& pair)
{
    PairEndPoints ends;
    const PrimitiveHolder &a = pair.first, &b = pair.second;
    if (const Point3* p = a.get<Point3>()) {
        if (const Point3* q = b.get<Point3>()) {
            ends.first = *p;
            ends.second = *q;
        } else if (const Segment3* s = b.get<Segment3>()) {
            ends.first = *p;
            ends.second = projectOntoLine(*p, *s);
        } else if (const Triangle3* t = b.get<Triangle3>()) {
            ends.first = *p;
            ends.second = projectOntoPlane(*p, *t);
        }
    } else if (const Segment3* s = a.get<Segment3>()) {
        if (const Point3* q = b.get<Point3>()) {
            ends.first = projectOntoLine(*q, *s);
            ends.second = *q;
        } else if (const Segment3* r = b.get<Segment3>()) {
            const SegmentClosestPoints c = segmentClosestPoints(*s, *r);
            ends.first = c.onFirst;
            ends.second = c.onSecond;
        } else if (const Triangle3* t = b.get<Triangle3>()) {
            // A pair kept whole touches the triangle: it ends at the crossing.
            Point3 at;
            if (crossingPoint(*t, *s, at)) {
                ends.first = ends.second = at;
            } else {
                // With no crossing found, the middle of the segment and its projection are used.
                // ends.first has to be set first because the projection reads it.
                ends.first = s->source() + (s->target() - s->source()) / 2.0;
                ends.second = projectOntoPlane(ends.first, *t);
            }
        }
    } else if (const Triangle3* t = a.get<Triangle3>()) {
        if (const Point3* q = b.get<Point3>()) {
            ends.first = projectOntoPlane(*q, *t);
            ends.second = *q;
        } else if (const Segment3* s = b.get<Segment3>()) {
            Point3 at;
            if (crossingPoint(*t, *s, at)) {
                ends.first = ends.second = at;
            } else {
                // Same fallback with the roles exchanged: the segment is second here, so
                // ends.second is set first and then projected.
                ends.second = s->source() + (s->target() - s->source()) / 2.0;
                ends.first = projectOntoPlane(ends.second, *t);
            }
        }
    }
    return ends;
}

}  // namespace geometry
