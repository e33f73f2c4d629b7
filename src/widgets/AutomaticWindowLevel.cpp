/*
 * Derives a display window and level from a 100-bin histogram. The low bins are dropped, the ratio
 * of peak to mean decides how much of the remaining count to keep, and bins are trimmed from the
 * ends until that share is reached. The bins just outside the kept range then become values, in
 * modality units where the table allows.
 */
#include "widgets/AutomaticWindowLevel.h"

#include "dataset/ImageDataset.h"
#include "datasetops/OpsDispatch.h"

namespace {
constexpr int binCount = 100;
}

void computeAutomaticWindowLevel(const vorl::ImageDataset* dataset, double& window, double& level, bool& isHU)
{
    if (!dataset) {
        // Nothing to measure: the whole value range.
        window = -1025.0;
        level = 0.0;
        isHU = true;
        return;
    }
    estimateWindowLevelFromHistogram(dataset, ImageDatasetOps::histogramVector(dataset, binCount, nullptr, true),
                                     window, level, isHU);
}

// The histogram is taken by value, so clearing bins here leaves the caller's copy alone.
void estimateWindowLevelFromHistogram(const vorl::ImageDataset* dataset, std::vector<double> h, double& window,
                                      double& level, bool& isHU)
{
    const int n = binCount;
    h.resize(std::size_t(n), 0.0);

    int hi = n - 1;
    while (hi > 0 && h[std::size_t(hi)] == 0.0)
        --hi;

    const int start = n / 10;
    int first = 0;
    for (int i = start; i < n; ++i)
        if (h[std::size_t(i)] > 0.0) {
            first = i;
            break;
        }
    // Skips a tenth of the bins above the first occupied one: first = 30 gives lo = 30 + 70 / 10 =
    // 37. Data that already fills bin 10 starts there.
    int lo = first == start ? start : first + (n - first) / 10;
    if (lo < start)
        lo = start;  // no occupied bin above the skipped share
    for (int i = 0; i < lo; ++i)
        h[std::size_t(i)] = 0.0;

    double total = 0.0, peak = 0.0;
    for (int i = lo; i < n; ++i) {
        total += h[std::size_t(i)];
        peak = h[std::size_t(i)] > peak ? h[std::size_t(i)] : peak;
    }
    // Empty bins above hi do not dilute the mean. A total of 9000 with lo = 10 and hi = 90 gives
    // 112.5, so a peak of 900 has ratio 8 and counts as not peaked.
    const double mean = total / double(hi - lo);
    const double ratio = peak / mean;
    double keep = 0.8;
    bool peaked = true;
    if (ratio < 10.0) {
        keep = 0.9;
        peaked = false;
    } else if (ratio < 14.5) {
        keep = 0.7;
    }

    double remaining = total;
    int top = n - 1;
    while (remaining / total > keep && top >= 0) {
        // A peaked histogram loses the smaller of its two end bins, the top one on a tie;
        // otherwise only the top is trimmed.
        if (peaked && lo < top && h[std::size_t(top)] > h[std::size_t(lo)]) {
            remaining -= h[std::size_t(lo)];
            h[std::size_t(lo)] = 0.0;
            ++lo;
        } else {
            remaining -= h[std::size_t(top)];
            h[std::size_t(top)] = 0.0;
            --top;
        }
    }

    const double min = dataset ? dataset->getMinValue() : 0.0;
    const double max = dataset ? dataset->getMaxValue() : 0.0;
    // Bin 0 maps to the minimum and bin 99 to the maximum: with 0 to 990, bin i stands for 10 * i.
    const auto value = [&](int i) { return min + (max - min) * double(i) / double(n - 1); };
    double upper = value(top + 1);
    double lower = value(lo - 1);
    // Modality units only where the views can turn them back into stored
    // values: a peaked histogram of a dataset with a modality table. Anything
    // else stays in stored values, and the flag says so.
    isHU = peaked && dataset && dataset->modalityLut.isValid();
    if (isHU) {
        upper = dataset->modalityLut.map(upper);
        lower = dataset->modalityLut.map(lower);
    }
    window = upper - lower;
    // The level sits four fifths of the way up, not in the middle: lower 100 and upper 600 give
    // window 500 and level 500.
    level = 0.2 * lower + 0.8 * upper;
}
