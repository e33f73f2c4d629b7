/*
 * Builds value histograms of the image or its masked region, finds Otsu's split in each and turns
 * the bin position back into a modality value. The single and per-slice queries both go through
 * computeIntervals and differ only in how the histograms are grouped. The image must be set first,
 * otherwise results are empty; mask and axis are optional.
 */
#include "tools/thresholds/OtsuThreshold.h"

#include <algorithm>

#include "dataset/ImageDataset.h"
#include "datasetops/HistogramMap.h"
#include "datasetops/OpsDispatch.h"
#include "datasetops/ValueHistograms.h"

OtsuThreshold::OtsuThreshold() : image(nullptr), mask(nullptr), axis(0) {}

void OtsuThreshold::setImage(const vorl::ImageDataset* dataset)
{
    image = dataset;
}

void OtsuThreshold::setMask(const vorl::ImageDataset* dataset)
{
    mask = dataset;
}

void OtsuThreshold::setSliceAxis(int a)
{
    if (a >= 0 && a <= 2)
        axis = a;
}

double OtsuThreshold::thresholdBin(const std::vector<double>& w)
{
    // The weights are taken as relative frequencies summing to 1; the upper class below is derived
    // as the remainder, 1 - weight and mean - moment.
    double mean = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i)
        mean += double(i) * w[i];
    double weight = 0.0, moment = 0.0, best = 0.0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        weight += w[i];
        // Leading empty bins leave the lower class without weight, and its mean would divide by
        // zero.
        if (weight == 0.0)
            continue;
        const double rest = 1.0 - weight;
        // The upper class is empty from here on, so no later bin can split the histogram.
        if (rest == 0.0)
            break;
        moment += double(i) * w[i];
        const double d = moment / weight - (mean - moment) / rest;
        const double score = rest * weight * d * d;
        // An equal score moves only last, a better one moves both ends. For weights 0.5, 0, 0, 0.5
        // the bins 0, 1 and 2 all score 2.25, so first is 0, last is 2 and the result is 1.
        if (score >= best) {
            last = i;
            if (score > best)
                first = i;
            best = score;
        }
    }
    return (double(first) + double(last)) / 2.0;
}

ThresholdIntervalMap OtsuThreshold::computeIntervals(bool perSlice, bool lowerRange) const
{
    ThresholdIntervalMap result;
    if (!image)
        return result;
    constexpr int bins = 256;
    // Both branches ask for 256 bins: the masked call takes the count as 8 bits, the other as a
    // number.
    const HistogramMap histograms =
        mask ? ImageDatasetOps::valueStatisticsInMask(image, mask, axis, !perSlice, nullptr, 8, true)
             : ImageDatasetOps::valueStatistics(image, bins, !perSlice, axis, nullptr, true);
    const double min = image->getMinValue();
    const double max = image->getMaxValue();

    for (const auto& [key, w] : histograms) {
        const std::size_t n = w.size();
        // A single bin cannot be split, and last would be 0 as the divisor in value().
        if (n < 2)
            continue;
        const double last = double(n - 1);
        // Back from a bin position to a stored value through the inverse of
        // the mapping that built the histogram. In a mask, bin b holds the
        // values nearest to b / (n - 1) of the range; over the whole image,
        // bin b holds [b, b + 1) * (max - min + 1) / n above the minimum, and
        // the threshold stands for its bin's centre.
        auto value = [&](double x) {
            // The outermost positions return the exact image extremes, so the open side of an
            // interval is not moved by bin rounding.
            if (x <= 0.0)
                return min;
            if (x >= last)
                return max;
            // For 256 bins over 0 to 255, position 100 gives 100 in a mask but 100.5 over the
            // whole image, the centre of its bin.
            if (mask)
                return min + (max - min) * (x / last);
            return std::max(min, std::min(min + (x + 0.5) * (max - min + 1.0) / double(n), max));
        };
        const double t = thresholdBin(w);
        const std::pair<double, double> bounds = lowerRange ? std::make_pair(0.0, t) : std::make_pair(t, last);
        result[key] = {image->modalityLut.map(value(bounds.first)), image->modalityLut.map(value(bounds.second))};
    }
    return result;
}

std::pair<double, double> OtsuThreshold::compute(bool lowerRange) const
{
    const ThresholdIntervalMap result = computeIntervals(false, lowerRange);
    // Key -1 holds the whole-image entry; it is absent without an image or when its histogram had
    // fewer than two bins.
    const auto whole = result.find(-1);
    return whole == result.end() ? std::pair<double, double>(-1.0, -1.0) : whole->second;
}

ThresholdIntervalMap OtsuThreshold::computeAll(bool lowerRange) const
{
    return computeIntervals(true, lowerRange);
}
