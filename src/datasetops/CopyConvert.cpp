#include "datasetops/CopyConvert.h"

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

namespace detail {

void copyDatasetHeader(const vorl::ImageDataset* source, vorl::ImageDataset* target, bool keepRange)
{
    target->worldEmbedding = source->worldEmbedding;
    target->modalityLut = source->modalityLut;
    target->originalModalityLut = source->originalModalityLut;
    target->setOriginalTypeId(source->original_type_id());
    if (keepRange) {
        const double max = source->getMaxValue();
        const double min = source->getMinValue();
        target->setMinMaxValue(min, max);
    } else {
        // Converted values may lie outside the source's range: recomputed on demand.
        target->setMinMaxValue(1.0, 0.0);
    }
}

}  // namespace detail

vorl::ImageDataset* copyConvert(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                                vorl::Progress* progress, double from, double to)
{
    const int sourceType = source->type_id();
    const int targetType = target ? int(target->type_id()) : sourceType;
    return dispatchVoxelTypePair(sourceType, targetType, static_cast<vorl::ImageDataset*>(nullptr),
                                 [&](auto s, auto t) {
                                     using S = typename decltype(s)::type;
                                     using T = typename decltype(t)::type;
                                     return copyConvertT<S, T>(source, target, progress, from, to);
                                 });
}

}  // namespace ImageDatasetOps
