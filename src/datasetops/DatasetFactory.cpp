/*
 * Turns a TypeID known only at run time into calls on the matching typed dataset. The functions
 * that create, size or clear pass a generic lambda to visitVoxelType or dispatchVoxelType, whose
 * tag supplies the voxel type T. setDimensionsXYZ and initLike size through setDimensions, and
 * initLike then clears the blocks in a second visit. The two index helpers at the end need no
 * typed access.
 */
#include "datasetops/DatasetFactory.h"

#include <cstring>

#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps {

using detail::typed;

void createDataset(vorl::ImageDataset*& dataset, int typeId)
{
    visitVoxelType(typeId, [&](auto tag) {
        using T = typename decltype(tag)::type;
        dataset = new vorl::TImageDataset<T, 3>();
    });
}

vorl::ImageDatasetPtr createHeldDataset(int typeId, const std::size_t dimensions[3])
{
    return dispatchVoxelType(typeId, vorl::ImageDatasetPtr(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        auto d = vorl::makeDataset<vorl::TImageDataset<T, 3>>();
        d->setDimensions(dimensions);
        return vorl::ImageDatasetPtr(std::move(d));
    });
}

void setDimensions(vorl::ImageDataset* dataset, const std::size_t dimensions[3])
{
    visitVoxelType(dataset->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        typed<T>(dataset)->setDimensions(dimensions);
    });
}

void setDimensionsXYZ(vorl::ImageDataset* dataset, std::uint64_t x, std::uint64_t y, std::uint64_t z)
{
    const std::size_t dims[3] = {x, y, z};
    setDimensions(dataset, dims);
}

void initLike(const vorl::ImageDataset* source, vorl::ImageDataset* target, vorl::Progress* progress,
              double from, double to)
{
    // Sizing alone does not clear: unchanged dimensions keep the old voxels, so the loop below
    // zeroes every block in any case.
    setDimensions(target, source->dimensions());
    target->worldEmbedding = source->worldEmbedding;
    ProgressStepper stepper(progress, from, to, 1.0);
    visitVoxelType(target->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        // Bool voxels are packed bits and are filled through iterators; for the other types
        // all-zero bytes are the value 0, floating types included.
        for (auto& block : typed<T>(target)->blocks) {
            if constexpr (std::is_same<T, bool>::value)
                std::fill(block.voxels.begin(), block.voxels.end(), false);
            else
                std::memset(static_cast<void*>(block.voxels.data()), 0, block.voxels.size() * sizeof(T));
            stepper.step();
            // Blocks after a cancel keep their voxels, while dimensions and embedding are already
            // the source's.
            if (stepper.isCanceled())
                return;
        }
    });
}

bool isInsideDimensions(const vorl::ImageDataset* dataset, vorl::DatasetCoordinates c)
{
    const std::size_t* dims = dataset->dimensions();
    for (int i = 0; i < 3; ++i) {
        // The low 32 bits of the dimension, as the signed value they make.
        const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(dims[i]));
        if (c[i] < 0 || c[i] >= d)
            return false;
    }
    return true;
}

void planeAxes(int plane, int& rowAxis, int& columnAxis)
{
    // The row axis is the higher of the two remaining axes, the column axis the lower: plane 1
    // gives 2 and 0.
    switch (plane) {
    case 0:
        rowAxis = 2;
        columnAxis = 1;
        break;
    case 1:
        rowAxis = 2;
        columnAxis = 0;
        break;
    case 2:
        rowAxis = 1;
        columnAxis = 0;
        break;
    default:
        break;
    }
}

}  // namespace ImageDatasetOps
