/*
 * Chooses the typed resampling kernel for a dataset at run time and computes the embedding of the
 * resampled grid. Control passes from resampleAlongAxis through the type dispatch into
 * resampleAlongAxisTyped, which calls axisRefinedEmbedding with the old and new layer counts.
 * Neither function changes the source.
 */
#include "datasetops/AxisResample.h"

#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

vorl::DatasetWorldEmbedding axisRefinedEmbedding(const vorl::DatasetWorldEmbedding& embedding, int axis,
                                                 std::size_t oldCount, std::size_t newCount)
{
    vorl::DatasetWorldEmbedding result(embedding);
    vorl::WorldCoordinates spacing = embedding.getVoxelSpacing();
    const double e = spacing[axis];
    // Ten layers of spacing 2 re-divided into twenty give h = 1, and the origin then moves by -0.5
    // along the axis. newCount must not be zero.
    const double h = static_cast<double>(oldCount) * e / static_cast<double>(newCount);
    spacing[axis] = h;
    // The half-layer shift follows the grid axis into world space; for an
    // axis-aligned grid this is (origin - e/2) + h/2 on that component.
    const vorl::TransformationMatrix orientation = embedding.getOrientation();
    vorl::WorldCoordinates origin = embedding.getDatasetOrigin();
    for (int i = 0; i < 3; ++i) {
        const double c = orientation(i, axis);
        // A zero component stays exactly as it was, even if the spacing is infinite.
        if (c != 0.0)
            origin[i] = (origin[i] - 0.5 * e * c) + 0.5 * h * c;
    }
    result.setVoxelSpacing(spacing);
    result.setDatasetOrigin(origin);
    return result;
}

vorl::ImageDatasetPtr resampleAlongAxis(const vorl::ImageDataset* dataset, unsigned axis, int count)
{
    // The kernel itself refuses a bad count or an empty source.
    if (!dataset || axis > 2)
        return nullptr;
    return dispatchVoxelType(dataset->type_id(), vorl::ImageDatasetPtr(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        return vorl::ImageDatasetPtr(resampleAlongAxisTyped<T>(static_cast<const vorl::TImageDataset<T, 3>*>(dataset),
                                                               static_cast<int>(axis), count));
    });
}

}  // namespace ImageDatasetOps
