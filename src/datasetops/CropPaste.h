#pragma once

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"

namespace vorl {
class ImageDataset;
class Progress;
}

// Cropping datasets to boxes or to their content, pasting one dataset into
// another, and putting two masks on one common grid. The voxels move through
// copyBoxRegion, which converts between voxel types and never reaches
// outside either dataset. Every target written gets an unknown cached value
// range, so that a range of its old voxels never survives.
namespace ImageDatasetOps {

// The target (any voxel type) becomes the box, clamped to the source
// (clampBoxToDataset): its size, the source's embedding with the origin
// moved to the box's lower corner, the source's modality tables and original
// TypeID, and the converted voxels. Progress over [start, end].
void cropToBox(const vorl::ImageDataset* source, vorl::ImageDataset* target, const vorl::DatasetBoundingBox& box,
               vorl::Progress* progress, double start, double end);

// cropToBox to the source's content box grown by `margin` on every side.
void cropToContentWithMargin(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                             const vorl::DatasetCoordinates& margin);

// Shrinks the dataset in place to its content box and moves its origin to
// the box's lower corner; modality tables and original TypeID stay. A
// dataset whose content touches all six faces, and a dataset without any
// content, are left as they are.
void cropToContent(vorl::ImageDataset* dataset);

// Copies the whole source into the target with its voxel (0, 0, 0) at
// `position`; the part that would fall outside the target is left out. The
// target keeps its dimensions, embedding, modality tables and original
// TypeID. Progress over [start, end].
void pasteDataset(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                  const vorl::DatasetCoordinates& position, vorl::Progress* progress, double start, double end);

// For two uint8 masks with similar embeddings (same spacing and orientation,
// origins free): sizes both outputs to the smallest grid on a's spacing and
// orientation that holds both masks, pastes a into outA and b into outB at
// their places, and gives each output the common embedding and its input's
// modality table. Both places come from one rounded offset of b against a,
// so b always lies inside the common grid. False, with the outputs
// untouched, for other inputs.
bool cropToCommonRegion(const vorl::ImageDataset* a, const vorl::ImageDataset* b, vorl::ImageDataset* outA,
                        vorl::ImageDataset* outB);

}  // namespace ImageDatasetOps
