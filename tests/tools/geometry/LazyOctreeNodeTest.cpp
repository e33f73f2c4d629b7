// Lazy octree splits: the capacity rule, octant order, ties to the low side,
// and on random sets that a fully split tree keeps every primitive in
// exactly one leaf with each inner box the union of its children's. Nodes
// that a split cannot separate stay leaves.

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tools/geometry/LazyOctreeNode.h"

namespace {

using namespace geometry;

// Compares without a tolerance. The boxes are built from the same input coordinates by taking
// minima and maxima, so equal boxes match bit for bit, infinities included. A NaN bound would make
// any two boxes differ.
bool sameBox(const GeometryBoundingBox& a, const GeometryBoundingBox& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.min(i) != b.min(i) || a.max(i) != b.max(i))
            return false;
    return true;
}

// The bits of the index choose the side on each axis: bit 0 is x, bit 1 is y, bit 2 is z. Index 5,
// binary 101, gives (size, 0, size), so corner o is also the one that belongs in octant o.
std::vector<Point3> cubeCorners(double size)
{
    std::vector<Point3> corners;
    for (int o = 0; o < 8; ++o)
        corners.emplace_back((o & 1) * size, ((o >> 1) & 1) * size, ((o >> 2) & 1) * size);
    return corners;
}

TEST(LazyOctreeNode, SevenStayALeafAndEightSplitIntoOctantsInOrder)
{
    std::vector<Point3> corners = cubeCorners(2.0);
    // Leaves out the last corner, which puts the node one short of the eight that make it split.
    PointOctree seven(corners.begin(), corners.begin() + 7);
    seven.split();
    EXPECT_TRUE(seven.isLeaf());
    EXPECT_EQ(seven.primitives.size(), 7u);

    // Listed in reverse: the children still come in octant order.
    PointOctree eight(corners.rbegin(), corners.rend());
    // Splitting empties the parent's own list, so its box is saved first to show that it is not
    // refitted to nothing.
    const GeometryBoundingBox before = eight.bounds;
    eight.split();
    ASSERT_EQ(eight.children.size(), 8u);
    EXPECT_TRUE(eight.primitives.empty());
    EXPECT_TRUE(sameBox(eight.bounds, before));
    for (int o = 0; o < 8; ++o) {
        ASSERT_EQ(eight.children[o]->primitives.size(), 1u);
        // The centroid of the corners is (1, 1, 1), so each octant receives one corner, and child
        // o must hold corner o whatever the input order was.
        EXPECT_EQ(eight.children[o]->primitives[0], corners[o]);
    }
}

TEST(LazyOctreeNode, CoordinatesOnTheCentroidGoToTheLowSideInListOrder)
{
    std::vector<Point3> points = cubeCorners(2.0);
    // The ninth point sits at the mean of the eight corners, so the centroid of all nine is still
    // (1, 1, 1) and the point ties on every axis.
    points.emplace_back(1.0, 1.0, 1.0);
    PointOctree node(points.begin(), points.end());
    node.split();
    ASSERT_EQ(node.children.size(), 8u);
    // The corner comes first because it was listed first; a split keeps the order of the
    // primitives within a child.
    const std::vector<Point3> expected = {Point3(0, 0, 0), Point3(1, 1, 1)};
    EXPECT_EQ(node.children[0]->primitives, expected);
}

TEST(LazyOctreeNode, EmptyRangeGivesALeafWithTheEmptyBox)
{
    std::vector<Triangle3> none;
    TriangleOctree node(none.begin(), none.end());
    // Fitting a box to no primitives must leave it empty, with its minimum still at plus infinity,
    // and not turn it into a box at the origin.
    node.fitBounds();
    node.split();
    EXPECT_TRUE(node.isLeaf());
    EXPECT_TRUE(sameBox(node.bounds, GeometryBoundingBox()));
    EXPECT_EQ(node.bounds.xmin(), std::numeric_limits<double>::infinity());
}

TEST(LazyOctreeNode, SegmentsSortByMidpointAndChildBoxesHoldThemWhole)
{
    std::vector<Segment3> segments;
    // The midpoints run from 10.5 to 16.5 in x but stay at 10.5 in y and z. With the long
    // segment's midpoint at 1, the means are about 11.9 in x and 9.3 in y and z. Two short
    // segments are thus low in x, yet all seven are high in y.
    for (int i = 0; i < 7; ++i)
        segments.emplace_back(Point3(10 + i, 10, 10), Point3(11 + i, 11, 11));
    // Midpoint (1, 1, 1) lies low on every axis, its end reaches far high.
    segments.emplace_back(Point3(-8, -8, -8), Point3(10, 10, 10));
    SegmentOctree node(segments.begin(), segments.end());
    node.split();
    ASSERT_FALSE(node.isLeaf());
    // Children come in octant order, so the front one is low on all three axes and holds only the
    // long segment.
    const SegmentOctree* low = node.children.front();
    ASSERT_EQ(low->primitives.size(), 1u);
    // The box covers the whole segment from -8 to 10, not just the part on the low side, so boxes
    // of sibling nodes may overlap.
    EXPECT_EQ(low->bounds.xmax(), 10.0);
    EXPECT_EQ(low->bounds.xmin(), -8.0);
}

TEST(LazyOctreeNode, NodesTheCentroidCannotSeparateStayLeaves)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Point3> points;
    };
    // Duplicates all equal their centroid and tie to the same side. A NaN coordinate makes the
    // centroid NaN, and every ordered comparison with NaN is false. In both cases all points would
    // land in one child and splitting could go on without end.
    const std::vector<Case> cases = {
        {"twenty duplicates", std::vector<Point3>(20, Point3(1, 2, 3))},
        {"all NaN", std::vector<Point3>(9, Point3(nan, 0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointOctree node(c.points.begin(), c.points.end());
        node.split();
        EXPECT_TRUE(node.isLeaf());
        // Both sets are larger than the leaf capacity, so it is this refusal and not their size
        // that keeps them whole.
        EXPECT_FALSE(node.canSplit());
        EXPECT_EQ(node.primitives.size(), c.points.size());
    }
    // One NaN point among finite ones does not stop the others separating.
    std::vector<Point3> mixed = cubeCorners(2.0);
    mixed.emplace_back(nan, nan, nan);
    PointOctree node(mixed.begin(), mixed.end());
    node.split();
    EXPECT_FALSE(node.isLeaf());
    // The upper bound is that of the finite corners, so the NaN point did not spread into the box.
    EXPECT_EQ(node.bounds.xmax(), 2.0);
}

// Splits a node and its descendants as far as they will go, checking each on the way. It counts
// how often each child is reached and gathers the primitives of the leaves for the caller to
// compare with the input.
template <typename P>
void splitFully(LazyOctreeNode<P>& node, std::map<const void*, int>& seen, std::vector<P>& leaves)
{
    node.split();
    if (node.isLeaf()) {
        // A leaf may hold more than the capacity only when its primitives cannot be separated.
        if (node.primitives.size() > LazyOctreeNode<P>::leafCapacity) {
            EXPECT_FALSE(node.canSplit());
        }
        for (const P& p : node.primitives)
            leaves.push_back(p);
        return;
    }
    EXPECT_LE(node.children.size(), 8u);
    EXPECT_TRUE(node.primitives.empty());
    // Starts from the first child's box and not from the parent's, so the union is made of the
    // children alone and a parent box that is too large shows up.
    GeometryBoundingBox box = node.children.front()->bounds;
    for (LazyOctreeNode<P>* child : node.children) {
        EXPECT_FALSE(child->isLeaf() && child->primitives.empty()) << "empty child";
        box = unite(box, child->bounds);
        // Keyed by address, so a node hanging under two parents would be counted twice.
        ++seen[child];
    }
    EXPECT_TRUE(sameBox(box, node.bounds));
    // Saved before the recursion, since splitting the children further must leave the boxes above
    // them alone.
    const GeometryBoundingBox before = node.bounds;
    for (LazyOctreeNode<P>* child : node.children)
        splitFully(*child, seen, leaves);
    EXPECT_TRUE(sameBox(before, node.bounds));
}

TEST(LazyOctreeNode, RandomSetsEndUpWithEveryPrimitiveInExactlyOneLeaf)
{
    // A fixed seed repeats the same sets on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-50.0, 50.0);
    std::uniform_int_distribution<int> grid(0, 3);
    for (int round = 0; round < 20; ++round) {
        std::vector<Triangle3> triangles;
        // The sizes go from 1 through 38 and 75 up to 704, covering a lone triangle as well as
        // trees several levels deep.
        const int n = 1 + round * 37;
        for (int i = 0; i < n; ++i) {
            // Some triangles on a coarse grid, so centroids repeat.
            if (i % 3 == 0)
                triangles.emplace_back(Point3(grid(rng), grid(rng), 0), Point3(grid(rng), 0, 1), Point3(0, 0, 0));
            else
                triangles.emplace_back(Point3(coord(rng), coord(rng), coord(rng)),
                                       Point3(coord(rng), coord(rng), coord(rng)),
                                       Point3(coord(rng), coord(rng), coord(rng)));
        }
        TriangleOctree root(triangles.begin(), triangles.end());
        std::map<const void*, int> seen;
        std::vector<Triangle3> leaves;
        splitFully(root, seen, leaves);
        for (const auto& entry : seen)
            EXPECT_EQ(entry.second, 1);
        // Same multiset of primitives: every one in exactly one leaf.
        auto key = [](const Triangle3& t) {
            // The nine coordinates as a tuple give triangles an ordering, which the map needs for
            // its keys.
            return std::make_tuple(t[0].x(), t[0].y(), t[0].z(), t[1].x(), t[1].y(), t[1].z(), t[2].x(), t[2].y(),
                                   t[2].z());
        };
        // Each input triangle adds one and each leaf entry takes one away. A lost triangle leaves
        // a positive count and a duplicated one a negative count, while repeated input triangles
        // still cancel out.
        std::map<decltype(key(triangles[0])), int> count;
        for (const Triangle3& t : triangles)
            ++count[key(t)];
        for (const Triangle3& t : leaves)
            --count[key(t)];
        for (const auto& entry : count)
            EXPECT_EQ(entry.second, 0);
        EXPECT_EQ(leaves.size(), triangles.size());
    }
}

}  // namespace
