#pragma once

#include "dataset/ImageDatasetPtr.h"

namespace vorl {
class Progress;
}

namespace ImageDatasetOps {

// Copies source into target converting every value to the target's voxel
// type; a null target clones the source into a new dataset of its own type.
// The result is held: the new dataset, or the given target. The target takes the source's
// dimensions, world embedding, both modality tables, original TypeID and
// cached value range (the range is left unknown when the conversion can
// change values). Progress over [from, to], cancel tested between blocks.
// Null, with nothing changed, when either TypeID is outside 1 to 11.
vorl::ImageDatasetPtr copyConvert(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                                  vorl::Progress* progress, double from, double to);

// The mask as 0 and 1 bytes over the same grid and embedding, for the
// analyses that compare two masks byte by byte: a uint8 mask comes back as
// it is, any other voxel type (bool label masks from files, wider integers,
// floating values) counts every non-zero voxel as set. Null for a null mask,
// a TypeID outside 1 to 11 or when memory runs out.
vorl::ConstImageDatasetPtr asByteMask(const vorl::ConstImageDatasetPtr& mask);

// The kernel for a known pair: source of voxel type S, target null or of
// voxel type T (not checked). Instances for all 121 pairs.
template <typename S, typename T>
vorl::ImageDatasetPtr copyConvertT(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                                   vorl::Progress* progress, double from, double to);

}  // namespace ImageDatasetOps
