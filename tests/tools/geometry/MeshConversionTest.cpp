// Meshes into octree roots: cells read by id in cell order, other polygons
// cut into fans, bad point ids refused, cancellation, and the plane cut of a
// closed mesh into two-point segments.

#include <atomic>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include "tools/geometry/MeshConversion.h"

namespace {

using namespace geometry;

vtkSmartPointer<vtkPolyData> sphere()
{
    vtkNew<vtkSphereSource> source;
    source->SetThetaResolution(16);
    source->SetPhiResolution(12);
    source->SetRadius(5.0);
    source->Update();
    // The returned smart pointer takes its own reference, so the mesh survives the source, which
    // is destroyed here.
    return source->GetOutput();
}

// A mesh of the given points and polygon cells (and line cells).
vtkSmartPointer<vtkPolyData> meshOf(const std::vector<Point3>& points, const std::vector<std::vector<vtkIdType>>& polys,
                                    const std::vector<std::vector<vtkIdType>>& lines = {})
{
    // Cells are stored exactly as given, without checking ids against the points, so the tests can
    // build broken meshes on purpose.
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> pts;
    for (const Point3& p : points)
        pts->InsertNextPoint(p.x(), p.y(), p.z());
    mesh->SetPoints(pts);
    vtkNew<vtkCellArray> cells, lineCells;
    for (const auto& c : polys)
        cells->InsertNextCell(vtkIdType(c.size()), c.data());
    for (const auto& c : lines)
        lineCells->InsertNextCell(vtkIdType(c.size()), c.data());
    mesh->SetPolys(cells);
    mesh->SetLines(lineCells);
    return mesh;
}

TEST(MeshConversion, TrianglesInCellOrderWithTheFirstIdAsVertexZero)
{
    auto mesh = sphere();
    auto root = buildTriangleOctree(mesh, nullptr);
    ASSERT_TRUE(root);
    // The sphere consists of triangles only, so cells and primitives match one to one and a cell
    // id can serve as an index below.
    ASSERT_EQ(root->primitives.size(), std::size_t(mesh->GetNumberOfPolys()));
    vtkNew<vtkIdList> ids;
    // A step of 17 samples cells from all over the mesh instead of checking each one.
    for (vtkIdType c = 0; c < mesh->GetNumberOfPolys(); c += 17) {
        mesh->GetPolys()->GetCellAtId(c, ids);
        for (int k = 0; k < 3; ++k) {
            double x[3];
            mesh->GetPoint(ids->GetId(k), x);
            // Both sides come from the same stored coordinates, so they are compared exactly.
            EXPECT_EQ(root->primitives[std::size_t(c)][k], Point3(x[0], x[1], x[2]));
        }
    }
    auto points = buildPointOctree(mesh);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->primitives.size(), std::size_t(mesh->GetNumberOfPoints()));
}

TEST(MeshConversion, PolygonCellsOfEverySizeAndBadInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ids 0 to 5 are valid, id 5 being the point with a NaN coordinate, and 6 is the first id past
    // the end.
    const std::vector<Point3> pts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0),
                                     Point3(0.5, 2, 0), Point3(nan, 0, 0)};
    struct Case {
        const char* name;
        std::vector<std::vector<vtkIdType>> polys;
        bool refused;
        // A polygon with n points gives n - 2 triangles, so the quad and the pentagon make 2 + 3 =
        // 5. The number is not looked at when the mesh is refused.
        std::size_t triangles;
    };
    // Cells that are too short or touch a non-finite point are dropped and the rest is kept. A
    // single bad id refuses the whole mesh, even next to a good cell.
    const std::vector<Case> cases = {
        {"triangle", {{0, 1, 2}}, false, 1},
        {"quad and pentagon as fans", {{0, 1, 2, 3}, {0, 1, 2, 4, 3}}, false, 5},
        {"point and edge cells skipped", {{0}, {0, 1}, {1, 2, 3}}, false, 1},
        {"non-finite vertex left out", {{0, 1, 5}, {0, 1, 2}}, false, 1},
        {"id past the points", {{0, 1, 2}, {0, 1, 6}}, true, 0},
        {"negative id", {{0, -1, 2}}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = buildTriangleOctree(meshOf(pts, c.polys), nullptr);
        EXPECT_EQ(!root, c.refused);
        if (root) {
            EXPECT_EQ(root->primitives.size(), c.triangles);
        }
    }
    // The fan keeps the cell's order around its first point.
    auto quad = buildTriangleOctree(meshOf(pts, {{0, 1, 2, 3}}), nullptr);
    // The quad 0, 1, 2, 3 is cut into (0, 1, 2) and (0, 2, 3), and this is the second of them.
    EXPECT_EQ(quad->primitives[1], Triangle3(pts[0], pts[2], pts[3]));

    // Polys present but no points at all: every id is bad.
    auto noPoints = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkCellArray> cells;
    const vtkIdType tri[3] = {0, 1, 2};
    cells->InsertNextCell(3, tri);
    noPoints->SetPolys(cells);
    EXPECT_FALSE(buildTriangleOctree(noPoints, nullptr));
    EXPECT_FALSE(buildSegmentOctree(noPoints) == nullptr);  // no lines: an empty root

    auto empty = buildTriangleOctree(vtkSmartPointer<vtkPolyData>::New(), nullptr);
    // An empty mesh is valid input and gives a root without primitives; only a missing mesh gives
    // null.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->primitives.empty());
    EXPECT_FALSE(buildTriangleOctree(nullptr, nullptr));
    EXPECT_FALSE(buildSegmentOctree(nullptr));
    EXPECT_FALSE(buildPointOctree(nullptr));
}

TEST(MeshConversion, LineCellsBecomeSegmentsInOrder)
{
    const std::vector<Point3> pts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)};
    // A line cell with n points gives n - 1 segments: one from the first cell, none from the
    // single point, two from the last.
    auto root = buildSegmentOctree(meshOf(pts, {}, {{0, 1}, {3}, {1, 2, 3}}));
    ASSERT_TRUE(root);
    const std::vector<Segment3> expected = {Segment3(pts[0], pts[1]), Segment3(pts[1], pts[2]),
                                            Segment3(pts[2], pts[3])};
    EXPECT_EQ(root->primitives, expected);
    // Id 4 is one past the four points, and line cells are refused for that just as polygons are.
    EXPECT_FALSE(buildSegmentOctree(meshOf(pts, {}, {{0, 4}})));
}

TEST(MeshConversion, CancelReturnsNull)
{
    std::atomic<bool> flag(true);
    EXPECT_FALSE(buildTriangleOctree(sphere(), &flag));
    // There are no cells to go through here, so the flag has to be looked at outside the loop over
    // cells as well.
    EXPECT_FALSE(buildTriangleOctree(vtkSmartPointer<vtkPolyData>::New(), &flag));
}

TEST(MeshConversion, PlaneCutOfAClosedMeshGivesTwoPointSegmentsOnThePlane)
{
    auto mesh = sphere();
    // The plane z = 1 passes through the sphere of radius 5, so the cut is a closed ring and
    // cannot be empty.
    const double origin[3] = {0.0, 0.0, 1.0}, normal[3] = {0.0, 0.0, 1.0};
    vtkSmartPointer<vtkPolyData> cut = cutPolyDataWithPlane(mesh, origin, normal);
    ASSERT_TRUE(cut);
    ASSERT_GT(cut->GetNumberOfLines(), 0);
    auto root = buildSegmentOctree(cut);
    ASSERT_TRUE(root);
    // A line cell with more than two points would give several segments, so equal numbers show
    // that each cell is a single segment.
    EXPECT_EQ(root->primitives.size(), std::size_t(cut->GetNumberOfLines()));
    for (const Segment3& s : root->primitives) {
        EXPECT_NEAR(s.source().z(), 1.0, 1e-9);
        EXPECT_NEAR(s.target().z(), 1.0, 1e-9);
    }
    const double zero[3] = {0, 0, 0};
    // A zero vector has no direction and so defines no plane.
    EXPECT_FALSE(cutPolyDataWithPlane(mesh, origin, zero));
    EXPECT_FALSE(cutPolyDataWithPlane(mesh, nullptr, normal));
    EXPECT_FALSE(cutPolyDataWithPlane(nullptr, origin, normal));
    // The triangle runs from z = 0 to z = 2 and therefore crosses the plane.
    const std::vector<Point3> pts = {Point3(0, 0, 0), Point3(1, 0, 2), Point3(0, 1, 2)};
    EXPECT_TRUE(cutPolyDataWithPlane(meshOf(pts, {{0, 1, 2}}), origin, normal));
    // The cut is stricter than the octree builder: a two-point polygon cell, which the builder
    // skips, makes the cut fail.
    EXPECT_FALSE(cutPolyDataWithPlane(meshOf(pts, {{0, 1, 2}, {0, 1}}), origin, normal));
    // With three points, id 3 is the first one out of range.
    EXPECT_FALSE(cutPolyDataWithPlane(meshOf(pts, {{0, 1, 3}}), origin, normal));
}

}  // namespace
