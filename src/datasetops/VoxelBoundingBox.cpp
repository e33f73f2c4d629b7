/*
 * Builds, clamps and tests boxes with inclusive corners on x, y and z. Dataset dimensions enter
 * through one narrowing helper, so building and clamping agree on the last voxel index. The
 * dataset point test builds the full box and hands it to the plain box test.
 */
#include "datasetops/VoxelBoundingBox.h"

#include <utility>

#include "dataset/ImageDataset.h"

namespace ImageDatasetOps {

namespace {

int dimension32(const vorl::ImageDataset* dataset, int axis)
{
    return static_cast<int>(dataset->dimensions()[axis]);
}

int clampToAxis(int v, int dimension)
{
    if (v < 0)
        v = 0;
    // Must follow the check for negatives: with dimension 0, v = -5 becomes 0, then -1.
    if (v >= dimension)
        v = dimension - 1;
    return v;
}

}  // namespace

vorl::DatasetBoundingBox voxelBoundingBox(const vorl::ImageDataset* dataset)
{
    return vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                    vorl::DatasetCoordinates(dimension32(dataset, 0) - 1, dimension32(dataset, 1) - 1,
                                                             dimension32(dataset, 2) - 1, 0, 0));
}

vorl::DatasetBoundingBox clampBoxToDataset(const vorl::ImageDataset* dataset, const vorl::DatasetBoundingBox& box)
{
    vorl::DatasetBoundingBox r(box);
    for (int a = 0; a < 3; ++a) {
        const int d = dimension32(dataset, a);
        r.lower[a] = clampToAxis(r.lower[a], d);
        r.upper[a] = clampToAxis(r.upper[a], d);
        // With dimension 10, lower 12 and upper 3 clamp to 9 and 3, then swap to 3 and 9.
        if (r.lower[a] > r.upper[a])
            std::swap(r.lower[a], r.upper[a]);
    }
    return r;
}

bool isInsideBox(const vorl::DatasetCoordinates& point, const vorl::DatasetBoundingBox& box)
{
    for (int a = 0; a < 3; ++a)
        if (point[a] < box.lower[a] || point[a] > box.upper[a])
            return false;
    return true;
}

bool isInsideVoxelBox(const vorl::DatasetCoordinates& point, const vorl::ImageDataset* dataset)
{
    return isInsideBox(point, voxelBoundingBox(dataset));
}

}  // namespace ImageDatasetOps
