/*
 * Checks the datasets for null and picks the kernel instance for the voxel type found at run time.
 */
#include "datasetops/LabelRegions.h"

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

std::vector<LabelRegion> labelBoundingBoxes(const vorl::ImageDataset* labels, vorl::Progress* progress)
{
    if (!labels)
        return {};
    return dispatchVoxelType(labels->type_id(), std::vector<LabelRegion>(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        return labelBoundingBoxesT<T>(labels, progress);
    });
}

void extractLabelRegion(const vorl::ImageDataset* source, vorl::ImageDataset* mask, const LabelRegion& label,
                        vorl::Progress* progress)
{
    // The kernel writes the mask as packed bits: any other type would be overrun.
    if (!source || !mask || mask->type_id() != vorl::TYPE_BOOL)
        return;
    // Only equality matters here, so signed and unsigned integers of one width share an instance
    // through BitTwin. The listing above cannot do that, because its keys depend on the sign.
    visitVoxelType(source->type_id(), [&](auto tag) {
        using R = BitTwin<typename decltype(tag)::type>;
        extractLabelRegionT<R>(source, mask, label, progress);
    });
}

}  // namespace ImageDatasetOps
