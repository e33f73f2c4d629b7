#pragma once

#include <cstdint>
#include <type_traits>

namespace vorl {
class ImageDataset;
}

namespace ImageDatasetOps {

// The target takes over the source's dimensions, world embedding and voxels,
// each voxel converted into the target's voxel type (equal widths keep the
// bit pattern, real values are truncated toward zero, bool is set for any
// non-zero value). Modality tables, original type and RGBA flag of the
// target stay; its cached value range is marked unknown. Switches on the
// target's TypeID (int8 and uint8 share one member); a target or source
// TypeID outside 1 to 11 leaves the target as it was. No progress.
void copyRaw(const vorl::ImageDataset* source, vorl::ImageDataset* target);

// The member for target voxel type T; it switches on the source's TypeID.
// Instances: bool, uint8 (also for int8 targets), int16, uint16, int32,
// uint32, int64, uint64, float, double.
template <typename T>
void copyRawTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target);

// The members under the name the dispatch layer gives them: copyRaw<D>
// (D = int8 reaches the 8-bit member).
template <typename D>
inline void copyRaw(const vorl::ImageDataset* source, vorl::ImageDataset* target)
{
    copyRawTyped<std::conditional_t<std::is_same<D, std::int8_t>::value, std::uint8_t, D>>(source, target);
}

}  // namespace ImageDatasetOps
