/*
 * Derives fill values below and above a dataset's value range. Both take their distance from
 * outOfRangeMargin and use the voxel type's limit where that distance does not fit. The dataset
 * must not be null.
 */
#include "datasetops/BackgroundValues.h"

#include <cmath>

#include "core/NumericCast.h"
#include "dataset/ImageDataset.h"
#include "datasetops/VoxelTypeTable.h"

namespace ImageDatasetOps {

double outOfRangeMargin(const vorl::ImageDataset* dataset)
{
    const double r = dataset->getMaxValue() - dataset->getMinValue();
    const int type = dataset->type_id();
    if (type == vorl::TYPE_FLOAT || type == vorl::TYPE_DOUBLE)
        return std::fabs(r) > 1e-7 ? r / 1000.0 + r * 0.5 : 1.0;
    // The x86 conversion of ceil(r) to 32 bits, without undefined behaviour
    // for ranges beyond it.
    if (vorl::truncateToInteger<std::int32_t>(std::ceil(r)) == 0)
        return 1.0;
    // Integer values 0 to 99 give r = 99 and a margin of 50.
    const double m = (r + 1.0) * 0.5;
    return m < 1.0 ? 1.0 : m;
}

double valueBelowRange(const vorl::ImageDataset* dataset)
{
    const double m = outOfRangeMargin(dataset);
    const double min = dataset->getMinValue();
    const double lo = typeMinValue(dataset->type_id());
    // With minimum 0 and margin 50, a type limit of -32768 gives -50.
    return lo + m > min ? lo : min - m;
}

double valueAboveRange(const vorl::ImageDataset* dataset)
{
    const double m = outOfRangeMargin(dataset);
    const double max = dataset->getMaxValue();
    const double hi = typeMaxValue(dataset->type_id());
    return max > hi - m ? hi : max + m;
}

}  // namespace ImageDatasetOps
