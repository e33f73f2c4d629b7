/*
 * Exercises interactive mesh deformation and its linear solver on small synthetic surfaces: flat
 * grids, spheres, folded and collapsed patches. A typical test loads a mesh, sets the radius and
 * degree, opens a drag with beginDeformation, moves the handle, then compares the working copy
 * with the positions recorded earlier. Region, Laplacian, system matrix and solver are also tested
 * one by one, mostly against values known by geometry or against an independent Eigen
 * factorization. Each test builds its own input, and settings such as radius and degree must be in
 * place before the region or system is computed.
 */
#include <cmath>
#include <random>
#include <set>

#include <Eigen/LU>
#include <gtest/gtest.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include "tools/meshtools/MeshDeformationSystem.h"

using krv::MeshDeformation;
using krv::MeshLaplacian;

namespace {

// A flat n x n grid of unit spacing, each square split along one diagonal.
vtkSmartPointer<vtkPolyData> grid(int n)
{
    vtkNew<vtkPoints> points;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            points->InsertNextPoint(x, y, 0.0);
    vtkNew<vtkCellArray> polys;
    for (int y = 0; y + 1 < n; ++y)
        for (int x = 0; x + 1 < n; ++x) {
            // Ids run row by row, so vertex (x, y) has id y * n + x; on a 9 x 9 grid the centre
            // (4, 4) is 4 * 9 + 4 = 40. The tests hard-code such ids, so changing the insertion
            // order breaks them.
            const vtkIdType a = y * n + x, b = a + 1, c = a + n, d = c + 1;
            // Both triangles run counterclockwise seen from +z, so all faces agree in orientation,
            // and they share the diagonal a-d.
            const vtkIdType t1[3] = {a, b, d}, t2[3] = {a, d, c};
            polys->InsertNextCell(3, t1);
            polys->InsertNextCell(3, t2);
        }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    return mesh;
}

// Gives a closed triangulated surface of radius 10 around the origin. The deep copy leaves the
// returned mesh independent of the source, which is destroyed on return.
vtkSmartPointer<vtkPolyData> sphere(int resolution = 40)
{
    vtkNew<vtkSphereSource> source;
    source->SetRadius(10.0);
    source->SetThetaResolution(resolution);
    source->SetPhiResolution(resolution);
    source->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->DeepCopy(source->GetOutput());
    return mesh;
}

// Flattens the points to x, y, z triples: vertex i occupies entries 3i to 3i + 2, so vertex 300
// starts at entry 900. The result is a snapshot that later moves do not touch, which makes before
// and after comparisons possible.
std::vector<double> pointsOf(vtkPolyData* mesh)
{
    std::vector<double> out(size_t(3 * mesh->GetNumberOfPoints()));
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
        mesh->GetPoint(i, &out[size_t(3 * i)]);
    return out;
}

double distance(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

TEST(MeshDeformationRegion, StrictRadiusAndGrowthThroughInsideVertices)
{
    // count is the expected region size without the handle. The limit is strict: at radius 1.0 the
    // four neighbours at distance exactly 1 stay out, and at 1.0001 they come in. At 2.3 the sum
    // is 4 + 4 + 4 + 8 = 20, the last eight at sqrt 5, about 2.236.
    struct Case {
        double radius;
        size_t count;
    };
    // Centre of a 9 x 9 grid: axis neighbours at 1, diagonals at sqrt 2, then 2, sqrt 5.
    const Case cases[] = {{1.0, 0}, {1.0001, 4}, {1.5, 8}, {2.0001, 12}, {2.3, 20}};
    MeshDeformation deformation;
    deformation.load(grid(9));
    for (const Case& c : cases) {
        deformation.radius = c.radius;
        const std::vector<int> region = deformation.computeRegion(40);
        EXPECT_EQ(region.size(), c.count) << c.radius;
        // The handle is at distance 0 but must not appear in its own region, because its position
        // is prescribed and not solved for.
        EXPECT_EQ(std::count(region.begin(), region.end(), 40), 0);
    }
}

TEST(MeshDeformationRegion, VerticesWithinRadiusReachableOnlyFromOutsideStayOut)
{
    // The grid folded in the middle: its far half lies 0.5 above the near
    // half, close to the handle in space but connected to it only through
    // vertices beyond the radius.
    vtkSmartPointer<vtkPolyData> mesh = grid(9);
    vtkPoints* points = mesh->GetPoints();
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double p[3];
        points->GetPoint(i, p);
        // Mirrors the rows from y = 4 on back over the near half: row 8 lands on y = 0 and row 4
        // stays at y = 4, all at height 0.5. Vertex ids and connectivity do not change.
        if (p[1] >= 4.0)
            points->SetPoint(i, p[0], 8.0 - p[1], 0.5);
    }
    MeshDeformation deformation;
    deformation.load(mesh);
    deformation.radius = 1.2;
    const std::vector<int> region = deformation.computeRegion(4);  // (4, 0, 0); (4, 8) sits at (4, 0, 0.5)
    // Vertex (4, 8), id 76, is only 0.5 from the handle, well inside 1.2, but the path to it along
    // the surface passes (4, 2), already 2 away. A plain distance search would wrongly include it.
    // Vertex 3, a direct neighbour at distance 1, shows that the region still grows normally.
    EXPECT_EQ(std::count(region.begin(), region.end(), 8 * 9 + 4), 0);
    EXPECT_EQ(std::count(region.begin(), region.end(), 3), 1);
}

TEST(MeshLaplacianTest, CotangentWeightsReproduceFlatGeometryAndUniformRowsAreAverages)
{
    MeshDeformation deformation;
    deformation.load(grid(9));
    // Radius 2.3 keeps the 20 region vertices between 2 and 6 in x and y, so none lies on the grid
    // border and each has a full fan of triangles. The flatness and mass checks below depend on
    // that.
    deformation.radius = 2.3;
    const std::vector<int> region = deformation.computeRegion(40);
    auto& mesh = const_cast<krv::DeformMesh&>(deformation.halfEdgeMesh());

    MeshLaplacian cot;
    std::vector<int> ring;
    cot.buildCotangent(mesh, region, ring);
    ASSERT_EQ(cot.L.rows(), Eigen::Index(region.size() + ring.size()));
    // The handle borders the region without belonging to it, so it has to turn up among the ring
    // vertices, and only once.
    EXPECT_EQ(std::count(ring.begin(), ring.end(), 40), 1);
    Eigen::MatrixXd V(cot.L.rows(), 3);
    for (size_t i = 0; i < region.size() + ring.size(); ++i) {
        // Rows and columns of the Laplacian are numbered with the region first and the ring after
        // it. With 20 region vertices, index 20 is ring[0]. V must follow the same order or the
        // product below means nothing.
        const int id = i < region.size() ? region[i] : ring[i - region.size()];
        const auto& p = mesh.point(krv::DeformMesh::VertexHandle(id));
        V.row(Eigen::Index(i)) << p[0], p[1], p[2];
    }
    // Cotangent weights reproduce linear functions on a flat patch, so applying L to the
    // coordinates themselves must give zero in the region rows. Ring rows are not checked, since
    // the ring's own neighbours are not all present.
    const Eigen::MatrixXd LV = cot.L * V;
    for (size_t i = 0; i < region.size(); ++i) {
        EXPECT_NEAR(LV.row(Eigen::Index(i)).norm(), 0.0, 1e-5) << "row " << i;
        // Six unit right triangles of area 1/2 around every inner vertex.
        EXPECT_NEAR(cot.M.coeff(Eigen::Index(i), Eigen::Index(i)), 1.0, 1e-6);
    }
    EXPECT_TRUE(cot.normalize());

    MeshLaplacian uniform;
    uniform.buildUniform(mesh, region, ring);
    uniform.normalize();
    // The row-major copy is needed because a sparse InnerIterator walks the storage direction, and
    // the sums below run along rows.
    const Eigen::SparseMatrix<double, Eigen::RowMajor> rows(uniform.L);
    for (size_t i = 0; i < region.size(); ++i) {
        double sum = 0.0;
        for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator it(rows, Eigen::Index(i)); it; ++it)
            sum += it.value();
        // A diagonal of -1 and a row sum of 0 together mean that the neighbour weights add up to
        // 1, so each row yields the neighbours' average minus the vertex itself.
        EXPECT_NEAR(rows.coeff(Eigen::Index(i), Eigen::Index(i)), -1.0, 1e-12);
        EXPECT_NEAR(sum, 0.0, 1e-12);
    }
}

// The parameter is the degree of the deformation; 0 stands for a rigid shift of the region without
// any linear system.
class MeshDeformationDrag : public ::testing::TestWithParam<int> {};

TEST_P(MeshDeformationDrag, HandleReachesTargetOutsideStaysAndDraggingBackRestores)
{
    const int degree = GetParam();
    vtkSmartPointer<vtkPolyData> input = sphere();
    MeshDeformation deformation;
    ASSERT_EQ(deformation.load(input), 0);
    deformation.degree = degree;
    deformation.radius = 4.0;
    const int handle = 300;
    // Taken from the working copy before the drag opens, these are the start positions against
    // which every later displacement is measured.
    const std::vector<double> before = pointsOf(deformation.polyData());
    const std::vector<int> region = deformation.beginDeformation(handle);
    ASSERT_GT(region.size(), 10u);
    EXPECT_EQ(deformation.systemReady(), degree > 0);

    double p[3], n[3];
    deformation.vertexPointAndNormal(handle, p, n);
    // The target lies 1.5 along the vertex normal, outward or inward alike; the bound of 1.5 on
    // the region's motion further down relies on this length.
    const double target[3] = {p[0] + 1.5 * n[0], p[1] + 1.5 * n[1], p[2] + 1.5 * n[2]};
    deformation.moveHandle(target);
    const std::vector<double> moved = pointsOf(deformation.polyData());
    EXPECT_LT(distance(&moved[size_t(3 * handle)], target), 1e-6);

    const std::set<int> inside(region.begin(), region.end());
    for (int i = 0; i < int(before.size() / 3); ++i) {
        if (i == handle)
            continue;
        // Vertices outside the region are compared without tolerance: they must keep their exact
        // coordinates and not merely be solved back to nearly the same place.
        const size_t k = size_t(3 * i);
        if (!inside.count(i)) {
            EXPECT_EQ(moved[k], before[k]);
            EXPECT_EQ(moved[k + 1], before[k + 1]);
            EXPECT_EQ(moved[k + 2], before[k + 2]);
        } else if (degree == 0) {
            // With degree 0 every region vertex takes the handle's full displacement. A tolerance
            // of 1e-12 needs double precision points in the working copy, as floats near 10 are
            // spaced about 1e-6 apart.
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(moved[k + a] - before[k + a], target[a] - p[a], 1e-12);
        } else {
            EXPECT_TRUE(std::isfinite(moved[k]) && std::isfinite(moved[k + 1]) && std::isfinite(moved[k + 2]));
        }
    }
    if (degree > 0) {
        // The region moves as the system solved for the drag says, and
        // less than the handle.
        Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> lu(deformation.systemMatrix());
        // The right side is zero except in the handle's row, which holds the drag vector. Region
        // rows thus ask for a smooth displacement, ring rows for none, and the handle for exactly
        // target - p. The three columns are x, y and z.
        Eigen::MatrixXd B = Eigen::MatrixXd::Zero(deformation.systemMatrix().rows(), 3);
        B.row(deformation.handleIndex()) << target[0] - p[0], target[1] - p[1], target[2] - p[2];
        const Eigen::MatrixXd X = lu.solve(B);
        // Row i of the solution belongs to region[i], so the order of the returned region has to
        // match the row order of the system matrix.
        for (size_t i = 0; i < region.size(); ++i) {
            const size_t k = size_t(3 * region[i]);
            for (int a = 0; a < 3; ++a)
                ASSERT_NEAR(moved[k + a] - before[k + a], X(Eigen::Index(i), a), 1e-9);
            EXPECT_LT(distance(&moved[k], &before[k]), 1.5 + 1e-6);
        }
    }

    // Exact equality shows that displacements do not accumulate: adding to the current positions
    // instead would push the region out a second time.
    deformation.moveHandle(target);  // moves start from the start positions
    EXPECT_EQ(pointsOf(deformation.polyData()), moved);

    // Moving to the start point is a zero displacement, so the whole mesh must return to where the
    // drag began, within rounding.
    deformation.moveHandle(p);
    const std::vector<double> back = pointsOf(deformation.polyData());
    for (size_t k = 0; k < back.size(); ++k)
        ASSERT_NEAR(back[k], before[k], 1e-5) << k;
}

// Covers the rigid case 0 as well as the solved degrees 1 to 4, since the test body branches on
// degree > 0.
INSTANTIATE_TEST_SUITE_P(Degrees, MeshDeformationDrag, ::testing::Values(0, 1, 2, 3, 4));

TEST(MeshDeformationFaults, EmptyRegionOversizedRegionAndDegenerateTrianglesNeverGiveNaN)
{
    vtkSmartPointer<vtkPolyData> input = sphere();
    const std::vector<double> before = pointsOf(input);
    const double target[3] = {0.0, 0.0, 50.0};
    {
        MeshDeformation deformation;
        deformation.load(input);
        // The radius is far below the edge length around vertex 300, so the region is empty and
        // only the handle may move. The empty system must not disturb any other point.
        deformation.radius = 1e-3;
        EXPECT_TRUE(deformation.beginDeformation(300).empty());
        deformation.moveHandle(target);
        const std::vector<double> moved = pointsOf(deformation.polyData());
        for (size_t k = 0; k < moved.size(); ++k) {
            if (k / 3 != 300) {
                ASSERT_EQ(moved[k], float(before[k]));
            }
        }
        EXPECT_LT(distance(&moved[900], target), 1e-6);
    }
    {
        // A region past the limit of the system is refused with a message
        // and moved rigidly, instead of exhausting memory.
        MeshDeformation deformation;
        deformation.load(input);
        // Such a radius takes in the whole sphere apart from the handle, well over the limit of
        // 100 set next. The limit has to be set before beginDeformation, which is where the system
        // is built or refused.
        deformation.radius = 1e9;
        deformation.maxSystemSize = 100;
        const std::vector<int> region = deformation.beginDeformation(300);
        EXPECT_GT(region.size(), 100u);
        EXPECT_FALSE(deformation.systemReady());
        EXPECT_FALSE(deformation.lastError().empty());
        double p[3], n[3];
        deformation.vertexPointAndNormal(300, p, n);
        deformation.moveHandle(target);
        double q[3];
        deformation.polyData()->GetPoint(region.front(), q);
        // One region vertex is enough to show the rigid shift: its change in z must equal the
        // handle's, 50 - p[2].
        EXPECT_NEAR(q[2] - before[size_t(3 * region.front() + 2)], target[2] - p[2], 1e-4);
    }
    {
        // Collapse a patch of the grid onto one point: its triangles have
        // no area and its vertices no mass.
        vtkSmartPointer<vtkPolyData> flat = grid(11);
        for (int y = 4; y <= 6; ++y)
            for (int x = 4; x <= 6; ++x)
                flat->GetPoints()->SetPoint(y * 11 + x, 5.0, 5.0, 0.0);
        MeshDeformation deformation;
        deformation.load(flat);
        deformation.radius = 3.5;
        auto& mesh = const_cast<krv::DeformMesh&>(deformation.halfEdgeMesh());
        // The handle is (5, 2), id 27. The collapsed vertices all sit at (5, 5), 3 away and so
        // inside the radius of 3.5, which brings the degenerate triangles into the system.
        const std::vector<int> region = deformation.computeRegion(2 * 11 + 5);
        MeshLaplacian laplacian;
        std::vector<int> ring;
        laplacian.buildCotangent(mesh, region, ring);
        // Vertex 60, the middle of the patch, is surrounded by zero-area triangles only. Dividing
        // its row by a zero mass would give infinities, so normalize has to report the problem
        // through its result.
        EXPECT_FALSE(laplacian.normalize());
        for (int degree = 1; degree <= 4; ++degree) {
            deformation.degree = degree;
            deformation.beginDeformation(2 * 11 + 5);
            const double up[3] = {5.0, 2.0, 1.0};
            deformation.moveHandle(up);
            for (double v : pointsOf(deformation.polyData()))
                ASSERT_TRUE(std::isfinite(v)) << degree;
            deformation.finishDeformation();
        }
    }
}

TEST(MeshDeformationLoad, RefusedFacesAndStripsAreKeptInTheWorkingCopy)
{
    vtkSmartPointer<vtkPolyData> mesh = grid(3);
    // A third triangle on the edge 0-4 makes that edge non-manifold; a
    // repeated id makes a degenerate face.
    mesh->GetPoints()->InsertNextPoint(0.5, 0.5, 1.0);
    // Edge 0-4 is the diagonal of the first square and already has two triangles, so the fin
    // cannot join a manifold half-edge mesh.
    const vtkIdType fin[3] = {0, 4, 9}, degenerate[3] = {1, 1, 2};
    mesh->GetPolys()->InsertNextCell(3, fin);
    mesh->GetPolys()->InsertNextCell(3, degenerate);
    vtkNew<vtkCellArray> strips;
    mesh->GetPoints()->InsertNextPoint(3.0, 0.0, 0.0);
    mesh->GetPoints()->InsertNextPoint(3.0, 1.0, 0.0);
    // Four strip ids make two triangles, (2, 10, 5) and the one over 10, 5 and 11. They attach to
    // the border edge 2-5, which has only one face so far, so both can be accepted.
    const vtkIdType strip[4] = {2, 10, 5, 11};
    strips->InsertNextCell(4, strip);
    mesh->SetStrips(strips);

    MeshDeformation deformation;
    // The result is the number of refused faces, here the fin and the degenerate one. The
    // half-edge mesh holds the 8 grid triangles plus 2 from the strip, and all 9 + 1 + 2 = 12
    // points, while the polydata keeps every original cell, refused ones included.
    EXPECT_EQ(deformation.load(mesh), 2);
    EXPECT_EQ(deformation.halfEdgeMesh().n_faces(), 8u + 2u);
    EXPECT_EQ(deformation.halfEdgeMesh().n_vertices(), 12u);
    EXPECT_EQ(deformation.polyData()->GetNumberOfCells(), mesh->GetNumberOfCells());
    EXPECT_EQ(deformation.polyData()->GetNumberOfStrips(), 1);
}

TEST(MeshDeformationSmooth, SmoothingFlattensNoiseAndKeepsCentreAndRing)
{
    vtkSmartPointer<vtkPolyData> input = grid(15);
    // A fixed seed gives the same noise on each run, so the 0.3 threshold at the end is not left
    // to chance.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-0.3, 0.3);
    for (vtkIdType i = 0; i < input->GetNumberOfPoints(); ++i) {
        double p[3];
        input->GetPoint(i, p);
        input->GetPoints()->SetPoint(i, p[0], p[1], noise(random));
    }
    MeshDeformation deformation;
    deformation.load(input);
    deformation.radius = 4.0;
    const int centre = 7 * 15 + 7;
    const std::vector<double> before = pointsOf(deformation.polyData());
    deformation.smoothRegion(centre);
    const std::vector<int> region = deformation.region();
    const std::set<int> inside(region.begin(), region.end());
    const std::vector<double> after = pointsOf(deformation.polyData());
    double roughBefore = 0.0, roughAfter = 0.0;
    for (int i = 0; i < 15 * 15; ++i) {
        const size_t k = size_t(3 * i);
        // Everything not in the region must stay as it was; this covers the ring and also the
        // centre, as long as the region leaves it out.
        if (!inside.count(i)) {
            EXPECT_EQ(after[k + 2], before[k + 2]) << i;
            continue;
        }
        // The undisturbed surface is z = 0, so the sum of squared heights measures the noise.
        // Falling below 0.3 of it means the RMS height drops to under about 55 percent.
        roughBefore += before[k + 2] * before[k + 2];
        roughAfter += after[k + 2] * after[k + 2];
        const auto& p = deformation.halfEdgeMesh().point(krv::DeformMesh::VertexHandle(i));
        // The half-edge mesh and the polydata hold the same geometry twice, and smoothing must
        // update both. The half-edge points are floats, hence the cast before the exact
        // comparison.
        EXPECT_EQ(float(after[k + 2]), p[2]);
    }
    EXPECT_LT(roughAfter, 0.3 * roughBefore);
}

namespace {

// Edges of the polygon cells that have one end above the plane and the
// other on or below it.
size_t crossingEdges(vtkPolyData* mesh, int axis, double plane)
{
    // Neighbouring triangles list a shared edge in opposite directions. Storing the smaller id
    // first makes both entries equal, so the set counts the edge once.
    std::set<std::pair<vtkIdType, vtkIdType>> edges;
    vtkIdType count = 0;
    const vtkIdType* ids = nullptr;
    vtkCellArray* polys = mesh->GetPolys();
    for (polys->InitTraversal(); polys->GetNextCell(count, ids);)
        for (vtkIdType k = 0; k < count; ++k) {
            const vtkIdType a = ids[k], b = ids[(k + 1) % count];
            // GetPoint returns a pointer into a buffer that the next call may overwrite, so each
            // coordinate is copied out at once.
            const float va = float(mesh->GetPoint(a)[axis]), vb = float(mesh->GetPoint(b)[axis]);
            const float v = float(plane);
            // A vertex exactly on the plane counts as below it. An edge lying in the plane is
            // therefore not crossed, and a triangle has either no crossed edge or two: with
            // heights 0, 0 and 1 against plane 0, the two edges to the top vertex count.
            if ((va > v && vb <= v) || (vb > v && va <= v))
                edges.insert({std::min(a, b), std::max(a, b)});
        }
    return edges.size();
}

}  // namespace

TEST(MeshDeformationPicking, SliceContoursOneLoopPerCurveAndNearestVertices)
{
    // Two spheres side by side: a plane through both gives two loops.
    vtkSmartPointer<vtkPolyData> one = sphere(24);
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> polys;
    for (int copy = 0; copy < 2; ++copy) {
        // The offset must be read before this copy's points go in: it is 0 for the first sphere
        // and the size of one sphere for the second.
        const vtkIdType base = points->GetNumberOfPoints();
        for (vtkIdType i = 0; i < one->GetNumberOfPoints(); ++i) {
            double p[3];
            one->GetPoint(i, p);
            points->InsertNextPoint(p[0] + 30.0 * copy, p[1], p[2]);
        }
        vtkIdType count = 0;
        const vtkIdType* ids = nullptr;
        for (one->GetPolys()->InitTraversal(); one->GetPolys()->GetNextCell(count, ids);) {
            // The traversal hands out a pointer to ids belonging to the source mesh, so they are
            // copied before being shifted.
            std::vector<vtkIdType> shifted(ids, ids + count);
            for (vtkIdType& id : shifted)
                id += base;
            polys->InsertNextCell(count, shifted.data());
        }
    }
    vtkNew<vtkPolyData> two;
    two->SetPoints(points);
    two->SetPolys(polys);
    MeshDeformation deformation;
    deformation.load(two);

    struct Case {
        int axis;
        double plane;
        size_t loops;
    };
    // The spheres span x from -10 to 10 and from 20 to 40. Planes across z or y near the middle
    // cut both, x = 1 and x = 31 cut one each, z = 20 passes above them and x = 15 goes through
    // the gap.
    const Case cases[] = {{2, 0.3, 2}, {1, -4.0, 2}, {0, 1.0, 1}, {0, 31.0, 1}, {2, 20.0, 0}, {0, 15.0, 0}};
    for (const Case& c : cases) {
        vorl::WorldCoordinates slice(0.0, 0.0, 0.0, 0.0);
        slice[c.axis] = c.plane;
        std::vector<std::vector<int>> ids;
        const auto loops = deformation.sliceContours(slice, c.axis, ids);
        ASSERT_EQ(loops.size(), c.loops) << c.axis << " " << c.plane;
        ASSERT_EQ(ids.size(), c.loops);
        size_t total = 0;
        for (size_t l = 0; l < ids.size(); ++l) {
            ASSERT_EQ(loops[l].size(), ids[l].size());
            total += ids[l].size();
            for (const auto& p : loops[l])
                EXPECT_LT(std::abs(p[c.axis] - c.plane), 3.0);  // within an edge of the plane
        }
        // The contours hold one vertex per crossed edge, so their total length must match the
        // independent count. Lost or doubled pieces would show here even when the number of loops
        // is right.
        EXPECT_EQ(total, crossingEdges(two, c.axis, c.plane));

        int nearest = -1;
        const double probe[3] = {10.0, 0.0, 0.3};
        // Without contours the search has to return false and leave the caller's index alone, so
        // nearest keeps its initial -1.
        EXPECT_EQ(deformation.findClosestContourVertex(probe, ids, nearest), c.loops > 0);
        if (c.loops == 0) {
            EXPECT_EQ(nearest, -1);
        }
    }

    int vertex = -1;
    double p[3];
    two->GetPoint(77, p);
    const double near[3] = {p[0] + 0.01, p[1], p[2]};
    ASSERT_TRUE(deformation.findClosestVertex(near, vertex));
    EXPECT_EQ(vertex, 77);
    // After a drag the locator follows the moved handle.
    deformation.radius = 0.5;
    deformation.beginDeformation(77);
    const double far[3] = {p[0], p[1], p[2] + 40.0};
    deformation.moveHandle(far);
    deformation.finishDeformation();
    ASSERT_TRUE(deformation.findClosestVertex(far, vertex));
    EXPECT_EQ(vertex, 77);
}

TEST(MeshDeformationFaults, BoundaryHandlesMoveToTheTargetWithFinitePointsAndFixedOutside)
{
    vtkSmartPointer<vtkPolyData> input = grid(9);
    const int handles[] = {0, 4, 36};  // corner, edge middle, edge middle on another side
    for (int handle : handles)
        for (int degree = 1; degree <= 4; ++degree) {
            // A fresh object for each pair of handle and degree makes every drag start from the
            // undeformed grid.
            MeshDeformation deformation;
            deformation.load(input);
            deformation.degree = degree;
            deformation.radius = 2.5;
            const std::vector<int> region = deformation.beginDeformation(handle);
            ASSERT_FALSE(region.empty());
            const std::vector<double> before = pointsOf(deformation.polyData());
            double p[3];
            input->GetPoint(handle, p);
            const double target[3] = {p[0], p[1], p[2] + 1.0};
            deformation.moveHandle(target);
            const std::vector<double> after = pointsOf(deformation.polyData());
            const std::set<int> inside(region.begin(), region.end());
            for (int i = 0; i < 81; ++i) {
                const size_t k = size_t(3 * i);
                ASSERT_TRUE(std::isfinite(after[k]) && std::isfinite(after[k + 1]) && std::isfinite(after[k + 2]));
                if (i != handle && !inside.count(i)) {
                    ASSERT_EQ(after[k + 2], before[k + 2]) << handle << " " << degree << " " << i;
                }
            }
            // The handle is compared without tolerance: it must be placed on the target itself,
            // not on a solved value that carries rounding error.
            EXPECT_EQ(after[size_t(3 * handle + 2)], target[2]) << handle << " " << degree;
        }
}

namespace {

// A system of three region rows, diag(m)^-1 S, over the region and one ring
// column, and one identity ring row.
Eigen::SparseMatrix<double> smallSystem(const double S[3][3], const std::vector<double>& m)
{
    // Couplings of the region rows to the one ring vertex; the last is zero and is left out of the
    // sparse pattern.
    const double ring[3] = {-1.0, 0.5, 0.0};
    std::vector<Eigen::Triplet<double>> t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            if (S[r][c] != 0.0)
                t.emplace_back(r, c, S[r][c] / m[size_t(r)]);
        if (ring[r] != 0.0)
            t.emplace_back(r, 3, ring[r]);
    }
    t.emplace_back(3, 3, 1.0);
    Eigen::SparseMatrix<double> A(4, 4);
    A.setFromTriplets(t.begin(), t.end());
    A.makeCompressed();
    return A;
}

}  // namespace

TEST(DeformationSolver, SymmetricDefiniteBlocksTakeLdltOthersFallBackAndSingularOnesFail)
{
    // symmetric is the path the solver should report, not a property of S: the indefinite case is
    // symmetric on paper, but its determinant 1 - 4 = -3 rules out a definite factorization, so it
    // is expected to take the general one. Definite blocks of either sign qualify.
    struct Case {
        const char* name;
        double S[3][3];
        bool solvable;
        bool symmetric;
    };
    const Case cases[] = {
        {"positive definite", {{4, 1, 0}, {1, 3, 1}, {0, 1, 2}}, true, true},
        {"negative definite", {{-4, -1, 0}, {-1, -3, -1}, {0, -1, -2}}, true, true},
        {"not symmetric", {{4, 1, 0}, {1.5, 3, 1}, {0, 1, 2}}, true, false},
        {"indefinite", {{1, 2, 0}, {2, 1, 0}, {0, 0, 1}}, true, false},
        {"zero pivot, regular", {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, true, false},
        {"singular symmetric", {{1, 1, 0}, {1, 1, 0}, {0, 0, 1}}, false, false},
        {"singular not symmetric", {{1, 2, 0}, {1, 2, 0}, {0, 0, 1}}, false, false},
    };
    const std::vector<double> m = {1.0, 2.0, 4.0};
    Eigen::MatrixXd B(4, 2);
    // Filled row by row, this gives two right sides at once; the last row, 2 and -1, holds the
    // prescribed ring values.
    B << 1, 0, -2, 1, 0.5, 3, 2, -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Eigen::SparseMatrix<double> A = smallSystem(c.S, m);
        krv::DeformationSolver solver;
        ASSERT_EQ(solver.factorize(A, 3, m), c.solvable);
        if (!c.solvable) {
            EXPECT_FALSE(solver.lastError().empty());
            continue;
        }
        EXPECT_EQ(solver.symmetric(), c.symmetric);
        const Eigen::MatrixXd X = solver.solve(B);
        const Eigen::MatrixXd exact = Eigen::MatrixXd(A).fullPivLu().solve(B);
        EXPECT_LT((X - exact).cwiseAbs().maxCoeff(), 1e-12);
        // The ring row is an identity row, so its values must come back bit for bit and not pass
        // through any rounding.
        EXPECT_EQ(X.row(3), B.row(3));
    }
    // Without masses for every region row the general path serves.
    const Eigen::SparseMatrix<double> A = smallSystem(cases[0].S, m);
    krv::DeformationSolver solver;
    ASSERT_TRUE(solver.factorize(A, 3, {1.0, 2.0}));
    EXPECT_FALSE(solver.symmetric());
    EXPECT_LT((solver.solve(B) - Eigen::MatrixXd(A).fullPivLu().solve(B)).cwiseAbs().maxCoeff(), 1e-12);
}

TEST(DeformationSolver, InteriorRegionsTakeLdltAndBorderSystemsNeverGiveItsGarbage)
{
    struct Case {
        bool sphere;
        int handle;
        double radius;
        bool interior;
    };
    // Sphere regions are closed and grid vertex 40 is the centre; 0 is a
    // corner and 4 an edge middle, whose systems are near singular.
    const Case cases[] = {
        {true, 300, 4.0, true}, {false, 40, 2.5, true}, {false, 0, 2.5, false}, {false, 4, 2.5, false}};
    for (const Case& c : cases)
        for (int degree = 1; degree <= 4; ++degree) {
            SCOPED_TRACE(testing::Message() << c.handle << " degree " << degree);
            MeshDeformation deformation;
            deformation.load(c.sphere ? sphere() : grid(9));
            deformation.degree = degree;
            deformation.radius = c.radius;
            deformation.beginDeformation(c.handle);
            const Eigen::SparseMatrix<double>& A = deformation.systemMatrix();
            krv::DeformationSolver solver;
            ASSERT_TRUE(solver.factorize(A, int(deformation.region().size()), deformation.systemRowScale()));
            // Random right sides fill the region rows too, so the solver is tried on more than the
            // single-entry vectors a drag produces.
            const Eigen::MatrixXd B = Eigen::MatrixXd::Random(A.rows(), 3);
            const Eigen::MatrixXd X = solver.solve(B);
            Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> lu(A);
            const Eigen::MatrixXd reference = lu.solve(B);
            if (c.interior) {
                EXPECT_TRUE(solver.symmetric());
                ASSERT_TRUE(deformation.systemReady()) << deformation.lastError();
                // The tolerance grows with the largest reference value but does not fall below
                // 1e-9, so large and tiny solutions are both judged fairly.
                EXPECT_LT((X - reference).cwiseAbs().maxCoeff(), 1e-9 * std::max(1.0, reference.cwiseAbs().maxCoeff()));
                // The response is the solution for a unit displacement of the handle alone, so it
                // gives each vertex's share of a drag: with a share of 0.5, a drag of 1.5 moves
                // the vertex by 0.75.
                const Eigen::MatrixXd unit = Eigen::VectorXd::Unit(A.rows(), deformation.handleIndex());
                EXPECT_LT((deformation.response() - solver.solve(unit).col(0)).cwiseAbs().maxCoeff(), 1e-12);
            } else if (solver.symmetric()) {
                // A near-singular block that passes as symmetric is refused
                // by its residual instead of moving the region by 10^11.
                EXPECT_FALSE(deformation.systemReady());
                EXPECT_FALSE(deformation.lastError().empty());
            } else {
                // Exact equality demands that the general path run the same SparseLU with the same
                // ordering on the unscaled matrix. Scaling or reordering there would break this
                // check even if the solution stayed accurate.
                EXPECT_EQ(X, reference);
            }
            // On either path a border system is used only when its shares
            // are sane: a drag never throws the region far past the handle.
            if (!c.interior && deformation.systemReady())
                EXPECT_LE(deformation.response().cwiseAbs().maxCoeff(), 10.0);
        }
}
