#pragma once

#include "datasetops/HistogramMap.h"

namespace vorl {
class DatasetBoundingBox;
class ImageDataset;
class Progress;
}

namespace ImageDatasetOps {

// Histograms with 2^bits bins over the image's cached value range, of the
// image voxels under the non-zero voxels of the mask inside box (mask grid,
// corners inclusive). whole: one histogram under key -1; otherwise one per
// slice of the mask grid along axis (0 x, 1 y, 2 z) that counted a voxel.
// bits outside 1..width of the image type give the width; widths above 30
// (32- and 64-bit images) give 16 bits instead, as 2^31 bins and more cannot
// be counted. The box is clipped to the mask and, moved by the mask origin's
// image voxel, to the image. NaN image values are not counted. Progress: 0,
// one report per z of the box, 1; never cancelled. Empty map for TypeIDs
// outside 1 to 11.
HistogramMap valueStatisticsInBox(const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                                  const vorl::DatasetBoundingBox& box, int axis, bool whole,
                                  vorl::Progress* progress, int bits, bool normalise);

template <typename TImage>
HistogramMap valueStatisticsInBoxByMaskType(const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                                            const vorl::DatasetBoundingBox& box, int axis, bool whole,
                                            vorl::Progress* progress, int bits, bool normalise);

// TMask is the mask's storage kind: bool, the signed integer of its width,
// float or double (unsigned masks are read through their signed twin).
template <typename TImage, typename TMask>
HistogramMap valueStatisticsInBoxT(const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                                   const vorl::DatasetBoundingBox& box, int axis, bool whole,
                                   vorl::Progress* progress, int bits, bool normalise);

// Histograms of a whole dataset (whole: key -1) or of each slice along axis,
// with `bins` bins (below 1: 100) of width (max - min + 1) / bins over the
// cached range. Volumes of 16,000,000 voxels and more are sampled with the
// stride voxelCount / 8,000,000 on every axis. NaN values and values a bin
// or more below the range are skipped; values above the range go to the last
// bin. Progress: 0, z / Z per sampled slice, 1; never cancelled.
HistogramMap valueStatistics(const vorl::ImageDataset* dataset, int bins, bool whole, int axis,
                             vorl::Progress* progress, bool normalise);

template <typename T>
HistogramMap valueStatisticsT(const vorl::ImageDataset* dataset, int bins, bool whole, int axis,
                              vorl::Progress* progress, bool normalise);

}  // namespace ImageDatasetOps
