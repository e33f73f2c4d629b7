#pragma once

#include <cstdint>
#include <vector>

#include "core/DatasetBoundingBox.h"

namespace vorl {
class ImageDataset;
class Progress;
}

// Label datasets: every voxel holds the number of the region it belongs to,
// 0 being background. These operations list the regions and cut one out as
// a bool mask.
namespace ImageDatasetOps {

// One label that occurs in a dataset.
struct LabelRegion {
    // The label's key: integer values sign- or zero-extended (uint64 values
    // read as signed), bool 1, float and double truncated toward zero (NaN,
    // infinities and values beyond the int64 range give INT64_MIN).
    std::int64_t value = -1;
    // 64 bits: a dataset may hold more than 2^32 voxels of one label.
    std::uint64_t voxelCount = 0;
    // Smallest box holding the label's voxels, corners inclusive; t and
    // fifth 0.
    vorl::DatasetBoundingBox box;
};

// Every key that occurs among the dataset's non-background voxels, with its
// voxel count and box, in ascending (signed) key order. Background is
// qFuzzyCompare(v + 1, 1): exactly 0 for integers and bool, within about
// 1e-12 of 0 for float and double (so 0.5 is listed under key 0). Reports
// z / dimZ after each slice z when given a progress object; not cancellable.
// Empty for a TypeID outside 1 to 11.
std::vector<LabelRegion> labelBoundingBoxes(const vorl::ImageDataset* labels, vorl::Progress* progress);

// Makes `mask` (a bool dataset) the size of the label's box and sets each of
// its voxels where the source voxel under it equals the label's value
// converted to the source type (integers: the value's low bits, so signed
// and unsigned data of one width match alike; floating: == to the nearest
// float or double, NaN never matching). The mask takes the source's
// embedding with its origin at the box's lower corner, and its cached range
// becomes unknown. The box is first cut to the source, so a box read from a
// damaged file reads no voxel outside it; a box that misses the source, a
// mask that is not bool and a TypeID outside 1 to 11 change nothing.
// Reports z / size z after each slice z when given a progress object.
void extractLabelRegion(const vorl::ImageDataset* source, vorl::ImageDataset* mask, const LabelRegion& label,
                        vorl::Progress* progress);

// Kernels: the listing for each voxel type T; the extraction by comparison
// type R (bool, the signed integer of each width, float, double), which also
// reads the unsigned integers of its width.
template <typename T>
std::vector<LabelRegion> labelBoundingBoxesT(const vorl::ImageDataset* labels, vorl::Progress* progress);
template <typename R>
void extractLabelRegionT(const vorl::ImageDataset* source, vorl::ImageDataset* mask, const LabelRegion& label,
                         vorl::Progress* progress);

}  // namespace ImageDatasetOps
