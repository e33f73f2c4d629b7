/*
 * Turns a mask and an image into threshold intervals. Histograms of the mask's inner and border
 * voxels are subtracted bin by bin, and the borders of the component found in the difference
 * become the interval. Both maps are keyed by slice; the merged mode first folds each into one
 * entry under a common key, so the same final loop serves both modes. Unusable arguments give an
 * empty map.
 */
#include "tools/thresholds/ThresholdIntervals.h"

#include <cstdint>

#include "core/DatasetBoundingBox.h"
#include "dataset/ImageDataset.h"
#include "datasetops/ContentQueries.h"
#include "datasetops/HistogramMap.h"
#include "datasetops/MaskedValues.h"
#include "tools/thresholds/HistogramComponents.h"
#include "tools/thresholds/RegionHistograms.h"

ThresholdIntervalMap computeThresholdIntervals(const vorl::ImageDataset* mask, const vorl::ImageDataset* image,
                                               int sliceAxis, bool perSlice, bool borderInside,
                                               vorl::Progress* progress)
{
    constexpr int bits = 8;
    ThresholdIntervalMap result;
    const int depth = image ? ImageDatasetOps::detail::histogramWidth(image->type_id()) : 0;
    if (depth == 0)
        return result;
    const bool axisOk = sliceAxis >= 0 && sliceAxis <= 2;
    if (perSlice && !axisOk)
        return result;
    // Shifting a 64-bit one by 64 places is undefined, so that depth takes all ones directly;
    // depth 8 gives 255.
    const std::uint64_t range = depth >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << depth) - 1;
    const std::pair<double, double> whole(0.0, double(range));

    HistogramMap inner, border;
    vorl::DatasetBoundingBox box;
    // Without a mask, upper stays one below lower on the slice axes, so the whole-range loop
    // further down runs zero times.
    box.upper = box.lower - vorl::DatasetCoordinates(1, 1, 1, 1, 0);  // empty
    if (mask) {
        box = ImageDatasetOps::contentBoundingBox(mask);
        collectRegionHistograms(inner, border, image, mask, sliceAxis, box, borderInside, progress, bits);
    }

    if (inner.empty() || border.empty()) {
        if (!perSlice)
            result[-1] = whole;
        else
            for (int i = box.lower[sliceAxis]; i <= box.upper[sliceAxis]; ++i)
                result[i] = whole;
        return result;
    }

    if (!perSlice) {
        // Every slice weighs the same: its histogram sums to 1.
        for (HistogramMap* map : {&inner, &border}) {
            auto first = map->begin();
            // Neither map is empty here, so first is valid; later slices are added into it and
            // erased, which leaves one entry.
            for (auto it = std::next(first); it != map->end(); it = map->erase(it))
                for (std::size_t i = 0; i < first->second.size() && i < it->second.size(); ++i)
                    first->second[i] += it->second[i];
        }
        std::vector<double> merged = std::move(inner.begin()->second);
        inner.clear();
        // The maps may start at different slices, say inner at 3 and border at 2; the inner sum
        // moves to key 2 so that the look-up below finds it.
        inner[border.begin()->first] = std::move(merged);
    }

    for (const auto& [key, borderBins] : border) {
        const auto in = inner.find(key);
        if (in == inner.end())
            continue;
        const std::size_t n = std::min(in->second.size(), borderBins.size());
        if (n == 0)
            continue;
        std::vector<double> difference(n);
        for (std::size_t i = 0; i < n; ++i)
            difference[i] = in->second[i] - borderBins[i];
        const ComponentBorders c = computeComponentBorders(difference, bits, depth, 1.0f);
        result[key] = c.valid ? std::pair<double, double>(double(c.lower), double(c.upper)) : whole;
    }
    return result;
}
