/*
 * Compares the Laplacian smoothing with vtkSmoothPolyDataFilter, whose output serves as the
 * reference for exact equality. The helpers build small meshes of different topology, run VTK's
 * filter with matching settings and count the points that differ. On meshes the smoothing takes, a
 * test sweeps iteration counts and factors through both. On meshes it refuses, it must return
 * null, and the DecimateSmooth worker must still give VTK's result for one of them. The last test
 * stops a run through its report callback and compares it with a shorter VTK run.
 */
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkDecimatePro.h>
#include <vtkFloatArray.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmoothPolyDataFilter.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "MeshgenFixtures.h"
#include "meshgen/DecimateSmooth.h"
#include "meshgen/LaplacianSmoothing.h"
#include "meshgen/MeshCreator.h"

namespace {

// Runs VTK's filter as the reference, with feature edge and boundary smoothing off. The returned
// smart pointer takes its own reference before the local filter is destroyed, so the mesh outlives
// it.
vtkSmartPointer<vtkPolyData> vtkSmoothed(vtkPolyData* mesh, int iterations, double factor)
{
    vtkNew<vtkSmoothPolyDataFilter> filter;
    filter->SetInputData(mesh);
    filter->FeatureEdgeSmoothingOff();
    filter->BoundarySmoothingOff();
    filter->SetNumberOfIterations(iterations);
    filter->SetRelaxationFactor(factor);
    filter->Update();
    return filter->GetOutput();
}

// Points differing in any bit of any coordinate.
vtkIdType differingPoints(vtkPolyData* a, vtkPolyData* b)
{
    // Meshes of unequal size return the larger count, which is at least 1, so a size mismatch
    // can't pass for "no difference".
    if (a->GetNumberOfPoints() != b->GetNumberOfPoints())
        return std::max(a->GetNumberOfPoints(), b->GetNumberOfPoints());
    vtkIdType n = 0;
    for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i) {
        double x[3], y[3];
        a->GetPoint(i, x);
        b->GetPoint(i, y);
        // Adds 1 per point, however many of its coordinates differ. A NaN compares unequal even to
        // itself, so it counts as a difference.
        n += x[0] != y[0] || x[1] != y[1] || x[2] != y[2];
    }
    return n;
}

// Cell ids are not checked against the points, which lets a test build a deliberately invalid mesh
// from the same helper.
vtkSmartPointer<vtkPolyData> triangles(const std::vector<std::array<double, 3>>& points,
                                       const std::vector<std::array<vtkIdType, 3>>& cells, bool doublePoints = false)
{
    auto p = vtkSmartPointer<vtkPoints>::New();
    // The type has to be set before the first insert, because changing it replaces the coordinate
    // array.
    p->SetDataType(doublePoints ? VTK_DOUBLE : VTK_FLOAT);
    for (const auto& x : points)
        p->InsertNextPoint(x.data());
    auto c = vtkSmartPointer<vtkCellArray>::New();
    for (const auto& t : cells)
        c->InsertNextCell(3, t.data());
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(p);
    mesh->SetPolys(c);
    return mesh;
}

// The mesh with points and cells in a shuffled order and the points moved
// a little: the network and the order of moves follow the ids.
vtkSmartPointer<vtkPolyData> shuffled(vtkPolyData* mesh, unsigned seed, bool doublePoints = false)
{
    // The generator is seeded by the caller, so a failing case can be repeated with the same mesh.
    std::mt19937 rng(seed);
    std::normal_distribution<double> jitter(0.0, 0.02);
    const vtkIdType n = mesh->GetNumberOfPoints();
    std::vector<vtkIdType> perm(static_cast<std::size_t>(n));
    for (vtkIdType i = 0; i < n; ++i)
        perm[static_cast<std::size_t>(i)] = i;
    std::shuffle(perm.begin(), perm.end(), rng);
    std::vector<std::array<double, 3>> points(static_cast<std::size_t>(n));
    for (vtkIdType i = 0; i < n; ++i) {
        double x[3];
        mesh->GetPoint(i, x);
        for (double& v : x)
            v += jitter(rng);
        // perm maps old ids to new ones: if perm[0] is 5, old point 0 is stored in slot 5, and the
        // loop below writes 5 wherever a triangle named 0. The connectivity is therefore
        // unchanged.
        points[static_cast<std::size_t>(perm[static_cast<std::size_t>(i)])] = {x[0], x[1], x[2]};
    }
    std::vector<std::array<vtkIdType, 3>> cells;
    vtkIdType count = 0;
    const vtkIdType* ids = nullptr;
    vtkCellArray* polys = mesh->GetPolys();
    // Reads exactly three ids from each cell, so the input must hold only triangles.
    for (polys->InitTraversal(); polys->GetNextCell(count, ids);)
        cells.push_back({perm[static_cast<std::size_t>(ids[0])], perm[static_cast<std::size_t>(ids[1])],
                         perm[static_cast<std::size_t>(ids[2])]});
    // Reorders whole triangles only; the corner order within each one, and so its orientation, is
    // kept.
    std::shuffle(cells.begin(), cells.end(), rng);
    return triangles(points, cells, doublePoints);
}

using meshgenfixture::sphere;

// A triangulated square: its border points stay where they are.
vtkSmartPointer<vtkPolyData> sheet()
{
    vtkNew<vtkPlaneSource> plane;
    // 12 by 9 quads give 13 * 10 = 130 points and, once split, 216 triangles.
    plane->SetResolution(12, 9);
    vtkNew<vtkTriangleFilter> tri;
    tri->SetInputConnection(plane->GetOutputPort());
    tri->Update();
    vtkSmartPointer<vtkPolyData> mesh = tri->GetOutput();
    // Drops the normals and texture coordinates that the plane source adds, leaving bare geometry.
    mesh->GetPointData()->Initialize();
    return mesh;
}

// Three strips of triangles hanging from one spine: the spine's edges are
// non-manifold, its inner points slide along it, its two ends stay.
vtkSmartPointer<vtkPolyData> book()
{
    const int n = 9;
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<vtkIdType, 3>> cells;
    // The spine takes ids 0 to 8. Its small zigzag in y (0, 0.01, 0.02) keeps it from being
    // straight, so its inner points have somewhere to move.
    for (int i = 0; i < n; ++i)
        points.push_back({static_cast<double>(i), 0.01 * (i % 3), 0.0});
    for (int page = 0; page < 3; ++page) {
        // The pages stand at 0, 2.1 and 4.2 radians, roughly a third of a turn apart, so they meet
        // only at the spine.
        const double a = 2.1 * page;
        const vtkIdType base = static_cast<vtkIdType>(points.size());
        for (int i = 0; i < n; ++i)
            points.push_back({i + 0.3 * std::sin(i + page), std::cos(a), std::sin(a)});
        for (int i = 0; i + 1 < n; ++i) {
            // Each page adds one triangle on spine edge (i, i + 1), so three triangles share that
            // edge. The outer rows start at ids 9, 18 and 27.
            cells.push_back({i, i + 1, base + i});
            cells.push_back({i + 1, base + i + 1, base + i});
        }
    }
    return triangles(points, cells);
}

// A decimated surface of a ragged ball, as the mesh creator makes it.
vtkSmartPointer<vtkPolyData> raggedBall()
{
    meshgenfixture::Held mask(meshgenfixture::sphereMask(28, 10.0));
    unsigned char* v = meshgenfixture::voxelsOf(mask.get());
    std::mt19937 rng(3);
    // Walks the 28^3 voxels in random steps of 1 to 17 and sets about one in five of the empty
    // ones it lands on. Voxels of the ball are never cleared, and those with i % 28 below 3 are
    // left alone.
    for (std::size_t i = 0; i < 28 * 28 * 28; i += 1 + rng() % 17)
        if (v[i] == 0 && (i % 28) > 2)
            v[i] = (rng() % 5) == 0 ? 1 : 0;
    MeshCreatorParameters p;
    p.useIsoValues = false;
    vtkNew<vtkDecimatePro> decimate;
    decimate->SetInputData(meshgenfixture::surfaceOf(mask.get(), p));
    decimate->SetTargetReduction(0.5);
    decimate->Update();
    vtkSmartPointer<vtkPolyData> mesh = decimate->GetOutput();
    mesh->GetPointData()->Initialize();
    return mesh;
}

}  // namespace

// The same points as VTK's filter, to the last bit, over closed, open,
// non-manifold, shuffled and double-precision meshes.
TEST(LaplacianSmoothing, MovesEveryPointAsVtksFilterDoes)
{
    struct Case {
        std::string name;
        std::function<vtkSmartPointer<vtkPolyData>()> make;
    };
    const std::vector<Case> cases = {
        {"sphere", [] { return sphere(24); }},
        {"shuffled sphere", [] { return shuffled(sphere(20), 5); }},
        {"double sphere", [] { return shuffled(sphere(16), 6, true); }},
        {"sheet", [] { return shuffled(sheet(), 7); }},
        {"book", book},
        {"ragged ball", raggedBall},
    };
    for (const Case& c : cases) {
        const vtkSmartPointer<vtkPolyData> mesh = c.make();
        // Checked first, so that a refused mesh is reported as such and not as a null result
        // further down.
        ASSERT_TRUE(krv::LaplacianSmoothing::handles(mesh)) << c.name;
        for (int iterations : {1, 7, 50})
            for (double factor : {0.01, 0.3, 1.0}) {
                SCOPED_TRACE(c.name + ", " + std::to_string(iterations) + " iterations, factor " + std::to_string(factor));
                krv::LaplacianSmoothing smoothing;
                smoothing.iterations = iterations;
                smoothing.relaxationFactor = factor;
                const vtkSmartPointer<vtkPolyData> ours = smoothing.smooth(mesh);
                const vtkSmartPointer<vtkPolyData> theirs = vtkSmoothed(mesh, iterations, factor);
                ASSERT_NE(ours, nullptr);
                EXPECT_EQ(differingPoints(ours, theirs), 0);
                EXPECT_EQ(ours->GetPoints()->GetDataType(), mesh->GetPoints()->GetDataType());
                // Compares pointers: the result must share the input's cell array, not hold an
                // equal copy.
                EXPECT_EQ(ours->GetPolys(), mesh->GetPolys());
                // Without this, two runs that both left the mesh untouched would pass the
                // comparison above.
                EXPECT_GT(differingPoints(ours, mesh), 0) << "nothing moved";
            }
    }
}

// Meshes it does not take go to VTK's filter: the worker's result is the
// filter's in both cases.
TEST(LaplacianSmoothing, OtherMeshesAreLeftToVtk)
{
    const double lo[3] = {0, 0, 0}, hi[3] = {2, 3, 4};
    vtkSmartPointer<vtkPolyData> quads = meshgenfixture::boxMesh(lo, hi, true);
    // One triangle names point 1 twice; the next mesh names point 7 although only ids 0 to 2
    // exist.
    vtkSmartPointer<vtkPolyData> repeated = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 1}});
    vtkSmartPointer<vtkPolyData> badId = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 7}});
    vtkSmartPointer<vtkPolyData> withLine = sphere(8);
    vtkNew<vtkCellArray> lines;
    const vtkIdType line[2] = {0, 1};
    lines->InsertNextCell(2, line);
    // The sphere's triangles stay as they were; the added line is what makes this mesh one to
    // refuse.
    withLine->SetLines(lines);
    vtkNew<vtkPolyData> empty;
    for (vtkPolyData* mesh : {quads.GetPointer(), repeated.GetPointer(), badId.GetPointer(), withLine.GetPointer(),
                              static_cast<vtkPolyData*>(empty), static_cast<vtkPolyData*>(nullptr)}) {
        EXPECT_FALSE(krv::LaplacianSmoothing::handles(mesh));
        EXPECT_EQ(krv::LaplacianSmoothing().smooth(mesh), nullptr);
    }
    // The worker hands a mesh with a line to VTK's filter.
    DecimateSmooth worker;
    // The iterations and factor must match the arguments given to vtkSmoothed below, or the two
    // results aren't comparable.
    worker.parameters.smoothingOn = true;
    worker.parameters.smoothingIterations = 20;
    worker.parameters.smoothingFactor = 0.2;
    worker.setInput(withLine);
    worker.run();
    ASSERT_NE(worker.output(), nullptr);
    EXPECT_EQ(differingPoints(worker.output(), vtkSmoothed(withLine, 20, 0.2)), 0);
}

// A report that says stop ends the run at that iteration with the points
// moved so far, as an aborted VTK filter leaves them.
TEST(LaplacianSmoothing, StoppedRunKeepsTheIterationsDone)
{
    const vtkSmartPointer<vtkPolyData> mesh = shuffled(sphere(18), 9);
    std::vector<double> reported;
    krv::LaplacianSmoothing smoothing;
    smoothing.iterations = 40;
    smoothing.relaxationFactor = 0.2;
    smoothing.report = [&](double done) {
        reported.push_back(done);
        // True on the first report, false on the second, which asks the run to stop there.
        return reported.size() < 2;
    };
    const vtkSmartPointer<vtkPolyData> stopped = smoothing.smooth(mesh);
    ASSERT_NE(stopped, nullptr);
    // Reports come every 5 iterations: 5/40, then 10/40. Comparing the whole list also shows that
    // none follows the stop.
    EXPECT_EQ(reported, (std::vector<double>{5.0 / 40, 10.0 / 40}));
    // The stop came at iteration 10 of 40, so the reference is a full VTK run of 10.
    EXPECT_EQ(differingPoints(stopped, vtkSmoothed(mesh, 10, 0.2)), 0);
}
