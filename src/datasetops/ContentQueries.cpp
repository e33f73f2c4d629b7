/*
 * Turns a dataset's run-time voxel type into a call of the matching typed content kernel, handing
 * the dispatcher a fixed fallback result for type ids it does not know. The box query without a
 * search box builds one from the dimensions and forwards to the other overload. Nothing is scanned
 * here.
 */
#include "datasetops/ContentQueries.h"

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

vorl::DatasetBoundingBox contentBoundingBox(const vorl::ImageDataset* dataset)
{
    const std::size_t* d = dataset->dimensions();
    // The whole grid, dimensions as 32-bit values (a zero dimension gives -1).
    const vorl::DatasetBoundingBox whole(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                         vorl::DatasetCoordinates(int(d[0]) - 1, int(d[1]) - 1, int(d[2]) - 1, 0, 0));
    return contentBoundingBox(dataset, whole);
}

vorl::DatasetBoundingBox contentBoundingBox(const vorl::ImageDataset* dataset,
                                            const vorl::DatasetBoundingBox& searchBox)
{
    const vorl::DatasetBoundingBox none(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                        vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    // Signed and unsigned integers of one width agree on what is zero, so both go to one kernel,
    // which looks at the type id again to reach the storage.
    return dispatchVoxelType(dataset->type_id(), none, [&](auto tag) {
        using R = BitTwin<typename decltype(tag)::type>;
        return contentBoundingBoxTyped<R>(dataset, searchBox);
    });
}

vorl::DatasetCoordinates sliceContentPoint(const vorl::ImageDataset* dataset, int index, int axis)
{
    return dispatchVoxelType(dataset->type_id(), vorl::DatasetCoordinates(0, 0, 0, 0, 0), [&](auto tag) {
        using T = typename decltype(tag)::type;
        return sliceContentPointTyped<T>(dataset, index, axis);
    });
}

bool sliceHasContent(const vorl::ImageDataset* mask, const vorl::ImageDataset* reference, int index, int axis)
{
    // Dispatch follows the mask alone: the reference lends only its world embedding, so its voxel
    // type does not matter.
    return dispatchVoxelType(mask->type_id(), false, [&](auto tag) {
        using T = typename decltype(tag)::type;
        return sliceHasContentTyped<T>(mask, reference, index, axis);
    });
}

}  // namespace ImageDatasetOps
