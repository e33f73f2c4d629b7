#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "tools/geometry/LazyOctreeNode.h"

namespace vorl {
class ImageDataset;
template <typename T, std::size_t N>
class TImageDataset;
}  // namespace vorl

// Mask boundaries as world-space primitives, each set held in the unsplit
// root of a lazy octree. A voxel is foreground when its value is not zero
// (NaN counts, -0.0 does not; bool masks by their bit). Voxel (i, j, k) has
// its centre at (i, j, k) and its faces at +-0.5; every point is taken to
// world millimetres through the mask's world embedding. Scans run z, then y,
// then x, ascending, and primitives keep that order.
//
// Each operation returns null for a null mask or a TypeID outside 1 to 11
// (and when memory runs out); a mask without voxels or without foreground
// gives a root with no primitives.
namespace geometry {

// The voxel edges that bound the mask within one slice normal to `axis`
// (0, 1, 2), as segments running in increasing index direction. A slice
// index at or beyond the last slice selects the last slice; another axis
// gives an empty root.
std::unique_ptr<SegmentOctree> buildSliceOutlineOctree(const vorl::ImageDataset* mask, int axis,
                                                       std::uint64_t slice);

// voxelCentres: the centres of the foreground voxels that touch the volume
// border or have a background voxel among their 26 neighbours. Otherwise:
// the voxel corners where 1 to 7 of the (up to 8) voxels around them are
// foreground, outside the volume counting as background.
std::unique_ptr<PointOctree> buildSurfacePointOctree(const vorl::ImageDataset* mask, bool voxelCentres);
std::unique_ptr<PointOctree> buildSurfaceVoxelCentreOctree(const vorl::ImageDataset* mask);
std::unique_ptr<PointOctree> buildSurfaceCornerOctree(const vorl::ImageDataset* mask);

// Two triangles per voxel face between foreground and background (or the
// outside), each wound so that (b - a) x (c - a) points into the foreground.
// Null, with everything gathered released, once *cancelFlag is set (read
// before every row of voxels; a null flag never cancels).
std::unique_ptr<TriangleOctree> buildVoxelFaceOctree(const vorl::ImageDataset* mask,
                                                     const std::atomic<bool>* cancelFlag);

// The typed instances behind the dispatchers.
template <typename T>
std::unique_ptr<SegmentOctree> buildSliceOutlineOctreeT(const vorl::TImageDataset<T, 3>& mask, int axis,
                                                        std::uint64_t slice);
template <typename T>
std::unique_ptr<PointOctree> buildSurfacePointOctreeT(const vorl::TImageDataset<T, 3>& mask, bool voxelCentres);
template <typename T>
std::unique_ptr<TriangleOctree> buildVoxelFaceOctreeT(const vorl::TImageDataset<T, 3>& mask,
                                                      const std::atomic<bool>* cancelFlag);

}  // namespace geometry
