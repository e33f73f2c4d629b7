#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/DatasetCoordinates.h"
#include "dataset/ImageDatasetPtr.h"

namespace vorl {
class Progress;
template <typename T, std::size_t N>
class TImageDataset;
}  // namespace vorl

// The GUI-free work of the segmentation tools: the threshold preview planes
// and opacity ramp, region growing with the seed rule, the repeated
// morphology steps, the chained slice smoothing and the boolean chain.
// Nothing here throws; a bad input gives a null or empty result.
namespace segtools {

using Mask = vorl::TImageDataset<bool, 3>;
using MaskPtr = vorl::DatasetPtr<Mask>;

// A new all-clear bool mask with the dimensions and world embedding of
// `grid`; null when `grid` is null or its size cannot be held.
MaskPtr maskOnGridOf(const vorl::ImageDataset* grid);

// maskOnGridOf(grid) holding `stored` pasted at the voxel of its world
// origin; the part of `stored` outside the grid is clipped, never written.
MaskPtr loadMaskOnGrid(const vorl::ImageDataset* stored, const vorl::ImageDataset* grid);

// The value of one voxel as double (bool 0/1, uint64 unsigned); NaN for a
// voxel outside the dataset or a TypeID outside 1 to 11.
double voxelValue(const vorl::ImageDataset* dataset, int x, int y, int z);

// Writes the plane `axis` = c[axis] (c clamped on that axis to the dataset)
// of the uint8 `preview`: 1 where lower <= value <= upper compared in
// double, else 0 (NaN voxels 0). Nothing when the preview is no uint8
// dataset of the input's dimensions.
void thresholdPlane(const vorl::ImageDataset* input, vorl::ImageDataset* preview, vorl::DatasetCoordinates c,
                    double lower, double upper, int axis);

// Opacity points (value, opacity) of the threshold tool's 3D preview for an
// input range [minimum, maximum] and threshold range [lower, upper]: a ramp
// of a thousandth of the range width inside each end; empty when upper <=
// lower or a bound is not finite.
std::vector<std::pair<double, double>> thresholdOpacityPoints(double minimum, double maximum, double lower,
                                                              double upper);

// Region growing over the six face neighbours: every voxel whose value lies
// in [lower, upper] and that is connected to an in-range seed. A seed out of
// range (or outside the volume) grows nothing; an in-range seed belongs to
// its region even without in-range neighbours. The mask takes the input's
// size; false (mask untouched) when cancelled or the input is unusable.
bool growRegion(const vorl::ImageDataset* input, Mask* mask, double lower, double upper,
                const std::vector<vorl::DatasetCoordinates>& seeds, vorl::Progress* progress);

// Morphology operations of the morphology tool.
// Median of a bit mask: a majority vote over the same neighbourhood as the
// erosion and dilation steps, outside voxels counting as clear.
enum class MorphOperation { Erode, Dilate, Open, Close, InnerBorder, OuterBorder, Median };

// The flat (dx, dy, dz) list of the element of an application type: 1 XY,
// 2 ZX, 3 YZ; empty for 0 (3D, the 3x3x3 block kernels) and other values.
std::vector<std::int32_t> structuringElement(int applicationType);

// Runs `op` with `repeats` elementary steps on `source` (application type 0
// 3D, 1-3 in plane). Repeat counts below 1 count as 1. Null when the
// progress reports a cancel (tested between steps and inside them), or for
// an unusable source; the source is only read.
MaskPtr runMorphology(MorphOperation op, const Mask* source, long long repeats, int applicationType,
                      vorl::Progress* progress);

// Gaussian smoothing slice by slice, re-thresholded at 1: plane 0, 1 or 2
// filters the slices normal to that axis; plane 3 runs the x, y and z
// passes in turn, each on the previous pass's result. Kernel sizes below 1
// count as 1, even ones are taken one lower (odd from 1 up). `cancel` is
// tested before each slice; `percent` gets the progress in whole percent.
// Null when cancelled or for an unusable source.
MaskPtr smoothMask(const Mask* source, int kernelSize, int plane, const std::atomic<bool>& cancel,
                   const std::function<void(int)>& percent);

// The boolean tool's operations.
enum class LogicalOperation { Empty = 0, Fill = 1, Not = 2, Or = 3, And = 4, Difference = 5 };

// One step of the boolean chain on `first` (the current result) with
// `second` (structure B, two-mask operations only) inside the input
// dataset's volume. Null with `error` set when the inputs do not fit
// (texts of the mask operations); null without error when cancelled.
MaskPtr runLogicalOperation(LogicalOperation op, const vorl::ImageDataset* first,
                            const vorl::ImageDataset* second, const vorl::ImageDataset* input,
                            vorl::Progress* progress, std::string& error);

}  // namespace segtools
