/*
 * Adapts the box-based statistics to a whole mask by finding the mask's content box first, and
 * picks the whole-dataset entry out of a histogram map.
 */
#include "datasetops/OpsDispatch.h"

#include "core/DatasetBoundingBox.h"
#include "datasetops/ContentQueries.h"

namespace ImageDatasetOps {

double* valueRangeInMask(double result[2], const vorl::ImageDataset* image, const vorl::ImageDataset* mask)
{
    valueRangeInBox(result, image, mask, contentBoundingBox(mask));
    return result;
}

std::vector<double> histogramVector(const vorl::ImageDataset* dataset, int bins, vorl::Progress* progress,
                                    bool normalise)
{
    const HistogramMap map = valueStatistics(dataset, bins, true, 0, progress, normalise);
    // Key -1 is present only when the whole histogram was made, so it is looked up with find and a
    // missing entry becomes an empty vector.
    const auto whole = map.find(-1);
    return whole == map.end() ? std::vector<double>() : whole->second;
}

HistogramMap valueStatisticsInMask(const vorl::ImageDataset* image, const vorl::ImageDataset* mask, int axis,
                                   bool whole, vorl::Progress* progress, int bits, bool normalise)
{
    return valueStatisticsInBox(image, mask, contentBoundingBox(mask), axis, whole, progress, bits, normalise);
}

}  // namespace ImageDatasetOps
