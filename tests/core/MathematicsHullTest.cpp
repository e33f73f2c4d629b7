#include "core/Mathematics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

using vorl::Mathematics;
using vorl::Vector;

namespace {

using Facets = std::set<std::vector<Vector>>;
using Edges = std::set<std::pair<int, int>>;

Vector V(std::initializer_list<double> values)
{
    std::vector<double> v(values);
    return Vector(static_cast<int>(v.size()), v.data());
}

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
    for (const auto& f : facets) {
        ASSERT_EQ(static_cast<int>(f.size()), corners);
        for (const Vector& c : f)
            EXPECT_EQ(points.count(c), 1u);
        EXPECT_EQ(static_cast<int>(std::set<Vector>(f.begin(), f.end()).size()), corners);
    }
}

TEST(MathematicsHull, UnusableInputGivesNoFacets)
{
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
    std::set<Vector> points = corners;
    points.insert(V({0.5, 0.5, 0.5}));
    points.insert(V({0.25, 0.75, 0.1}));
    const Facets facets = Mathematics::convexHull(points);
    ASSERT_EQ(facets.size(), 12u);
    expectFacetsFrom(facets, corners, 3);
    // Every facet lies in one of the six faces of the cube.
    for (const auto& f : facets) {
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
                if (z == 0)
                    grid2D.insert(V({double(x), double(y)}));
            }
    const Facets edges = Mathematics::convexHull(grid2D);
    EXPECT_EQ(edges.size(), 4u);
    expectFacetsFrom(edges, {V({0, 0}), V({2, 0}), V({0, 2}), V({2, 2})}, 2);
    const Facets triangles = Mathematics::convexHull(grid3D);
    EXPECT_EQ(triangles.size(), 12u);
    std::set<Vector> corners;
    for (const Vector& c : cubeCorners())
        corners.insert(c * 2.0);
    expectFacetsFrom(triangles, corners, 3);
}

TEST(MathematicsHull, RandomPointsGiveAClosedHullAroundAllOfThem)
{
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
    EXPECT_EQ(2 * static_cast<long>(vertices.size()) - static_cast<long>(facets.size()), 4);
    // No point lies outside any facet's plane, seen from the centroid (with
    // a little room for the rounding of points on the plane).
    const Vector c = Mathematics::centroid(points);
    for (const auto& f : facets) {
        const Vector u = f[1] - f[0], v = f[2] - f[0];
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        auto side = [&](const Vector& p) {
            return n[0] * (p[0] - f[0][0]) + n[1] * (p[1] - f[0][1]) + n[2] * (p[2] - f[0][2]);
        };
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
    for (const auto& f : facets)
        hits += Mathematics::lineTriangleIntersection3D(V({1, 2, 0}), V({1, 2, 1}), f[0], f[1], f[2])
                    .getComponentCount() == 3;
    EXPECT_GE(hits, 1);
}

TEST(MathematicsDelaunay, TriangleAndMissingIDs)
{
    const Vector a = V({0, 0}), b = V({2, 0}), c = V({0, 2});
    EXPECT_EQ(Mathematics::delaunayTriangulation({a, b, c}, {{a, 7}, {b, 3}, {c, 5}}),
              (Edges{{3, 5}, {3, 7}, {5, 7}}));
    EXPECT_EQ(Mathematics::delaunayTriangulation({a, b, c}, {{a, 7}, {c, 5}}),
              (Edges{{0, 5}, {0, 7}, {5, 7}}));
    EXPECT_EQ(Mathematics::delaunayTriangulation({a, b, c}, {{a, 1}, {b, 1}, {c, 2}}),
              (Edges{{1, 1}, {1, 2}}));
}

TEST(MathematicsDelaunay, SquareAndTetrahedron)
{
    const Vector s0 = V({0, 0}), s1 = V({1, 0}), s2 = V({1, 1}), s3 = V({0, 1});
    const Edges square =
        Mathematics::delaunayTriangulation({s0, s1, s2, s3}, {{s0, 0}, {s1, 1}, {s2, 2}, {s3, 3}});
    ASSERT_EQ(square.size(), 5u);
    for (const auto& side : Edges{{0, 1}, {1, 2}, {2, 3}, {0, 3}})
        EXPECT_EQ(square.count(side), 1u);
    EXPECT_TRUE(square.count({0, 2}) + square.count({1, 3}) == 1);

    const Vector t0 = V({0, 0, 0}), t1 = V({1, 0, 0}), t2 = V({0, 1, 0}), t3 = V({0.2, 0.3, 1});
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
                ids[p] = id++;
            }
    const Edges edges = Mathematics::delaunayTriangulation(points, ids);
    ASSERT_FALSE(edges.empty());
    std::set<int> used;
    for (const auto& e : edges) {
        EXPECT_LT(e.first, e.second);
        used.insert(e.first);
        used.insert(e.second);
    }
    EXPECT_EQ(used.size(), 27u);
}

TEST(MathematicsDelaunay, UnusableInputGivesNoEdges)
{
    EXPECT_TRUE(Mathematics::delaunayTriangulation({V({0, 0})}, {}).empty());
    EXPECT_TRUE(Mathematics::delaunayTriangulation({V({0, 0}), V({1, 0, 0}), V({0, 1})}, {}).empty());
    EXPECT_TRUE(Mathematics::delaunayTriangulation({V({0}), V({1}), V({2})}, {}).empty());
}

}  // namespace
