/*
 * Chooses a voxel type that can hold a dataset's mapped values and hands the conversion to the
 * kernel for that pair of types. The choice maps only the cached minimum and maximum and does not
 * look at the voxels, so it depends on those two being up to date. applyModalityLut makes this
 * choice first and gives up before a dataset is created or written; only then does it dispatch on
 * both TypeIDs.
 */
#include "datasetops/ModalityLutApplication.h"

#include <cmath>
#include <utility>

#include "datasetops/ModalityLutApplicationKernels.h"

namespace ImageDatasetOps {

namespace {

struct Range {
    int type;
    double lo;
    double hi;
    bool hiExclusive;
};

// Inclusive bounds, except for the 64-bit types: their upper limits as
// doubles (2^63, 2^64) are not values of the type, and a voxel mapped there
// would come out as the type's lowest value.
constexpr Range ranges[] = {
    {vorl::TYPE_BOOL, 0.0, 1.0, false},
    {vorl::TYPE_INT8, -128.0, 127.0, false},
    {vorl::TYPE_UINT8, 0.0, 255.0, false},
    {vorl::TYPE_INT16, -32768.0, 32767.0, false},
    {vorl::TYPE_UINT16, 0.0, 65535.0, false},
    {vorl::TYPE_INT32, -2147483648.0, 2147483647.0, false},
    {vorl::TYPE_UINT32, 0.0, 4294967295.0, false},
    {vorl::TYPE_INT64, -9223372036854775808.0, 9223372036854775808.0, true},
    {vorl::TYPE_UINT64, 0.0, 18446744073709551616.0, true},
};

// A NaN bound fails the comparisons and gives false, as does a type without an entry, such as
// float.
bool holds(int type, double lo, double hi)
{
    for (const Range& r : ranges) {
        if (r.type == type)
            return lo >= r.lo && (r.hiExclusive ? hi < r.hi : hi <= r.hi);
    }
    return false;
}

}  // namespace

int modalityLutTargetType(const vorl::ImageDataset* source)
{
    const int sourceType = source->type_id();
    if (sourceType < vorl::TYPE_BOOL || sourceType > vorl::TYPE_DOUBLE)
        return 0;
    const double slope = source->modalityLut.getSlope();
    const double intercept = source->modalityLut.getIntercept();
    double hi = std::floor(source->getMaxValue() * slope + intercept + 0.5);
    double lo = std::floor(source->getMinValue() * slope + intercept + 0.5);
    // A negative slope turns the range round: 0 to 100 with slope -1 and intercept 0 gives lo 0
    // and hi -100.
    if (lo > hi)
        std::swap(lo, hi);
    // Comes before the NaN and range tests, so a floating-point source keeps its type whatever its
    // range.
    if (sourceType == vorl::TYPE_FLOAT || sourceType == vorl::TYPE_DOUBLE)
        return sourceType;
    if (std::isnan(lo) || std::isnan(hi))
        return 0;
    if (holds(sourceType, lo, hi))
        return sourceType;
    // The order decides: unsigned types come first, so a signed one is taken only for a range that
    // goes below zero. A uint16 source mapped to -1024 to 3071 fails the unsigned types and int8
    // and becomes int16.
    for (int candidate : {vorl::TYPE_UINT8, vorl::TYPE_UINT16, vorl::TYPE_UINT32, vorl::TYPE_INT8,
                          vorl::TYPE_INT16, vorl::TYPE_INT32}) {
        if (candidate != sourceType && holds(candidate, lo, hi))
            return candidate;
    }
    return 0;
}

vorl::ImageDatasetPtr applyModalityLut(const vorl::ImageDataset* source, vorl::ImageDataset* target)
{
    if (!source)
        return nullptr;
    const int targetType = modalityLutTargetType(source);
    // A target of another type would be written as the wrong voxel type.
    if (targetType == 0 || (target && target->type_id() != targetType))
        return nullptr;
    return dispatchVoxelTypePair(source->type_id(), targetType, vorl::ImageDatasetPtr(),
                                 [&](auto s, auto t) -> vorl::ImageDatasetPtr {
                                     using S = typename decltype(s)::type;
                                     using T = typename decltype(t)::type;
                                     // The lambda is compiled for the type pairs without a member
                                     // too, hence the null branch; modalityLutTargetType does not
                                     // pick such a pair.
                                     if constexpr (detail::hasModalityMember<S, T>())
                                         return applyModalityLutTyped<S, T>(source, target);
                                     else
                                         return nullptr;
                                 });
}

}  // namespace ImageDatasetOps
