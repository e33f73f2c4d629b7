#pragma once

namespace vorl {
class ImageDataset;
}

namespace krv {

// The contiguous voxel block of a sized dataset of TypeID 2 to 11; null for
// bool (bit-packed), an unknown type or a dataset without voxels.
void* voxelMemory(vorl::ImageDataset* dataset);
const void* voxelMemory(const vorl::ImageDataset* dataset);

}  // namespace krv
