/*
 * Resolves the target's voxel type at run time, then hands over to copyRawTyped, which resolves
 * the source's.
 */
#include "datasetops/CopyRaw.h"

#include <cstdint>
#include <type_traits>

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

void copyRaw(const vorl::ImageDataset* source, vorl::ImageDataset* target)
{
    // A null on either side is a no-op, tested before type_id() is read.
    if (!source || !target)
        return;
    visitVoxelType(target->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        // int8 and uint8 targets share the 8-bit member.
        using Member = std::conditional_t<std::is_same<T, std::int8_t>::value, std::uint8_t, T>;
        copyRawTyped<Member>(source, target);
    });
}

}  // namespace ImageDatasetOps
