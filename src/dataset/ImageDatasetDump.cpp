/*
 * Copies voxels between an image dataset and a raw typed buffer, in either direction. Each dump
 * turns one runtime type into a template argument, the voxel type for writing out and the buffer
 * type for filling.
 */
#include "dataset/ImageDatasetDump.h"

#include "dataset/ImageDataset.h"
#include "dataset/ImageDatasetDumpInstances.h"
#include "dataset/VoxelTypes.h"

namespace vorl {

namespace {

bool isBufferType(TypeID type)
{
    return type >= TYPE_INT8 && type <= TYPE_DOUBLE;
}

}  // namespace

void dump(const ImageDataset* const dataset, void* const buffer, const TypeID type)
{
    // The dispatch below covers only the dataset's type, so the buffer type is checked here.
    if (!isBufferType(type) || dataset == nullptr || buffer == nullptr || dataset->isEmpty())
        return;
    dispatchTypeId<VoxelTypes>(dataset->type_id(), [&](auto tag) {
        detail::dumpOut<typename decltype(tag)::type>(dataset, buffer, type);
    });
}

void dump(const void* const buffer, const TypeID type, ImageDataset* const dataset)
{
    if (dataset == nullptr || buffer == nullptr || dataset->isEmpty())
        return;
    dispatchTypeId<BufferTypes>(type, [&](auto tag) {
        detail::fillFrom<typename decltype(tag)::type>(buffer, dataset);
    });
}

}  // namespace vorl
