#include "datasetops/ModalityLutReversion.h"

#include <cmath>

#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

vorl::ImageDataset* revertModalityLut(const vorl::ImageDataset* dataset)
{
    if (!dataset)
        return nullptr;
    // A table that cannot be inverted would turn every stored value into
    // garbage; the caller reports the failure instead of writing it.
    const double slope = dataset->originalModalityLut.getSlope();
    const double intercept = dataset->originalModalityLut.getIntercept();
    if (slope == 0.0 || !std::isfinite(slope) || !std::isfinite(intercept))
        return nullptr;
    return dispatchVoxelTypePair(dataset->type_id(), dataset->original_type_id(),
                                 static_cast<vorl::ImageDataset*>(nullptr),
                                 [&](auto c, auto o) -> vorl::ImageDataset* {
                                     using C = typename decltype(c)::type;
                                     using O = typename decltype(o)::type;
                                     return revertModalityLut<C, O>(
                                         static_cast<const vorl::TImageDataset<C, 3>*>(dataset));
                                 });
}

}  // namespace ImageDatasetOps
