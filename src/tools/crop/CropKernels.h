#pragma once

#include "core/DatasetBoundingBox.h"

namespace vorl {
class ImageDataset;
class Progress;
}

// The voxel loops of the crop previews and of the manual crop's edits:
// restricting a bool mask to an intensity range and cutting a box out of an
// image with a background value outside a keep mask. Every kernel indexes
// each dataset with its own dimensions, steps its progress once per slice
// and stops before the next slice once the progress is cancelled.
namespace krv::crop {

// Inclusive intensity range.
struct Threshold {
    double lower = 0.0;
    double upper = 0.0;
};

// output(v) = input(v) AND lower <= image(v) <= upper for every voxel of the
// input mask, the image value compared as a double (a bool voxel as 0.0 or
// 1.0; NaN fails). The output takes the input mask's dimensions when they
// differ. False, with nothing written, when the image or the input mask is
// not a bool mask of the image's size.
template <typename T>
bool thresholdMask(const vorl::ImageDataset* image, const vorl::ImageDataset* inputMask, vorl::ImageDataset* outputMask,
                   const Threshold& threshold, vorl::Progress* progress);

// The target (voxel type T) becomes the box region of the image: its size,
// the image's embedding with the origin at the box's lower corner, the
// image's modality table and cached value range, and in every voxel the
// image voxel where the keep mask is set, else the background converted to
// T. The conversion truncates toward zero and saturates at the type's
// limits (NaN gives 0, or true for bool). The box is clamped to the image;
// false, with the target untouched, when the keep mask is not a bool mask of
// the image's size or the box misses the image.
template <typename T>
bool maskedCrop(const vorl::ImageDataset* image, vorl::ImageDataset* target, const vorl::ImageDataset* keepMask,
                const vorl::DatasetBoundingBox& box, double backgroundValue, vorl::Progress* progress);

// The background value as stored in a voxel of type T (see maskedCrop).
template <typename T>
T backgroundAs(double value);

// Dispatchers over the image's voxel type; false for a type outside 1 to 11
// or a refused input.
bool computeThresholdMask(const vorl::ImageDataset* image, const vorl::ImageDataset* inputMask,
                          vorl::ImageDataset* outputMask, const Threshold& threshold, vorl::Progress* progress);
bool computeMaskedCrop(const vorl::ImageDataset* image, vorl::ImageDataset* target, const vorl::ImageDataset* keepMask,
                       const vorl::DatasetBoundingBox& box, double backgroundValue, vorl::Progress* progress);

// target := target AND source, voxel by voxel; nothing when the two bool
// masks differ in size.
void intersectMasks(const vorl::ImageDataset* source, vorl::ImageDataset* target);

// True for a bool dataset with voxel storage whose dimensions equal those
// of `like`.
bool isMaskOfSize(const vorl::ImageDataset* mask, const vorl::ImageDataset* like);

}  // namespace krv::crop
