#include "tools/analysis/PrincipalDiameters.h"

#include <cmath>
#include <exception>
#include <iterator>
#include <memory>
#include <vector>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/convex_hull_3.h>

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

namespace {

void collectPoints(const geometry::PointOctree& node, std::vector<Point3>& out)
{
    out.insert(out.end(), node.primitives.begin(), node.primitives.end());
    for (const geometry::PointOctree* child : node.children)
        collectPoints(*child, out);
}

// Every diameter is a farthest pair of the points, flattened onto a plane or
// a line or not, and so lies between corners of the set's convex hull: such
// a set is searched over its corners alone. Null where the hull takes
// nothing away or cannot be made.
std::unique_ptr<geometry::PointOctree> hullCorners(const geometry::PointOctree& root)
{
    std::vector<Point3> points;
    collectPoints(root, points);
    using Exact = CGAL::Exact_predicates_inexact_constructions_kernel;
    std::vector<Exact::Point_3> input;
    input.reserve(points.size());
    for (const Point3& p : points) {
        // The exact predicates cannot take NaN or infinities.
        if (!geometry::isFinitePoint(p))
            return nullptr;
        input.emplace_back(p.x(), p.y(), p.z());
    }
    std::vector<Exact::Point_3> corners;
    try {
        CGAL::extreme_points_3(input, std::back_inserter(corners));
    } catch (const std::exception&) {
        return nullptr;
    }
    if (corners.size() < 2 || corners.size() >= points.size())
        return nullptr;
    std::vector<Point3> kept;
    kept.reserve(corners.size());
    // The hull selects input points: the corners are the points bit for bit.
    for (const Exact::Point_3& c : corners)
        kept.emplace_back(c.x(), c.y(), c.z());
    return std::make_unique<geometry::PointOctree>(std::move(kept));
}

// The longest diameter's pair; a set that overruns the budget is searched
// again over its hull's corners, which then serve the other two.
geometry::PrimitivePair longestPair(geometry::PointOctree*& root, std::unique_ptr<geometry::PointOctree>& corners,
                                    const std::atomic<bool>* cancelFlag, std::size_t budget)
{
    const SpatialPairMetric metric;
    const geometry::detail::MetricFarthestOrder<SpatialPairMetric> order{metric};
    const geometry::PrimitivePair pair = geometry::detail::findPair(
        root, root, cancelFlag, 0.0, geometry::noNearestSquaredDistance, order,
        geometry::detail::queuedNodePairLimit, nullptr, &budget);
    if (budget > 0 || geometry::detail::cancelled(cancelFlag))
        return pair;
    corners = hullCorners(*root);
    if (corners)
        root = corners.get();
    return farthestPair(root, SpatialPairMetric(), cancelFlag);
}

}  // namespace

PrincipalDiameters computePrincipalDiameters(geometry::PointOctree* root, const std::atomic<bool>* cancelFlag,
                                             std::size_t searchBudget)
{
    PrincipalDiameters out{};
    if (!root)
        return out;
    const Point3 origin(0.0, 0.0, 0.0);
    // A lone point still places the (zero) diameter where the set is.
    const Point3 anyPoint =
        root->primitives.empty() || !geometry::isFinitePoint(root->primitives.front()) ? origin
                                                                                          : root->primitives.front();

    std::unique_ptr<geometry::PointOctree> corners;
    const geometry::PrimitivePair r1 = longestPair(root, corners, cancelFlag, searchBudget);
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
