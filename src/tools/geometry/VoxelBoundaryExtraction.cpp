/*
 * Chooses the typed extraction for a mask whose voxel type is known only at run time. Each public
 * builder passes a call of its typed counterpart to dispatchMask, which casts the mask, runs the
 * call and hands back the octree root or null. The scans are templates with explicit instances, so
 * no voxel is read here.
 */
#include "tools/geometry/VoxelBoundaryExtraction.h"

#include <new>

#include "dataset/TImageDataset.h"
#include "dataset/VoxelTypes.h"

namespace geometry {

namespace {

// Runs f on the typed view of the mask; null for a null mask, a TypeID
// outside 1 to 11, or when memory runs out (nothing partial escapes).
template <typename R, typename F>
R dispatchMask(const vorl::ImageDataset* mask, F&& f)
{
    // R has to default-construct to its empty state and offer reset(); a type that is not
    // dispatched leaves this null result as it is.
    R result;
    if (!mask)
        return result;
    try {
        vorl::dispatchTypeId<vorl::VoxelTypes>(mask->type_id(), [&](auto tag) {
            using T = typename decltype(tag)::type;
            // The static_cast is unchecked and relies on type_id() naming the real element type.
            result = f(static_cast<const vorl::TImageDataset<T, 3>&>(*mask));
        });
    } catch (const std::bad_alloc&) {
        // Only running out of memory becomes null; other exceptions pass to the caller.
        result.reset();
    }
    return result;
}

}  // namespace

std::unique_ptr<SegmentOctree> buildSliceOutlineOctree(const vorl::ImageDataset* mask, int axis,
                                                       std::uint64_t slice)
{
    return dispatchMask<std::unique_ptr<SegmentOctree>>(
        mask, [&](const auto& typed) { return buildSliceOutlineOctreeT(typed, axis, slice); });
}

std::unique_ptr<PointOctree> buildSurfacePointOctree(const vorl::ImageDataset* mask, bool voxelCentres)
{
    return dispatchMask<std::unique_ptr<PointOctree>>(
        mask, [&](const auto& typed) { return buildSurfacePointOctreeT(typed, voxelCentres); });
}

std::unique_ptr<PointOctree> buildSurfaceVoxelCentreOctree(const vorl::ImageDataset* mask)
{
    return buildSurfacePointOctree(mask, true);
}

std::unique_ptr<PointOctree> buildSurfaceCornerOctree(const vorl::ImageDataset* mask)
{
    return buildSurfacePointOctree(mask, false);
}

std::unique_ptr<TriangleOctree> buildVoxelFaceOctree(const vorl::ImageDataset* mask,
                                                     const std::atomic<bool>* cancelFlag)
{
    return dispatchMask<std::unique_ptr<TriangleOctree>>(
        mask, [&](const auto& typed) { return buildVoxelFaceOctreeT(typed, cancelFlag); });
}

}  // namespace geometry
