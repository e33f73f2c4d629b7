#pragma once

#include <atomic>
#include <cstdint>

#include "dataset/ImageDatasetPtr.h"

namespace vorl {
template <typename T, std::size_t N>
class TImageDataset;
}

namespace krv {

using ClipMask = vorl::TImageDataset<bool, 3>;

// Sets the clip-mask voxel (x + offset) for every non-zero voxel of `mask`
// (NaN counts as non-zero); targets outside the clip mask are skipped. Work
// is split by mask slice over `threads` parts. Slices may share storage
// words of the packed clip mask at their row ends: those words are or-ed
// atomically, all others belong to one row. Returns false when `cancelled`
// stopped it or the mask's type is unknown.
bool mergeIntoClipMask(const vorl::ImageDataset* mask, const std::int64_t offset[3], ClipMask& clip, int threads,
                       const std::atomic<bool>* cancelled);

// A new dataset of the source's type, dimensions and placement whose voxels
// are the source's where the clip mask is set and `background` (converted
// to the voxel type; for bool: true unless 0) elsewhere. The clip mask has
// the source's dimensions. Null when cancelled or the dimensions differ;
// throws std::bad_alloc when the copy does not fit in memory.
vorl::ImageDatasetPtr applyClipMask(const vorl::ImageDataset* source, const ClipMask& clip, double background,
                                    int threads, const std::atomic<bool>* cancelled);

}  // namespace krv
