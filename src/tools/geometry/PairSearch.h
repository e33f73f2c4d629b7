#pragma once

#include <atomic>

#include "tools/geometry/LazyOctreeNode.h"
#include "tools/geometry/PrimitivePair.h"

namespace geometry {

// Exact closest (nearest) or farthest pair of primitives between two lazy
// octrees, best first over node pairs ordered by a bound on their boxes'
// distance. Nodes are split where the search looks inside them and stay
// split. `first` of the result holds a primitive of rootA, `second` one of
// rootB; both roots may be the same tree; neither may be null.
//
// Results: the pair and its squared distance; with an empty set on either
// side the none-found pair (squared distance noNearestSquaredDistance or
// noFarthestSquaredDistance, holders empty); when *cancelFlag turns true, the
// cancelled record (0.0, holders empty). The nearest search stops once its
// best is at or below min(lowerLimit, upperLimit), the farthest once its best
// is at or above max(lowerLimit, upperLimit). Among pairs at the same
// distance the first one evaluated wins.
//
// Instances exist for every ordered pair of the kinds Point3, Segment3 and
// Triangle3.
template <typename A, typename B>
PrimitivePair findNearestPair(LazyOctreeNode<A>* rootA, LazyOctreeNode<B>* rootB,
                              const std::atomic<bool>* cancelFlag, double lowerLimit = 0.0,
                              double upperLimit = noNearestSquaredDistance);
template <typename A, typename B>
PrimitivePair findFarthestPair(LazyOctreeNode<A>* rootA, LazyOctreeNode<B>* rootB,
                               const std::atomic<bool>* cancelFlag, double lowerLimit = 0.0,
                               double upperLimit = noNearestSquaredDistance);

// The farthest pair of points under a pair metric, a policy of two
// operations on squared lengths: boxBound(boxA, boxB), which no pair of
// points from the two boxes exceeds, and pairDistance(p, q). The points
// returned are the stored ones. Instances live beside the metrics that use
// them (they include PairSearchKernels.h).
template <typename Metric>
PrimitivePair findFarthestPairUnder(PointOctree* rootA, PointOctree* rootB, const Metric& metric,
                                    const std::atomic<bool>* cancelFlag, double lowerLimit = 0.0,
                                    double upperLimit = noNearestSquaredDistance);

// The leaf steps: best pair between two primitive lists, pairs opened in the
// order of their boxes' bound.
template <typename A, typename B>
PrimitivePair nearestPairInLeaves(const std::vector<A>& primitivesA, const std::vector<B>& primitivesB,
                                  const std::atomic<bool>* cancelFlag);
template <typename A, typename B>
PrimitivePair farthestPairInLeaves(const std::vector<A>& primitivesA, const std::vector<B>& primitivesB,
                                   const std::atomic<bool>* cancelFlag);

// The record a cancelled search returns.
inline PrimitivePair cancelledPair()
{
    PrimitivePair pair;
    pair.squaredDistance = 0.0;
    return pair;
}

}  // namespace geometry
