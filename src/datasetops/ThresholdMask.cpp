#include "datasetops/ThresholdMask.h"

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

void thresholdToMask(const vorl::ImageDataset* source, vorl::ImageDataset* mask, double lower, double upper,
                     vorl::Progress* progress)
{
    // Bits written into a dataset of another type would land outside or
    // inside its voxels at random.
    if (!source || !mask || mask->type_id() != vorl::TYPE_BOOL)
        return;
    visitVoxelType(source->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        thresholdToMaskTyped<T>(source, mask, lower, upper, progress);
    });
}

}  // namespace ImageDatasetOps
