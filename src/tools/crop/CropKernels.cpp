/*
 * Picks the typed crop kernel that matches the image's voxel type at run time, and holds the mask
 * helpers that need no such choice. The two compute functions pass their arguments through
 * unchanged, so the checks on masks, target and box happen in the kernels, which use isMaskOfSize
 * for the size test.
 */
#include "tools/crop/CropKernels.h"

#include <algorithm>

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

namespace krv::crop {

bool isMaskOfSize(const vorl::ImageDataset* mask, const vorl::ImageDataset* like)
{
    if (!mask || !like || mask->type_id() != vorl::TYPE_BOOL || mask->isEmpty())
        return false;
    return std::equal(mask->dimensions(), mask->dimensions() + 3, like->dimensions());
}

bool computeThresholdMask(const vorl::ImageDataset* image, const vorl::ImageDataset* inputMask,
                          vorl::ImageDataset* outputMask, const Threshold& threshold, vorl::Progress* progress)
{
    if (!image)
        return false;
    // The type is read from the image, so a null image has to be refused first.
    return ImageDatasetOps::dispatchVoxelType(image->type_id(), false, [&](auto tag) {
        return thresholdMask<typename decltype(tag)::type>(image, inputMask, outputMask, threshold, progress);
    });
}

bool computeMaskedCrop(const vorl::ImageDataset* image, vorl::ImageDataset* target, const vorl::ImageDataset* keepMask,
                       const vorl::DatasetBoundingBox& box, double backgroundValue, vorl::Progress* progress)
{
    if (!image)
        return false;
    return ImageDatasetOps::dispatchVoxelType(image->type_id(), false, [&](auto tag) {
        return maskedCrop<typename decltype(tag)::type>(image, target, keepMask, box, backgroundValue, progress);
    });
}

void intersectMasks(const vorl::ImageDataset* source, vorl::ImageDataset* target)
{
    if (!isMaskOfSize(source, target))
        return;
    const std::size_t* d = source->dimensions();
    const std::size_t n = d[0] * d[1] * d[2];
    const auto* s = ImageDatasetOps::detail::words(source);
    auto* t = ImageDatasetOps::detail::words(target);
    const std::size_t whole = n / ImageDatasetOps::detail::bitsPerWord;
    for (std::size_t w = 0; w < whole; ++w)
        t[w] &= s[w];
    // The last word may be only partly used. Ones above the used bits leave the target's remaining
    // bits as they were: 130 voxels make two whole words, then bits 0 and 1 of the third.
    if (const std::size_t rest = n % ImageDatasetOps::detail::bitsPerWord)
        t[whole] &= s[whole] | ~ImageDatasetOps::detail::lowBits(rest);
}

}  // namespace krv::crop
