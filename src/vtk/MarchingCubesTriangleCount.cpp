/*
 * Picks the counting walk that fits the mask's voxel type, runs it once and keeps the sum. The
 * setters drop that sum when they store a different pointer, and the next count walks again. The
 * walk finds each mixed cell's triangles in the 256-entry table built here from the marching cubes
 * case table.
 */
#include "vtk/MarchingCubesTriangleCount.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "core/Progress.h"
#include "datasetops/TypedDispatch.h"
#include "vtk/MarchingCubesCaseTable.h"
#include "vtk/MarchingCubesTriangleCountKernels.h"

// These walks are only declared here; each needs its matching instance in another source file, or
// linking fails.
QV_TRIANGLE_COUNT_EXTERN(bool)
QV_TRIANGLE_COUNT_EXTERN(std::int8_t)
QV_TRIANGLE_COUNT_EXTERN(std::int16_t)
QV_TRIANGLE_COUNT_EXTERN(std::int32_t)
QV_TRIANGLE_COUNT_EXTERN(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
QV_TRIANGLE_COUNT_EXTERN(float)
QV_TRIANGLE_COUNT_EXTERN(double)

namespace krv::detail {

const std::int8_t* columnPairTriangleCounts()
{
    // Column row r holds corner (r: 0 -> 0, 1 -> 3, 2 -> 4, 3 -> 7) at x and
    // (0 -> 1, 1 -> 2, 2 -> 5, 3 -> 6) at x+1.
    static const struct Table {
        std::int8_t n[256];
        Table()
        {
            // Turns row order into corner numbers: pair 0x12 has bits 1 and 4 set, giving corners
            // 3 and 1, so c = 8 + 2 = 10.
            const int atX[4] = {0, 3, 4, 7}, atNextX[4] = {1, 2, 5, 6};
            for (int pair = 0; pair < 256; ++pair) {
                int c = 0;
                for (int r = 0; r < 4; ++r) {
                    c |= ((pair >> r) & 1) << atX[r];
                    c |= ((pair >> (r + 4)) & 1) << atNextX[r];
                }
                n[pair] = krv::marchingCubesTrianglesPerCase[c];
            }
        }
    } table;
    return table.n;
}

}  // namespace krv::detail

void MaskTriangleCounter::setValueDataset(vorl::ImageDataset* dataset)
{
    // Addresses are compared, not voxels, so setting the same dataset again keeps the count.
    if (dataset != valueDataset) {
        cachedCount = 0;
        valueDataset = dataset;
    }
}

void MaskTriangleCounter::setMaskDataset(vorl::ImageDataset* dataset)
{
    if (dataset != maskDataset) {
        cachedCount = 0;
        maskDataset = dataset;
    }
}

void MaskTriangleCounter::setProgress(vorl::Progress* p)
{
    progress = p;
}

std::int32_t MaskTriangleCounter::countTriangles()
{
    if (!maskDataset)
        return 0;
    // The fallback is stored, so the getter returns the mask from now on.
    if (!valueDataset)
        valueDataset = maskDataset;
    const std::size_t* dims = maskDataset->dimensions();
    // The padding adds one cell layer: 10 voxel slices give 11 slabs.
    slabCount = std::int32_t(dims[2]) + 1;

    // Only the mask's type selects the walk; the value type must merely be known.
    return ImageDatasetOps::dispatchVoxelTypePair(
        valueDataset->type_id(), maskDataset->type_id(), std::int32_t(0), [&](auto, auto maskTag) {
            using T = typename decltype(maskTag)::type;
            using M = ImageDatasetOps::BitTwin<T>;
            if (progress)
                progress->report(0.0);
            // A mask without triangles also leaves 0 here, so it is walked on every call.
            if (cachedCount == 0) {
                const void* data;
                if constexpr (std::is_same<T, bool>::value)
                    data = ImageDatasetOps::detail::words(maskDataset);
                else
                    data = ImageDatasetOps::detail::elements<M, T>(maskDataset);
                const std::int64_t sum = krv::detail::countMaskTriangles<M>(data, dims, progress);
                // Beyond the 32-bit range the estimate saturates rather than wraps.
                cachedCount = std::int32_t(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
            }
            if (progress)
                progress->report(1.0);
            return cachedCount;
        });
}
