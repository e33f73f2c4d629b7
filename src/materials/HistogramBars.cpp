/*
 * Turns voxel counts into bar heights and back, and rebins counts of any length into 100 bars. The
 * functions keep no state; heightOfCount is the shared step of both height builders, and
 * countOfHeight undoes it.
 */
#include "materials/HistogramBars.h"

#include "dataset/ImageDataset.h"
#include "datasetops/OpsDispatch.h"

#include <cmath>

namespace histogrambars {

double heightOfCount(double count)
{
    if (!(count > 0) || !std::isfinite(count))
        return 0.0;
    // A count of 10 gives 100000 to the power 0.2, which is 10.
    return std::pow(count * 10000.0, 0.2);
}

double countOfHeight(double height)
{
    if (!(height > 0) || !std::isfinite(height))
        return 0.0;
    return std::pow(height, 5.0) / 10000.0;
}

std::vector<double> heightsFromFractions(const std::vector<double>& fractions, std::uint64_t voxelCount)
{
    std::vector<double> heights(fractions.size(), 0.0);
    for (std::size_t i = 0; i < fractions.size(); ++i)
        heights[i] = heightOfCount(double(voxelCount) * fractions[i]);
    return heights;
}

std::vector<double> heightsFromCounts(const std::vector<double>& counts)
{
    std::vector<double> heights(BarCount, 0.0);
    const std::size_t n = counts.size();
    if (n == 0)
        return heights;
    // With 250 bins, bins 0 to 2 fall into bar 0 and bin 3 into bar 1; with 50 bins the odd bars
    // stay flat.
    const auto barOf = [n](std::size_t k) {
        // Integer arithmetic: floor(k x 100 / n) without rounding surprises.
        const std::size_t b = (k * std::size_t(BarCount)) / n;
        return b >= std::size_t(BarCount) ? std::size_t(BarCount - 1) : b;
    };
    std::size_t bar = barOf(0);
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t b = barOf(k);
        if (b != bar) {
            heights[bar] = heightOfCount(sum);
            bar = b;
            sum = 0.0;
        }
        const double c = counts[k];
        // Whole counts only; counts beyond 2^31 stay whole in a double.
        if (c > 0 && std::isfinite(c))
            sum += std::trunc(c);
    }
    // barOf never decreases with k, so one running sum is enough; the loop stores it when the bar
    // changes, and the last one is stored here.
    heights[bar] = heightOfCount(sum);
    return heights;
}

std::vector<double> datasetFractions(const vorl::ImageDataset* dataset)
{
    if (!dataset)
        return {};
    return ImageDatasetOps::histogramVector(dataset, BarCount, nullptr, true);
}

}  // namespace histogrambars
