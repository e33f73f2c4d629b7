#pragma once

#include <cstdint>

namespace vorl {
class ImageDataset;
class Progress;
}  // namespace vorl

namespace separation {

// Numbers the regions of `source` into `labels`: a region is a maximal set
// of face-connected voxels of values that count as equal, and voxels whose
// value counts as zero get 0. Regions take 1 to n in storage order of their
// first voxel (the rules of RegionLabelling::labelNonZeroRegions). Both
// datasets are of a voxel type from uint8 to double (TypeID 3 to 11) and are
// two different objects; `labels` takes the source's dimensions, its world
// embedding stays as it was.
//
// Returns false, with `labels` as it was, for any other voxel type, for 2^31
// - 1 voxels or more, or when n cannot be held exactly by the label type;
// false with every label 0 after a cancel. Progress runs over [0, 1].
// Returns the region count n through `regions` when not null.
bool labelRegions(vorl::ImageDataset* labels, const vorl::ImageDataset* source, vorl::Progress* progress,
                  std::int64_t* regions = nullptr);

}  // namespace separation
