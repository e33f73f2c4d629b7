/*
 * Checks the convex hull and the Delaunay triangulation of Mathematics, from unusable input
 * through hand-made shapes to larger point clouds. Some tests check properties that hold for
 * whichever triangulation is chosen, such as facet counts, corners taken from the input and no
 * point outside. Others compare with a table of exact facets: exactHullCases lists points and
 * expected index triples, and indexFacets turns a computed hull into such triples. The hull takes
 * a std::set, so the listed order of the points matters only for those indices.
 */
#include "core/Mathematics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

using vorl::Mathematics;
using vorl::Vector;

namespace {

using Facets = std::set<std::vector<Vector>>;
using Edges = std::set<std::pair<int, int>>;

// The component count follows from the number of values, which lets a test mix 2D, 3D and 4D
// points in one set.
Vector V(std::initializer_list<double> values)
{
    std::vector<double> v(values);
    return Vector(static_cast<int>(v.size()), v.data());
}

// The bits of i are the coordinates, x lowest: i = 5 is binary 101 and gives (1, 0, 1).
std::set<Vector> cubeCorners()
{
    std::set<Vector> corners;
    for (int i = 0; i < 8; ++i)
        corners.insert(V({double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)}));
    return corners;
}

// Every facet has `corners` distinct corners taken from `points`.
void expectFacetsFrom(const Facets& facets, const std::set<Vector>& points, int corners)
{
    // Does not require every one of the points to be used; tests that need this check the facet
    // count or the edges as well.
    for (const auto& f : facets) {
        ASSERT_EQ(static_cast<int>(f.size()), corners);
        for (const Vector& c : f)
            EXPECT_EQ(points.count(c), 1u);
        // A set drops equal corners, so a facet that repeats one comes out smaller than its corner
        // count.
        EXPECT_EQ(static_cast<int>(std::set<Vector>(f.begin(), f.end()).size()), corners);
    }
}

TEST(MathematicsHull, UnusableInputGivesNoFacets)
{
    // Too few points, mixed dimensionalities, 4D points and points on one line all yield an empty
    // set, not an error.
    EXPECT_TRUE(Mathematics::convexHull({}).empty());
    EXPECT_TRUE(Mathematics::convexHull({V({1, 2})}).empty());
    EXPECT_TRUE(Mathematics::convexHull({V({0, 0}), V({1, 0, 0}), V({0, 1}), V({1, 1, 1})}).empty());
    EXPECT_TRUE(Mathematics::convexHull(
                    {V({0, 0, 0, 0}), V({1, 0, 0, 0}), V({0, 1, 0, 0}), V({0, 0, 1, 0}),
                     V({0, 0, 0, 1})})
                    .empty());
    EXPECT_TRUE(Mathematics::convexHull({V({0, 0}), V({1, 1}), V({2, 2}), V({5, 5})}).empty());
    EXPECT_TRUE(Mathematics::convexHull({V({0, 0, 0}), V({1, 2, 3}), V({2, 4, 6})}).empty());
    const double nan = std::nan("");
    // The first three points alone would form a triangle: one NaN coordinate voids the whole input
    // and is not just left out. The infinite coordinate in the next check does the same to a
    // tetrahedron.
    EXPECT_TRUE(Mathematics::convexHull({V({0, 0}), V({1, 0}), V({0, 1}), V({5, nan})}).empty());
    EXPECT_TRUE(Mathematics::convexHull({V({0, 0, 0}), V({1, 0, 0}), V({0, 1, 0}), V({0, 0, 1}),
                                         V({0.1, 0.1, HUGE_VAL})})
                    .empty());
}

TEST(MathematicsHull, TriangleWithInnerPoint2D)
{
    const std::set<Vector> points = {V({0, 0}), V({1, 0}), V({0, 1}), V({0.2, 0.2})};
    const Facets facets = Mathematics::convexHull(points);
    ASSERT_EQ(facets.size(), 3u);
    expectFacetsFrom(facets, {V({0, 0}), V({1, 0}), V({0, 1})}, 2);
    // In 2D a facet is an edge with two corners. Putting them in sets makes the comparison
    // independent of the direction in which each edge is handed out.
    std::set<std::set<Vector>> edges;
    for (const auto& f : facets)
        edges.insert(std::set<Vector>(f.begin(), f.end()));
    EXPECT_EQ(edges, (std::set<std::set<Vector>>{{V({0, 0}), V({1, 0})},
                                                 {V({1, 0}), V({0, 1})},
                                                 {V({0, 0}), V({0, 1})}}));
}

TEST(MathematicsHull, CubeHasTwelveTriangles)
{
    const std::set<Vector> corners = cubeCorners();
    // Both added points lie strictly inside, so they must not turn up as corners.
    std::set<Vector> points = corners;
    points.insert(V({0.5, 0.5, 0.5}));
    points.insert(V({0.25, 0.75, 0.1}));
    const Facets facets = Mathematics::convexHull(points);
    // Six square faces, each split into two triangles. Which diagonal splits a face is left open
    // here.
    ASSERT_EQ(facets.size(), 12u);
    expectFacetsFrom(facets, corners, 3);
    // Every facet lies in one of the six faces of the cube.
    for (const auto& f : facets) {
        // Three cube corners lie in one face exactly when they share a coordinate. Exact
        // comparison works because the coordinates are 0 or 1.
        bool onFace = false;
        for (int axis = 0; axis < 3; ++axis)
            onFace = onFace || (f[0][axis] == f[1][axis] && f[1][axis] == f[2][axis]);
        EXPECT_TRUE(onFace);
    }
}

TEST(MathematicsHull, GridPointsOnTheBoundaryAreNoCorners)
{
    // Voxel positions: the points on edges and faces add no facets.
    std::set<Vector> grid2D, grid3D;
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                grid3D.insert(V({double(x), double(y), double(z)}));
                // The layer z = 0 also supplies the nine points of the 2D grid.
                if (z == 0)
                    grid2D.insert(V({double(x), double(y)}));
            }
    const Facets edges = Mathematics::convexHull(grid2D);
    // Each side is one edge from end to end: (0, 0) to (2, 0) is not broken at (1, 0).
    EXPECT_EQ(edges.size(), 4u);
    expectFacetsFrom(edges, {V({0, 0}), V({2, 0}), V({0, 2}), V({2, 2})}, 2);
    const Facets triangles = Mathematics::convexHull(grid3D);
    EXPECT_EQ(triangles.size(), 12u);
    std::set<Vector> corners;
    // Doubling the unit cube's corners gives those of the grid, which runs from 0 to 2.
    for (const Vector& c : cubeCorners())
        corners.insert(c * 2.0);
    expectFacetsFrom(triangles, corners, 3);
}

TEST(MathematicsHull, RandomPointsGiveAClosedHullAroundAllOfThem)
{
    // The fixed seed makes the cloud repeatable. The loop runs on the size of the set, because a
    // repeated point would not add to it.
    Mathematics::initializeRandomGenerator(3u);
    std::set<Vector> points;
    while (points.size() < 500)
        points.insert(Mathematics::randomVector(V({-1, -1, -1}), V({1, 1, 1})));
    const Facets facets = Mathematics::convexHull(points);
    ASSERT_FALSE(facets.empty());
    expectFacetsFrom(facets, points, 3);
    // A closed triangulated surface: V - E + F = 2 with E = 3F / 2.
    std::set<Vector> vertices;
    for (const auto& f : facets)
        vertices.insert(f.begin(), f.end());
    // Putting E = 3F / 2 into the formula and doubling gives 2V - F = 4; a cube has 2 * 8 - 12 =
    // 4. The casts keep the subtraction signed.
    EXPECT_EQ(2 * static_cast<long>(vertices.size()) - static_cast<long>(facets.size()), 4);
    // No point lies outside any facet's plane, seen from the centroid (with
    // a little room for the rounding of points on the plane).
    const Vector c = Mathematics::centroid(points);
    for (const auto& f : facets) {
        const Vector u = f[1] - f[0], v = f[2] - f[0];
        // The cross product of two edges, not normalised: side() returns the distance from the
        // plane times the length of n, with a sign.
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        auto side = [&](const Vector& p) {
            return n[0] * (p[0] - f[0][0]) + n[1] * (p[1] - f[0][1]) + n[2] * (p[2] - f[0][2]);
        };
        // The centroid lies within the hull, so its side is the inner one. Taking the sign from it
        // keeps this check independent of the facets' corner order.
        const double inside = side(c) < 0 ? -1.0 : 1.0;
        for (const Vector& p : points)
            ASSERT_GE(inside * side(p), -1e-12);
    }
}

TEST(MathematicsHull, FlatPointsIn3DGiveTrianglesCoveringThePolygon)
{
    const std::set<Vector> square = {V({0, 0, 2}), V({3, 0, 2}), V({0, 3, 2}), V({3, 3, 2}),
                                     V({1, 1, 2})};
    const Facets facets = Mathematics::convexHull(square);
    ASSERT_EQ(facets.size(), 2u);
    expectFacetsFrom(facets, {V({0, 0, 2}), V({3, 0, 2}), V({0, 3, 2}), V({3, 3, 2})}, 3);
    // The triangles cover the square: every inner column meets one of them.
    int hits = 0;
    // The column stands at (1, 2), which is on the diagonal from (3, 0) to (0, 3). If the square
    // is split there, both closed triangles are hit, hence at least one hit and not exactly one.
    for (const auto& f : facets)
        hits += Mathematics::lineTriangleIntersection3D(V({1, 2, 0}), V({1, 2, 1}), f[0], f[1], f[2])
                    .getComponentCount() == 3;
    EXPECT_GE(hits, 1);
}

// A hull's facets as triples of indices into the listed points, each in the
// corner order the hull hands out (which fixes its orientation).
using IndexFacets = std::set<std::array<int, 3>>;

// A corner is looked up by equality and gets the index of its first match, so a point listed twice
// goes by its lower index. A corner that is not listed gets listed.size(), and a missing one stays
// -1; neither can match the table. Facets must have three corners, so the cases have to be 3D.
IndexFacets indexFacets(const Facets& facets, const std::vector<Vector>& listed)
{
    IndexFacets result;
    for (const auto& f : facets) {
        EXPECT_EQ(f.size(), 3u);
        std::array<int, 3> t{-1, -1, -1};
        for (std::size_t c = 0; c < f.size() && c < 3; ++c)
            t[c] = static_cast<int>(std::find(listed.begin(), listed.end(), f[c]) - listed.begin());
        result.insert(t);
    }
    return result;
}

// Sorting a copy of each triple removes rotation and orientation: {3, 0, 1} and {0, 1, 3} become
// the same entry.
IndexFacets sortedCorners(const IndexFacets& facets)
{
    IndexFacets result;
    for (std::array<int, 3> t : facets) {
        std::sort(t.begin(), t.end());
        result.insert(t);
    }
    return result;
}

// Reproducible coordinates on a 1/64 grid (exact doubles), independent of
// the library's random generator.
std::vector<Vector> latticeCloud(int count, unsigned seed)
{
    std::vector<Vector> points;
    // Advances this function's own copy of the seed; unsigned overflow wraps by definition. The
    // remainder is 0 to 256, so values run from -2 to 2 in steps of 1/64.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 16) % 257u) / 64.0 - 2.0;
    };
    while (static_cast<int>(points.size()) < count) {
        // One declaration draws x, y and z in this order. Another order, or another treatment of
        // repeats, would change the points and with them the indices in the table.
        const double x = next(), y = next(), z = next();
        const Vector p = V({x, y, z});
        if (std::find(points.begin(), points.end(), p) == points.end())
            points.push_back(p);
    }
    return points;
}

// The facets refer to points by position, so inserting or reordering points means renumbering the
// facets. The name identifies the case in failure messages.
struct ExactHullCase {
    const char* name;
    std::vector<Vector> points;
    IndexFacets facets;  // corner order as handed out
};

std::vector<ExactHullCase> exactHullCases()
{
    std::vector<Vector> cube;
    // The index of a corner holds its coordinates as bits, x lowest. Facet {0, 3, 1} is thus (0,
    // 0, 0), (1, 1, 0), (1, 0, 0), in the face z = 0.
    for (int i = 0; i < 8; ++i)
        cube.push_back(V({double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)}));
    std::vector<Vector> cubeWithRepeats = cube;
    // Repeats go at the end so that the corners keep indices 0 to 7 and cubeFacets serves both
    // cube cases.
    cubeWithRepeats.push_back(V({1, 1, 1}));
    cubeWithRepeats.push_back(V({0, 0, 0}));
    cubeWithRepeats.push_back(V({0.5, 0.5, 0.5}));
    cubeWithRepeats.push_back(V({0.5, 0.5, 0.5}));
    const IndexFacets cubeFacets = {{0, 3, 1}, {0, 5, 4}, {0, 6, 2}, {1, 3, 5}, {1, 5, 0}, {2, 3, 0}, {2, 6, 3},
                                   {3, 6, 7}, {4, 6, 0}, {5, 3, 7}, {5, 6, 4}, {7, 6, 5}};
    // Flat shapes are expected as a triangulation of their outline: a hexagon gives 6 - 2 = 4
    // triangles, and points inside it or on an edge are no corners. Points without any area give
    // no facets.
    return {
        {"CubeCorners", cube, cubeFacets},
        {"CubeCornersRepeatedWithAnInnerPoint", cubeWithRepeats, cubeFacets},
        {"Tetrahedron",
         {V({0, 0, 0}), V({2, 0, 0}), V({0, 3, 0}), V({0.5, 0.5, 1})},
         {{1, 0, 2}, {1, 2, 3}, {2, 0, 3}, {3, 0, 1}}},
        {"TetrahedronWithAnInnerPoint",
         {V({0, 0, 0}), V({2, 0, 0}), V({0, 3, 0}), V({0.5, 0.5, 1}), V({0.4, 0.4, 0.2})},
         {{0, 1, 3}, {2, 0, 3}, {2, 1, 0}, {3, 1, 2}}},
        {"FlatTriangleWithInnerPoints",
         {V({0, 0, 1}), V({4, 0, 1}), V({0, 4, 1}), V({1, 1, 1}), V({2, 1, 1})},
         {{0, 1, 2}}},
        {"FlatSquareAcrossY",
         {V({0, 5, 0}), V({3, 5, 0}), V({0, 5, 3}), V({3, 5, 3}), V({1, 5, 1}), V({1.5, 5, 0})},
         {{0, 1, 3}, {3, 2, 0}}},
        {"FlatHexagonInATiltedPlane",
         {V({2, 0, 2}), V({1, 2, 3}), V({-1, 2, 1}), V({-2, 0, -2}), V({-1, -2, -3}), V({1, -2, -1}),
          V({0, 0, 0}), V({0.5, 0.5, 1})},
         {{1, 2, 3}, {3, 0, 1}, {3, 4, 5}, {3, 5, 0}}},
        {"Collinear", {V({0, 0, 0}), V({1, 1, 1}), V({2, 2, 2}), V({-3, -3, -3})}, {}},
        {"OnePointRepeated", {V({1, 2, 3}), V({1, 2, 3}), V({1, 2, 3})}, {}},
        {"LatticeCloud", latticeCloud(40, 7u),
         {{3, 2, 8}, {3, 11, 29}, {5, 2, 29}, {5, 26, 22}, {5, 35, 26}, {6, 8, 22}, {6, 22, 18}, {6, 38, 8},
          {8, 2, 5}, {8, 5, 22}, {8, 28, 32}, {11, 17, 34}, {11, 34, 21}, {16, 10, 21}, {16, 35, 5},
          {18, 25, 38}, {18, 38, 6}, {21, 10, 29}, {21, 17, 36}, {22, 26, 18}, {25, 35, 16}, {26, 25, 18},
          {26, 35, 25}, {29, 2, 3}, {29, 10, 16}, {29, 11, 21}, {29, 16, 5}, {32, 3, 8}, {32, 11, 3},
          {32, 17, 11}, {32, 28, 38}, {32, 38, 39}, {34, 17, 21}, {36, 16, 21}, {36, 17, 32}, {38, 25, 39},
          {38, 28, 8}, {39, 16, 36}, {39, 25, 16}, {39, 36, 32}}},
    };
}

TEST(MathematicsHull, ExactFacetsAndOrientationOfKnownHulls)
{
    for (const ExactHullCase& c : exactHullCases()) {
        SCOPED_TRACE(c.name);
        // The set removes repeated points before the hull sees them; c.points is still needed to
        // turn corners back into indices.
        const std::set<Vector> input(c.points.begin(), c.points.end());
        const IndexFacets got = indexFacets(Mathematics::convexHull(input), c.points);
        // Which facets first (a missing or extra one), then their corner order.
        EXPECT_EQ(sortedCorners(got), sortedCorners(c.facets));
        // The triples must match corner by corner: a facet that is merely rotated, {3, 1, 0} for
        // {0, 3, 1}, fails here though it passes the sorted comparison.
        EXPECT_EQ(got, c.facets);
    }
}

// Solid hulls face outwards: every point lies on the inner side of every
// facet whose corners turn anticlockwise seen from outside.
TEST(MathematicsHull, SolidHullFacetsFaceOutwards)
{
    for (const ExactHullCase& c : exactHullCases()) {
        SCOPED_TRACE(c.name);
        const std::set<Vector> input(c.points.begin(), c.points.end());
        const Facets facets = Mathematics::convexHull(input);
        // A closed solid needs at least four facets, so this skips the empty hulls and the smaller
        // flat ones. The flat hexagon has four and goes on; all its points lie in the plane z = x
        // + y and give 0.
        if (facets.size() < 4)
            continue;
        for (const auto& f : facets) {
            const Vector u = f[1] - f[0], v = f[2] - f[0];
            // The normal must point outwards. For the cube's facet {0, 3, 1} it is (0, 0, -1):
            // corners with z = 1 give -1 and those in the face give 0.
            const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                 u[0] * v[1] - u[1] * v[0]};
            // No tolerance is needed, unlike with random points: the corners are multiples of 1/64
            // or coarser, so a point in the facet's plane gives exactly 0.
            for (const Vector& p : input)
                EXPECT_LE(n[0] * (p[0] - f[0][0]) + n[1] * (p[1] - f[0][1]) + n[2] * (p[2] - f[0][2]), 0.0);
        }
    }
}

// Prints each case's hull in the table's form, to read a new case's expected
// facets from (run with --gtest_also_run_disabled_tests).
TEST(MathematicsHull, DISABLED_PrintFacetsOfTheExactCases)
{
    for (const ExactHullCase& c : exactHullCases()) {
        const std::set<Vector> input(c.points.begin(), c.points.end());
        std::string text = std::string(c.name) + ": {";
        // Going through indexFacets gives the same numbering and order as the comparison uses. The
        // comma after the last triple is valid in a braced list.
        for (const auto& t : indexFacets(Mathematics::convexHull(input), c.points))
            text += "{" + std::to_string(t[0]) + ", " + std::to_string(t[1]) + ", " + std::to_string(t[2]) + "}, ";
        std::printf("%s}\n", text.c_str());
    }
}

TEST(MathematicsDelaunay, TriangleAndMissingIDs)
{
    const Vector a = V({0, 0}), b = V({2, 0}), c = V({0, 2});
    // Each edge is a pair of IDs with the smaller first, whatever the order of the points: b (3)
    // and a (7) give {3, 7}.
    EXPECT_EQ(Mathematics::delaunayTriangulation({a, b, c}, {{a, 7}, {b, 3}, {c, 5}}),
              (Edges{{3, 5}, {3, 7}, {5, 7}}));
    // The point without an ID, b, counts as 0; its edges are kept.
    EXPECT_EQ(Mathematics::delaunayTriangulation({a, b, c}, {{a, 7}, {c, 5}}),
              (Edges{{0, 5}, {0, 7}, {5, 7}}));
    // Points sharing an ID are not merged before the triangulation: edge a-b becomes {1, 1}, while
    // a-c and b-c fall together as {1, 2}.
    EXPECT_EQ(Mathematics::delaunayTriangulation({a, b, c}, {{a, 1}, {b, 1}, {c, 2}}),
              (Edges{{1, 1}, {1, 2}}));
}

TEST(MathematicsDelaunay, SquareAndTetrahedron)
{
    const Vector s0 = V({0, 0}), s1 = V({1, 0}), s2 = V({1, 1}), s3 = V({0, 1});
    const Edges square =
        Mathematics::delaunayTriangulation({s0, s1, s2, s3}, {{s0, 0}, {s1, 1}, {s2, 2}, {s3, 3}});
    // Four sides and one diagonal. The corners lie on one circle, so either diagonal is a valid
    // choice, and the test accepts exactly one of them.
    ASSERT_EQ(square.size(), 5u);
    for (const auto& side : Edges{{0, 1}, {1, 2}, {2, 3}, {0, 3}})
        EXPECT_EQ(square.count(side), 1u);
    EXPECT_TRUE(square.count({0, 2}) + square.count({1, 3}) == 1);

    const Vector t0 = V({0, 0, 0}), t1 = V({1, 0, 0}), t2 = V({0, 1, 0}), t3 = V({0.2, 0.3, 1});
    // In a single tetrahedron every pair of corners is an edge: 4 * 3 / 2 = 6.
    EXPECT_EQ(Mathematics::delaunayTriangulation({t0, t1, t2, t3},
                                                 {{t0, 10}, {t1, 11}, {t2, 12}, {t3, 13}}),
              (Edges{{10, 11}, {10, 12}, {10, 13}, {11, 12}, {11, 13}, {12, 13}}));
}

TEST(MathematicsDelaunay, EveryPointOfAJitteredGridIsConnected)
{
    std::set<Vector> points;
    std::map<Vector, int> ids;
    int id = 0;
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                // Slightly jittered so that the tetrahedralisation is unique.
                const Vector p = V({x + 0.01 * ((x * 7 + y * 3 + z) % 5), y + 0.013 * ((x + y * 5 + z * 2) % 4),
                                    z + 0.007 * ((x * 2 + y + z * 3) % 6)});
                points.insert(p);
                // The same vector serves as point and as key, so the lookup by value finds the ID.
                // IDs run from 0 to 26.
                ids[p] = id++;
            }
    const Edges edges = Mathematics::delaunayTriangulation(points, ids);
    ASSERT_FALSE(edges.empty());
    std::set<int> used;
    for (const auto& e : edges) {
        // Strictly smaller: all IDs differ, so an equal pair would be an edge from a point to
        // itself.
        EXPECT_LT(e.first, e.second);
        used.insert(e.first);
        used.insert(e.second);
    }
    // All 27 IDs must occur in some edge, which shows that no point was dropped.
    EXPECT_EQ(used.size(), 27u);
}

TEST(MathematicsDelaunay, UnusableInputGivesNoEdges)
{
    // A single point, mixed dimensionalities and 1D points give no edges. The ID map is empty
    // here, which alone would not prevent edges, as missing IDs count as 0.
    EXPECT_TRUE(Mathematics::delaunayTriangulation({V({0, 0})}, {}).empty());
    EXPECT_TRUE(Mathematics::delaunayTriangulation({V({0, 0}), V({1, 0, 0}), V({0, 1})}, {}).empty());
    EXPECT_TRUE(Mathematics::delaunayTriangulation({V({0}), V({1}), V({2})}, {}).empty());
}

}  // namespace
