#include "tools/analysis/PrincipalDiameters.h"

#include <cmath>

#include "tools/geometry/PairSearchKernels.h"

namespace analysis {

template <bool OntoLine>
GeometryBoundingBox ProjectedPairMetric<OntoLine>::projectedBox(const GeometryBoundingBox& b) const
{
    // A point box (the leaf pairs) has one corner to project, not eight.
    if (b.xmin() == b.xmax() && b.ymin() == b.ymax() && b.zmin() == b.zmax())
        return geometry::primitiveBox(project(Point3(b.xmin(), b.ymin(), b.zmin())));
    GeometryBoundingBox out;
    for (int c = 0; c < 8; ++c) {
        const Point3 corner((c & 1) ? b.xmax() : b.xmin(), (c & 2) ? b.ymax() : b.ymin(),
                            (c & 4) ? b.zmax() : b.zmin());
        out = geometry::unite(out, geometry::primitiveBox(project(corner)));
    }
    return out;
}

template struct ProjectedPairMetric<false>;
template struct ProjectedPairMetric<true>;

geometry::PrimitivePair farthestPair(geometry::PointOctree* root, const SpatialPairMetric& metric,
                                     const std::atomic<bool>* cancelFlag)
{
    return geometry::findFarthestPairUnder(root, root, metric, cancelFlag);
}
geometry::PrimitivePair farthestPair(geometry::PointOctree* root, const PlanePairMetric& metric,
                                     const std::atomic<bool>* cancelFlag)
{
    return geometry::findFarthestPairUnder(root, root, metric, cancelFlag);
}
geometry::PrimitivePair farthestPair(geometry::PointOctree* root, const LinePairMetric& metric,
                                     const std::atomic<bool>* cancelFlag)
{
    return geometry::findFarthestPairUnder(root, root, metric, cancelFlag);
}

namespace {

Point3 pointOr(const geometry::PrimitiveHolder& holder, const Point3& fallback)
{
    const Point3* p = holder.get<Point3>();
    return p ? *p : fallback;
}

}  // namespace

PrincipalDiameters computePrincipalDiameters(geometry::PointOctree* root, const std::atomic<bool>* cancelFlag)
{
    PrincipalDiameters out{};
    if (!root)
        return out;
    const Point3 origin(0.0, 0.0, 0.0);
    // A lone point still places the (zero) diameter where the set is.
    const Point3 anyPoint =
        root->primitives.empty() || !geometry::isFinitePoint(root->primitives.front()) ? origin
                                                                                          : root->primitives.front();

    const geometry::PrimitivePair r1 = farthestPair(root, SpatialPairMetric(), cancelFlag);
    const Point3 p1 = pointOr(r1.first, anyPoint);
    const Point3 q1 = pointOr(r1.second, anyPoint);
    const Vector3 d1 = q1 - p1;
    const double l1 = std::sqrt(d1.squared_length());
    out = {l1, 0.0, 0.0, p1.x(), p1.y(), p1.z(), q1.x(), q1.y(), q1.z()};
    if (!(l1 > 0.0) || !std::isfinite(l1))
        return out;

    const Point3 m1 = p1 + d1 / 2.0;
    const PlanePairMetric plane(m1, d1);
    const geometry::PrimitivePair r2 = farthestPair(root, plane, cancelFlag);
    const Point3 f = plane.project(pointOr(r2.first, p1));
    const Point3 g = plane.project(pointOr(r2.second, q1));
    const Vector3 d2 = g - f;
    const double l2 = std::sqrt(d2.squared_length());
    // Rounding noise of a collinear set is no width.
    if (!(l2 > 1e-9 * l1))
        return out;
    out[1] = l2;

    const Vector3 axis = CGAL::cross_product(d1, d2);
    if (!(std::sqrt(axis.squared_length()) > 1e-9 * l1 * l2))
        return out;
    const LinePairMetric line(f + d2 / 2.0, axis);
    const geometry::PrimitivePair r3 = farthestPair(root, line, cancelFlag);
    const Vector3 d3 = line.project(pointOr(r3.second, g)) - line.project(pointOr(r3.first, f));
    const double l3 = std::sqrt(d3.squared_length());
    out[2] = l3 > 1e-9 * l1 ? l3 : 0.0;
    return out;
}

}  // namespace analysis
