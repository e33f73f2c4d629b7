#pragma once

#include <cstdint>
#include <vector>

#include "dataset/ImageDataset.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/CopyRaw.h"
#include "datasetops/HistogramMap.h"
#include "datasetops/MaskMeasurements.h"
#include "datasetops/ModalityLutApplication.h"
#include "datasetops/Morphology.h"
#include "datasetops/Resample.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/ValueHistograms.h"

namespace vorl {
class DatasetBoundingBox;
class Progress;
}

// The entry points for conversions, statistics and morphology in one place.
// The dispatchers and kernels themselves live with their operations
// (CopyConvert, CopyRaw, ModalityLutApplication, Resample, ValueHistograms,
// MaskMeasurements, Morphology); this header adds the mask-wide forms that
// first find the mask's content box, and the per-type kernel names the
// callers use, each reaching the one existing kernel.
namespace ImageDatasetOps {

// Smallest and largest image value under the set voxels of the mask, over
// the mask's content box (valueRangeInBox). With no set voxel the result is
// (image max, image min); (0, 0) for TypeIDs outside 1 to 11. Returns result.
double* valueRangeInMask(double result[2], const vorl::ImageDataset* image, const vorl::ImageDataset* mask);

// The whole-dataset histogram of valueStatistics (key -1) as a vector; empty
// for TypeIDs outside 1 to 11.
std::vector<double> histogramVector(const vorl::ImageDataset* dataset, int bins, vorl::Progress* progress,
                                    bool normalise);

// valueStatisticsInBox over the mask's content box.
HistogramMap valueStatisticsInMask(const vorl::ImageDataset* image, const vorl::ImageDataset* mask, int axis,
                                   bool whole, vorl::Progress* progress, int bits, bool normalise);

// Per-type kernels under the names the dispatch layer gives them.

// Source of voxel type T; null when the dataset is not of that type.
template <typename T>
inline vorl::ImageDatasetPtr applyModalityLut(const vorl::ImageDataset* source, vorl::ImageDataset* target)
{
    if (!source || source->type_id() != vorl::typeIdOf<T>)
        return nullptr;
    return applyModalityLut(source, target);
}

template <typename S, typename D>
inline vorl::ImageDatasetPtr copyConvert(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                                         vorl::Progress* progress, double from, double to)
{
    return copyConvertT<S, D>(source, target, progress, from, to);
}

template <typename I, typename M>
inline void valueRangeInBox(double result[2], const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                            const vorl::DatasetBoundingBox& box)
{
    valueRangeInBoxT<I, BitTwin<M>>(result, image, mask, box);
}

template <typename T>
inline double sliceArea(const vorl::ImageDataset* mask, int slice, int axis)
{
    return sliceAreaT<BitTwin<T>>(mask, slice, axis);
}

template <typename T>
inline HistogramMap valueStatistics(const vorl::ImageDataset* dataset, int bins, bool whole, int axis,
                                    vorl::Progress* progress, bool normalise)
{
    return valueStatisticsT<T>(dataset, bins, whole, axis, progress, normalise);
}

// Per image type: switches on the mask's TypeID.
template <typename I>
inline HistogramMap valueStatisticsInBox(const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                                         const vorl::DatasetBoundingBox& box, int axis, bool whole,
                                         vorl::Progress* progress, int bits, bool normalise)
{
    return valueStatisticsInBoxByMaskType<I>(image, mask, box, axis, whole, progress, bits, normalise);
}

template <typename I, typename M>
inline HistogramMap valueStatisticsInBox(const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                                         const vorl::DatasetBoundingBox& box, int axis, bool whole,
                                         vorl::Progress* progress, int bits, bool normalise)
{
    return valueStatisticsInBoxT<I, BitTwin<M>>(image, mask, box, axis, whole, progress, bits, normalise);
}

}  // namespace ImageDatasetOps
