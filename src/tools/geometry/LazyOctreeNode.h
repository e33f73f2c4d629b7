#pragma once

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "tools/geometry/GeometryKernel.h"

namespace geometry {

// One node of an octree over one primitive set (points, segments or
// triangles) that is split only where a pair search needs to look inside.
// A node is a leaf (no children, any number of primitives) or an inner node
// (1 to 8 children in ascending octant order, no primitives); `bounds` is the
// box of everything below it. Nodes own their children; deleting the root
// frees the tree. Node addresses never change, so searches may keep pointers
// to nodes while they split others. No locking: one thread per tree.
template <typename P>
class LazyOctreeNode {
public:
    // Leaves with at most this many primitives are never split.
    static constexpr std::size_t leafCapacity = 7;

    // A leaf holding a copy of [first, last) in its order, box fitted.
    template <typename It>
    LazyOctreeNode(It first, It last) : primitives(first, last)
    {
        fitBounds();
    }
    // The same, taking over a whole list without copying it.
    explicit LazyOctreeNode(std::vector<P>&& list) : primitives(std::move(list)) { fitBounds(); }
    LazyOctreeNode() = default;
    ~LazyOctreeNode();
    LazyOctreeNode(const LazyOctreeNode&) = delete;
    LazyOctreeNode& operator=(const LazyOctreeNode&) = delete;

    // Refits `bounds`: the union of the children's boxes, else of the
    // primitives' boxes, else unchanged.
    void fitBounds();
    // Splits a leaf of more than leafCapacity primitives into octants around
    // the centroid of their reference points (a coordinate equal to the
    // centroid's goes to the low side); any other node is only refitted. A
    // leaf whose primitives would all land in one octant (duplicates, points
    // too close for the centroid to separate, non-finite coordinates) stays a
    // leaf for good, so splitting always ends.
    void split();
    // True for a leaf that split() would still divide.
    bool canSplit() const { return children.empty() && primitives.size() > leafCapacity && !settled; }
    bool isLeaf() const { return children.empty(); }

    std::vector<LazyOctreeNode*> children;
    std::vector<P> primitives;
    GeometryBoundingBox bounds;

private:
    // Set once a split found nothing to separate.
    bool settled = false;
};

template <typename P>
LazyOctreeNode<P>::~LazyOctreeNode()
{
    for (LazyOctreeNode* child : children)
        delete child;
}

template <typename P>
void LazyOctreeNode<P>::fitBounds()
{
    if (!children.empty()) {
        bounds = children.front()->bounds;
        for (std::size_t i = 1; i < children.size(); ++i)
            bounds = unite(bounds, children[i]->bounds);
    } else if (!primitives.empty()) {
        bounds = primitiveBox(primitives.front());
        for (std::size_t i = 1; i < primitives.size(); ++i)
            bounds = unite(bounds, primitiveBox(primitives[i]));
    }
}

template <typename P>
void LazyOctreeNode<P>::split()
{
    if (!canSplit()) {
        fitBounds();
        return;
    }
    // Centroid of the finite reference points only: one NaN would make every
    // comparison false and send all primitives to octant 0.
    double sum[3] = {0.0, 0.0, 0.0};
    std::size_t finite = 0;
    std::vector<unsigned char> octant(primitives.size());
    std::vector<Point3> refs;
    refs.reserve(primitives.size());
    for (const P& p : primitives) {
        refs.push_back(referencePoint(p));
        const Point3& r = refs.back();
        if (isFinitePoint(r)) {
            sum[0] += r.x();
            sum[1] += r.y();
            sum[2] += r.z();
            ++finite;
        }
    }
    if (finite != 0) {
        const double c[3] = {sum[0] / double(finite), sum[1] / double(finite), sum[2] / double(finite)};
        std::size_t counts[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (std::size_t i = 0; i < refs.size(); ++i) {
            const Point3& r = refs[i];
            octant[i] = static_cast<unsigned char>((r.x() > c[0] ? 1 : 0) + (r.y() > c[1] ? 2 : 0) +
                                                   (r.z() > c[2] ? 4 : 0));
            ++counts[octant[i]];
        }
        bool separates = true;
        for (std::size_t count : counts)
            separates = separates && count != primitives.size();
        if (separates) {
            std::vector<P> parts[8];
            for (int o = 0; o < 8; ++o)
                parts[o].reserve(counts[o]);
            for (std::size_t i = 0; i < primitives.size(); ++i)
                parts[octant[i]].push_back(primitives[i]);
            children.reserve(8);
            for (int o = 0; o < 8; ++o)
                if (counts[o] != 0)
                    children.push_back(new LazyOctreeNode(std::move(parts[o])));
            std::vector<P>().swap(primitives);
            fitBounds();
            return;
        }
    }
    settled = true;
    fitBounds();
}

extern template class LazyOctreeNode<Point3>;
extern template class LazyOctreeNode<Segment3>;
extern template class LazyOctreeNode<Triangle3>;

using PointOctree = LazyOctreeNode<Point3>;
using SegmentOctree = LazyOctreeNode<Segment3>;
using TriangleOctree = LazyOctreeNode<Triangle3>;

}  // namespace geometry
