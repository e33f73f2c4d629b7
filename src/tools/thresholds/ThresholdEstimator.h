#pragma once

#include <utility>

#include "tools/thresholds/ThresholdIntervals.h"

namespace vorl {
class ImageDataset;
class Progress;
}

// Proposes a threshold interval for an image from a mask drawn on it: the
// grey values more frequent among the mask's inner voxels than on its border
// (computeThresholdIntervals), in modality values of the image. A short-lived
// value object: set image and mask (not owned), optionally progress and slice
// axis, estimate.
class ThresholdEstimator {
public:
    ThresholdEstimator();

    void setImageDataset(const vorl::ImageDataset* image);
    void setMaskDataset(const vorl::ImageDataset* mask);
    void setProgress(vorl::Progress* progress);
    // 0 x, 1 y, 2 z (default); other values are refused and change nothing.
    void setSliceAxis(int axis);
    int sliceAxis() const { return axis; }

    // One interval for the whole mask; the image's whole value range when
    // there is nothing to compare or the estimate was cancelled; (-1, -1)
    // without an image.
    std::pair<double, double> estimate(bool borderInside) const;
    // One interval per slice with both inner and border voxels (the whole
    // range for every slice of the mask's content box when there is nothing
    // to compare); empty without an image or mask foreground.
    ThresholdIntervalMap estimateAll(bool borderInside) const;
    ThresholdIntervalMap estimateIntervals(bool perSlice, bool borderInside) const;

    // Full-resolution bins of the image's type depth to modality values: a
    // fraction of the full scale, then of [minimum, maximum], then through
    // the image's modality table.
    static ThresholdIntervalMap binsToValues(const vorl::ImageDataset* image, ThresholdIntervalMap bins);

private:
    vorl::Progress* progress;
    int axis;
    const vorl::ImageDataset* image;
    const vorl::ImageDataset* mask;
};
