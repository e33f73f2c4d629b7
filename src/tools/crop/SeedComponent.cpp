#include "tools/crop/SeedComponent.h"

#include <cstddef>

#include "core/Progress.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelBoundingBox.h"
#include "tools/regiongrowing/FloodFill.h"

namespace krv::crop {

vorl::ImageDatasetPtr extractSeedComponent(const vorl::DatasetCoordinates& seed, const vorl::ImageDataset* mask,
                                           bool keepComponent, vorl::Progress* progress)
{
    using ImageDatasetOps::detail::BitWord;
    if (!mask || mask->type_id() != vorl::TYPE_BOOL || mask->isEmpty() ||
        !ImageDatasetOps::isInsideVoxelBox(seed, mask))
        return nullptr;
    const std::size_t* d = mask->dimensions();
    const std::size_t n = d[0] * d[1] * d[2];
    const std::size_t seedIndex =
        (std::size_t(seed[2]) * d[1] + std::size_t(seed[1])) * d[0] + std::size_t(seed[0]);
    if (!ImageDatasetOps::detail::bitAt(ImageDatasetOps::detail::words(mask), seedIndex))
        return nullptr;

    vorl::ImageDatasetPtr component(new vorl::TImageDataset<bool, 3>());
    ImageDatasetOps::detail::typed<bool>(component.get())->setDimensions(d);
    component->worldEmbedding = mask->worldEmbedding;
    // The set bits of the mask as the range [1, 1]: the flood fill's scanline
    // growth on bit words, 6 faces. It does not test the seed itself and
    // reaches it only through a set neighbour, so the seed is added after.
    ImageDatasetOps::floodFill(mask, component.get(), 1.0, 1.0, {seed}, progress, 6);
    if (progress && progress->canceled())
        return nullptr;
    BitWord* piece = ImageDatasetOps::detail::words(component.get());
    ImageDatasetOps::detail::setBit(piece, seedIndex, true);
    component->setMinMaxValue(0.0, 1.0);
    if (keepComponent)
        return component;

    vorl::ImageDatasetPtr remainder(ImageDatasetOps::copyConvert(mask, nullptr, nullptr, 0.0, 1.0));
    if (!remainder)
        return nullptr;
    remainder->setMinMaxValue(0.0, 1.0);
    BitWord* rest = ImageDatasetOps::detail::words(remainder.get());
    // Whole words: the component's bits past the last voxel are clear.
    for (std::size_t k = 0, words = (n + 63) / 64; k < words; ++k)
        rest[k] &= ~piece[k];
    return remainder;
}

}  // namespace krv::crop
