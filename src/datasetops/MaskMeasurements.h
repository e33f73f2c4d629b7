#pragma once

namespace vorl {
class DatasetBoundingBox;
class ImageDataset;
}

namespace ImageDatasetOps {

// Area of the mask's cross-section in slice `slice` perpendicular to `axis`:
// set voxels times the two in-plane spacings. 0.0 for a slice or axis
// outside the mask, and for TypeIDs outside 1 to 11.
double sliceArea(const vorl::ImageDataset* mask, int slice, int axis);

// Smallest and largest image value at the set mask voxels inside box (mask
// grid, corners inclusive); mask voxel v is read against image voxel
// v + (image voxel of the mask's origin). Voxels outside mask or image are
// skipped. With no set voxel: (image max, image min); a mask without
// storage: (image min, image max). (0, 0) for TypeIDs outside 1 to 11.
void valueRangeInBox(double result[2], const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                     const vorl::DatasetBoundingBox& box);

// M is the mask's storage kind (bool, signed integer of its width, float,
// double).
template <typename M>
double sliceAreaT(const vorl::ImageDataset* mask, int slice, int axis);

template <typename T, typename M>
void valueRangeInBoxT(double result[2], const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                      const vorl::DatasetBoundingBox& box);

}  // namespace ImageDatasetOps
