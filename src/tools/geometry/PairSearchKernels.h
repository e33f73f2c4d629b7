/*
 * Searches two lazy octrees for their nearest or farthest pair by branch and bound. An order type
 * supplies the bound on two boxes, the measure of two primitives and the test for the better of
 * two values, so findPair serves both directions and the metric variant. findPair takes the node
 * pair with the best bound from a queue, expands it, and hands two leaves to pairInLeaves, whose
 * result replaces the best pair if it is better. It ends when no waiting bound can beat that pair.
 */
#pragma once

// The pair search templates; only the instance files include this.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <queue>
#include <vector>

#include "tools/geometry/PairSearch.h"

namespace geometry::detail {

// Smaller is better. The key is a lower bound: no pair of primitives inside the two boxes is
// nearer, which is what allows a node pair to be dropped unopened.
struct NearestOrder {
    static constexpr double none = noNearestSquaredDistance;
    // A bound that is NaN (corrupt coordinates) can never beat anything.
    static double key(const GeometryBoundingBox& a, const GeometryBoundingBox& b)
    {
        const double k = boxSquaredDistance(a, b);
        return k == k ? k : std::numeric_limits<double>::infinity();
    }
    template <typename A, typename B>
    static double measure(const A& a, const B& b)
    {
        return nearestSquaredDistance(a, b);
    }
    // x is better than y.
    static bool better(double x, double y) { return x < y; }
    // The stricter of the two limits: 4 and 9 give 4, so the search goes on until its best is at
    // or below 4.
    static double threshold(double lower, double upper) { return lower < upper ? lower : upper; }
};

// The mirror image: larger is better and the key is an upper bound on the distance.
struct FarthestOrder {
    static constexpr double none = noFarthestSquaredDistance;
    static double key(const GeometryBoundingBox& a, const GeometryBoundingBox& b)
    {
        const double k = boxSquaredFarDistance(a, b);
        // The worst possible key in this order, so a NaN bound sorts last and is not opened.
        return k == k ? k : -std::numeric_limits<double>::infinity();
    }
    template <typename A, typename B>
    static double measure(const A& a, const B& b)
    {
        return farthestSquaredDistance(a, b);
    }
    static bool better(double x, double y) { return x > y; }
    // Here the larger limit is the stricter one: 4 and 9 give 9.
    static double threshold(double lower, double upper) { return lower > upper ? lower : upper; }
};

// The farthest order under a pair metric (see findFarthestPairUnder): its
// bound over two boxes and its measure of two points.
template <typename Metric>
struct MetricFarthestOrder {
    static constexpr double none = noFarthestSquaredDistance;
    // Borrowed, not copied: the metric must outlive the order. The reference also means the order
    // cannot be default constructed and has to be passed in.
    const Metric& metric;
    double key(const GeometryBoundingBox& a, const GeometryBoundingBox& b) const
    {
        const double k = metric.boxBound(a, b);
        return k == k ? k : -std::numeric_limits<double>::infinity();
    }
    double measure(const Point3& a, const Point3& b) const { return metric.pairDistance(a, b); }
    static bool better(double x, double y) { return x > y; }
    static double threshold(double lower, double upper) { return lower > upper ? lower : upper; }
};

inline bool cancelled(const std::atomic<bool>* flag)
{
    return flag && flag->load(std::memory_order_relaxed);
}

// Says that x is worse than y. A priority queue then has the best key on top, and a sort puts the
// best key last.
template <typename Order, typename Entry>
struct WorseKey {
    bool operator()(const Entry& x, const Entry& y) const { return Order::better(y.key, x.key); }
};

// Leaves of ordinary size are compared through a queue of their primitive
// pairs; leaves that could not be split (duplicates) may be large and are
// walked directly, skipping pairs whose bound cannot improve the best.
constexpr std::size_t queuedPairLimit = 64;

// Best pair of two primitive lists, with the `none` distance and empty holders if either list is
// empty. Cancelling is reported through `wasCancelled` because the cancelled record's distance of
// 0.0 would look like a perfect nearest pair to the caller.
template <typename Order, typename A, typename B>
PrimitivePair pairInLeaves(const std::vector<A>& as, const std::vector<B>& bs, const std::atomic<bool>* cancel,
                           bool& wasCancelled, const Order& order = Order{})
{
    // Assigns on purpose: each check also records its answer for the caller.
    auto stopped = [&] { return wasCancelled = cancelled(cancel); };
    wasCancelled = false;
    PrimitivePair best;
    best.squaredDistance = Order::none;
    const A* bestA = nullptr;
    const B* bestB = nullptr;
    // Two ordinary leaves hold at most 7 * 7 = 49 pairs and take the queue; 8 against 9 gives 72
    // and takes the direct walk.
    if (as.size() * bs.size() <= queuedPairLimit) {
        struct Entry {
            double key;
            const A* a;
            const B* b;
        };
        std::priority_queue<Entry, std::vector<Entry>, WorseKey<Order, Entry>> queue;
        for (const A& a : as) {
            const GeometryBoundingBox boxA = primitiveBox(a);
            for (const B& b : bs) {
                if (stopped())
                    return cancelledPair();
                queue.push(Entry{order.key(boxA, primitiveBox(b)), &a, &b});
            }
        }
        // The top has the best bound left, so once it cannot beat the best pair, none of the
        // others can. Equal is not better, so ties are not opened.
        while (!queue.empty() && Order::better(queue.top().key, best.squaredDistance)) {
            if (stopped())
                return cancelledPair();
            const Entry e = queue.top();
            queue.pop();
            const double d = order.measure(*e.a, *e.b);
            // The strict comparison keeps the first of several equal pairs, and a NaN distance
            // fails it and is never stored.
            if (Order::better(d, best.squaredDistance)) {
                best.squaredDistance = d;
                bestA = e.a;
                bestB = e.b;
            }
        }
    } else {
        for (const A& a : as) {
            const GeometryBoundingBox boxA = primitiveBox(a);
            for (const B& b : bs) {
                if (stopped())
                    return cancelledPair();
                // The cheap box bound comes first, to spare the exact measure for pairs that
                // cannot win.
                if (!Order::better(order.key(boxA, primitiveBox(b)), best.squaredDistance))
                    continue;
                const double d = order.measure(a, b);
                if (Order::better(d, best.squaredDistance)) {
                    best.squaredDistance = d;
                    bestA = &a;
                    bestB = &b;
                }
            }
        }
    }
    // Holders are made for the winner alone; until then plain pointers into the two lists are
    // enough. Both pointers are set together, so testing one will do.
    if (bestA) {
        best.first = PrimitiveHolder(*bestA);
        best.second = PrimitiveHolder(*bestB);
    }
    return best;
}

// Node pairs queued at most: past it a pair taken from the queue is searched
// depth first. A set whose candidate pairs are nearly all alike (the points
// of a sphere, each with its antipodes) would otherwise queue hundreds of
// millions of pairs (11 GB for the diameter of a 1.6 million triangle ball).
constexpr std::size_t queuedNodePairLimit = std::size_t(1) << 20;

// The search over two trees. It splits nodes as it goes, so the trees are changed and later
// searches find them already divided. `peakQueued` is written only when the search is not
// cancelled.
template <typename Order, typename A, typename B>
PrimitivePair findPair(LazyOctreeNode<A>* rootA, LazyOctreeNode<B>* rootB, const std::atomic<bool>* cancel,
                       double lowerLimit, double upperLimit, const Order& order = Order{},
                       std::size_t queueLimit = queuedNodePairLimit, std::size_t* peakQueued = nullptr,
                       std::size_t* openBudget = nullptr)
{
    PrimitivePair best;
    best.squaredDistance = Order::none;
    const double threshold = Order::threshold(lowerLimit, upperLimit);

    struct Entry {
        double key;
        LazyOctreeNode<A>* a;
        LazyOctreeNode<B>* b;
    };
    // Two conditions: the bound beats the best pair, and the best pair has not yet reached the
    // threshold. For a nearest search with threshold 4 and best 9, key 5 passes; with best 4, no
    // key does.
    auto improves = [&](double key) {
        return Order::better(key, best.squaredDistance) && Order::better(threshold, best.squaredDistance);
    };
    // Looks into a pair: two leaves are compared, otherwise the larger node's
    // children are paired with the other node and handed to `child`. False
    // once cancelled.
    // With a budget of node pairs to look into, one past it ends the search
    // as a cancel does, the budget left at 0.
    auto open = [&](LazyOctreeNode<A>* a, LazyOctreeNode<B>* b, auto&& child) {
        if (openBudget) {
            if (*openBudget == 0)
                return false;
            --*openBudget;
        }
        // Splitting comes before the leaf test below, since it can turn a leaf into an inner node.
        // A leaf that cannot be divided is left as it is and compared whole.
        if (a->canSplit())
            a->split();
        // The same tree may sit on both sides: b can be split through a.
        if (b->canSplit())
            b->split();
        if (a->isLeaf() && b->isLeaf()) {
            bool wasCancelled = false;
            PrimitivePair found = pairInLeaves<Order>(a->primitives, b->primitives, cancel, wasCancelled, order);
            if (wasCancelled)
                return false;
            if (Order::better(found.squaredDistance, best.squaredDistance))
                best = std::move(found);
            return true;
        }
        // A leaf has no children to expand, so the other node is taken; between two inner nodes
        // the larger box is opened, and equal volumes open a.
        const bool expandB =
            a->isLeaf() ? true : (b->isLeaf() ? false : boxVolume(b->bounds) > boxVolume(a->bounds));
        if (expandB) {
            for (LazyOctreeNode<B>* c : b->children) {
                if (cancelled(cancel))
                    return false;
                // The key keeps the order a, b even when b is expanded, so `first` of the result
                // stays a primitive of rootA.
                child(Entry{order.key(a->bounds, c->bounds), a, c});
            }
        } else {
            for (LazyOctreeNode<A>* c : a->children) {
                if (cancelled(cancel))
                    return false;
                child(Entry{order.key(c->bounds, b->bounds), c, b});
            }
        }
        return true;
    };
    // Depth first below one pair, the best child first: memory of the
    // tree's depth, whatever the set.
    std::vector<Entry> stack;
    auto depthFirst = [&](const Entry& start) {
        // The stack is reused between calls and keeps its capacity.
        stack.assign(1, start);
        while (!stack.empty()) {
            if (cancelled(cancel))
                return false;
            const Entry e = stack.back();
            stack.pop_back();
            // Tested again on leaving the stack, because the best pair may have improved since the
            // entry was pushed.
            if (!improves(e.key))
                continue;
            const std::size_t opened = stack.size();
            if (!open(e.a, e.b, [&](const Entry& c) { stack.push_back(c); }))
                return false;
            // Sorts just the children added by this step, worst first, so the next pop takes the
            // best one. Entries below `opened` wait until these are done.
            std::sort(stack.begin() + std::ptrdiff_t(opened), stack.end(), WorseKey<Order, Entry>{});
        }
        return true;
    };

    std::priority_queue<Entry, std::vector<Entry>, WorseKey<Order, Entry>> queue;
    // The roots' boxes bound every pair of the two sets, so this one entry covers the whole
    // search.
    queue.push(Entry{order.key(rootA->bounds, rootB->bounds), rootA, rootB});
    std::size_t peak = 1;
    // A child's box lies within its parent's, so keys do not get better on the way down. When the
    // top key fails, everything still queued can be dropped and the best pair is exact, or has
    // reached the threshold.
    while (!queue.empty() && improves(queue.top().key)) {
        if (cancelled(cancel))
            return cancelledPair();
        const Entry e = queue.top();
        queue.pop();
        // Opening a pair adds at most 8 entries, so the room is checked beforehand. With a limit
        // of 1048576, a queue of 1048568 may still grow; one more entry and the pair goes depth
        // first. Both ways update the same best pair, so the switch does not change the distance
        // found.
        const bool opened = queue.size() + 8 > queueLimit
                                ? depthFirst(e)
                                : open(e.a, e.b, [&](const Entry& c) { queue.push(c); });
        if (!opened)
            return cancelledPair();
        // Counts the queue alone, not the depth-first stack.
        peak = std::max(peak, queue.size());
    }
    if (peakQueued)
        *peakQueued = peak;
    return best;
}

}  // namespace geometry::detail

namespace geometry {

template <typename A, typename B>
PrimitivePair findNearestPair(LazyOctreeNode<A>* rootA, LazyOctreeNode<B>* rootB,
                              const std::atomic<bool>* cancelFlag, double lowerLimit, double upperLimit)
{
    return detail::findPair<detail::NearestOrder>(rootA, rootB, cancelFlag, lowerLimit, upperLimit);
}

template <typename A, typename B>
PrimitivePair findFarthestPair(LazyOctreeNode<A>* rootA, LazyOctreeNode<B>* rootB,
                               const std::atomic<bool>* cancelFlag, double lowerLimit, double upperLimit)
{
    return detail::findPair<detail::FarthestOrder>(rootA, rootB, cancelFlag, lowerLimit, upperLimit);
}

template <typename Metric>
PrimitivePair findFarthestPairUnder(PointOctree* rootA, PointOctree* rootB, const Metric& metric,
                                    const std::atomic<bool>* cancelFlag, double lowerLimit, double upperLimit)
{
    const detail::MetricFarthestOrder<Metric> order{metric};
    // The order type is deduced from the argument, unlike in the two calls above, which name it
    // and use the default object.
    return detail::findPair(rootA, rootB, cancelFlag, lowerLimit, upperLimit, order);
}

template <typename A, typename B>
PrimitivePair nearestPairInLeaves(const std::vector<A>& primitivesA, const std::vector<B>& primitivesB,
                                  const std::atomic<bool>* cancelFlag)
{
    bool wasCancelled = false;
    // The flag is dropped here, so callers of the leaf step see a cancel only as the 0.0 record
    // with empty holders.
    return detail::pairInLeaves<detail::NearestOrder>(primitivesA, primitivesB, cancelFlag, wasCancelled);
}

template <typename A, typename B>
PrimitivePair farthestPairInLeaves(const std::vector<A>& primitivesA, const std::vector<B>& primitivesB,
                                   const std::atomic<bool>* cancelFlag)
{
    bool wasCancelled = false;
    return detail::pairInLeaves<detail::FarthestOrder>(primitivesA, primitivesB, cancelFlag, wasCancelled);
}

}  // namespace geometry

// Instantiates one search and its leaf step for one ordered pair of kinds. It must be used at
// global scope, because the names are qualified with geometry:: and the kinds are passed without
// it.
#define GEOMETRY_PAIR_SEARCH_INSTANCE(find, inLeaves, A, B)                                                    \
    template geometry::PrimitivePair geometry::find<geometry::A, geometry::B>(                                 \
        geometry::LazyOctreeNode<geometry::A>*, geometry::LazyOctreeNode<geometry::B>*,                       \
        const std::atomic<bool>*, double, double);                                                             \
    template geometry::PrimitivePair geometry::inLeaves<geometry::A, geometry::B>(                             \
        const std::vector<geometry::A>&, const std::vector<geometry::B>&, const std::atomic<bool>*);

// All 3 * 3 = 9 ordered pairs; (Point3, Segment3) and (Segment3, Point3) are separate functions
// because `first` and `second` follow the argument order.
#define GEOMETRY_PAIR_SEARCH_INSTANCES(find, inLeaves)                  \
    GEOMETRY_PAIR_SEARCH_INSTANCE(find, inLeaves, Point3, Point3)       \
    GEOMETRY_PAIR_SEARCH_INSTANCE(find, inLeaves, Point3, Segment3)     \
    GEOMETRY_PAIR_SEARCH_INSTANCE(find, inLeaves, Point3, Triangle3)    \
    GEOMETRY_PAIR_SEARCH_INSTANCE(find, inLeaves, Segment3, Point3)     \
    GEOMETRY_PAIR_SEARCH_INSTANCE(find, inLeaves, Segment3, Segment3)   \
    GEOMETRY_PAIR_SEARCH_INSTANCE(find, inLeaves, Segment3, Triangle3)  \
    GEOMETRY_PAIR_SEARCH_INSTANCE(find, inLeaves, Triangle3, Point3)    \
    GEOMETRY_PAIR_SEARCH_INSTANCE(find, inLeaves, Triangle3, Segment3)  \
    GEOMETRY_PAIR_SEARCH_INSTANCE(find, inLeaves, Triangle3, Triangle3)
