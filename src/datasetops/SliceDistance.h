#pragma once

#include <cstdint>
#include <vector>

#include "core/DatasetBoundingBox.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"

namespace vorl {
class EuclideanDistanceTransform2D;
class ImageDataset;
class Progress;
}

// Shape-based interpolation of masks between slices through 2D signed
// distance maps (vorl::EuclideanDistanceTransform2D): slices are stacked
// along `plane`, every transform runs within the slices normal to it.
class DistanceTransformOptions {
public:
    DistanceTransformOptions() = default;

    void setPlane(std::int32_t value) { plane = value; }
    void setTargetSize(std::uint16_t value) { targetSize = value; }
    void setProgress(vorl::Progress* value) { progress = value; }

    // 0, 1 or 2: the axis the slices are stacked along.
    std::int32_t plane = 2;
    // Slice count of resampleMaskAlongAxis' result along `plane`.
    std::uint16_t targetSize = 0;
    // Not owned; only resampleMaskAlongAxis reports and cancels through it.
    vorl::Progress* progress = nullptr;
};

namespace ImageDatasetOps {

// Box of the listed slices (along the options' plane) that holds content
// (any value not 0, NaN included), grown by one voxel in the plane and
// spanning the first to the last listed slice along the plane's axis. A
// default box for a TypeID outside 1 to 11, a plane outside 0 to 2 or an
// empty dataset; listed slices outside the dataset are skipped.
vorl::DatasetBoundingBox slicesContentBox(const DistanceTransformOptions& options,
                                          const vorl::ImageDataset* dataset, const std::vector<int>& slices);

// Re-divides the mask into options.targetSize slices along options.plane:
// per new slice the distance maps of the two nearest old slices are blended
// linearly and the voxel is inside (1, or a set bit) where the blend is
// negative. With `pad` the transforms see a cleared one-voxel border around
// the mask. Without a target the result is a new dataset of the mask's
// voxel type, held for the caller; with a target the result is
// copied into it and null returned. Null as well, with the target untouched,
// when cancelled through options.progress or for a TypeID outside 1 to 11,
// a plane outside 0 to 2, a target size of 0 or a mask without voxels.
vorl::ImageDatasetPtr resampleMaskAlongAxis(const DistanceTransformOptions& options, const vorl::ImageDataset* mask,
                                            const bool& pad, vorl::ImageDataset* target);

// Fills the slices strictly between consecutive listed slices of the
// target with the shape blended from the source's distance maps of those
// two listed slices; listed slices and slices outside the listed range stay.
// Source and target must have the same dimensions (types may differ); the
// list is taken sorted, without repeats, and indices outside the dataset are
// dropped. Nothing happens for a target TypeID outside 1 to 11 or
// mismatching datasets.
void interpolateSlices(const DistanceTransformOptions& options, const vorl::ImageDataset* source,
                       vorl::ImageDataset* target, const std::vector<int>& slices);

// Per voxel type kernels behind the dispatchers above.
template <typename T>
vorl::DatasetBoundingBox slicesContentBoxTyped(int plane, const vorl::TImageDataset<T, 3>* dataset,
                                               const std::vector<int>& slices);

// Turns a float distance map into a mask of type T with `targetSize`
// slices along `plane` (see resampleMaskAlongAxis). Reads the map's box
// `region` (a padded map holds the mask's grid inside a border); `embedding`
// is that of the region's grid, and the result gets it refined along
// `plane`. Null when the result cannot be allocated.
template <typename T>
vorl::DatasetPtr<vorl::TImageDataset<T, 3>> distanceMapToMaskTyped(const vorl::TImageDataset<float, 3>* map,
                                                                   const vorl::DatasetBoundingBox& region,
                                                                   const vorl::DatasetWorldEmbedding& embedding,
                                                                   int plane, std::size_t targetSize);

template <typename T>
vorl::ImageDatasetPtr resampleMaskAlongAxisTyped(const DistanceTransformOptions& options,
                                                 const vorl::TImageDataset<T, 3>* mask, bool pad);

// Writes the slices strictly between f and g of the target from the maps
// of slices f and g (each a (box size u) x (box size v) float slice, u
// fastest): inside where mapG * w + mapF * (1 - w) < 0, w = (k - f) / (g - f),
// outside in the rest of the slice.
template <typename T>
void fillSlicesBetweenTyped(int plane, vorl::TImageDataset<T, 3>* target, const float* mapF, const float* mapG,
                            const vorl::DatasetBoundingBox& box, int f, int g);

// The two-sided distance map of the box's in-plane part of one source
// slice, (box size u) x (box size v) floats, u fastest.
template <typename T>
void sliceDistanceMapTyped(vorl::EuclideanDistanceTransform2D& transform, int plane,
                           const vorl::TImageDataset<T, 3>* source, const vorl::DatasetBoundingBox& box, int slice,
                           std::vector<float>& map);

}  // namespace ImageDatasetOps
