#include "datasetops/Resample.h"

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

void resample(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t newX,
              std::uint64_t newY, std::uint64_t newZ, bool interpolate)
{
    // Resizing the target first would pull the voxels from under the reads.
    if (!source || !target || source == target)
        return;
    visitVoxelTypePair(target->type_id(), source->type_id(), [&](auto t, auto s) {
        using T = typename decltype(t)::type;
        using S = typename decltype(s)::type;
        resampleTyped<S, T>(source, target, newX, newY, newZ, interpolate);
    });
}

}  // namespace ImageDatasetOps
