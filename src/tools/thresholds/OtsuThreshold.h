#pragma once

#include <utility>
#include <vector>

#include "tools/thresholds/ThresholdIntervals.h"

namespace vorl {
class ImageDataset;
}

// Proposes the interval below or above Otsu's threshold of an image's value
// histogram (256 bins), of the whole image or of a mask region, once or per
// slice, in modality values. Settings are not owned.
class OtsuThreshold {
public:
    OtsuThreshold();

    void setImage(const vorl::ImageDataset* image);
    void setMask(const vorl::ImageDataset* mask);
    // 0 x (default), 1 y, 2 z; other values are refused and change nothing.
    void setSliceAxis(int axis);

    // lowerRange: (image minimum, threshold), else (threshold, image maximum);
    // (-1, -1) without an image.
    std::pair<double, double> compute(bool lowerRange) const;
    ThresholdIntervalMap computeAll(bool lowerRange) const;
    ThresholdIntervalMap computeIntervals(bool perSlice, bool lowerRange) const;

    // Otsu's split of a histogram: the last bin of the lower class, midway
    // between the first and the last bin of the highest between-class
    // variance (0 when no split scores above 0).
    static double thresholdBin(const std::vector<double>& histogram);

private:
    const vorl::ImageDataset* image;
    const vorl::ImageDataset* mask;
    int axis;
};
