#pragma once

#include <limits>

#include "tools/geometry/GeometryKernel.h"
#include "tools/geometry/PrimitiveHolder.h"

namespace geometry {

// "Nothing found" values: the largest finite double for a smallest distance,
// the smallest positive normal double for a largest one.
constexpr double noNearestSquaredDistance = std::numeric_limits<double>::max();
constexpr double noFarthestSquaredDistance = std::numeric_limits<double>::min();

// Squared distance of two primitives, `first` taken from the first set.
struct PrimitivePair {
    double squaredDistance = noNearestSquaredDistance;
    PrimitiveHolder first;
    PrimitiveHolder second;
};

const PrimitivePair& emptyNearestPair();
const PrimitivePair& emptyFarthestPair();

// Edge i of a triangle: vertex i to vertex i + 1 (mod 3, negative i too).
Segment3 triangleEdge(const Triangle3& triangle, int i);

// Squared distance between two primitives. Exact for every triangle shape:
// a point is measured against the triangle's plane only when its foot lies
// strictly inside, otherwise against the nearest of all three edges.
double nearestSquaredDistance(const Point3& a, const Point3& b);
double nearestSquaredDistance(const Point3& a, const Segment3& b);
double nearestSquaredDistance(const Segment3& a, const Point3& b);
double nearestSquaredDistance(const Segment3& a, const Segment3& b);
double nearestSquaredDistance(const Point3& a, const Triangle3& b);
double nearestSquaredDistance(const Triangle3& a, const Point3& b);
double nearestSquaredDistance(const Segment3& a, const Triangle3& b);
double nearestSquaredDistance(const Triangle3& a, const Segment3& b);
double nearestSquaredDistance(const Triangle3& a, const Triangle3& b);

// Largest squared distance between the two primitives: the largest over the
// vertex pairs, starting from noFarthestSquaredDistance (so coincident
// vertices give that value, not 0).
double farthestSquaredDistance(const Point3& a, const Point3& b);
double farthestSquaredDistance(const Point3& a, const Segment3& b);
double farthestSquaredDistance(const Segment3& a, const Point3& b);
double farthestSquaredDistance(const Segment3& a, const Segment3& b);
double farthestSquaredDistance(const Point3& a, const Triangle3& b);
double farthestSquaredDistance(const Triangle3& a, const Point3& b);
double farthestSquaredDistance(const Segment3& a, const Triangle3& b);
double farthestSquaredDistance(const Triangle3& a, const Segment3& b);
double farthestSquaredDistance(const Triangle3& a, const Triangle3& b);

// {nearest squared distance, a, b}, unrefined.
template <typename A, typename B>
PrimitivePair makePrimitivePair(const A& a, const B& b)
{
    PrimitivePair pair;
    pair.squaredDistance = nearestSquaredDistance(a, b);
    pair.first = PrimitiveHolder(a);
    pair.second = PrimitiveHolder(b);
    return pair;
}

// The pair refined to the sub-features (vertices, edges) that realise its
// smallest or largest distance. Sub-feature candidates are tried in a fixed
// order, a later one winning ties; the whole pair wins only when strictly
// better. A segment or triangle is kept only when its interior is strictly
// better than all its vertices and edges.
#define GEOMETRY_DECLARE_REFINEMENTS(A, B)                      \
    PrimitivePair nearestPrimitivePair(const A& a, const B& b); \
    PrimitivePair farthestPrimitivePair(const A& a, const B& b);
GEOMETRY_DECLARE_REFINEMENTS(Point3, Point3)
GEOMETRY_DECLARE_REFINEMENTS(Point3, Segment3)
GEOMETRY_DECLARE_REFINEMENTS(Point3, Triangle3)
GEOMETRY_DECLARE_REFINEMENTS(Segment3, Point3)
GEOMETRY_DECLARE_REFINEMENTS(Segment3, Segment3)
GEOMETRY_DECLARE_REFINEMENTS(Segment3, Triangle3)
GEOMETRY_DECLARE_REFINEMENTS(Triangle3, Point3)
GEOMETRY_DECLARE_REFINEMENTS(Triangle3, Segment3)
GEOMETRY_DECLARE_REFINEMENTS(Triangle3, Triangle3)
#undef GEOMETRY_DECLARE_REFINEMENTS

enum class PairFamily { Nearest, Farthest };

// Refines a found pair by the kinds its holders carry; an empty holder or
// one of no analysis kind gives the empty pair of the family.
PrimitivePair refinePair(const PrimitivePair& pair, PairFamily family);

// The two points that realise a refined pair's distance, point 1 on `first`
// and point 2 on `second`; both at the origin for an empty pair or a pair of
// two triangles.
struct PairEndPoints {
    Point3 first = Point3(0.0, 0.0, 0.0);
    Point3 second = Point3(0.0, 0.0, 0.0);
};
PairEndPoints pairEndPoints(const PrimitivePair& pair);

// The closest points of two segments and their squared distance (exact for
// parallel and zero-length segments).
struct SegmentClosestPoints {
    Point3 onFirst;
    Point3 onSecond;
    double squaredDistance;
};
SegmentClosestPoints segmentClosestPoints(const Segment3& a, const Segment3& b);

}  // namespace geometry
