// Convex hull (CGAL's 2D and 3D hulls) and Delaunay edges (VTK's 2D and 3D
// Delaunay filters).
#include "core/Mathematics.h"

#include <array>
#include <cmath>
#include <iterator>
#include <vector>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Projection_traits_xy_3.h>
#include <CGAL/Projection_traits_xz_3.h>
#include <CGAL/Projection_traits_yz_3.h>
#include <CGAL/convex_hull_2.h>
#include <CGAL/convex_hull_3.h>
#include <CGAL/exceptions.h>

#include <vtkCellType.h>
#include <vtkDelaunay2D.h>
#include <vtkDelaunay3D.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

namespace vorl {

namespace {

// Exact predicates make every hull valid by construction, and the hull only
// selects input points, so the corners are the caller's coordinates bit for
// bit.
using HullKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using HullPoint2 = HullKernel::Point_2;
using HullPoint3 = HullKernel::Point_3;

Vector toVector(const HullPoint2& p)
{
    const double c[2] = {p.x(), p.y()};
    return Vector(2, c);
}

Vector toVector(const HullPoint3& p)
{
    const double c[3] = {p.x(), p.y(), p.z()};
    return Vector(3, c);
}

// The exact fallback of the predicates cannot take NaN or infinities (GMP
// traps on them), and such points have no hull anyway.
bool allFinite(const std::set<Vector>& points, int d)
{
    for (const Vector& p : points)
        for (int i = 0; i < d; ++i)
            if (!std::isfinite(p[i]))
                return false;
    return true;
}

// Edges of the 2D hull; none when all points lie on one line.
std::set<std::vector<Vector>> hullEdges2D(const std::set<Vector>& points)
{
    std::vector<HullPoint2> input;
    input.reserve(points.size());
    for (const Vector& p : points)
        input.emplace_back(p[0], p[1]);
    std::vector<HullPoint2> hull;
    CGAL::convex_hull_2(input.begin(), input.end(), std::back_inserter(hull));

    std::set<std::vector<Vector>> result;
    if (hull.size() < 3)
        return result;
    for (std::size_t i = 0; i < hull.size(); ++i)
        result.insert({toVector(hull[i]), toVector(hull[(i + 1) % hull.size()])});
    return result;
}

// Triangles of the 3D hull; none when all points lie on one line. Points in
// one plane have a flat hull, handed out as triangles that cover the polygon,
// so that every facet has three real corners.
//
// The hull is taken as an indexed triangle list rather than a polygon mesh:
// the mesh's template code was most of this file's compile time. Each
// triangle starts at the corner the mesh form started it at, so the facets
// (and what callers compute from their corner order) stay the same: a
// general hull's faces start at their second index, a lone tetrahedron has
// the mesh form's fixed faces, and a flat hull is fanned here the way the
// mesh form split its polygon (the list form does not triangulate that case
// correctly).
std::set<std::vector<Vector>> flatHullTriangles(const std::vector<HullPoint3>& input, const HullPoint3& p1,
                                                const HullPoint3& p2, const HullPoint3& p3)
{
    // Projected to the first axis plane in which the three points span a
    // triangle, as the 3D hull does for a flat input.
    std::vector<HullPoint3> corners;
    const CGAL::Projection_traits_xy_3<HullKernel> xy;
    const CGAL::Projection_traits_yz_3<HullKernel> yz;
    if (xy.left_turn_2_object()(p1, p2, p3) || xy.left_turn_2_object()(p2, p1, p3))
        CGAL::convex_hull_points_2(input.begin(), input.end(), std::back_inserter(corners), xy);
    else if (yz.left_turn_2_object()(p1, p2, p3) || yz.left_turn_2_object()(p2, p1, p3))
        CGAL::convex_hull_points_2(input.begin(), input.end(), std::back_inserter(corners), yz);
    else
        CGAL::convex_hull_points_2(input.begin(), input.end(), std::back_inserter(corners),
                                   CGAL::Projection_traits_xz_3<HullKernel>());

    std::set<std::vector<Vector>> result;
    const std::size_t n = corners.size();
    if (n < 3)
        return result;
    if (n == 3) {
        result.insert({toVector(corners[0]), toVector(corners[1]), toVector(corners[2])});
        return result;
    }
    for (std::size_t i = 1; i + 2 < n; ++i)
        result.insert({toVector(corners[0]), toVector(corners[i]), toVector(corners[i + 1])});
    result.insert({toVector(corners[n - 2]), toVector(corners[n - 1]), toVector(corners[0])});
    return result;
}

std::set<std::vector<Vector>> hullTriangles3D(const std::set<Vector>& points)
{
    std::vector<HullPoint3> input;
    input.reserve(points.size());
    for (const Vector& p : points)
        input.emplace_back(p[0], p[1], p[2]);

    // The first point, the first one apart from it and the first one off
    // their line, in input order, as the 3D hull picks them; no such points:
    // no facets.
    std::size_t second = 1;
    while (second < input.size() && input[second] == input[0])
        ++second;
    std::size_t third = second + 1;
    while (third < input.size() && CGAL::collinear(input[0], input[second], input[third]))
        ++third;
    if (third >= input.size())
        return {};
    bool flat = true;
    for (const HullPoint3& p : input)
        if (!CGAL::coplanar(input[0], input[second], input[third], p)) {
            flat = false;
            break;
        }
    if (flat)
        return flatHullTriangles(input, input[0], input[second], input[third]);

    std::vector<HullPoint3> vertices;
    std::vector<std::array<std::size_t, 3>> faces;
    CGAL::convex_hull_3(input.begin(), input.end(), vertices, faces);

    std::set<std::vector<Vector>> result;
    if (input.size() == 4 && vertices.size() == 4) {
        constexpr int tetrahedron[4][3] = {{2, 1, 0}, {0, 3, 2}, {2, 3, 1}, {1, 3, 0}};
        for (const auto& t : tetrahedron)
            result.insert({toVector(vertices[t[0]]), toVector(vertices[t[1]]), toVector(vertices[t[2]])});
        return result;
    }
    for (const std::array<std::size_t, 3>& f : faces)
        result.insert({toVector(vertices[f[1]]), toVector(vertices[f[2]]), toVector(vertices[f[0]])});
    return result;
}

// The six corner index pairs of a tetrahedron; a triangle uses the first,
// second and fourth.
constexpr int edgeCorners[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
constexpr int triangleEdges[3] = {0, 1, 3};

// Runs one Delaunay filter (Offset 10, every other setting VTK's default) on
// the points held by a new input data object and returns its output.
template <typename Filter, typename Input>
vtkSmartPointer<vtkDataSet> runDelaunay(vtkPoints* points)
{
    vtkNew<Input> input;
    input->SetPoints(points);
    vtkNew<Filter> filter;
    filter->SetInputData(input);
    filter->SetOffset(10.0);
    filter->Update();
    return filter->GetOutput();
}

}  // namespace

std::set<std::vector<Vector>> Mathematics::convexHull(std::set<Vector> points)
{
    if (points.size() < 2 || !sameDimensionality(points))
        return {};
    const int d = points.begin()->getComponentCount();
    if ((d != 2 && d != 3) || !allFinite(points, d))
        return {};
    // CGAL reports broken preconditions by exceptions; none may leave the
    // library, and such a hull has no usable facets.
    try {
        return d == 2 ? hullEdges2D(points) : hullTriangles3D(points);
    } catch (const CGAL::Failure_exception&) {
        return {};
    }
}

std::set<std::pair<int, int>> Mathematics::delaunayTriangulation(std::set<Vector> points,
                                                                 std::map<Vector, int> ids)
{
    std::set<std::pair<int, int>> result;
    if (points.size() < 2 || !sameDimensionality(points))
        return result;
    const int d = points.begin()->getComponentCount();
    if (d != 2 && d != 3)
        return result;

    // VTK point index (its position in set order) -> caller's ID.
    std::vector<int> idOfIndex;
    idOfIndex.reserve(points.size());
    vtkNew<vtkPoints> vtkPts;
    vtkPts->SetDataTypeToDouble();
    vtkPts->Allocate(static_cast<vtkIdType>(points.size()));
    for (const Vector& p : points) {
        idOfIndex.push_back(ids[p]);
        vtkPts->InsertNextPoint(p[0], p[1], d == 3 ? p[2] : 0.0);
    }

    const vtkSmartPointer<vtkDataSet> output =
        d == 2 ? runDelaunay<vtkDelaunay2D, vtkPolyData>(vtkPts)
               : runDelaunay<vtkDelaunay3D, vtkUnstructuredGrid>(vtkPts);

    const int wantedType = d == 2 ? VTK_TRIANGLE : VTK_TETRA;
    const int edgeCount = d == 2 ? 3 : 6;
    const vtkIdType pointCount = static_cast<vtkIdType>(idOfIndex.size());
    vtkNew<vtkIdList> cellPoints;
    const vtkIdType cellCount = output->GetNumberOfCells();
    for (vtkIdType cell = 0; cell < cellCount; ++cell) {
        if (output->GetCellType(cell) != wantedType)
            continue;
        output->GetCellPoints(cell, cellPoints);
        if (cellPoints->GetNumberOfIds() < (d == 2 ? 3 : 4))
            continue;
        for (int e = 0; e < edgeCount; ++e) {
            const int* corners = edgeCorners[d == 2 ? triangleEdges[e] : e];
            const vtkIdType i0 = cellPoints->GetId(corners[0]);
            const vtkIdType i1 = cellPoints->GetId(corners[1]);
            // The filters output only input points; guard the lookup anyway.
            if (i0 < 0 || i1 < 0 || i0 >= pointCount || i1 >= pointCount)
                continue;
            result.insert(makeSortedIDPair(idOfIndex[static_cast<std::size_t>(i0)],
                                           idOfIndex[static_cast<std::size_t>(i1)]));
        }
    }
    return result;
}

}  // namespace vorl
