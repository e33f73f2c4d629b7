/*
 * Routes the invert and mask calls from a dataset's runtime voxel type to the typed template
 * bodies. Null datasets and bool voxels end in false before a typed body runs; progress may be
 * null, as the typed bodies test it.
 */
#include "tools/masking/DatasetValueKernels.h"

#include <type_traits>

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace datasetvalues {

// Bool datasets have no values to mirror or shift: no instance, false.
bool invertValues(const vorl::ImageDataset* input, vorl::ImageDataset* output, vorl::Progress* progress)
{
    if (!input || !output)
        return false;
    return ImageDatasetOps::dispatchVoxelType(input->type_id(), false, [&](auto tag) {
        using T = typename decltype(tag)::type;
        // The constexpr branch drops the typed call for bool at compile time, so the linker never
        // looks for a bool instance.
        if constexpr (std::is_same<T, bool>::value)
            return false;
        else
            return invertValuesTyped<T>(input, output, progress);
    });
}

bool maskValues(const vorl::ImageDataset* input, const vorl::ImageDataset* mask, vorl::ImageDataset* output,
                double value, bool replace, vorl::Progress* progress)
{
    if (!input || !mask || !output)
        return false;
    return ImageDatasetOps::dispatchVoxelType(input->type_id(), false, [&](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (std::is_same<T, bool>::value)
            return false;
        else
            return maskValuesTyped<T>(input, mask, output, value, replace, progress);
    });
}

}  // namespace datasetvalues
