/*
 * Compiles the octree's members once each for points, segments and triangles.
 */
#include "tools/geometry/LazyOctreeNode.h"

namespace geometry {

template class LazyOctreeNode<Point3>;
template class LazyOctreeNode<Segment3>;
template class LazyOctreeNode<Triangle3>;

}  // namespace geometry
