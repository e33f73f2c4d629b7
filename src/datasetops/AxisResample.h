#pragma once

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"

namespace vorl {
class ImageDataset;
}

namespace ImageDatasetOps {

// A new dataset of the source's voxel type with `count` voxels along `axis`
// (0 x, 1 y, 2 z) and the other counts unchanged; the extent is kept (spacing
// along the axis scaled by old count / count) and the outer face of the
// first voxel layer stays in place, moved along the axis' own world
// direction. New layers are interpolated linearly between the two nearest
// old layer centres (in double, truncated toward zero for integers; bool set
// when any neighbour with a non-zero weight is set); layers beyond the
// outermost old centres copy the border layer. The result is held for the
// caller, with default modality tables and an unknown range. Null for a TypeID outside 1 to 11, an axis above 2, a count below 1
// or a source without voxels.
vorl::ImageDatasetPtr resampleAlongAxis(const vorl::ImageDataset* dataset, unsigned axis, int count);

// The embedding of a grid whose `axis` is re-divided from oldCount into
// newCount layers over the same extent: spacing oldCount * e / newCount on
// that axis, the origin moved by (new - old spacing) / 2 along the axis'
// world direction (the orientation's column), so rotated grids stay put.
vorl::DatasetWorldEmbedding axisRefinedEmbedding(const vorl::DatasetWorldEmbedding& embedding, int axis,
                                                 std::size_t oldCount, std::size_t newCount);

// The kernel for voxel type T; null only for the refused arguments above.
template <typename T>
vorl::DatasetPtr<vorl::TImageDataset<T, 3>> resampleAlongAxisTyped(const vorl::TImageDataset<T, 3>* source, int axis,
                                                 int count);

template <typename T>
inline vorl::DatasetPtr<vorl::TImageDataset<T, 3>> resampleAlongAxis(const vorl::TImageDataset<T, 3>* source, int axis, int count)
{
    return resampleAlongAxisTyped<T>(source, axis, count);
}

}  // namespace ImageDatasetOps
