/*
 * Picks the kernel for a dataset's voxel type at run time and stretches the kernel's picture to
 * the voxel spacing.
 */
#include "widgets/SliceGreyImage.h"

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "widgets/SliceGreyImageKernel.h"

#include <type_traits>

namespace slicegrey {

QImage scaleToSpacing(const QImage& image, double spacingW, double spacingH)
{
    double w = image.width(), h = image.height();
    // The axis with the finer spacing keeps its pixels and the other one grows: 512 x 512 at
    // spacings 1 and 2 becomes 512 x 1024. Both spacings must be positive.
    if (spacingW > spacingH)
        w = std::round(w * spacingW / spacingH);
    else
        h = std::round(h * spacingH / spacingW);
    w = std::min(std::max(w, 1.0), maxSide);
    h = std::min(std::max(h, 1.0), maxSide);
    // Equal sizes skip the smoothing pass.
    if (int(w) == image.width() && int(h) == image.height())
        return image;
    return image.scaled(int(w), int(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace slicegrey

QImage sliceToGreyImage(const vorl::ImageDataset* dataset, unsigned int fixedAxis, std::uint64_t slice)
{
    if (!dataset)
        return QImage();
    return ImageDatasetOps::dispatchVoxelType(dataset->type_id(), QImage(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        // Decided at compile time, so no kernel is built for bool.
        if constexpr (std::is_same<T, bool>::value)
            return QImage();  // masks have no grey picture
        else
            return sliceToGreyImageT<T>(dataset, fixedAxis, slice);
    });
}
