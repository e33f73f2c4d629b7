/*
 * Checks the smoothing of surface points, first on a seven-point mesh small enough to work out by
 * hand, then inside whole filter runs. The direct tests hand a mesh and a list of point ids to
 * relaxNonCrossingPoints, which moves the mesh's points in place, and then compare positions. The
 * filter tests build mask and value datasets, call Update and read points, class lists and
 * progress back. Steps and factor are set before either call, as the movement depends on them.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <vtkCallbackCommand.h>

#include "MarchingCubesFixtures.h"

using namespace mcfixture;

namespace {

// Point 0 above a square fan of points 1..4; point 5 only touches 1 and 2;
// point 6 is used by no triangle.
vtkSmartPointer<vtkPolyData> fan()
{
    vtkNew<vtkPoints> pts;
    const double p[7][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 1, 0}, {5, 5, 5}};
    for (const auto& q : p)
        pts->InsertNextPoint(q);
    vtkNew<vtkCellArray> cells;
    const vtkIdType tris[5][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 5, 2}};
    for (const auto& t : tris)
        cells->InsertNextCell(3, t);
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(pts);
    mesh->SetPolys(cells);
    // The tests pass this mesh straight to the relaxation helpers, which need the triangles around
    // a point, so its point-to-cell links are built here.
    mesh->BuildLinks();
    return mesh;
}

void expectAt(vtkPolyData* mesh, vtkIdType id, Point p)
{
    const Point q = pointOf(mesh, id);
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(q[a], p[a], 1e-6) << "point " << id << " axis " << a;
}

// Point 1 shares its edge to 0 with two triangles, and its edge to 2 with two as well, yet each id
// may come back only once. Sorting makes the check independent of the order of the ids.
TEST(MarchingCubesRelaxation, CollectsEdgeNeighboursOnce)
{
    auto mesh = fan();
    vtkNew<vtkIdList> ids;
    krv::MarchingCubes::collectEdgeNeighbours(mesh, 1, ids);
    std::vector<vtkIdType> got(ids->GetPointer(0), ids->GetPointer(0) + ids->GetNumberOfIds());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<vtkIdType>{0, 2, 4, 5}));
    // The same list is used again: ids left from the call before must be gone.
    krv::MarchingCubes::collectEdgeNeighbours(mesh, 6, ids);
    EXPECT_EQ(ids->GetNumberOfIds(), 0);
}

// With factor 1, point 0 goes to the mean of points 1..4, (0, 0, 0). Point 1 is not listed but
// touches point 0, so it goes a quarter of the way to the mean of 0, 2, 4 and 5, (0.25, 0.25,
// 0.25): x = 1 + 0.25 * (0.25 - 1) = 0.8125. Its z of 0.0625 comes out only if point 0 still
// counts at z = 1, so a step must read the old positions throughout.
TEST(MarchingCubesRelaxation, MovesNonCrossingPointsFullyAndTheirRingAQuarter)
{
    struct Case {
        double factor;
        int steps;
        Point p0, p1;
    };
    const Case cases[] = {
        {1.0, 1, {0, 0, 0}, {0.8125, 0.0625, 0.0625}},
        {0.0, 2, {0, 0, 1}, {1, 0, 0}},
        {1.0, 0, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        auto mesh = fan();
        vtkNew<krv::MarchingCubes> f;
        f->setRelaxationFactor(c.factor);
        f->setRelaxationSteps(c.steps);
        vtkNew<vtkIdList> nonCrossing;
        nonCrossing->InsertNextId(0);
        nonCrossing->InsertNextId(6);
        f->relaxNonCrossingPoints(mesh, nonCrossing);
        expectAt(mesh, 0, c.p0);
        expectAt(mesh, 1, c.p1);
        expectAt(mesh, 5, {1, 1, 0});  // two edges away
        expectAt(mesh, 6, {5, 5, 5});  // no neighbours: stays, no NaN
    }
}

// Point 1 is now listed itself and goes all the way to the mean of its neighbours instead of a
// quarter. Point 5 lands midway between 1 and 2, where they stood before the step.
TEST(MarchingCubesRelaxation, AllNonCrossingMoveWithTheFullFactor)
{
    auto mesh = fan();
    vtkNew<krv::MarchingCubes> f;
    f->setRelaxationFactor(1.0);
    f->setRelaxationSteps(1);
    vtkNew<vtkIdList> all;
    for (vtkIdType i = 0; i < 7; ++i)
        all->InsertNextId(i);
    f->relaxNonCrossingPoints(mesh, all);
    expectAt(mesh, 5, {0.5, 0.5, 0});
    expectAt(mesh, 1, {0.25, 0.25, 0.25});
}

struct Log {
    std::vector<double> values;
};
void record(vtkObject*, unsigned long, void* client, void* data)
{
    static_cast<Log*>(client)->values.push_back(*static_cast<double*>(data));
}

// Equal values inside the range make non-crossing points; the filter
// relaxes them after the walk and reports each iteration.
TEST(MarchingCubesRelaxation, RunsInsideTheFilterWithItsProgress)
{
    Held mask(volume<bool>(1, 1, 10));
    Held values(volume<double>(1, 1, 10));
    // Voxels 3..5 of the column are set. Only the edges 2-3 and 5-6 have both ends in the grid,
    // with 200 at each, so they give the two non-crossing points, at z = 2.5 and 5.5; the sideways
    // edges leave the grid.
    for (std::size_t z = 0; z < 10; ++z) {
        put<double>(values.get(), 0, 0, z, 200.0);
        if (z >= 3 && z <= 5)
            put<bool>(mask.get(), 0, 0, z, true);
    }
    Log log;
    vtkNew<vtkCallbackCommand> cb;
    cb->SetCallback(record);
    cb->SetClientData(&log);
    vtkNew<krv::MarchingCubes> f;
    f->AddObserver(vtkCommand::ProgressEvent, cb);
    f->setMaskDataset(mask.get());
    f->setValueDataset(values.get());
    f->setValueRange(100, 300);
    f->setRelaxationSteps(3);
    f->setRelaxationFactor(1.0);
    f->Update();
    ASSERT_EQ(f->GetNonCrossingPointIds()->GetNumberOfIds(), 2);
    // Ten slices are walked as 11 slabs; with 3 steps and one closing unit that makes 15. So 11/15
    // ends the walk and 12/15 to 14/15 follow the steps.
    std::vector<double> inner;
    for (double v : log.values)
        if (v > 0.0 && v < 1.0)
            inner.push_back(v);
    ASSERT_GE(inner.size(), 4u);
    const std::vector<double> tail(inner.end() - 4, inner.end());
    const std::vector<double> expected = {11.0 / 15, 12.0 / 15, 13.0 / 15, 14.0 / 15};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(tail[i], expected[i], 1e-12);
    EXPECT_EQ(log.values.back(), 1.0);
    // The cap point, placed at z = 5.5, is pulled towards its ring at z = 5.
    const vtkIdType top = f->GetNonCrossingPointIds()->GetId(1);
    const double z = pointOf(f->GetOutput(), top)[2];
    EXPECT_LT(z, 5.4);
    EXPECT_GT(z, 4.5);
    EXPECT_TRUE(isClosedOriented(f->GetOutput()));
}

// The filter relaxes its surface with a point-to-cell list of its own and
// leaves the output's links to VTK: relaxing the unrelaxed surface through
// the mesh's own links (a vertex cell forces that path) must move every
// point to the same place, and the output still answers point-cell queries.
TEST(MarchingCubesRelaxation, OwnCellListsMatchTheMeshLinks)
{
    const std::size_t n = 12;
    Held mask(volume<bool>(n, n, n));
    Held values(volume<double>(n, n, n));
    std::uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped before
        // the remainders are taken.
        return seed >> 8;
    };
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t y = 0; y < n; ++y)
            for (std::size_t x = 0; x < n; ++x) {
                put<bool>(mask.get(), x, y, z, next() % 3 == 0);
                put<double>(values.get(), x, y, z, double(next() % 400));
            }
    auto run = [&](int steps) {
        auto f = vtkSmartPointer<krv::MarchingCubes>::New();
        f->setMaskDataset(mask.get());
        f->setValueDataset(values.get());
        f->setValueRange(100, 300);
        f->setRelaxationSteps(steps);
        f->setRelaxationFactor(0.5);
        f->Update();
        return f;
    };
    auto relaxed = run(2);
    auto plain = run(0);
    ASSERT_GT(plain->GetNonCrossingPointIds()->GetNumberOfIds(), 10);

    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    // A deep copy, because the relaxation moves points in place and the unrelaxed ones are
    // compared again below.
    mesh->DeepCopy(plain->GetOutput());
    vtkNew<vtkCellArray> verts;
    const vtkIdType lone = 0;
    verts->InsertNextCell(1, &lone);
    mesh->SetVerts(verts);
    vtkNew<krv::MarchingCubes> f;
    f->setRelaxationSteps(2);
    f->setRelaxationFactor(0.5);
    f->relaxNonCrossingPoints(mesh, plain->GetNonCrossingPointIds());

    vtkPolyData* out = relaxed->GetOutput();
    ASSERT_EQ(out->GetNumberOfPoints(), mesh->GetNumberOfPoints());
    // Counts points that left their unrelaxed place; without it the comparison would also hold if
    // neither path moved anything.
    std::size_t moved = 0;
    for (vtkIdType i = 0; i < out->GetNumberOfPoints(); ++i) {
        const Point a = pointOf(out, i), b = pointOf(mesh, i);
        ASSERT_EQ(a, b) << "point " << i;
        moved += a != pointOf(plain->GetOutput(), i) ? 1 : 0;
    }
    EXPECT_GT(moved, 10u);

    vtkNew<vtkIdList> cells;
    // Asks for a corner of the first triangle, a point that surely has a cell.
    out->GetPointCells(triangles(out).front()[0], cells);
    EXPECT_GT(cells->GetNumberOfIds(), 0);
}

}  // namespace
