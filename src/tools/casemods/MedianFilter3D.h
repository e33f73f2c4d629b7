#pragma once

#include <cstdint>

namespace vorl {
class ImageDataset;
class Progress;
}  // namespace vorl

// The whole-volume median of the smoothing tool: every voxel of the target
// becomes the median of the source voxels in the cube of side kernelSize
// centred on it, clipped to the volume (positions outside contribute
// nothing, so border windows hold fewer values; for an even count the upper
// of the two middle values is taken, never an average). Values are ordered
// as their type orders them: signed or unsigned integers, and float and
// double numerically, with NaN voxels taking no part (a window of NaNs only
// gives NaN).
//
// Slices are filtered in parallel in fixed pieces of one z slice; progress
// is reported as the share of finished slices, and a cancel lets no further
// slice start: the target then holds medians in slices [0, n) and its prior
// content elsewhere. A completed run writes the debug line "smoothing
// finished in: <s> seconds". Nothing throws.
enum class MedianRun {
    Completed,  // every target voxel written
    Cancelled,  // stopped by the progress; the target is incomplete
    Refused     // nothing written: see medianFilter3D
};

// Refused, without touching the target, for bool datasets (a median of a
// mask is the mask's majority vote, which the slice filters already offer),
// type ids outside 2..11, a target of another type or other dimensions, and
// an even or zero kernel size. threads 0: one per core.
MedianRun medianFilter3D(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t kernelSize,
                         vorl::Progress* progress, unsigned threads = 0);

// Whether medianFilter3D filters datasets of this TypeID.
bool medianFilter3DSupports(int typeId);

namespace casemods::detail {
// The typed kernel; source and target are TImageDataset<T, 3> of equal size.
template <typename T>
MedianRun medianFilter3DTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t kernelSize,
                              vorl::Progress* progress, unsigned threads);
}  // namespace casemods::detail
