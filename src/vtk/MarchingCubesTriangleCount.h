#pragma once

#include <cstdint>

namespace vorl {
class ImageDataset;
class Progress;
}  // namespace vorl

// Number of triangles the marching-cubes extraction lists for a mask, found
// without building any geometry: the same cube cells (grid padded by one
// outside voxel on every side), each case's triangle count summed. Used for
// triangle estimates before a mesh is generated.
//
// Holds the datasets without owning them; the caller keeps them alive and
// unchanged while a count runs. The value dataset takes part in the type
// dispatch and the cache only: its voxels are never read.
class MaskTriangleCounter {
public:
    MaskTriangleCounter() = default;

    // A pointer other than the stored one clears the cached count.
    void setValueDataset(vorl::ImageDataset* dataset);
    void setMaskDataset(vorl::ImageDataset* dataset);
    // Receives fractions 0 to 1, one per z slab; null: no reports. The walk
    // is never cancelled.
    void setProgress(vorl::Progress* progress);

    // The triangle count of the mask, kept as cached count: a second call on
    // the same datasets returns it without walking. 0 without a mask or when
    // a voxel type is unknown. Without a value dataset the mask becomes it.
    // Counts beyond the 32-bit range are reported as INT32_MAX.
    std::int32_t countTriangles();

    vorl::ImageDataset* getValueDataset() const { return valueDataset; }
    vorl::ImageDataset* getMaskDataset() const { return maskDataset; }
    std::int32_t getSlabCount() const { return slabCount; }
    std::int32_t getCachedCount() const { return cachedCount; }
    vorl::Progress* getProgress() const { return progress; }

private:
    vorl::ImageDataset* valueDataset = nullptr;
    vorl::ImageDataset* maskDataset = nullptr;
    std::int32_t slabCount = 0;
    // 0: nothing cached.
    std::int32_t cachedCount = 0;
    vorl::Progress* progress = nullptr;
};
