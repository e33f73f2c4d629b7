/*
 * Runs the surface extraction on datasets of a few voxels and holds the result against numbers
 * worked out by hand. Most tests fill a mask, and often a value dataset, pass them through extract
 * or a filter of their own, and then read points, triangles and the crossing, non-crossing and
 * border lists from the same run. Point positions are in voxel units, with voxel centres at whole
 * numbers, unless a dataset is given an origin or spacing. The last tests cover the filter around
 * the walk: setters, world coordinates, progress, abort and direct kernel calls.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkIdList.h>
#include <vtkMergePoints.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkUnsignedCharArray.h>

#include "MarchingCubesFixtures.h"

using namespace mcfixture;

namespace {

// IsId gives the position in the list, or -1 if the id is absent, so position 0 has to count as
// found.
bool contains(vtkIdList* list, vtkIdType id)
{
    return list->IsId(id) >= 0;
}

// Returns the first point within tol on each axis, or -1 if there is none; callers check for >= 0
// before they use the id.
vtkIdType findPoint(vtkPolyData* mesh, const Point& p, double tol = 1e-6)
{
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        const Point q = pointOf(mesh, i);
        if (std::abs(q[0] - p[0]) < tol && std::abs(q[1] - p[1]) < tol && std::abs(q[2] - p[2]) < tol)
            return i;
    }
    return -1;
}

// Edge values (first voxel unset, second set, both in a 2x1x1 value
// dataset) and where the point between them lands, measured along x.
struct EdgeCase {
    // The bounds may be equal or reversed; the table has a case of each.
    double first, second, lower, upper;
    double x;  // point position
    bool crossing;
};

// One set voxel at x = 1 gives an octahedron of six points. Only its edge towards x = 0 has both
// ends in the grid, so that point alone is classed by the values and the other five are border
// points.
TEST(MarchingCubesEdgeRule, PlacesAndClassifiesThePointBetweenTwoVoxels)
{
    // When the values span the whole range, the level is the mean of both bounds, each weighted by
    // how far the value on its side lies beyond it: (100 * 300 + 50 * 100) / 150 = 233.33, and
    // (233.33 - 50) / 350 = 0.5238.
    const double r = 0.5238095238095238;  // 50 to 400 over 100..300
    // If one bound lies between the values, the point sits where that bound is met: 250 to 400
    // meets 300 at 50 / 150. Equal values inside the range use their place in it, so 1.2 in
    // 0.5..1.5 gives 0.7. Pairs below the range go to the far end and pairs above it to the near
    // end. A point at an end is drawn in to 0.0475 or 1.05 * 0.95 = 0.9975, which keeps it off the
    // voxel corner. Crossing also holds for values that just touch a bound, such as 100 and 100.
    const EdgeCase cases[] = {
        {50, 150, 100, 300, 0.5, true},
        {250, 400, 100, 300, 1.0 / 3.0, true},
        {50, 400, 100, 300, r, true},
        {100, 300, 100, 300, 0.5, true},
        {150, 250, 100, 300, 0.5, false},
        {10, 50, 100, 300, 1.05 * 0.95, false},
        {350, 500, 100, 300, 0.0475, false},
        {200, 200, 100, 300, 0.5, false},
        {50, 50, 100, 300, 1.05 * 0.95, false},
        {400, 400, 100, 300, 0.0475, false},
        {100, 100, 100, 300, 0.0475, true},
        {300, 300, 100, 300, 1.05 * 0.95, true},
        {100, 100, 100, 100, 0.5, true},
        {150, 150, 100, 100, 0.0475, false},
        {100, 150, 100, 100, 0.0475, true},
        {0, 100, 60, 20, 0.37142857142857144, true},
        {0, 1, 0.5, 1.5, 0.5, true},
        {0, 255, 0.5, 1.5, (380.5 / 254.0) / 255.0, true},
        {1.2, 1.2, 0.5, 1.5, 0.7, false},
        // Swapped ends: t runs from the smaller value at x = 1.
        {400, 50, 100, 300, 1.0 - r, true},
        // NaN never swaps and clamps to the far end.
        {std::nan(""), 0, 100, 300, 1.05 * 0.95, false},
        {std::nan(""), 200, 100, 300, 1.05 * 0.95, true},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ", " << c.second << " in " << c.lower << ".." << c.upper);
        Held mask(volume<bool>(2, 1, 1));
        put<bool>(mask.get(), 1, 0, 0, true);
        Held values(volume<double>(2, 1, 1));
        put<double>(values.get(), 0, 0, 0, c.first);
        put<double>(values.get(), 1, 0, 0, c.second);
        Extraction run = extract(mask.get(), values.get(), c.lower, c.upper);
        vtkPolyData* mesh = run.mesh();
        ASSERT_EQ(mesh->GetNumberOfPoints(), 6);
        // The strict comparisons find the point because the drawn-in ends, 0.0475 and 0.9975,
        // still lie between the corners. The octahedron's other point on this axis is beyond x =
        // 1.
        vtkIdType inner = -1;
        for (vtkIdType i = 0; i < 6; ++i) {
            const Point p = pointOf(mesh, i);
            if (p[1] == 0 && p[2] == 0 && p[0] > 0 && p[0] < 1)
                inner = i;
        }
        ASSERT_GE(inner, 0);
        EXPECT_NEAR(pointOf(mesh, inner)[0], c.x, 1e-6);
        EXPECT_EQ(contains(run.filter->GetCrossingPointIds(), inner), c.crossing);
        EXPECT_EQ(contains(run.filter->GetNonCrossingPointIds(), inner), !c.crossing);
        EXPECT_EQ(run.filter->GetBorderPointIds()->GetNumberOfIds(), 5);
    }
}

// These functions give the bare fraction: 0 and 1 come back exactly, so drawing points in from the
// corners is a separate step of the extraction. For 0 and 100 over 40..60 the level is (40 * 60 +
// 40 * 40) / 80 = 50, hence 0.5.
TEST(MarchingCubesEdgeRule, InterpolationFractionMatchesBothNames)
{
    vtkNew<krv::MarchingCubes> f;
    f->setValueRange(40, 60);
    const double pairs[][3] = {{0, 100, 0.5}, {0, 50, 0.8}, {50, 100, 0.2}, {40, 60, 0.5}, {0, 40, 1.0},
                               {60, 100, 0.0}, {45, 55, 0.5}, {10, 20, 1.0}, {70, 80, 0.0}, {50, 50, 0.5},
                               {30, 30, 1.0}, {70, 70, 0.0}};
    for (const auto& p : pairs) {
        EXPECT_NEAR(f->edgeInterpolation(p[0], p[1]), p[2], 1e-12) << p[0] << ", " << p[1];
        EXPECT_EQ(f->interpolationFraction(p[0], p[1]), f->edgeInterpolation(p[0], p[1]));
    }
}

// Value order is decided in the value type: bytes 251 and 3 are -5 and 3 as
// int8 but 251 and 3 as uint8; 2^31 is large as uint32.
TEST(MarchingCubesEdgeRule, OrdersEndsInTheValueType)
{
    // Gives the x of the point between the two voxels, or -1 if there is none. Unlike the search
    // in the edge table it accepts x = 1, since very large values round the point onto that
    // corner.
    auto innerX = [](vorl::ImageDataset* values, double lower, double upper) {
        Held mask(volume<std::uint8_t>(2, 1, 1));
        put<std::uint8_t>(mask.get(), 1, 0, 0, 1);
        Extraction run = extract(mask.get(), values, lower, upper);
        for (vtkIdType i = 0; i < run.mesh()->GetNumberOfPoints(); ++i) {
            const Point p = pointOf(run.mesh(), i);
            if (p[1] == 0 && p[2] == 0 && p[0] > 0 && p[0] <= 1)
                return p[0];
        }
        return -1.0;
    };
    Held s8(volume<std::int8_t>(2, 1, 1));
    put<std::int8_t>(s8.get(), 0, 0, 0, -5);
    put<std::int8_t>(s8.get(), 1, 0, 0, 3);
    // -5..3 over -1..1 spans the range: u = -1/3, t = 14/24 from x = 0.
    EXPECT_NEAR(innerX(s8.get(), -1, 1), 14.0 / 24.0, 1e-6);
    Held u8(volume<std::uint8_t>(2, 1, 1));
    put<std::uint8_t>(u8.get(), 0, 0, 0, 251);
    put<std::uint8_t>(u8.get(), 1, 0, 0, 3);
    // 3..251 over 5..7 from x = 1: u = (244 * 7 + 2 * 5) / 246.
    EXPECT_NEAR(innerX(u8.get(), 5, 7), 1.0 - ((1718.0 / 246.0) - 3.0) / 248.0, 1e-6);
    Held u32(volume<std::uint32_t>(2, 1, 1));
    put<std::uint32_t>(u32.get(), 0, 0, 0, 2147483648u);
    put<std::uint32_t>(u32.get(), 1, 0, 0, 1u);
    // From x = 1, t = 0.5 / (2^31 - 1): the point rounds onto the corner.
    EXPECT_NEAR(innerX(u32.get(), 0.5, 1.5), 1.0, 1e-6);
    // The smaller value is at x = 1 again, and the level near 1.5 is a tiny part of 2^63, so the
    // point stays next to that corner.
    Held u64(volume<unsigned long long>(2, 1, 1));
    put<unsigned long long>(u64.get(), 0, 0, 0, 1ull << 63);
    put<unsigned long long>(u64.get(), 1, 0, 0, 0);
    EXPECT_GT(innerX(u64.get(), 0.5, 1.5), 0.99);
}

struct ShapeCase {
    const char* name;
    std::size_t dims[3];
    std::vector<std::array<std::size_t, 3>> set;  // empty: all voxels set
    vtkIdType points, triangles, border;
};

// A closed surface without handles has 2 * points - 4 triangles per piece: the full 3^3 block has
// 6 * 9 = 54 points and 104 triangles. Voxels that touch only at an edge or a corner stay separate
// octahedra, so both contact cases have 2 * 8 = 16 triangles.
TEST(MarchingCubesShapes, CountsPointsTrianglesAndBorderPoints)
{
    // Border points are those on edges that leave the grid. In the edge contact case each voxel
    // has two neighbours inside the 2x2x1 grid and four outside, which makes 2 * 4 = 8.
    const ShapeCase cases[] = {
        {"single voxel", {1, 1, 1}, {{0, 0, 0}}, 6, 8, 6},
        {"centre of 3^3", {3, 3, 3}, {{1, 1, 1}}, 6, 8, 0},
        {"first of 2x1x1", {2, 1, 1}, {{0, 0, 0}}, 6, 8, 5},
        {"full 2^3", {2, 2, 2}, {}, 24, 44, 24},
        {"full 3^3", {3, 3, 3}, {}, 54, 104, 54},
        {"edge contact", {2, 2, 1}, {{0, 0, 0}, {1, 1, 0}}, 12, 16, 8},
        {"corner contact", {2, 2, 2}, {{0, 0, 0}, {1, 1, 1}}, 12, 16, 6},
        {"empty", {4, 3, 2}, {{9, 9, 9}}, 0, 0, 0},
        {"zero x extent", {0, 3, 2}, {{9, 9, 9}}, 0, 0, 0},
        {"zero z extent", {3, 3, 0}, {{9, 9, 9}}, 0, 0, 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Held mask(volume<bool>(c.dims[0], c.dims[1], c.dims[2]));
        auto* m = static_cast<vorl::TImageDataset<bool, 3>*>(mask.get());
        if (c.set.empty())
            m->blocks.front().voxels.assign(m->blocks.front().voxels.size(), true);
        // An empty list already means a full mask, so the cases without a set voxel name one
        // outside the grid, {9, 9, 9}, and the bounds test skips it.
        for (const auto& v : c.set)
            if (v[0] < c.dims[0] && v[1] < c.dims[1] && v[2] < c.dims[2])
                put<bool>(mask.get(), v[0], v[1], v[2], true);
        Extraction run = extract(mask.get());
        vtkPolyData* mesh = run.mesh();
        EXPECT_EQ(mesh->GetNumberOfPoints(), c.points);
        EXPECT_EQ(mesh->GetNumberOfPolys(), c.triangles);
        EXPECT_EQ(run.filter->GetBorderPointIds()->GetNumberOfIds(), c.border);
        // The three lists together must be as long as the point list, as a point belongs to one
        // class only.
        EXPECT_EQ(run.filter->GetCrossingPointIds()->GetNumberOfIds() +
                      run.filter->GetNonCrossingPointIds()->GetNumberOfIds() + c.border,
                  c.points);
        EXPECT_TRUE(isClosedOriented(mesh));
    }
}

// Fixes the numbering as well as the shape: points get their ids in the order the walk first needs
// them, so the first triangle must be 0, 1, 2.
TEST(MarchingCubesShapes, OctahedronFacesOutwardInWalkOrder)
{
    Held mask(volume<bool>(2, 1, 1));
    put<bool>(mask.get(), 0, 0, 0, true);
    Extraction run = extract(mask.get());
    vtkPolyData* mesh = run.mesh();
    // The first cube of the walk, lowest corner (-1, -1, -1), has case 64.
    const Point expected[3] = {{0, 0, -0.5}, {0, -0.5, 0}, {-0.5, 0, 0}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pointOf(mesh, i), expected[i]);
    const auto tris = triangles(mesh);
    ASSERT_EQ(tris.size(), 8u);
    EXPECT_EQ(tris[0], (std::array<vtkIdType, 3>{0, 1, 2}));
    EXPECT_TRUE(contains(run.filter->GetCrossingPointIds(), findPoint(mesh, {0.5, 0, 0})));
    for (const auto& t : tris) {
        const Point a = pointOf(mesh, t[0]), b = pointOf(mesh, t[1]), c = pointOf(mesh, t[2]);
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        // The set voxel is at the origin, so the sum of a triangle's corners points away from it,
        // and a positive product with the normal means facing outward. For the first triangle the
        // normal is (-0.25, -0.25, -0.25) and the sum (-0.5, -0.5, -0.5), which gives 0.375.
        const double out[3] = {a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2]};
        EXPECT_GT(n[0] * out[0] + n[1] * out[1] + n[2] * out[2], 0.0);
    }
}

// NaN counts as set, -0.0 as unset; a set voxel with value 255 in its own
// value dataset puts the points close to the unset side.
TEST(MarchingCubesShapes, FloatMaskSetTestAndByteValues)
{
    Held f(volume<float>(3, 1, 1));
    put<float>(f.get(), 0, 0, 0, std::numeric_limits<float>::quiet_NaN());
    put<float>(f.get(), 2, 0, 0, -0.0f);
    Extraction a = extract(f.get(), nullptr);
    // Eight triangles are one octahedron, around the NaN voxel. A set -0.0 would add eight more,
    // an unset NaN would leave none.
    EXPECT_EQ(a.mesh()->GetNumberOfPolys(), 8);

    Held b(volume<std::uint8_t>(3, 3, 3));
    put<std::uint8_t>(b.get(), 1, 1, 1, 255);
    Extraction r = extract(b.get());
    // The level for 0 to 255 over 0.5..1.5 is (253.5 * 1.5 + 0.5 * 0.5) / 254 = 380.5 / 254, about
    // 1.498, so the point is only 0.0059 from the unset voxel. The same distance counts back from
    // x = 2 on the other side.
    const double t = (380.5 / 254.0) / 255.0;
    EXPECT_GE(findPoint(r.mesh(), {t, 1, 1}, 1e-6), 0);
    EXPECT_GE(findPoint(r.mesh(), {2 - t, 1, 1}, 1e-6), 0);
}

// The edge from 2 to 3 reads 100 and 300 over 150..250, so the level is 200 and the point lies at
// 2.5. Without the shift, positions 2 and 3 would fall outside the two stored values.
TEST(MarchingCubesShapes, ValueDatasetIsShiftedByItsOrigin)
{
    Held mask(volume<bool>(4, 1, 1));
    put<bool>(mask.get(), 3, 0, 0, true);
    // Values start at mask voxel 2: mask positions 2 and 3 read values 0 and 1.
    Held values(volume<double>(2, 1, 1));
    put<double>(values.get(), 0, 0, 0, 100.0);
    put<double>(values.get(), 1, 0, 0, 300.0);
    values->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(2, 0, 0, 0));
    Extraction run = extract(mask.get(), values.get(), 150, 250);
    const vtkIdType p = findPoint(run.mesh(), {2.5, 0, 0});
    ASSERT_GE(p, 0);
    EXPECT_TRUE(contains(run.filter->GetCrossingPointIds(), p));
}

// A value dataset that misses corners of the surface is never read outside
// its storage: those edges are placed like edges leaving the grid.
TEST(MarchingCubesShapes, ValueDatasetNotCoveringTheMaskIsNotReadOutside)
{
    Held mask(volume<std::int16_t>(6, 5, 4));
    for (std::size_t z = 1; z < 4; ++z)
        for (std::size_t y = 1; y < 4; ++y)
            for (std::size_t x = 0; x < 6; ++x)
                put<std::int16_t>(mask.get(), x, y, z, 1);
    // Covers only mask voxels 3..4, 2..3 and 1..2 along x, y and z, while the set block runs over
    // 0..5, 1..3 and 1..3, so some edges have values at both ends and others do not.
    Held values(volume<std::uint16_t>(2, 2, 2));
    values->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(3, 2, 1, 0));
    Extraction run = extract(mask.get(), values.get(), 0.5, 1.5);
    EXPECT_GT(run.mesh()->GetNumberOfPolys(), 0);
    EXPECT_TRUE(isClosedOriented(run.mesh()));
    // With a default-constructed value dataset the triangle count must stay the same: here the
    // mask decides which triangles exist and the values only where their points go.
    Held none(new vorl::TImageDataset<float, 3>());
    Extraction empty = extract(mask.get(), none.get(), 0.5, 1.5);
    EXPECT_EQ(empty.mesh()->GetNumberOfPolys(), run.mesh()->GetNumberOfPolys());
}

TEST(MarchingCubesFilter, SettersClampAndMarkModifiedOnChange)
{
    vtkNew<krv::MarchingCubes> f;
    EXPECT_STREQ(f->GetClassName(), "MarchingCubes");
    EXPECT_EQ(f->GetNumberOfInputPorts(), 0);
    EXPECT_EQ(f->GetLocator(), nullptr);
    f->setRelaxationFactor(2.5);
    EXPECT_EQ(f->getRelaxationFactor(), 1.0);
    f->setRelaxationFactor(-0.3);
    EXPECT_EQ(f->getRelaxationFactor(), 0.0);
    f->setRelaxationFactor(0.25);
    EXPECT_EQ(f->getRelaxationFactor(), 0.25);
    f->setRelaxationSteps(-4);
    EXPECT_EQ(f->getRelaxationSteps(), 0);
    // Normals are on by default, so switching them on again is no change and must keep the
    // modification time; a newer time would make the pipeline run again for nothing.
    const vtkMTimeType t0 = f->GetMTime();
    f->SetComputeNormals(1);
    EXPECT_EQ(f->GetMTime(), t0);
    f->ComputeNormalsOff();
    EXPECT_GT(f->GetMTime(), t0);
    EXPECT_EQ(f->GetComputeNormals(), 0);

    // Without a value dataset the mask takes its place with 0.5..1.5.
    Held mask(volume<bool>(1, 1, 1));
    put<bool>(mask.get(), 0, 0, 0, true);
    f->setMaskDataset(mask.get());
    // This range does not survive the update: as no value dataset is set, the run stores the mask
    // and 0.5..1.5 in their place, and the getters show it.
    f->setValueRange(7, 9);
    f->Update();
    EXPECT_EQ(f->getValueDataset(), mask.get());
    EXPECT_EQ(f->getValueRange(), (std::pair<double, double>(0.5, 1.5)));
    EXPECT_NE(vtkMergePoints::SafeDownCast(f->GetLocator()), nullptr);
    // The walk also visits the cubes that reach one voxel past the grid on either side, so one
    // slice takes two slabs.
    EXPECT_EQ(f->getSlabCount(), 2);

    // The progress denominator must not overflow with the largest step count
    // (nothing here is non-crossing, so no step runs).
    f->setRelaxationSteps(std::numeric_limits<int>::max());
    f->Update();
    EXPECT_EQ(f->GetOutput()->GetNumberOfPolys(), 8);
}

// World position is origin plus spacing times voxel position: the points at x = -0.5 and 0.5 go to
// 10 - 1 = 9 and 10 + 1 = 11, and the one at z = -0.5 goes to 29.5.
TEST(MarchingCubesFilter, PointsGoToWorldAndClassesToColors)
{
    Held mask(volume<bool>(1, 1, 1));
    put<bool>(mask.get(), 0, 0, 0, true);
    mask->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(10, 20, 30, 0));
    mask->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(2, 1, 1, 0));
    vtkNew<krv::MarchingCubes> f;
    f->setMaskDataset(mask.get());
    f->setColorPointClasses(true);
    f->Update();
    vtkPolyData* mesh = f->GetOutput();
    EXPECT_GE(findPoint(mesh, {9, 20, 30}), 0);
    EXPECT_GE(findPoint(mesh, {11, 20, 30}), 0);
    EXPECT_GE(findPoint(mesh, {10, 20, 29.5}), 0);
    auto* colors = vtkUnsignedCharArray::SafeDownCast(mesh->GetPointData()->GetScalars());
    ASSERT_NE(colors, nullptr);
    EXPECT_STREQ(colors->GetName(), "Colors");
    ASSERT_EQ(colors->GetNumberOfTuples(), 6);
    // The colours have three components per point. All six points are border points here, and
    // their third component is 255.
    for (vtkIdType i = 0; i < 6; ++i)
        EXPECT_EQ(colors->GetValue(3 * i + 2), 255);
}

// The points reach world coordinates exactly once, however the run places
// them: held against the same run on an unplaced mask, moved by hand. One
// filter runs the cases in turn, so that no run takes the previous run's
// points for already moved.
TEST(MarchingCubesFilter, PointsMoveToWorldExactlyOnce)
{
    // Used as an index into placedOnes and plainOnes below, so the order here and in both arrays
    // must agree.
    enum Values { Mask, Own, Wide };  // the mask's values, a dataset of their own, wide ones
    struct Case {
        const char* name;
        Values values;
        double lower, upper;
    };
    const Case cases[] = {
        {"mask values", Mask, 0.5, 1.5},
        {"values on the lower bound", Own, 1.0, 1.5},
        {"mask values again", Mask, 0.5, 1.5},
        {"values inside the range", Own, 0.25, 0.75},
        // 2^31 inside, 1 outside: every point rounds onto the outside
        // corner, so the walk merges them through the locator.
        {"values putting points onto corners", Wide, 0.5, 1.5},
        {"mask values after corners", Mask, 0.5, 1.5},
    };
    // Four voxels at x = 1 and a single one at x = 3. The unset voxel (2, 1, 1) lies between two
    // set ones, so when points round onto the outside corner, the points from both sides meet
    // there and must be merged.
    auto inBlock = [](std::size_t x, std::size_t y, std::size_t z) {
        return (x == 1 && y >= 1 && y <= 2 && z >= 1 && z <= 2) || (x == 3 && y == 1 && z == 1);
    };
    auto makeBlock = [&](vorl::ImageDataset* d) {
        for (std::size_t z = 0; z < 4; ++z)
            for (std::size_t y = 0; y < 4; ++y)
                for (std::size_t x = 0; x < 5; ++x)
                    if (inBlock(x, y, z))
                        put<std::uint8_t>(d, x, y, z, 1);
    };
    Held placed(volume<std::uint8_t>(5, 4, 4)), placedValues(volume<std::uint8_t>(5, 4, 4));
    Held plain(volume<std::uint8_t>(5, 4, 4)), plainValues(volume<std::uint8_t>(5, 4, 4));
    Held placedWide(volume<std::uint32_t>(5, 4, 4)), plainWide(volume<std::uint32_t>(5, 4, 4));
    for (vorl::ImageDataset* d : {placed.get(), placedValues.get(), plain.get(), plainValues.get()})
        makeBlock(d);
    for (vorl::ImageDataset* d : {placedWide.get(), plainWide.get()})
        for (std::size_t z = 0; z < 4; ++z)
            for (std::size_t y = 0; y < 4; ++y)
                for (std::size_t x = 0; x < 5; ++x)
                    put<std::uint32_t>(d, x, y, z, inBlock(x, y, z) ? 2147483648u : 1u);
    // Only these three are given an origin and a spacing; their plain twins hold the same voxels
    // and serve as the reference in voxel units.
    for (vorl::ImageDataset* d : {placed.get(), placedValues.get(), placedWide.get()}) {
        d->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(10, -20, 30, 0));
        d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(2, 0.5, 3, 0));
    }
    vtkNew<krv::MarchingCubes> f;
    f->setMaskDataset(placed.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorl::ImageDataset* const placedOnes[] = {placed.get(), placedValues.get(), placedWide.get()};
        vorl::ImageDataset* const plainOnes[] = {plain.get(), plainValues.get(), plainWide.get()};
        f->setValueDataset(placedOnes[c.values]);
        f->setValueRange(c.lower, c.upper);
        f->Update();
        // The reference comes from an extraction of its own, so nothing kept in f from the cases
        // before can reach it.
        const Extraction ref = extract(plain.get(), plainOnes[c.values], c.lower, c.upper);
        vtkPolyData* mesh = f->GetOutput();
        ASSERT_EQ(mesh->GetNumberOfPoints(), ref.mesh()->GetNumberOfPoints());
        ASSERT_GT(mesh->GetNumberOfPoints(), 0);
        EXPECT_EQ(triangles(mesh), triangles(ref.mesh()));
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
            const Point v = pointOf(ref.mesh(), i), w = pointOf(mesh, i);
            // The mesh holds floats, so both sides are rounded to float and then compared exactly.
            // A point at x = 0.5 must end at 11; moved twice it would be at 32, not moved at all
            // it would stay at 0.5.
            EXPECT_EQ(static_cast<float>(w[0]), static_cast<float>(10 + 2 * v[0])) << i;
            EXPECT_EQ(static_cast<float>(w[1]), static_cast<float>(-20 + 0.5 * v[1])) << i;
            EXPECT_EQ(static_cast<float>(w[2]), static_cast<float>(30 + 3 * v[2])) << i;
        }
    }
}

struct ProgressLog {
    std::vector<double> values;
    bool abortAtFirst = false;
};
// ProgressEvent brings its value as a pointer to double in the call data. The abort flag is set
// from inside the event, while the filter is still in its update.
void onProgress(vtkObject* caller, unsigned long, void* client, void* data)
{
    auto* log = static_cast<ProgressLog*>(client);
    log->values.push_back(*static_cast<double*>(data));
    if (log->abortAtFirst)
        static_cast<krv::MarchingCubes*>(caller)->SetAbortExecute(1);
}

TEST(MarchingCubesFilter, ReportsProgressPerSlabAndStopsOnAbort)
{
    Held mask(volume<std::uint8_t>(3, 3, 3));
    put<std::uint8_t>(mask.get(), 1, 1, 1, 1);
    // With the abort raised at the first report the output must be empty, not a part of the
    // octahedron.
    for (bool abort : {false, true}) {
        ProgressLog log;
        log.abortAtFirst = abort;
        vtkNew<vtkCallbackCommand> cb;
        cb->SetCallback(onProgress);
        cb->SetClientData(&log);
        vtkNew<krv::MarchingCubes> f;
        f->AddObserver(vtkCommand::ProgressEvent, cb);
        f->setMaskDataset(mask.get());
        f->Update();
        if (!abort) {
            // Slabs 0..3 of 5 units (0, 0.2, 0.4, 0.6), the end of the walk
            // (0.8), then 1; the pipeline adds its own 0 and 1 around them.
            std::vector<double> inner;
            // Drops the 0 and 1 values, so that the reports the pipeline adds do not affect the
            // count.
            for (double v : log.values)
                if (v > 0.0 && v < 1.0)
                    inner.push_back(v);
            const std::vector<double> expected = {0.2, 0.4, 0.6, 0.8};
            ASSERT_EQ(inner.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_NEAR(inner[i], expected[i], 1e-12);
            EXPECT_EQ(log.values.back(), 1.0);
            EXPECT_EQ(f->GetOutput()->GetNumberOfPolys(), 8);
        } else {
            EXPECT_EQ(f->GetOutput()->GetNumberOfPoints(), 0);
            EXPECT_EQ(f->GetOutput()->GetNumberOfPolys(), 0);
        }
    }
}

// The kernels are called directly, without Update, so the test has to provide what a run would: a
// locator ready for insertion and a cell array. Each way in must give the same octahedron of 6
// points and 8 triangles.
TEST(MarchingCubesFilter, KernelNamesReachOneImplementation)
{
    Held mask(volume<std::uint16_t>(2, 2, 2));
    put<std::uint16_t>(mask.get(), 1, 1, 1, 9);
    vtkNew<krv::MarchingCubes> f;
    f->setMaskDataset(mask.get());
    f->setValueDataset(mask.get());
    // Makes new points, locator and cells for each call, so that the counts of one call do not add
    // to the next.
    auto runWith = [&](auto call) {
        vtkNew<vtkPoints> pts;
        vtkNew<vtkMergePoints> locator;
        // One voxel beyond the 2x2x2 grid on each side, which leaves room for points on edges that
        // leave the grid, such as x = 1.5.
        const double bounds[6] = {-1, 2, -1, 2, -1, 2};
        locator->InitPointInsertion(pts, bounds);
        vtkNew<vtkCellArray> cells;
        call(locator.Get(), cells.Get());
        return std::make_pair(pts->GetNumberOfPoints(), cells->GetNumberOfCells());
    };
    // The dispatch finds the voxel types from the datasets itself; the calls after it name
    // unsigned short, the type of both datasets here.
    const auto viaDispatch = runWith([&](auto* l, auto* c) { f->dispatchExtraction(l, nullptr, nullptr, c); });
    EXPECT_EQ(viaDispatch, std::make_pair(vtkIdType(6), vtkIdType(8)));
    EXPECT_EQ(runWith([&](auto* l, auto* c) { f->extractSurface<unsigned short, unsigned short>(l, nullptr, nullptr, c); }),
              viaDispatch);
    // Capturing starts just before the call that passes a normals array, as only the message
    // printed by that call is wanted.
    testing::internal::CaptureStderr();
    vtkNew<vtkDoubleArray> normals;
    EXPECT_EQ(runWith([&](auto* l, auto* c) {
                  krv::marchingCubesKernel<unsigned short, unsigned short>(*f, l, nullptr, nullptr, normals, c);
              }),
              viaDispatch);
    const std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the start, so this tests for a prefix and lets other
    // text follow. The normals array must stay empty while the surface is still made in full.
    EXPECT_EQ(err.rfind("Computation of Gradients and Normals currently not supported : ", 0), 0u) << err;
    EXPECT_EQ(normals->GetNumberOfTuples(), 0);
}

}  // namespace
