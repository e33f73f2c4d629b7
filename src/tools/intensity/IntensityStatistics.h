#pragma once

#include "resources/ResourceServices.h"

class ThreadSubProgress;

namespace vorl {
class ImageDataset;
}

// Value statistics of the stored voxel values (no modality table): minimum,
// maximum, mean, median, population variance, its root and a 256-bin
// histogram. Both fill `out` (null: nothing written), set valid first to
// false and to true only at their end; a null dataset, a type outside 1 to
// 11, no voxels or a cancel on `progress` (null allowed) leave it false.
//
// NaN voxels of float and double datasets count in the mean and variance
// (so those become NaN) and sort above every number for the median; they
// never enter the range nor the histogram. An infinite end of the range puts
// every count into bin 0.
namespace IntensityStatistics {

void measureDataset(const vorl::ImageDataset* dataset, IntensityMeasuringToolResult* out,
                    ThreadSubProgress* progress);

// The voxels of `dataset` under the set voxels of `mask` (any of the eleven
// types; NaN is set, -0.0 is not), placed by the mask's origin rounded to the
// image's voxels and clipped to where both overlap. The histogram spans the
// whole dataset's range. A mask of another spacing or orientation, or one
// that does not overlap the dataset, leaves the record invalid.
void measureSegment(const vorl::ImageDataset* dataset, const vorl::ImageDataset* mask,
                    IntensityMeasuringToolResult* out, ThreadSubProgress* progress);

}  // namespace IntensityStatistics
