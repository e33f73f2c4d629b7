/*
 * Picks the histogram kernel for the image's voxel type at run time and passes the arguments on.
 */
#include "datasetops/ValueHistograms.h"

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

// Resolves only the image type; valueStatisticsInBoxByMaskType switches on the mask type next. The
// image must not be null, as its TypeID is read at once.
HistogramMap valueStatisticsInBox(const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                                  const vorl::DatasetBoundingBox& box, int axis, bool whole,
                                  vorl::Progress* progress, int bits, bool normalise)
{
    return dispatchVoxelType(image->type_id(), HistogramMap(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        return valueStatisticsInBoxByMaskType<T>(image, mask, box, axis, whole, progress, bits, normalise);
    });
}

// A TypeID without a kernel gives the empty map and no progress report.
HistogramMap valueStatistics(const vorl::ImageDataset* dataset, int bins, bool whole, int axis,
                             vorl::Progress* progress, bool normalise)
{
    return dispatchVoxelType(dataset->type_id(), HistogramMap(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        return valueStatisticsT<T>(dataset, bins, whole, axis, progress, normalise);
    });
}

}  // namespace ImageDatasetOps
