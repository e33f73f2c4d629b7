// Principal diameters against the box corners and brute force, the
// degenerate point sets, and the mask measures of the analysis context.

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "dataset/TImageDataset.h"
#include "support/HeldDataset.h"
#include "tools/analysis/GeometricAnalysisContext.h"
#include "tools/analysis/PrincipalDiameters.h"

namespace {

using analysis::computePrincipalDiameters;
using geometry::Point3;
using geometry::PointOctree;
using vorl::test::HeldDataset;

// Runs the diameter search on bare point sets and reads measures from masks. Point sets go through
// diametersOf, which builds an octree and returns nine numbers: three lengths, then the two end
// points of the longest. Masks are filled voxel by voxel, loaded into a GeometricAnalysisContext
// and read back through its own methods or StructureAnalysisKernels, so loading has to come before
// measuring. Expected values come from hand calculation, from trying all pairs, or from a second
// search with the default budget.
analysis::PrincipalDiameters diametersOf(std::vector<Point3> points)
{
    PointOctree root(std::move(points));
    return computePrincipalDiameters(&root);
}

// Covers the end point coordinates as well, which the degenerate cases compare with nothing else.
bool allFinite(const analysis::PrincipalDiameters& d)
{
    for (double v : d)
        if (!std::isfinite(v))
            return false;
    return true;
}

TEST(PrincipalDiameters, BoxCornersGiveTheirThreeLengths)
{
    std::vector<Point3> corners;
    // The bits of c choose the corner: c = 5 has bits 0 and 2 set and gives (1, 0, 3).
    for (int c = 0; c < 8; ++c)
        corners.emplace_back((c & 1) ? 1.0 : 0.0, (c & 2) ? 2.0 : 0.0, (c & 4) ? 3.0 : 0.0);
    const auto d = diametersOf(corners);
    EXPECT_NEAR(d[0], std::sqrt(14.0), 1e-12);
    // The second length is the widest span across the first. Corners that differ by (1, 2, -3)
    // have squared distance 14 and a part of -4 / sqrt(14) along the diagonal (1, 2, 3), which
    // leaves 14 - 16 / 14 = 90 / 7.
    EXPECT_NEAR(d[1], std::sqrt(90.0 / 7.0), 1e-9);
    // The third is measured across both, along (2, -1, 0) / sqrt(5), where the box spans (2 * 1 +
    // 1 * 2) / sqrt(5).
    EXPECT_NEAR(d[2], 4.0 / std::sqrt(5.0), 1e-9);
    // Elements 3 to 5 and 6 to 8 are the end points of the longest diameter, so their distance has
    // to give d[0] again.
    const Point3 p(d[3], d[4], d[5]), q(d[6], d[7], d[8]);
    EXPECT_NEAR(std::sqrt(CGAL::squared_distance(p, q)), std::sqrt(14.0), 1e-12);
}

TEST(PrincipalDiameters, LongestDiameterEqualsBruteForceOnRandomClouds)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-5.0, 5.0);
    for (int round = 0; round < 5; ++round) {
        std::vector<Point3> points;
        // The compiler may evaluate the three draws in any order, so clouds can differ between
        // builds; the expected length is taken from the same points and follows them.
        for (int i = 0; i < 400; ++i)
            points.emplace_back(u(rng), 0.5 * u(rng), 0.2 * u(rng));
        double best = 0.0;
        for (const Point3& a : points)
            for (const Point3& b : points)
                best = std::max(best, CGAL::squared_distance(a, b));
        const auto d = diametersOf(points);
        EXPECT_NEAR(d[0], std::sqrt(best), 1e-12);
        EXPECT_LE(d[1], d[0] + 1e-12);
        EXPECT_GT(d[2], 0.0);
    }
}

// A search that overruns its budget (as the points of a ball's surface
// do, nearly every pair of octree nodes a candidate) goes on over the hull's
// corners and finds the diameters of all the points: the surface of a
// digital ball, its points mid-edge as a mesh of its mask places them.
TEST(PrincipalDiameters, OverTheHullsCornersTheDiametersAreThoseOfAllThePoints)
{
    const int n = 14;
    // The factor 2 shortens the semi-axis along k to 14 / sqrt(2), about 9.9 steps, and the step
    // of 0.7 brings it to about 6.9 in space.
    auto inside = [&](int i, int j, int k) { return i * i + j * j + 2 * k * k <= n * n; };
    std::vector<Point3> surface;
    // Each voxel is compared only with its next neighbour along an axis, so a crossing is found
    // once. Starting at -n - 1 catches the lower faces: at j = k = 0, i = -15 is outside and i =
    // -14 inside, which puts a point at -14.5.
    for (int i = -n - 1; i <= n; ++i)
        for (int j = -n - 1; j <= n; ++j)
            for (int k = -n - 1; k <= n; ++k) {
                const bool in = inside(i, j, k);
                if (in != inside(i + 1, j, k))
                    surface.emplace_back(i + 0.5, j, 0.7 * k);
                if (in != inside(i, j + 1, k))
                    surface.emplace_back(i, j + 0.5, 0.7 * k);
                if (in != inside(i, j, k + 1))
                    surface.emplace_back(i, j, 0.7 * (k + 0.5));
            }
    geometry::PointOctree whole(surface.begin(), surface.end());
    const auto expected = computePrincipalDiameters(&whole);
    for (std::size_t budget : {std::size_t(1), std::size_t(500)}) {
        SCOPED_TRACE(budget);
        geometry::PointOctree root(surface.begin(), surface.end());
        const auto d = computePrincipalDiameters(&root, nullptr, budget);
        // The greatest length is one number however many pairs share it, so it is compared
        // exactly.
        EXPECT_EQ(d[0], expected[0]);
        // Pairs of the same length may be others: the widths follow them
        // within the grid's step.
        EXPECT_NEAR(d[1], expected[1], 1.0);
        EXPECT_NEAR(d[2], expected[2], 1.0);
    }
}

TEST(PrincipalDiameters, DegenerateSetsHaveDefinedLengths)
{
    struct Case {
        const char* name;
        std::vector<Point3> points;
        // A negative l2 asks only for a positive second length.
        double l1, l2, l3;
    };
    std::vector<Point3> coincident(20, Point3(1, 2, 3));
    std::vector<Point3> collinear;
    for (int i = 0; i < 30; ++i)
        collinear.emplace_back(0.1 * i, 0.2 * i, 0.3 * i);
    std::vector<Point3> planar;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            planar.emplace_back(i, j * 2.0, 7.0);
    // Neighbours on the line are sqrt(0.01 + 0.04 + 0.09) = sqrt(0.14) apart, and 30 points make
    // 29 steps. The planar grid spans 4 by 8, so its diagonal is sqrt(80), and its constant z
    // leaves no third length.
    const Case cases[] = {
        {"none", {}, 0, 0, 0},
        {"one", {Point3(1, 1, 1)}, 0, 0, 0},
        {"two", {Point3(0, 0, 0), Point3(3, 4, 0)}, 5, 0, 0},
        {"coincident", coincident, 0, 0, 0},
        {"collinear", collinear, std::sqrt(0.14) * 29, 0, 0},
        {"planar", planar, std::sqrt(16.0 + 64.0), -1, 0},
    };
    for (const Case& c : cases) {
        const auto d = diametersOf(c.points);
        EXPECT_TRUE(allFinite(d)) << c.name;
        EXPECT_NEAR(d[0], c.l1, 1e-9) << c.name;
        if (c.l2 >= 0)
            EXPECT_NEAR(d[1], c.l2, 1e-9) << c.name;
        else
            EXPECT_GT(d[1], 0.0) << c.name;
        EXPECT_NEAR(d[2], c.l3, 1e-9) << c.name;
    }
}

// An ellipsoid mask with semi-axes 20, 12, 6 voxels of spacing 0.5 x 1 x 2.
HeldDataset ellipsoidMask(std::size_t nx, std::size_t ny, std::size_t nz, double a, double b, double c)
{
    auto* m = vorl::test::volume<std::uint8_t>(nx, ny, nz);
    const double cx = (nx - 1) / 2.0, cy = (ny - 1) / 2.0, cz = (nz - 1) / 2.0;
    for (std::size_t z = 0; z < nz; ++z)
        for (std::size_t y = 0; y < ny; ++y)
            for (std::size_t x = 0; x < nx; ++x) {
                const double u = (x - cx) / a, v = (y - cy) / b, w = (z - cz) / c;
                // Voxels outside are not written, so the mask relies on volume() starting at zero.
                if (u * u + v * v + w * w <= 1.0)
                    m->blocks[0].voxels[x + nx * (y + ny * z)] = 1;
            }
    return HeldDataset(m);
}

TEST(GeometricAnalysisContext, EllipsoidDiametersLieWithinAVoxelOfItsAxes)
{
    // Axes along x, y, z in world mm: 2 * 40 * 0.5 = 40, 2 * 12 * 1 = 24, 2 * 4 * 2 = 16.
    HeldDataset mask = ellipsoidMask(90, 30, 12, 40.0, 12.0, 4.0);
    mask->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 1.0, 2.0, 0.0));
    GeometricAnalysisContext context;
    context.loadMask(mask.get(), mask.get());
    const std::vector<double> d = context.principalDiameters(false);
    ASSERT_EQ(d.size(), 9u);
    // Full-voxel spans: the axis plus up to one voxel (the spacing) more.
    EXPECT_NEAR(d[0], 40.0, 0.5 + 0.5);
    EXPECT_NEAR(d[1], 24.0, 1.0 + 1.0);
    EXPECT_NEAR(d[2], 16.0, 2.0 + 2.0);
    EXPECT_GT(d[1], 20.0);
    EXPECT_GT(d[2], 12.0);
}

TEST(GeometricAnalysisContext, MaskMeasures)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::size_t nx, ny, nz;
        std::vector<std::size_t> set;  // linear indices
        double spacing[3];
        double count, volume, surface;
        // Each vector holds two triples: centre and extent of the bounding box, then barycentre
        // and voxel spacing.
        std::vector<double> centreExtent, barycentreSpacing;
        double diameter;  // over the full voxels' corners
    };
    // Surfaces count the faces not shared by two set voxels: one voxel of 1 x 2 x 3 has 2 * (2 + 3
    // + 6) = 22, two adjacent unit cubes 12 - 2 = 10. With y = 0, 1 and 3 set, the box centre is
    // 1.5 but the barycentre 4 / 3.
    const Case cases[] = {
        {"one voxel 1x2x3", 1, 1, 1, {0}, {1, 2, 3}, 1, 6, 22, {0, 0, 0, 1, 2, 3}, {0, 0, 0, 1, 2, 3}, std::sqrt(14.0)},
        // The barycentre keeps the fractional mean index, not the whole voxel below it.
        {"two along x", 4, 1, 1, {1, 2}, {1, 1, 1}, 2, 2, 10, {1.5, 0, 0, 2, 1, 1}, {1.5, 0, 0, 1, 1, 1}, std::sqrt(6.0)},
        {"ends of a row", 4, 1, 1, {0, 3}, {1, 1, 1}, 2, 2, 12, {1.5, 0, 0, 4, 1, 1}, {1.5, 0, 0, 1, 1, 1},
         std::sqrt(18.0)},
        {"three along y", 1, 4, 1, {0, 1, 3}, {1, 1, 1}, 3, 3, 16, {0, 1.5, 0, 1, 4, 1}, {0, 4.0 / 3, 0, 1, 1, 1},
         std::sqrt(18.0)},
        // Nothing set: no barycentre (not a number), unlike a grid without
        // voxels, and no diameter ("n/a", not 0 mm).
        {"empty", 3, 3, 3, {}, {1, 1, 1}, 0, 0, 0, {inf, inf, inf, 0, 0, 0}, {nan, nan, nan, 1, 1, 1}, inf},
    };
    for (const Case& c : cases) {
        auto* m = vorl::test::volume<std::uint8_t>(c.nx, c.ny, c.nz);
        for (std::size_t i : c.set)
            m->blocks[0].voxels[i] = 1;
        HeldDataset mask(m);
        mask->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(c.spacing[0], c.spacing[1], c.spacing[2], 0));
        GeometricAnalysisContext context;
        context.loadMask(mask.get(), mask.get());
        EXPECT_EQ(StructureAnalysisKernels::voxelCount(context)[0], c.count) << c.name;
        EXPECT_DOUBLE_EQ(StructureAnalysisKernels::maskVolume(context)[0], c.volume) << c.name;
        EXPECT_DOUBLE_EQ(StructureAnalysisKernels::maskSurface(context)[0], c.surface) << c.name;
        EXPECT_EQ(StructureAnalysisKernels::boundingBoxCenterAndExtent(context), c.centreExtent) << c.name;
        const std::vector<double> barycentre = StructureAnalysisKernels::barycenterAndSpacing(context);
        ASSERT_EQ(barycentre.size(), c.barycentreSpacing.size()) << c.name;
        for (std::size_t i = 0; i < barycentre.size(); ++i) {
            // Not a number is unequal even to itself, so these entries need their own check; the
            // infinities above equal themselves and pass a plain vector comparison.
            if (std::isnan(c.barycentreSpacing[i]))
                EXPECT_TRUE(std::isnan(barycentre[i])) << c.name << " " << i;
            else
                EXPECT_DOUBLE_EQ(barycentre[i], c.barycentreSpacing[i]) << c.name << " " << i;
        }
        const double diameter = StructureAnalysisKernels::fullVoxelDiameters(context)[0];
        // Infinity minus infinity is not a number, so the tolerance check is kept for finite
        // lengths.
        if (std::isinf(c.diameter))
            EXPECT_TRUE(std::isinf(diameter)) << c.name << " " << diameter;
        else
            EXPECT_NEAR(diameter, c.diameter, 1e-12) << c.name;
    }
}

TEST(GeometricAnalysisContext, OneVoxelCornersAndSliceCentroids)
{
    auto* m = vorl::test::volume<bool>(4, 1, 1);
    m->blocks[0].voxels[0] = true;
    m->blocks[0].voxels[3] = true;
    HeldDataset mask(m);
    GeometricAnalysisContext context;
    context.prepare(mask.get(), mask.get());
    // Slice 0 along y holds both voxels, x = 0 and x = 3, with mean 1.5.
    EXPECT_EQ(context.sliceCentroidValues(1, 0), (std::vector<double>{1.5, 0, 0}));
    EXPECT_EQ(context.barycenter()[0], 1.5);
    // Three ways to have no centroid: an empty slice, a slice beyond the four of the grid, and an
    // axis above 2.
    EXPECT_TRUE(std::isinf(context.sliceCentroid(0, 1)[0]));
    EXPECT_TRUE(std::isinf(context.sliceCentroid(0, 9)[0]));
    EXPECT_TRUE(std::isinf(context.sliceCentroid(3, 0)[0]));

    auto* one = vorl::test::volume<std::uint8_t>(1, 1, 1);
    one->blocks[0].voxels[0] = 1;
    HeldDataset single(one);
    single->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1, 2, 3, 0));
    // The context still holds the first mask, whose full-voxel diameter would be sqrt(18), so
    // sqrt(14) shows that loading replaces it.
    context.loadMask(single.get(), single.get());
    EXPECT_NEAR(StructureAnalysisKernels::fullVoxelDiameters(context)[0], std::sqrt(14.0), 1e-12);
    context.clear();
    EXPECT_TRUE(std::isinf(context.principalDiameters(false)[0]));
    EXPECT_TRUE(std::isinf(context.barycenter()[0]));  // no grid at all
    EXPECT_EQ(StructureAnalysisKernels::voxelCount(context)[0], 0.0);
}

}  // namespace
