/*
 * Estimates threshold intervals from an image and a mask, then converts them from the full-depth
 * bin scale to modality values. The setters only store pointers, which must still be valid when an
 * estimate runs. The single and per-slice estimates share estimateIntervals, and binsToValues does
 * the conversion.
 */
#include "tools/thresholds/ThresholdEstimator.h"

#include "dataset/ImageDataset.h"
#include "datasetops/MaskedValues.h"

ThresholdEstimator::ThresholdEstimator() : progress(nullptr), axis(2), image(nullptr), mask(nullptr) {}

void ThresholdEstimator::setImageDataset(const vorl::ImageDataset* dataset)
{
    image = dataset;
}

void ThresholdEstimator::setMaskDataset(const vorl::ImageDataset* dataset)
{
    mask = dataset;
}

void ThresholdEstimator::setProgress(vorl::Progress* p)
{
    progress = p;
}

void ThresholdEstimator::setSliceAxis(int a)
{
    // An axis outside 0 to 2 leaves the previous one in force.
    if (a >= 0 && a <= 2)
        axis = a;
}

ThresholdIntervalMap ThresholdEstimator::estimateIntervals(bool perSlice, bool borderInside) const
{
    return binsToValues(image, computeThresholdIntervals(mask, image, axis, perSlice, borderInside, progress));
}

ThresholdIntervalMap ThresholdEstimator::binsToValues(const vorl::ImageDataset* image, ThresholdIntervalMap result)
{
    const int depth = image ? ImageDatasetOps::detail::histogramWidth(image->type_id()) : 0;
    // A missing image or a type without a histogram width has no scale to convert from.
    if (depth == 0)
        return {};
    const double max = image->getMaxValue();
    const double min = image->getMinValue();
    // In double: a width rounded to single precision would leave the top of
    // wide value ranges outside the whole-range answer.
    const double width = max - min;
    // Shifting by 64 is undefined, and 2^64 - 1 rounds to 2^64 in double anyway.
    const double fullScale = depth >= 64 ? 18446744073709551616.0 : double((std::uint64_t(1) << depth) - 1);
    for (auto& [key, interval] : result) {
        // The bin's fraction of full scale is applied to the value range before the modality
        // mapping: at 16 bits, 13107 / 65535 is 0.2, so a range of 0 to 1000 gives 200.
        interval.first = image->modalityLut.map(min + width * (interval.first / fullScale));
        interval.second = image->modalityLut.map(min + width * (interval.second / fullScale));
    }
    return result;
}

std::pair<double, double> ThresholdEstimator::estimate(bool borderInside) const
{
    const ThresholdIntervalMap result = estimateIntervals(false, borderInside);
    // Takes the first entry whatever its key; (-1, -1) marks an empty result.
    return result.empty() ? std::pair<double, double>(-1.0, -1.0) : result.begin()->second;
}

ThresholdIntervalMap ThresholdEstimator::estimateAll(bool borderInside) const
{
    return estimateIntervals(true, borderInside);
}
