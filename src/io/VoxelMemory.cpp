/*
 * Finds the raw voxel pointer of a dataset whose element type is known only at run time, by
 * dispatching on its type id to the matching typed class.
 */
#include "io/VoxelMemory.h"

#include <type_traits>

#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace krv {

void* voxelMemory(vorl::ImageDataset* dataset)
{
    if (!dataset || dataset->isEmpty())
        return nullptr;
    return ImageDatasetOps::dispatchVoxelType(dataset->type_id(), static_cast<void*>(nullptr),
                                              [&](auto tag) -> void* {
        using T = typename decltype(tag)::type;
        if constexpr (std::is_same<T, bool>::value) {
            return nullptr;
        } else {
            // The cast relies on type_id() matching the real element type. Several blocks have no
            // common address range, hence null.
            auto* typed = static_cast<vorl::TImageDataset<T, 3>*>(dataset);
            return typed->blocks.size() == 1 ? typed->blocks.front().voxels.data() : nullptr;
        }
    });
}

const void* voxelMemory(const vorl::ImageDataset* dataset)
{
    return voxelMemory(const_cast<vorl::ImageDataset*>(dataset));
}

}  // namespace krv
