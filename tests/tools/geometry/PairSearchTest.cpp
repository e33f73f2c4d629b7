// Nearest and farthest pair searches: every kind pair against brute force on
// random clustered sets (with duplicates), the fixed cases (touching sets,
// single points, ties, one tree on both sides, empty sets), cancellation,
// and that splits persist between searches.

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "tools/geometry/PairSearch.h"
#include "tools/geometry/PairSearchKernels.h"

namespace {

using namespace geometry;

// Builds lazily split octrees over small vectors of random or hand-picked primitives, runs the
// pair searches on them and compares the answers with double loops over the same vectors.
// Generator supplies the random sets, compareWithBruteForce does the comparison for one ordered
// pair of kinds, and allKindPairs repeats it for the nine combinations in one search direction.
// Searches split the trees they visit, so a check that depends on the starting state builds fresh
// trees, while the persistence checks reuse the old ones on purpose. The remaining tests fix exact
// answers for cases that random data would hardly reach.
struct Generator {
    std::mt19937 rng;
    std::uniform_real_distribution<double> spread{-1.0, 1.0};
    explicit Generator(unsigned seed) : rng(seed) {}
    // Each coordinate moves on its own by up to r, so the result lies in a cube of side 2r about
    // c. The three draws are function arguments, whose order the language leaves open, so the same
    // seed may give other points with another compiler.
    Point3 around(const Point3& c, double r) { return Point3(c.x() + r * spread(rng), c.y() + r * spread(rng), c.z() + r * spread(rng)); }
    void make(Point3& out, const Point3& c) { out = around(c, 4.0); }
    void make(Segment3& out, const Point3& c)
    {
        const Point3 a = around(c, 4.0);
        // The second end is drawn about the first, not about the centre, so a segment stays short
        // against the cluster of side 8 and its box small enough for splits to separate.
        out = Segment3(a, around(a, 1.0));
    }
    void make(Triangle3& out, const Point3& c)
    {
        const Point3 a = around(c, 4.0);
        out = Triangle3(a, around(a, 1.0), around(a, 1.0));
    }
    // Returns n primitives followed by min(n - 1, 12) copies of the first: n = 1 gives 1, n = 14
    // gives 26. The copying loop tests n and not v.size(), so the growing vector does not prolong
    // it.
    template <typename P>
    std::vector<P> set(std::size_t n, const Point3& centre)
    {
        std::vector<P> v(n);
        for (P& p : v)
            make(p, centre);
        // A few exact duplicates, which no split can separate.
        for (std::size_t i = 0; i + 1 < n && i < 12; i += 1)
            v.push_back(v[0]);
        return v;
    }
};

// Runs ten rounds with growing sets, from a single primitive on both sides to 118 and 100 before
// the duplicates are added. A failed ASSERT leaves only this function, so the other kind pairs
// still run.
template <typename A, typename B, bool Nearest>
void compareWithBruteForce(unsigned seed)
{
    Generator g(seed);
    for (int round = 0; round < 10; ++round) {
        // The second centre moves 1.5 along x per round. The clusters overlap at first; from round
        // 7, at 10.5, even primitives reaching 5 units from their centres are apart.
        const Point3 ca(0, 0, 0), cb(round * 1.5, 2.0, -1.0);
        const std::vector<A> as = g.template set<A>(1 + std::size_t(round) * 13, ca);
        const std::vector<B> bs = g.template set<B>(1 + std::size_t(round) * 11, cb);
        double expected = Nearest ? noNearestSquaredDistance : noFarthestSquaredDistance;
        for (const A& a : as)
            for (const B& b : bs) {
                // Nearest is a constant, but both branches are compiled, so both kernels must
                // accept every ordered pair of kinds.
                const double d = Nearest ? nearestSquaredDistance(a, b) : farthestSquaredDistance(a, b);
                expected = Nearest ? std::min(expected, d) : std::max(expected, d);
            }
        LazyOctreeNode<A> ra(as.begin(), as.end());
        LazyOctreeNode<B> rb(bs.begin(), bs.end());
        const PrimitivePair found =
            Nearest ? findNearestPair(&ra, &rb, nullptr) : findFarthestPair(&ra, &rb, nullptr);
        // Compared without tolerance: the search has to return the very double that the kernels
        // give for (a, b) in this argument order.
        ASSERT_EQ(found.squaredDistance, expected) << "round " << round;
        const A* a = found.first.template get<A>();
        const B* b = found.second.template get<B>();
        ASSERT_TRUE(a && b);
        // With duplicates and ties several pairs can share the best distance, so the returned
        // primitives are checked by their distance and not by identity.
        EXPECT_EQ(Nearest ? nearestSquaredDistance(*a, *b) : farthestSquaredDistance(*a, *b), expected);
        // Searching again over the split trees gives the same answer.
        const PrimitivePair again =
            Nearest ? findNearestPair(&ra, &rb, nullptr) : findFarthestPair(&ra, &rb, nullptr);
        EXPECT_EQ(again.squaredDistance, expected);
        // So does a search whose queue is full almost at once (the rest depth first).
        LazyOctreeNode<A> fa(as.begin(), as.end());
        LazyOctreeNode<B> fb(bs.begin(), bs.end());
        using Order = std::conditional_t<Nearest, geometry::detail::NearestOrder, geometry::detail::FarthestOrder>;
        // The 9 stands where the sphere test passes its queue limit. The trees are new because ra
        // and rb already carry the splits of the earlier searches.
        EXPECT_EQ(geometry::detail::findPair<Order>(&fa, &fb, nullptr, 0.0, noNearestSquaredDistance, Order{}, 9).squaredDistance,
                  expected);
    }
}

template <bool Nearest>
void allKindPairs()
{
// The braces end each SCOPED_TRACE with its own pair, so a failure names only the kinds being
// compared.
#define GEOMETRY_KIND_PAIR(A, B, seed)                      \
    {                                                       \
        SCOPED_TRACE(#A " against " #B);                    \
        compareWithBruteForce<A, B, Nearest>(seed);         \
    }
    GEOMETRY_KIND_PAIR(Point3, Point3, 1)
    GEOMETRY_KIND_PAIR(Point3, Segment3, 2)
    GEOMETRY_KIND_PAIR(Point3, Triangle3, 3)
    GEOMETRY_KIND_PAIR(Segment3, Point3, 4)
    GEOMETRY_KIND_PAIR(Segment3, Segment3, 5)
    GEOMETRY_KIND_PAIR(Segment3, Triangle3, 6)
    GEOMETRY_KIND_PAIR(Triangle3, Point3, 7)
    GEOMETRY_KIND_PAIR(Triangle3, Segment3, 8)
    GEOMETRY_KIND_PAIR(Triangle3, Triangle3, 9)
#undef GEOMETRY_KIND_PAIR
}

TEST(PairSearch, NearestEqualsBruteForceForEveryKindPair)
{
    allKindPairs<true>();
}

// Works on the same sets as the nearest test, since neither the seeds nor Generator depend on the
// direction.
TEST(PairSearch, FarthestEqualsBruteForceForEveryKindPair)
{
    allKindPairs<false>();
}

// The points of a sphere: every point has its antipodes, so nearly every
// pair of nodes stays a candidate. The queue stays within its bound, and
// the answer is the one of the unbounded search.
TEST(PairSearch, ASpheresFarthestPairKeepsTheQueueWithinItsBound)
{
    std::vector<Point3> sphere;
    const int n = 6000;
    for (int i = 0; i < n; ++i) {
        // z takes the middle of n equal bands, from 1 - 1/6000 down to -1 + 1/6000, so it never
        // reaches a pole and r stays above 0.
        const double z = 1.0 - (2.0 * i + 1.0) / n, r = std::sqrt(1.0 - z * z), phi = i * 2.399963229728653;
        sphere.emplace_back(30.0 * r * std::cos(phi), 30.0 * r * std::sin(phi), 30.0 * z);
    }
    PointOctree unbounded(sphere.begin(), sphere.end());
    std::size_t unboundedPeak = 0;
    // This run has a limit too, the default queuedNodePairLimit. The largest queue size comes back
    // through the last argument.
    const PrimitivePair expected = geometry::detail::findPair<geometry::detail::FarthestOrder>(
        &unbounded, &unbounded, nullptr, 0.0, noNearestSquaredDistance, geometry::detail::FarthestOrder{},
        geometry::detail::queuedNodePairLimit, &unboundedPeak);
    // The radius is 30, so exact antipodes would be 60 apart, 3600 squared. The sampled points
    // need not contain exact antipodes, hence the tolerance.
    EXPECT_NEAR(expected.squaredDistance, 3600.0, 1e-3);
    const std::size_t limit = 200;
    ASSERT_GT(unboundedPeak, 4 * limit) << "the sphere must queue more than the bound to show it";
    // A second tree, because the first search left its splits in the other one.
    PointOctree bounded(sphere.begin(), sphere.end());
    std::size_t peak = 0;
    const PrimitivePair found = geometry::detail::findPair<geometry::detail::FarthestOrder>(
        &bounded, &bounded, nullptr, 0.0, noNearestSquaredDistance, geometry::detail::FarthestOrder{}, limit, &peak);
    EXPECT_EQ(found.squaredDistance, expected.squaredDistance);
    // The queue may pass its limit slightly: up to 208 entries for a limit of 200.
    EXPECT_LE(peak, limit + 8);
}

TEST(PairSearch, OneTreeAgainstItself)
{
    Generator g(31);
    std::vector<Segment3> outline = g.set<Segment3>(200, Point3(0, 0, 0));
    double expected = noFarthestSquaredDistance;
    // Pairs of a segment with itself are included, because a tree searched against itself pairs
    // its primitives with themselves as well.
    for (const Segment3& a : outline)
        for (const Segment3& b : outline)
            expected = std::max(expected, farthestSquaredDistance(a, b));
    SegmentOctree tree(outline.begin(), outline.end());
    EXPECT_EQ(findFarthestPair(&tree, &tree, nullptr).squaredDistance, expected);

    const Segment3 single(Point3(0, 0, 0), Point3(3, 4, 0));
    SegmentOctree one(&single, &single + 1);
    const PrimitivePair p = findFarthestPair(&one, &one, nullptr);
    // The farthest points of a segment from itself are its two ends: 3 * 3 + 4 * 4 = 25.
    EXPECT_EQ(p.squaredDistance, 25.0);
    EXPECT_EQ(*p.first.get<Segment3>(), single);
    EXPECT_EQ(*p.second.get<Segment3>(), single);

    // Nearest of a set against itself: every primitive touches itself.
    PointOctree points(outline.size() ? std::vector<Point3>{Point3(1, 2, 3), Point3(4, 5, 6)} : std::vector<Point3>{});
    // The two points are 27 apart in squared distance, so 0 can only come from a point paired with
    // itself.
    EXPECT_EQ(findNearestPair(&points, &points, nullptr).squaredDistance, 0.0);
}

TEST(PairSearch, FixedCases)
{
    // Touching sets stop at distance 0 with both primitives.
    const std::vector<Triangle3> mesh = {Triangle3(Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0))};
    // The first point lies inside the triangle, as 0.2 + 0.2 < 1 and z = 0; the second is far off
    // and must lose.
    const std::vector<Point3> onIt = {Point3(0.2, 0.2, 0.0), Point3(5, 5, 5)};
    TriangleOctree tm(mesh.begin(), mesh.end());
    PointOctree tp(onIt.begin(), onIt.end());
    PrimitivePair touching = findNearestPair(&tp, &tm, nullptr);
    EXPECT_EQ(touching.squaredDistance, 0.0);
    EXPECT_EQ(*touching.first.get<Point3>(), onIt[0]);

    // Point against triangle and triangle against point agree; first holds
    // the primitive of the first tree.
    const std::vector<Point3> above = {Point3(0.2, 0.2, 2.0)};
    PointOctree ta(above.begin(), above.end());
    const PrimitivePair pt = findNearestPair(&ta, &tm, nullptr);
    const PrimitivePair tp2 = findNearestPair(&tm, &ta, nullptr);
    EXPECT_EQ(pt.squaredDistance, 4.0);
    EXPECT_EQ(tp2.squaredDistance, 4.0);
    EXPECT_TRUE(pt.first.holds<Point3>());
    EXPECT_TRUE(tp2.first.holds<Triangle3>());

    // Two single points.
    const Point3 p1(1, 1, 1), p2(1, 3, 1);
    PointOctree a(&p1, &p1 + 1), b(&p2, &p2 + 1);
    const PrimitivePair pp = findNearestPair(&a, &b, nullptr);
    EXPECT_EQ(pp.squaredDistance, 4.0);
    EXPECT_EQ(*pp.first.get<Point3>(), p1);

    // Empty sets give the none-found records.
    std::vector<Point3> none;
    PointOctree empty(none.begin(), none.end());
    const PrimitivePair n1 = findNearestPair(&empty, &a, nullptr);
    EXPECT_EQ(n1.squaredDistance, noNearestSquaredDistance);
    EXPECT_TRUE(n1.first.empty() && n1.second.empty());
    // The empty tree is now the second argument, where the nearest search above had it first.
    EXPECT_EQ(findFarthestPair(&a, &empty, nullptr).squaredDistance, noFarthestSquaredDistance);
}

TEST(PairSearch, AmongEqualPairsTheFirstEvaluatedWins)
{
    const std::vector<Point3> a = {Point3(0, 0, 0)};
    const std::vector<Point3> b = {Point3(1, 0, 0), Point3(-1, 0, 0), Point3(0, 1, 0)};
    const PrimitivePair nearest = nearestPairInLeaves(a, b, nullptr);
    EXPECT_EQ(nearest.squaredDistance, 1.0);
    // All three points lie at squared distance 1, so a later pair must be strictly better to
    // replace the one held. The farthest search below keeps the same rule.
    EXPECT_EQ(*nearest.second.get<Point3>(), b[0]);
    const PrimitivePair farthest = farthestPairInLeaves(a, b, nullptr);
    EXPECT_EQ(*farthest.second.get<Point3>(), b[0]);
}

TEST(PairSearch, CancelFlagStopsBothSearches)
{
    Generator g(5);
    const std::vector<Triangle3> as = g.set<Triangle3>(300, Point3(0, 0, 0));
    const std::vector<Point3> bs = g.set<Point3>(300, Point3(9, 0, 0));
    TriangleOctree ta(as.begin(), as.end());
    PointOctree tb(bs.begin(), bs.end());
    std::atomic<bool> flag(true);
    for (const PrimitivePair& r : {findNearestPair(&ta, &tb, &flag), findFarthestPair(&ta, &tb, &flag),
                                   nearestPairInLeaves(as, bs, &flag)}) {
        // A cancelled search reports distance 0 with empty holders. Touching sets also give 0, so
        // the holders, not the distance, tell the two apart.
        EXPECT_EQ(r.squaredDistance, 0.0);
        EXPECT_TRUE(r.first.empty() && r.second.empty());
    }
    EXPECT_TRUE(ta.isLeaf()) << "no pair opened";
    // With an empty set the nearest search ends at its first stop test.
    std::vector<Point3> none;
    PointOctree empty(none.begin(), none.end());
    EXPECT_EQ(findNearestPair(&empty, &tb, &flag).squaredDistance, noNearestSquaredDistance);
    flag = false;
    // The same trees serve again after a cancelled run. The triangles stay below x = 5 and the
    // points begin there, so the distance is positive.
    EXPECT_GT(findNearestPair(&ta, &tb, &flag).squaredDistance, 0.0);
}

TEST(PairSearch, SplitsPersistAndSetsFarFromTheOtherStayWhole)
{
    Generator g(8);
    std::vector<Point3> near = g.set<Point3>(400, Point3(0, 0, 0));
    const std::vector<Point3> far = g.set<Point3>(400, Point3(100, 0, 0));
    near.insert(near.end(), far.begin(), far.end());
    const std::vector<Point3> probe = {Point3(-20, 0, 0)};
    PointOctree tree(near.begin(), near.end()), one(probe.begin(), probe.end());
    findNearestPair(&tree, &one, nullptr);
    ASSERT_FALSE(tree.isLeaf());
    // A lambda cannot name itself, so the recursion goes through the std::function, which is
    // captured by reference and must outlive the calls.
    std::function<std::size_t(const PointOctree&)> nodes = [&](const PointOctree& n) {
        std::size_t count = 1;
        for (const PointOctree* c : n.children)
            count += nodes(*c);
        return count;
    };
    const std::size_t after = nodes(tree);
    // The cluster far from the probe stays in a few large unsplit leaves.
    std::size_t farPrimitives = 0;
    // Looks only at the root's direct children. The near points end at x = 4 and the far ones
    // begin at 96, so 50 tells the clusters apart.
    for (const PointOctree* c : tree.children)
        if (c->bounds.xmin() > 50.0) {
            EXPECT_TRUE(c->isLeaf());
            farPrimitives += c->primitives.size();
        }
    // Equality shows that the far points, duplicates included, all sit in those leaves and none
    // was lost or stored twice.
    EXPECT_EQ(farPrimitives, far.size());
    findNearestPair(&tree, &one, nullptr);
    EXPECT_EQ(nodes(tree), after);
}

}  // namespace
