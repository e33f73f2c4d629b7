// Pair distances, refinements and end points: the fixed cases as one table,
// the distances against CGAL's own on random (and degenerate) primitives,
// and on random pairs of every kind that the end points realise the
// distance. Also the triangle edges, the holder and the one-byte voxel read.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <CGAL/squared_distance_3.h>
#include <gtest/gtest.h>

#include "dataset/TImageDataset.h"
#include "support/HeldDataset.h"
#include "tools/geometry/MaskVoxelRead.h"
#include "tools/geometry/PairEvaluation.h"
#include "tools/geometry/PrimitivePair.h"

namespace {

using namespace geometry;

// Checks the measuring of single pairs: primitives go into PrimitiveHolders, are refined to the
// vertex, edge or whole shape that carries the distance, and yield one end point on each side. A
// table fixes the expected results by hand, with Kind naming the type left in a holder after
// refinement. Random primitives then test the distance kernels against CGAL and the end points
// against the kernels. The last test, apart from the rest, writes voxels straight into small
// datasets and reads them back as single bytes.
enum class Kind { None, P, S, T };

Kind kindOf(const PrimitiveHolder& h)
{
    // A holder that matches none of the three types counts as None, which is what the cases with
    // an empty holder expect.
    return h.holds<Point3>() ? Kind::P : h.holds<Segment3>() ? Kind::S : h.holds<Triangle3>() ? Kind::T : Kind::None;
}

double squared(const Point3& a, const Point3& b)
{
    return CGAL::squared_distance(a, b);
}

// The tolerance is absolute, 1e-9, up to magnitude 1 and relative above it: values near 100 may
// differ by 1e-7. A NaN gives false, and so do two equal infinities, whose difference is NaN.
bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// Right angle at the origin, legs of length 1 on the x and y axes, plane z = 0. Above its interior
// the distance is therefore just the z coordinate, which many expected values below rely on.
const Triangle3 unitTriangle(Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0));

TEST(PrimitivePair, RefinementsAndEndPointsOfTheFixedCases)
{
    // One row holds the two inputs and the family, then the expected squared distance, the kinds
    // left after refinement and the two end points.
    struct Case {
        const char* name;
        PrimitiveHolder a, b;
        PairFamily family;
        double squaredDistance;
        Kind first, second;
        Point3 end1, end2;
    };
    const PairFamily N = PairFamily::Nearest, F = PairFamily::Farthest;
    const Segment3 xAxis(Point3(0, 0, 0), Point3(1, 0, 0));
    const Segment3 diagonal(Point3(0, 0, 0), Point3(3, 4, 0));
    const Point3 dot(1, 1, 1);
    // With an empty holder there is no position to report, and both end points are expected at the
    // origin.
    const Point3 o(0, 0, 0);
    // Refinement goes down to the smallest feature holding the nearest position: a segment becomes
    // a point when one of its ends is nearest and stays a segment when its interior is. For the
    // obtuse triangle the nearest edge is the one from (-10, 1, 0) to the origin. The foot of the
    // point lies 0.01 of the way along it, at (-9.9, 0.99, 0), which gives 0.1 * 0.1 + 1 * 1 =
    // 1.01.
    const std::vector<Case> cases = {
        {"point opposite a segment end", PrimitiveHolder(Point3(0, 0, 1)), PrimitiveHolder(xAxis), N, 1.0, Kind::P,
         Kind::P, Point3(0, 0, 1), Point3(0, 0, 0)},
        {"point above a segment's interior", PrimitiveHolder(Point3(0.5, 0, 1)), PrimitiveHolder(xAxis), N, 1.0,
         Kind::P, Kind::S, Point3(0.5, 0, 1), Point3(0.5, 0, 0)},
        {"point above a triangle", PrimitiveHolder(Point3(0.2, 0.2, 3)), PrimitiveHolder(unitTriangle), N, 9.0,
         Kind::P, Kind::T, Point3(0.2, 0.2, 3), Point3(0.2, 0.2, 0)},
        {"point beside an edge", PrimitiveHolder(Point3(0.5, -1, 0)), PrimitiveHolder(unitTriangle), N, 1.0, Kind::P,
         Kind::S, Point3(0.5, -1, 0), Point3(0.5, 0, 0)},
        {"point beyond a vertex", PrimitiveHolder(Point3(-1, -1, 0)), PrimitiveHolder(unitTriangle), N, 2.0, Kind::P,
         Kind::P, Point3(-1, -1, 0), Point3(0, 0, 0)},
        {"triangle against point", PrimitiveHolder(unitTriangle), PrimitiveHolder(Point3(0.2, 0.2, 3)), N, 9.0,
         Kind::T, Kind::P, Point3(0.2, 0.2, 0), Point3(0.2, 0.2, 3)},
        // The first-edge rule would measure edge 0 (100.0001).
        {"point off an obtuse triangle", PrimitiveHolder(Point3(-10, -0.01, 0)),
         PrimitiveHolder(Triangle3(Point3(0, 0, 0), Point3(1, 0, 0), Point3(-10, 1, 0))), N, 1.01, Kind::P, Kind::S,
         Point3(-10, -0.01, 0), Point3(-9.9, 0.99, 0)},
        {"crossing skew segments", PrimitiveHolder(xAxis), PrimitiveHolder(Segment3(Point3(0.5, -1, 1), Point3(0.5, 1, 1))),
         N, 1.0, Kind::S, Kind::S, Point3(0.5, 0, 0), Point3(0.5, 0, 1)},
        {"parallel segments", PrimitiveHolder(Segment3(Point3(0, 0, 0), Point3(2, 0, 0))),
         PrimitiveHolder(Segment3(Point3(1, 0, 1), Point3(3, 0, 1))), N, 1.0, Kind::S, Kind::P, Point3(1, 0, 0),
         Point3(1, 0, 1)},
        // The segment's end above the interior is the nearest feature.
        {"segment ending above a triangle", PrimitiveHolder(Segment3(Point3(0.2, 0.2, 1), Point3(0.2, 0.2, 3))),
         PrimitiveHolder(unitTriangle), N, 1.0, Kind::P, Kind::T, Point3(0.2, 0.2, 1), Point3(0.2, 0.2, 0)},
        {"segment crossing a triangle", PrimitiveHolder(Segment3(Point3(0.2, 0.2, -1), Point3(0.2, 0.2, 1))),
         PrimitiveHolder(unitTriangle), N, 0.0, Kind::S, Kind::T, Point3(0.2, 0.2, 0), Point3(0.2, 0.2, 0)},
        {"triangle crossing a segment", PrimitiveHolder(unitTriangle),
         PrimitiveHolder(Segment3(Point3(0.2, 0.2, -1), Point3(0.2, 0.2, 1))), N, 0.0, Kind::T, Kind::S,
         Point3(0.2, 0.2, 0), Point3(0.2, 0.2, 0)},
        {"two triangles", PrimitiveHolder(unitTriangle),
         PrimitiveHolder(Triangle3(Point3(0.2, 0.2, 1), Point3(0.3, 0.2, 3), Point3(0.2, 0.3, 3))), N, 1.0, Kind::T,
         Kind::P, Point3(0.2, 0.2, 0), Point3(0.2, 0.2, 1)},
        {"farthest: a segment and itself", PrimitiveHolder(diagonal), PrimitiveHolder(diagonal), F, 25.0, Kind::P,
         Kind::P, Point3(0, 0, 0), Point3(3, 4, 0)},
        {"farthest: coincident vertices keep the whole pair", PrimitiveHolder(dot),
         PrimitiveHolder(Segment3(dot, dot)), F, noFarthestSquaredDistance, Kind::P, Kind::S, dot, dot},
        {"empty second holder", PrimitiveHolder(Point3(1, 2, 3)), PrimitiveHolder(), N, noNearestSquaredDistance,
         Kind::None, Kind::None, o, o},
        {"empty first holder, farthest", PrimitiveHolder(), PrimitiveHolder(Point3(1, 2, 3)), F,
         noFarthestSquaredDistance, Kind::None, Kind::None, o, o},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the holders are filled in. The squared distance is left alone, so the one checked
        // below has to come from the primitives themselves.
        PrimitivePair found;
        found.first = c.a;
        found.second = c.b;
        PairEvaluation e;
        ASSERT_TRUE(evaluatePair(found, c.family, nullptr, nullptr, e));
        EXPECT_TRUE(near(e.refined.squaredDistance, c.squaredDistance)) << e.refined.squaredDistance;
        EXPECT_EQ(kindOf(e.refined.first), c.first);
        EXPECT_EQ(kindOf(e.refined.second), c.second);
        // Compared with 0, near allows 1e-9 on the squared distance, so an end point may be off by
        // about 3e-5.
        EXPECT_TRUE(near(squared(e.endPoints.first, c.end1), 0.0)) << e.endPoints.first;
        EXPECT_TRUE(near(squared(e.endPoints.second, c.end2), 0.0)) << e.endPoints.second;
        // For the rows without a distance this takes the root of the none-found values. Those must
        // be finite and not negative, since near rejects NaN and infinity.
        EXPECT_TRUE(near(e.distance, std::sqrt(c.squaredDistance)));
    }
}

TEST(PrimitivePair, EvaluationPrintsKindsAndEndPointsAndHonoursTheCancelFlag)
{
    PrimitivePair found = makePrimitivePair(Point3(0, 0, 1), Point3(0, 0, 0));
    std::ostringstream out;
    PairEvaluation e;
    ASSERT_TRUE(evaluatePair(found, PairFamily::Nearest, nullptr, &out, e));
    EXPECT_NE(out.str().find("First Type: CGAL::Point_3"), std::string::npos) << out.str();
    // Point1 belongs to the first primitive given to makePrimitivePair and Point2 to the second,
    // so the order of the arguments survives refinement and printing.
    EXPECT_NE(out.str().find("Point1 = ( 0 , 0 , 1 )\nPoint2 = ( 0 , 0 , 0 )\n"), std::string::npos);
    std::atomic<bool> cancel(true);
    // A marker value: if it is still there after the cancelled call, the evaluation left the
    // caller's result alone.
    e.distance = 42.0;
    EXPECT_FALSE(evaluatePair(found, PairFamily::Nearest, &cancel, &out, e));
    EXPECT_EQ(e.distance, 42.0);
    EXPECT_EQ(PrimitiveHolder().typeName(), "void");
}

TEST(PrimitivePair, TriangleEdgesWrapAround)
{
    const Triangle3 t(Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0));
    // Edge i runs from vertex i to vertex i + 1, and the last one closes the triangle back to
    // vertex 0.
    EXPECT_EQ(triangleEdge(t, 0), Segment3(t[0], t[1]));
    EXPECT_EQ(triangleEdge(t, 2), Segment3(t[2], t[0]));
    EXPECT_EQ(triangleEdge(t, 3), triangleEdge(t, 0));
    EXPECT_EQ(triangleEdge(t, -1), triangleEdge(t, 2));
    // The remainder of a negative number is negative in C++: -4 % 3 is -1, which has to be shifted
    // by 3 to reach edge 2.
    EXPECT_EQ(triangleEdge(t, -4), triangleEdge(t, 2));
}

// Random primitives, with a share of degenerate ones (repeated or collinear
// vertices, zero-length segments) and of obtuse slivers.
struct RandomPrimitives {
    std::mt19937 rng{23};
    std::uniform_real_distribution<double> c{-3.0, 3.0};
    Point3 point() { return Point3(c(rng), c(rng), c(rng)); }
    Segment3 segment()
    {
        const Point3 a = point();
        // About one segment in eight has zero length, where a projection onto its direction would
        // divide by zero.
        return rng() % 8 == 0 ? Segment3(a, a) : Segment3(a, point());
    }
    Triangle3 triangle()
    {
        const Point3 a = point(), b = point();
        // Each special shape comes up about once in eight, so five triangles in eight have three
        // independent vertices.
        switch (rng() % 8) {
        case 0:
            // A repeated vertex leaves no area and no normal, and edge 0 has zero length.
            return Triangle3(a, a, b);
        case 1:
            return Triangle3(a, b, a + (b - a) * 2.5);  // collinear, vertex 2 outside edge 0
        case 2:
            return Triangle3(a, b, a + (b - a) * 0.5 + Vector3(0.01, -0.01, 0.0));  // sliver
        default:
            return Triangle3(a, b, point());
        }
    }
};

// The squared cross product equals the two squared lengths times the squared sine of the angle at
// vertex 0. The test therefore asks for a sine above 0.1, an angle between about 6 and 174
// degrees. A zero-length side gives 0 > 0 and is rejected.
bool wellShaped(const Triangle3& t)
{
    const Vector3 a = t[1] - t[0], b = t[2] - t[0];
    return CGAL::cross_product(a, b).squared_length() > 1e-2 * a.squared_length() * b.squared_length();
}

TEST(PrimitivePair, DistancesAgreeWithCgalOnRandomPrimitives)
{
    RandomPrimitives r;
    for (int i = 0; i < 3000; ++i) {
        const Point3 p = r.point();
        const Segment3 s = r.segment(), s2 = r.segment();
        const Triangle3 t = r.triangle(), t2 = r.triangle();
        // CGAL's own measures use plain floating-point predicates, which
        // misjudge slivers: they serve as the reference for proper shapes.
        if (wellShaped(t)) {
            EXPECT_TRUE(near(nearestSquaredDistance(p, t), CGAL::squared_distance(p, t))) << p << " | " << t;
            if (wellShaped(t2)) {
                EXPECT_TRUE(near(nearestSquaredDistance(t, t2), CGAL::squared_distance(t, t2))) << t << " | " << t2;
            }
        }
        // Segments are compared without a filter, zero-length ones included.
        EXPECT_TRUE(near(nearestSquaredDistance(p, s), CGAL::squared_distance(p, s)));
        EXPECT_TRUE(near(nearestSquaredDistance(s, s2), CGAL::squared_distance(s, s2)));
        // A segment never comes closer to a triangle than its sampled points.
        double sampled = std::numeric_limits<double>::max();
        // Takes 65 points along the segment, both ends included. Each one's distance to the
        // triangle is an upper bound for that of the whole segment.
        for (int k = 0; k <= 64; ++k)
            sampled = std::min(sampled, nearestSquaredDistance(s.source() + (s.target() - s.source()) * (k / 64.0), t));
        // This needs no reference from CGAL, so it covers slivers and collinear triangles as well.
        // The 1e-12 leaves room for rounding where the sampled distance is 0 and the relative part
        // vanishes.
        EXPECT_LE(nearestSquaredDistance(s, t), sampled * (1 + 1e-9) + 1e-12);
    }
}

// Checks one pair in both families. For the nearest one three things must hold together: the
// refined distance equals the kernel's, the end points are that far apart, and each lies on its
// own primitive.
template <typename A, typename B>
void checkEndPoints(const A& a, const B& b)
{
    PrimitivePair found;
    found.first = PrimitiveHolder(a);
    found.second = PrimitiveHolder(b);
    // The refined holders may contain only a vertex or an edge of a and b, so the checks below
    // measure against the original a and b.
    const PrimitivePair nearest = refinePair(found, PairFamily::Nearest);
    const PairEndPoints ends = pairEndPoints(nearest);
    ASSERT_TRUE(near(nearest.squaredDistance, nearestSquaredDistance(a, b))) << a << " | " << b;
    EXPECT_TRUE(std::fabs(squared(ends.first, ends.second) - nearest.squaredDistance) <= 1e-9)
        << a << " | " << b << " ends " << ends.first << " / " << ends.second;
    // End point 1 lies on the first primitive, end point 2 on the second.
    EXPECT_LE(nearestSquaredDistance(ends.first, a), 1e-12)
        << a << " | " << b << " as " << nearest.first.typeName() << " / " << nearest.second.typeName();
    EXPECT_LE(nearestSquaredDistance(ends.second, b), 1e-12)
        << a << " | " << b << " as " << nearest.first.typeName() << " / " << nearest.second.typeName();

    const PrimitivePair farthest = refinePair(found, PairFamily::Farthest);
    // Exact, unlike the nearest check: refinement must reproduce the kernel's double.
    EXPECT_EQ(farthest.squaredDistance, farthestSquaredDistance(a, b));
}

TEST(PrimitivePair, RefinedEndPointsRealiseTheDistanceForEveryKindPair)
{
    RandomPrimitives r;
    // Nine ordered kind pairs per round, since mixed kinds have to keep their sides when they are
    // swapped.
    for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE(i);
        checkEndPoints(r.point(), r.point());
        checkEndPoints(r.point(), r.segment());
        checkEndPoints(r.segment(), r.point());
        checkEndPoints(r.point(), r.triangle());
        checkEndPoints(r.triangle(), r.point());
        checkEndPoints(r.segment(), r.segment());
        checkEndPoints(r.segment(), r.triangle());
        checkEndPoints(r.triangle(), r.segment());
        checkEndPoints(r.triangle(), r.triangle());
    }
}

TEST(MaskVoxelRead, OneByteOfEveryKindOfVoxel)
{
    using vorl::test::HeldDataset;
    using U16 = vorl::VoxelTypeOf<vorl::TYPE_UINT16>;
    HeldDataset u16(vorl::test::volume<U16>(2, 1, 1));
    static_cast<vorl::TImageDataset<U16, 3>*>(u16.get())->blocks[0].voxels = {256, 257};
    // Only the low byte is read: 256 is 0x100 and gives 0 although the voxel is not zero, while
    // 257 gives 1.
    EXPECT_EQ(readMaskVoxel(u16.get(), 0, 0, 0), 0);
    EXPECT_EQ(readMaskVoxel(u16.get(), 1, 0, 0), 1);

    HeldDataset f(vorl::test::volume<float>(2, 1, 1));
    static_cast<vorl::TImageDataset<float, 3>*>(f.get())->blocks[0].voxels = {1.9f, -0.0f};
    // A float is cut towards zero, so 1.9 becomes 1 and not 2.
    EXPECT_EQ(readMaskVoxel(f.get(), 0, 0, 0), 1);
    EXPECT_EQ(readMaskVoxel(f.get(), 1, 0, 0), 0);

    // 11 x 3 voxels per slice: the slices do not start on a word boundary.
    HeldDataset b(vorl::test::volume<bool>(11, 3, 3));
    auto& bits = static_cast<vorl::TImageDataset<bool, 3>*>(b.get())->blocks[0].voxels;
    // Voxel (5, 2, 2) has the index 5 + 11 * 8 = 93. A slice holds 33 voxels, so slice 2 starts at
    // bit 66.
    bits[5 + 11 * (2 + 3 * 2)] = true;
    EXPECT_EQ(readMaskVoxel(b.get(), 5, 2, 2), 1);
    // The neighbour in the same row stays 0, so a read that is one bit off shows up here or in the
    // line above.
    EXPECT_EQ(readMaskVoxel(b.get(), 4, 2, 2), 0);
    EXPECT_EQ(readMaskVoxel(b.get(), 11, 0, 0), 0);  // outside: 0, nothing read
    EXPECT_EQ(readMaskVoxel(nullptr, 0, 0, 0), 0);
}

}  // namespace
