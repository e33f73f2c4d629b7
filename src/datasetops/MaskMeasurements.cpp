/*
 * Turns the runtime TypeIDs of mask and image into template arguments and calls the matching
 * measurement kernel, reading masks through their BitTwin so that signed and unsigned masks of one
 * width share a kernel.
 */
#include "datasetops/MaskMeasurements.h"

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

double sliceArea(const vorl::ImageDataset* mask, int slice, int axis)
{
    return dispatchVoxelType(mask->type_id(), 0.0, [&](auto tag) {
        using M = BitTwin<typename decltype(tag)::type>;
        return sliceAreaT<M>(mask, slice, axis);
    });
}

void valueRangeInBox(double result[2], const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                     const vorl::DatasetBoundingBox& box)
{
    const bool ran = visitVoxelTypePair(image->type_id(), mask->type_id(), [&](auto t, auto m) {
        using T = typename decltype(t)::type;
        using M = BitTwin<typename decltype(m)::type>;
        valueRangeInBoxT<T, M>(result, image, mask, box);
    });
    // No kernel ran, so result has not been written yet.
    if (!ran) {
        result[0] = 0.0;
        result[1] = 0.0;
    }
}

}  // namespace ImageDatasetOps
