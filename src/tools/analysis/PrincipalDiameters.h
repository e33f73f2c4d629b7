#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "tools/geometry/LazyOctreeNode.h"
#include "tools/geometry/PrimitivePair.h"

// The three principal diameters of a point set in world millimetres: the
// longest distance between two points (L1), the widest extent across it
// (largest distance after flattening onto the plane normal to L1, L2) and
// the extent along the direction normal to both (L3). Each is one farthest
// pair search over the same lazily split octree, under one of the pair
// metrics below; the splits stay in the tree for the next search.
namespace analysis {

using geometry::GeometryBoundingBox;
using geometry::Point3;
using geometry::Vector3;

// Squared Euclidean distance.
struct SpatialPairMetric {
    double boxBound(const GeometryBoundingBox& a, const GeometryBoundingBox& b) const
    {
        return geometry::boxSquaredFarDistance(a, b);
    }
    double pairDistance(const Point3& p, const Point3& q) const
    {
        const double dx = p.x() - q.x(), dy = p.y() - q.y(), dz = p.z() - q.z();
        return dx * dx + dy * dy + dz * dz;
    }
};

// Squared distance of the two points' projections onto a plane (normal n
// through the point o), or onto a line (direction n through o). The box
// bound projects the eight corners of each box and bounds the two boxes of
// the projections.
template <bool OntoLine>
struct ProjectedPairMetric {
    Point3 origin;
    Vector3 direction;
    double inverseNormSquared;

    ProjectedPairMetric(const Point3& o, const Vector3& n) : origin(o), direction(n)
    {
        const double s = n.squared_length();
        inverseNormSquared = s > 0.0 ? 1.0 / s : 0.0;
    }
    Point3 project(const Point3& p) const
    {
        const double t = (p - origin) * direction * inverseNormSquared;
        return OntoLine ? origin + t * direction : p - t * direction;
    }
    GeometryBoundingBox projectedBox(const GeometryBoundingBox& b) const;
    double boxBound(const GeometryBoundingBox& a, const GeometryBoundingBox& b) const
    {
        return geometry::boxSquaredFarDistance(projectedBox(a), projectedBox(b));
    }
    double pairDistance(const Point3& p, const Point3& q) const
    {
        return SpatialPairMetric().pairDistance(project(p), project(q));
    }
};
using PlanePairMetric = ProjectedPairMetric<false>;
using LinePairMetric = ProjectedPairMetric<true>;

// The farthest pair of the tree with itself under each metric (a null cancel
// flag never cancels). `first` and `second` hold the stored points.
geometry::PrimitivePair farthestPair(geometry::PointOctree* root, const SpatialPairMetric& metric,
                                     const std::atomic<bool>* cancelFlag = nullptr);
geometry::PrimitivePair farthestPair(geometry::PointOctree* root, const PlanePairMetric& metric,
                                     const std::atomic<bool>* cancelFlag = nullptr);
geometry::PrimitivePair farthestPair(geometry::PointOctree* root, const LinePairMetric& metric,
                                     const std::atomic<bool>* cancelFlag = nullptr);

// L1, L2, L3, P1.x, P1.y, P1.z, Q1.x, Q1.y, Q1.z with P1, Q1 the ends of L1.
// Every length is defined: a set without two distinct points gives 0, 0, 0
// (P1, Q1 its point, or the origin for no point); a collinear set gives L2 =
// L3 = 0 and a planar one L3 = 0, where the directions that would span the
// next search vanish (below 1e-9 of L1) instead of dividing by them.
// A set *cancelFlag ends the searches early; the values are then void.
// A set whose longest diameter takes the search into more than
// `searchBudget` node pairs (the points of a ball's surface, nearly all
// pairs of them candidates) is searched again over its convex hull's
// corners, which hold every diameter.
using PrincipalDiameters = std::array<double, 9>;
constexpr std::size_t principalDiametersSearchBudget = 1000000;
PrincipalDiameters computePrincipalDiameters(geometry::PointOctree* root,
                                             const std::atomic<bool>* cancelFlag = nullptr,
                                             std::size_t searchBudget = principalDiametersSearchBudget);

}  // namespace analysis
