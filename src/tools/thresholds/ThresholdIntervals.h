#pragma once

#include <map>
#include <utility>

namespace vorl {
class ImageDataset;
class Progress;
}

// (lower, upper) by slice coordinate, or -1 for a whole region.
using ThresholdIntervalMap = std::map<int, std::pair<double, double>>;

// Threshold intervals in full-resolution bins (0 .. 2^b - 1, b the image
// type's depth: 8, 16, 32 or 64) from the inner and border histograms of the
// mask (collectRegionHistograms over its content box, 256 bins): per slice
// (perSlice) for each slice holding both kinds of voxels, or once for the
// slices merged, each weighing the same, under the lowest slice with border
// voxels. Without statistics (no foreground, nothing to compare, cancelled,
// no mask) the whole range (0, 2^b - 1): for each slice of the mask's content
// box, or under -1. A slice whose inner voxels prevail nowhere (its component
// comes out empty) also gets the whole range. Empty for a missing image, an
// image TypeID outside 1 to 11 or, per slice, a sliceAxis outside 0 to 2.
ThresholdIntervalMap computeThresholdIntervals(const vorl::ImageDataset* mask, const vorl::ImageDataset* image,
                                               int sliceAxis, bool perSlice, bool borderInside,
                                               vorl::Progress* progress);
