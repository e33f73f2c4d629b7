#pragma once

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"
#include "datasetops/TypedDispatch.h"

namespace vorl {
class ImageDataset;
}

// Where a dataset (usually a mask) holds content. Read only.
namespace ImageDatasetOps {

// The smallest box inside the search box (default: the whole voxel grid)
// holding every non-zero voxel (bool: set bit; float and double: NaN counts,
// -0.0 does not). Without content the box is empty: lower = search lower + 1
// and upper = search lower on each of x, y, z. t and the fifth component are
// the search box's. A search box reaching outside the dataset is clipped to
// it first. A TypeID outside 1 to 11 gives the box (0,0,0,0,0)-(0,0,0,0,0).
vorl::DatasetBoundingBox contentBoundingBox(const vorl::ImageDataset* dataset);
vorl::DatasetBoundingBox contentBoundingBox(const vorl::ImageDataset* dataset,
                                            const vorl::DatasetBoundingBox& searchBox);

// Extent of the content of slice `index` along `axis` (0 x, 1 y, 2 z): on
// each in-plane axis last - first + 1 of the coordinates holding content
// (0 for none), 1 on the slicing axis, t and fifth 0. Content is the fuzzy
// test: qFuzzyCompare(v + 1, 1) false. An index outside the dataset reads as
// an empty slice; an axis outside 0 to 2, or a TypeID outside 1 to 11,
// gives (0, 0, 0, 0, 0).
vorl::DatasetCoordinates sliceContentPoint(const vorl::ImageDataset* dataset, int index, int axis);

// The same query under the name the cross-section analysis uses.
inline vorl::DatasetCoordinates sliceContentExtent(const vorl::ImageDataset* dataset, int index, int axis)
{
    return sliceContentPoint(dataset, index, axis);
}

// Whether the mask has fuzzy content in slice `index` (counted in the
// reference dataset's grid, into which the mask's origin is placed with the
// reference's worldToVoxel) along `axis`. False outside the mask, for an
// axis outside 0 to 2 and for a mask TypeID outside 1 to 11.
bool sliceHasContent(const vorl::ImageDataset* mask, const vorl::ImageDataset* reference, int index, int axis);

// Kernels: contentBoundingBoxTyped by test type R (bool, int8, int16, int32,
// int64 each also for its unsigned twin, float, double); the slice queries
// for each of the eleven voxel types.
template <typename R>
vorl::DatasetBoundingBox contentBoundingBoxTyped(const vorl::ImageDataset* dataset,
                                                 const vorl::DatasetBoundingBox& searchBox);
template <typename T>
vorl::DatasetCoordinates sliceContentPointTyped(const vorl::ImageDataset* dataset, int index, int axis);
template <typename T>
bool sliceHasContentTyped(const vorl::ImageDataset* mask, const vorl::ImageDataset* reference, int index,
                          int axis);

// The kernels under the names the dispatch layer gives them, by voxel type T.
template <typename T>
inline vorl::DatasetBoundingBox contentBoundingBox(const vorl::ImageDataset* dataset,
                                                   const vorl::DatasetBoundingBox& searchBox)
{
    return contentBoundingBoxTyped<BitTwin<T>>(dataset, searchBox);
}
template <typename T>
inline vorl::DatasetCoordinates sliceContentExtent(const vorl::ImageDataset* dataset, int index, int axis)
{
    return sliceContentPointTyped<T>(dataset, index, axis);
}
template <typename T>
inline bool sliceHasContent(const vorl::ImageDataset* mask, const vorl::ImageDataset* reference, int index,
                            int axis)
{
    return sliceHasContentTyped<T>(mask, reference, index, axis);
}

}  // namespace ImageDatasetOps
