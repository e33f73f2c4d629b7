// Measured values of the area shapes and the outline picking rules, checked
// against direct computations (shoelace area, all pairs).
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "actors/AreaGeometry.h"

using krv::AreaGeometryParameters;

namespace {

const double kOrigin[3] = {0, 0, 0};

// Brute-force reference for the extent: it compares every pair, so its cost grows with the square
// of the point count, but it needs no hull or common plane. Fewer than two points give 0.
double allPairs(const std::vector<double>& xyz)
{
    double best = 0;
    const std::size_t n = xyz.size() / 3;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += (xyz[3 * i + k] - xyz[3 * j + k]) * (xyz[3 * i + k] - xyz[3 * j + k]);
            best = std::max(best, std::sqrt(s));
        }
    return best;
}

// Reference area from 2D coordinates, taken before the outline is tilted into space. The unit
// square sums to 0 + 1 + 1 + 0 = 2, halved to 1. The sign of the sum depends on the direction of
// travel, so the absolute value makes clockwise and anticlockwise outlines agree.
double shoelace(const std::vector<double>& xy)
{
    double s = 0;
    const std::size_t n = xy.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo closes the outline by joining the last point to the first. With no points the
        // loop body never runs, so there is no modulo by zero.
        const std::size_t j = (i + 1) % n;
        s += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
    }
    return std::fabs(s) / 2;
}

// 2D outline placed on a tilted plane through `o`.
std::vector<double> onPlane(const std::vector<double>& xy, const double o[3])
{
    // The two directions are perpendicular and of unit length (0.36 + 0.64 = 1), so tilting keeps
    // lengths and areas. That is why the 2D shoelace value can be compared with the 3D result; any
    // replacement axes must keep this property.
    const double e1[3] = {0.6, 0, 0.8}, e2[3] = {0, 1, 0};
    std::vector<double> out;
    for (std::size_t i = 0; i < xy.size() / 2; ++i)
        for (int k = 0; k < 3; ++k)
            out.push_back(o[k] + xy[2 * i] * e1[k] + xy[2 * i + 1] * e2[k]);
    return out;
}

}  // namespace

TEST(AreaGeometry, EllipseAndRectangleValues)
{
    const double c[3] = {1, 2, 3};
    // The arguments are full axis lengths, not radii: 10 and 10 describe a circle of radius 5,
    // hence an area of 25 pi and a perimeter of 10 pi.
    AreaGeometryParameters e = krv::ellipseGeometry(10, 10, c);
    EXPECT_NEAR(e.area, 25 * M_PI, 1e-12);
    EXPECT_NEAR(e.perimeter, 10 * M_PI, 1e-12);
    EXPECT_EQ(e.largestExtent, 10);
    // A shape that is not built from points reports -1, which keeps it distinct from a polygon's
    // real count.
    EXPECT_EQ(e.pointCount, -1);
    EXPECT_EQ(e.planeOrigin[2], 3);
    // Both argument orders must give the larger axis as the width. The last pair is an extremely
    // thin ellipse whose area is still only about 0.236.
    for (auto [a, b] : {std::pair{4.0, 7.0}, {7.0, 4.0}, {1e-6, 3e5}}) {
        e = krv::ellipseGeometry(a, b, c);
        EXPECT_NEAR(e.area, M_PI * a * b / 4, 1e-9 * e.area);
        EXPECT_EQ(e.width, std::max(a, b));
        EXPECT_EQ(e.height, std::min(a, b));
    }
    // A 3-4-5 triangle makes the diagonal exactly 5. Unlike the ellipse, the rectangle keeps its
    // argument order, so the width may be smaller than the height.
    AreaGeometryParameters r = krv::rectangleGeometry(3, 4, c);
    EXPECT_DOUBLE_EQ(r.area, 12);
    EXPECT_DOUBLE_EQ(r.perimeter, 14);
    EXPECT_DOUBLE_EQ(r.largestExtent, 5);
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 4);
}

TEST(AreaGeometry, PolygonValuesMatchShoelaceAndAllPairs)
{
    // Outlines are stored as flat x, y pairs, so the point count is half the number of values.
    struct Case {
        const char* name;
        std::vector<double> xy;
    };
    const Case cases[] = {
        {"unit square", {0, 0, 1, 0, 1, 1, 0, 1}},
        {"clockwise square", {0, 0, 0, 1, 1, 1, 1, 0}},
        // Non-convex: the mean lies outside, the first triangle turns the
        // other way round than the outline.
        {"horseshoe", {0, 0, 10, 0, 10, 10, 9, 10, 9, 1, 1, 1, 1, 10, 0, 10}},
        {"arrow", {0, 0, 4, 2, 0, 4, 1, 2}},
        {"collinear", {0, 0, 1, 0, 2, 0, 3, 0}},
        {"coincident", {5, 5, 5, 5, 5, 5}},
        {"bow tie", {0, 0, 2, 2, 2, 0, 0, 2}},
        {"far apart", {0, 0, 1e9, 0, 1e9, 1e9, 0, 1e9}},
    };
    const double o[3] = {1000, -50, 7};
    for (const Case& cs : cases) {
        const std::vector<double> xyz = onPlane(cs.xy, o);
        const AreaGeometryParameters g = krv::polygonGeometry(xyz.data(), xyz.size() / 3, o);
        // The tolerance is relative for large areas and never drops below 1e-9, so outlines of
        // zero area can still be compared. The bow tie is one of these: its two lobes turn
        // opposite ways and their signed areas, -4 and +4 in the sum, cancel.
        EXPECT_NEAR(g.area, shoelace(cs.xy), 1e-9 * std::max(1.0, shoelace(cs.xy))) << cs.name;
        EXPECT_GE(g.area, 0) << cs.name;
        EXPECT_NEAR(g.largestExtent, allPairs(xyz), 1e-12 * std::max(1.0, allPairs(xyz))) << cs.name;
        EXPECT_EQ(g.pointCount, int(cs.xy.size() / 2)) << cs.name;
        EXPECT_EQ(g.width, 0);
        // Degenerate outlines such as the coincident points have only zero-length edges, yet the
        // perimeter must still be a number.
        EXPECT_FALSE(std::isnan(g.perimeter)) << cs.name;
    }
    // The square lies at the origin while the plane origin passed in is `o`. The reported 1000
    // therefore shows that the argument is handed back, not a value derived from the points.
    const std::vector<double> square = onPlane({0, 0, 1, 0, 1, 1, 0, 1}, kOrigin);
    const AreaGeometryParameters g = krv::polygonGeometry(square.data(), 4, o);
    EXPECT_NEAR(g.perimeter, 4, 1e-12);
    EXPECT_NEAR(g.largestExtent, std::sqrt(2.0), 1e-12);
    EXPECT_EQ(g.planeOrigin[0], 1000);

    // Two points are too few for a polygon. The perimeter stays 0 although the points are 1 apart,
    // and even the plane origin is 0 instead of the 1000 passed in.
    const AreaGeometryParameters two = krv::polygonGeometry(square.data(), 2, o);
    EXPECT_EQ(two.area, 0);
    EXPECT_EQ(two.perimeter, 0);
    EXPECT_EQ(two.planeOrigin[0], 0);
    std::vector<double> withNan = square;
    // Index 4 is the y value of the second point. A single NaN coordinate is enough to bring both
    // area and extent to 0.
    withNan[4] = NAN;
    const AreaGeometryParameters bad = krv::polygonGeometry(withNan.data(), 4, o);
    EXPECT_EQ(bad.area, 0);
    EXPECT_EQ(bad.largestExtent, 0);
}

TEST(AreaGeometry, LargestExtentEqualsAllPairsOnManyPointSets)
{
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> uni(-100, 100);
    std::uniform_int_distribution<int> grid(-5, 5);
    const double o[3] = {3, 4, 5};
    for (int round = 0; round < 60; ++round) {
        // Sizes run from 16 to 429 points. The grid offers only 11 x 11 = 121 positions, so its
        // larger rounds must contain duplicates.
        const std::size_t n = 16 + std::size_t(round) * 7;
        std::vector<double> xy;
        for (std::size_t i = 0; i < n; ++i) {
            if (round % 3 == 0) {  // many collinear and repeated points
                xy.push_back(grid(rng));
                xy.push_back(grid(rng));
            } else if (round % 3 == 1) {  // on a circle: every point on the hull
                // An even count has exactly opposite points, so many pairs tie for the diameter of
                // 100; an odd count such as 23 has none.
                const double a = 2 * M_PI * double(i) / double(n);
                xy.push_back(50 * std::cos(a));
                xy.push_back(50 * std::sin(a));
            } else {
                xy.push_back(uni(rng));
                xy.push_back(uni(rng));
            }
        }
        std::vector<double> xyz = onPlane(xy, o);
        EXPECT_NEAR(krv::largestExtent(xyz.data(), n), allPairs(xyz), 1e-12 * allPairs(xyz)) << round;
        // Off a common plane: still all pairs' answer.
        xyz[3 * (n / 2) + 1] += 500;
        EXPECT_NEAR(krv::largestExtent(xyz.data(), n), allPairs(xyz), 1e-12 * allPairs(xyz)) << round;
    }
    // Points along one line in shuffled order: 37 and 40 share no factor, so the multiplier runs
    // over 0 to 39 once each. The extent is 39 times the square root of 14, about 145.9.
    std::vector<double> line;
    for (int i = 0; i < 40; ++i)
        for (int k = 0; k < 3; ++k)
            line.push_back((i * 37 % 40) * (k + 1.0));
    EXPECT_NEAR(krv::largestExtent(line.data(), 40), allPairs(line), 1e-12 * allPairs(line));
}

TEST(AreaGeometry, OutlinePickRules)
{
    // Starts as true so that the first case, which expects false, proves that the pick writes the
    // flag.
    bool onOutline = true;
    // Ellipse on the screen: axes of 100 px (x) and 40 px (y) about (100, 100).
    const double e[4][3] = {{150, 100, 0}, {50, 100, 0}, {100, 120, 0}, {100, 80, 0}};
    // `index` is the expected handle, or -1 for a miss. `outline` is true only when the click hits
    // the line itself and not a handle; the index then names the nearest handle, about 20 px away
    // in the 45-degree case.
    struct Pick {
        double x, y;
        int index;
        bool outline;
    };
    const Pick ellipseCases[] = {
        {150, 100, 0, false},  // on a handle
        {100, 118, 2, false},
        {100, 100, -1, false},  // the middle, far from the outline
        {135.355, 114.142, 0, true},  // on the outline between handles (a 45-degree point)
        {185, 100, -1, false},
    };
    for (const Pick& p : ellipseCases) {
        const double click[3] = {p.x, p.y, 0};
        EXPECT_EQ(krv::pickEllipseOutline(e, click, 10, onOutline), p.index) << p.x << "," << p.y;
        EXPECT_EQ(onOutline, p.outline) << p.x << "," << p.y;
    }
    // An ellipse shrunk to one point: all four handles tie at 1 px from the click, and the first
    // one wins.
    const double dot[4][3] = {{5, 5, 0}, {5, 5, 0}, {5, 5, 0}, {5, 5, 0}};
    const double near[3] = {6, 5, 0};
    EXPECT_EQ(krv::pickEllipseOutline(dot, near, 10, onOutline), 0);

    // Rectangle 100 x 40 px: corners A, B, C, D and the side middles.
    const double corners[4][3] = {{150, 80, 0}, {150, 120, 0}, {50, 120, 0}, {50, 80, 0}};
    const double middles[4][3] = {{150, 100, 0}, {50, 100, 0}, {100, 80, 0}, {100, 120, 0}};
    // The index refers to `middles`, whose order differs from that of the sides: side B-C belongs
    // to entry 3. The click at (90, 121) is about 10.05 px from that middle, just past the 10 px
    // limit, so it counts as an outline hit.
    const Pick rectangleCases[] = {
        {151, 115, 0, true},  // side A-B far from its middle
        {150, 101, 0, false},
        {90, 121, 3, true},  // side B-C
        {52, 100, 1, false},
        {100, 100, -1, false},  // inside, far from every side
    };
    for (const Pick& p : rectangleCases) {
        const double click[3] = {p.x, p.y, 0};
        EXPECT_EQ(krv::pickRectangleOutline(corners, middles, click, 10, onOutline), p.index) << p.x << "," << p.y;
        EXPECT_EQ(onOutline, p.outline) << p.x << "," << p.y;
    }

    const double poly[] = {0, 0, 0, 100, 0, 0, 100, 100, 0};
    // Side 0 runs from point 0 to point 1 and side 1 from point 1 to point 2. The inside click is
    // about 14 px from the closing side, the nearest one, and so misses at a limit of 10.
    const Pick polygonCases[] = {
        {50, 2, 0, true},     // exactly between the ends of side 0: the first
        {95, 1, 1, false},
        {60, 40, -1, false},  // inside
        {99, 60, 2, true},    // side 1, nearer its second end
    };
    for (const Pick& p : polygonCases) {
        const double click[3] = {p.x, p.y, 0};
        EXPECT_EQ(krv::pickPolygonOutline(poly, 3, click, 10, onOutline), p.index) << p.x << "," << p.y;
        EXPECT_EQ(onOutline, p.outline) << p.x << "," << p.y;
    }
}
