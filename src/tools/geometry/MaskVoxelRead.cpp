/*
 * Reads one mask voxel from a dataset whose voxel type is known only at run time, by dispatching
 * on its type id.
 */
#include "tools/geometry/MaskVoxelRead.h"

#include "dataset/ElementTypeTraits.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelTypes.h"

namespace geometry {

std::uint8_t readMaskVoxel(const vorl::ImageDataset* dataset, std::size_t x, std::size_t y, std::size_t z)
{
    std::uint8_t value = 0;
    if (!dataset)
        return value;
    vorl::dispatchTypeId<vorl::VoxelTypes>(dataset->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        const auto& typed = static_cast<const vorl::TImageDataset<T, 3>&>(*dataset);
        const std::size_t* n = typed.extent;
        // Each axis is tested alone: an x past its row would otherwise land in the next row.
        if (typed.blocks.empty() || x >= n[0] || y >= n[1] || z >= n[2])
            return;
        // x runs fastest: with extent 4 x 3 x 2, voxel (1, 2, 1) is 1 + 4 * (2 + 3 * 1) = 21.
        const std::size_t i = x + n[0] * (y + n[1] * z);
        if constexpr (std::is_same<T, bool>::value) {
            const auto* words = vorl::detail::bitWords(typed.blocks.front().voxels);
            value = (words[i / vorl::detail::bitsPerWord] >> (i % vorl::detail::bitsPerWord)) & 1u;
        } else {
            value = vorl::convertStoredValue<std::uint8_t>(typed.blocks.front().voxels[i]);
        }
    });
    return value;
}

}  // namespace geometry
