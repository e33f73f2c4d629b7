/*
 * Finds the whole-voxel shift between two grids by sending the mask's origin and its three unit
 * steps through world coordinates into target voxels. Each step has to arrive as the same unit
 * step and the origin on whole numbers, or `placed` stays false.
 */
#include "volumerender/MaskPlacement.h"

#include <cmath>

#include "dataset/ImageDataset.h"

namespace krv {

namespace {

constexpr double Tolerance = 1e-3;

bool nearlyWhole(double v, std::int64_t& whole)
{
    // The bound keeps the cast to a 64-bit integer defined.
    if (!std::isfinite(v) || std::fabs(v) > 1e15)
        return false;
    const double r = std::round(v);
    whole = static_cast<std::int64_t>(r);
    // 4.9995 is taken as 5, while 4.99 is refused.
    return std::fabs(v - r) <= Tolerance;
}

}  // namespace

MaskPlacement placeMask(const vorl::ImageDataset* mask, const vorl::ImageDataset* target)
{
    MaskPlacement p;
    if (!mask || !target || !target->worldEmbedding.hasInverse())
        return p;
    const auto& me = mask->worldEmbedding;
    const auto& te = target->worldEmbedding;
    // The mask's voxel (0,0,0) and its three unit steps, in target voxels.
    const vorl::WorldCoordinates o = te.worldToExactVoxel(me.exactVoxelToWorld(vorl::WorldCoordinates(0, 0, 0, 0)));
    for (int axis = 0; axis < 3; ++axis) {
        vorl::WorldCoordinates step(0, 0, 0, 0);
        step[axis] = 1;
        const vorl::WorldCoordinates s = te.worldToExactVoxel(me.exactVoxelToWorld(step));
        for (int k = 0; k < 3; ++k) {
            const double want = k == axis ? 1.0 : 0.0;
            const double d = s[k] - o[k];
            if (!std::isfinite(d) || std::fabs(d - want) > Tolerance)
                return p;
        }
    }
    for (int k = 0; k < 3; ++k)
        if (!nearlyWhole(o[k], p.offset[k]))
            return p;
    // Set last: after a refusal `offset` may be partly filled, so callers must test `placed`
    // before reading it.
    p.placed = true;
    return p;
}

}  // namespace krv
