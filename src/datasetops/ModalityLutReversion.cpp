#include "datasetops/ModalityLutReversion.h"

#include <cmath>

#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

vorl::ImageDatasetPtr revertModalityLut(const vorl::ImageDataset* dataset)
{
    if (!dataset)
        return nullptr;
    // A table that cannot be inverted would turn every stored value into
    // garbage; the caller reports the failure instead of writing it.
    const double slope = dataset->originalModalityLut.getSlope();
    const double intercept = dataset->originalModalityLut.getIntercept();
    if (slope == 0.0 || !std::isfinite(slope) || !std::isfinite(intercept))
        return nullptr;
    const vorl::TypeID original = dataset->original_type_id();
    return dispatchVoxelType(dataset->type_id(), vorl::ImageDatasetPtr(),
                             [&](auto c) -> vorl::ImageDatasetPtr {
                                 using C = typename decltype(c)::type;
                                 return revertModalityLutFrom<C>(static_cast<const vorl::TImageDataset<C, 3>*>(dataset),
                                                                 original);
                             });
}

}  // namespace ImageDatasetOps
