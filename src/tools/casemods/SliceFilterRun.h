#pragma once

namespace vorl {
class ImageDataset;
class OpencvFilter;
}  // namespace vorl

namespace casemods {

// ImageDatasetOps::filterSlice with a shortcut: an XY slice (plane 2) of a
// type OpenCV holds as it is (int8 to int32, float, double) is contiguous,
// so the filter runs on the voxels in place instead of on copies. Same
// result and the same refusals (false; the target slice is then undefined,
// and the caller hands nothing over).
bool smoothSlice(const vorl::ImageDataset* source, vorl::ImageDataset* target, const vorl::OpencvFilter& filter,
                 int slice, int plane);

}  // namespace casemods
