/*
 * Turns untyped datasets into typed kernel calls for shape-based mask interpolation. Content boxes
 * and axis resampling are thin dispatches on the voxel type. Filling the gaps between slices is
 * steered here: the slice list is cleaned, a common in-plane box is chosen, and for each gap two
 * distance maps are computed from the source and blended into the target. Source and target are
 * dispatched separately, with plain float maps passed between them, so no kernel is needed per
 * pair of types.
 */
#include "datasetops/SliceDistance.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "algorithm/EuclideanDistanceTransform2D.h"
#include "algorithm/SignedSliceDistance.h"
#include "dataset/ImageDatasetPtr.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

namespace {

// The cast is unchecked, so T has to come from a dispatch on this dataset's own type_id().
template <typename T>
const vorl::TImageDataset<T, 3>* typedConst(const vorl::ImageDataset* d)
{
    return static_cast<const vorl::TImageDataset<T, 3>*>(d);
}

bool sameDimensions(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    const std::size_t* da = a->dimensions();
    const std::size_t* db = b->dimensions();
    return da[0] == db[0] && da[1] == db[1] && da[2] == db[2];
}

}  // namespace

vorl::DatasetBoundingBox slicesContentBox(const DistanceTransformOptions& options, const vorl::ImageDataset* dataset,
                                          const std::vector<int>& slices)
{
    if (!dataset)
        return vorl::DatasetBoundingBox();
    return dispatchVoxelType(dataset->type_id(), vorl::DatasetBoundingBox(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        return slicesContentBoxTyped<T>(options.plane, typedConst<T>(dataset), slices);
    });
}

// The kernel builds a complete new dataset first and the target is written only afterwards, which
// is why a cancelled or refused run leaves it untouched.
vorl::ImageDatasetPtr resampleMaskAlongAxis(const DistanceTransformOptions& options, const vorl::ImageDataset* mask,
                                            const bool& pad, vorl::ImageDataset* target)
{
    if (!mask)
        return nullptr;
    vorl::ImageDatasetPtr result = dispatchVoxelType(mask->type_id(), vorl::ImageDatasetPtr(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        return resampleMaskAlongAxisTyped<T>(options, typedConst<T>(mask), pad);
    });
    if (!result || !target)
        return result;
    try {
        copyConvert(result.get(), target, nullptr, 0.0, 1.0);
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

void interpolateSlices(const DistanceTransformOptions& options, const vorl::ImageDataset* source,
                       vorl::ImageDataset* target, const std::vector<int>& slices)
{
    const int a = options.plane;
    if (!source || !target || a < 0 || a > 2 || source->isEmpty() || target->isEmpty() ||
        !sameDimensions(source, target))
        return;
    const std::size_t* d = source->dimensions();
    for (int i = 0; i < 3; ++i)
        if (d[i] == 0 || d[i] > std::size_t(INT_MAX) - 2)
            return;
    const int typeS = source->type_id(), typeT = target->type_id();
    // Both types are probed before any work, so the visits further down always meet a known type.
    if (!dispatchVoxelType(typeS, false, [](auto) { return true; }) ||
        !dispatchVoxelType(typeT, false, [](auto) { return true; }))
        return;

    // Callers pass ascending lists of valid slices; anything else is put
    // into that form rather than read outside the dataset.
    std::vector<int> list;
    list.reserve(slices.size());
    for (int s : slices)
        if (s >= 0 && std::size_t(s) < d[a])
            list.push_back(s);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    bool anyGap = false;
    for (std::size_t i = 1; i < list.size(); ++i)
        anyGap = anyGap || list[i] - list[i - 1] > 1;
    // Without a gap there is nothing to fill, and the target keeps its min/max values as well.
    if (!anyGap)
        return;

    const int u = a == 0 ? 1 : 0, v = a == 2 ? 1 : 2;
    vorl::DatasetBoundingBox box = slicesContentBox(options, source, list);
    const double boxArea = double(box.upper[u] - box.lower[u] + 1) * double(box.upper[v] - box.lower[v] + 1);
    // One box serves all listed slices, so the maps of any two of them line up sample by sample.
    // In 100 x 100 slices a box of 80 x 95 covers 0.76 and is widened to the full slice, while 70
    // x 100 stays cropped.
    if (boxArea / (double(d[u]) * double(d[v])) >= 0.75) {
        // Not worth cropping: the maps cover whole slices.
        box = vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                       vorl::DatasetCoordinates(int(d[0]) - 1, int(d[1]) - 1, int(d[2]) - 1, 0, 0));
    }
    const std::size_t bu = std::size_t(box.upper[u] - box.lower[u] + 1);
    const std::size_t bv = std::size_t(box.upper[v] - box.lower[v] + 1);
    // The sides stay below 2^31, so the sum of their squares fits a signed 64-bit integer. The
    // limit applies to the box, so large slices with little content can still pass.
    if (std::int64_t(bu) * std::int64_t(bu) + std::int64_t(bv) * std::int64_t(bv) >
        vorl::SignedSliceDistance::maxSliceConstant)
        return;

    vorl::EuclideanDistanceTransform2D transform;
    auto mapOf = [&](int slice, std::vector<float>& map) {
        visitVoxelType(typeS, [&](auto tag) {
            using S = typename decltype(tag)::type;
            sliceDistanceMapTyped<S>(transform, a, typedConst<S>(source), box, slice, map);
        });
    };
    try {
        // Maps of the slices at both ends of each gap; a slice between two
        // gaps is transformed once and serves both.
        std::vector<float> mapF, mapG;
        // Slice whose map mapF holds, -1 for none. For the list 3, 6, 9 the swap turns the map of
        // 6 into mapF and only 9 is transformed next. For 3, 6, 7, 10 the pair 6, 7 is skipped,
        // mapped is still 6, and slice 7 gets its own map.
        int mapped = -1;
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            const int f = list[i], g = list[i + 1];
            if (g - f < 2)
                continue;
            if (mapped != f)
                mapOf(f, mapF);
            mapOf(g, mapG);
            visitVoxelType(typeT, [&](auto tag) {
                using T = typename decltype(tag)::type;
                fillSlicesBetweenTyped<T>(a, static_cast<vorl::TImageDataset<T, 3>*>(target), mapF.data(),
                                          mapG.data(), box, f, g);
            });
            mapF.swap(mapG);
            mapped = g;
        }
    } catch (const std::bad_alloc&) {
    }
    // Also reached after a failed allocation, because earlier gaps may already have been rewritten
    // and the old range may no longer fit.
    target->setMinMaxValue(1.0, 0.0);
}

}  // namespace ImageDatasetOps
