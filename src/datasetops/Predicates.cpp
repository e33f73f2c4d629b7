/*
 * Answers yes-or-no questions about how datasets lie to each other and what they hold, and counts
 * voxels that are not zero. The geometric tests work on the world embeddings and dimensions alone.
 * Those that read voxels go through dispatchVoxelType, whose second argument is the answer for an
 * unsupported TypeID.
 */
#include "datasetops/Predicates.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/Vector3D.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps {

namespace {

constexpr double tolerance = 1e-7;

}  // namespace

bool haveSimilarWorldEmbedding(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    vorl::Vector3D rowA, columnA, rowB, columnB;
    a->worldEmbedding.getDirectionCosines(rowA, columnA);
    b->worldEmbedding.getDirectionCosines(rowB, columnB);
    if (!vorl::Coordinates<double>::areSimilarWithTolerance(a->worldEmbedding.getVoxelSpacing(),
                                                            b->worldEmbedding.getVoxelSpacing(), tolerance))
        return false;
    // Written as a negated "less than" so that a NaN length counts as not similar.
    if (!((rowA - rowB).getLength() < tolerance))
        return false;
    return (columnA - columnB).getLength() < tolerance;
}

bool liesWithinDataset(const vorl::ImageDataset* inner, const vorl::ImageDataset* outer)
{
    const vorl::DatasetCoordinates v = outer->worldEmbedding.worldToVoxel(inner->worldEmbedding.getDatasetOrigin());
    const std::size_t* innerDims = inner->dimensions();
    const std::size_t* outerDims = outer->dimensions();
    // In 64 bits: a position near the int limits plus a dimension must not wrap
    // into "inside".
    for (int i = 0; i < 3; ++i) {
        const std::int64_t start = v[i];
        // The sign is tested first because the sum is unsigned: a start of -1 with a dimension of
        // 1 would wrap to 0 and pass. A start of 500 with 20 voxels ends at 520 and fails against
        // 512.
        if (start < 0 || std::uint64_t(start) + std::uint64_t(innerDims[i]) > std::uint64_t(outerDims[i]))
            return false;
    }
    return true;
}

bool fitsIntoDataset(const vorl::ImageDataset* dataset, const vorl::ImageDataset* mask)
{
    const bool inside = liesWithinDataset(mask, dataset);
    const bool similar = haveSimilarWorldEmbedding(mask, dataset);
    return inside && similar;
}

bool hasRotation(const vorl::ImageDataset* dataset)
{
    const vorl::DatasetWorldEmbedding embedding = dataset->worldEmbedding;
    vorl::Vector3D row, column;
    embedding.getDirectionCosines(row, column);
    const double axisRow[3] = {1.0, 0.0, 0.0};
    const double axisColumn[3] = {0.0, 1.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        // Two axes are enough to notice a rotation: a turn about x leaves the row direction alone
        // but tilts the column direction.
        if (std::fabs(row[i] - axisRow[i]) > tolerance || std::fabs(column[i] - axisColumn[i]) > tolerance)
            return true;
    }
    return false;
}

bool hasNonBinaryRange(const vorl::ImageDataset* dataset)
{
    const double range = dataset->getMaxValue() - dataset->getMinValue();
    // Only the width counts, not the values: a dataset holding 5 and 6 passes as binary, one
    // spanning 0 to 0.5 does not.
    return !(range == 1.0 || range == 0.0);
}

bool isSetAtWorldPosition(const vorl::ImageDataset* dataset, vorl::WorldCoordinates world)
{
    const vorl::DatasetCoordinates v = dataset->worldEmbedding.worldToVoxel(world);
    const std::size_t* dims = dataset->dimensions();
    for (int i = 0; i < 3; ++i) {
        // Each axis is checked before the linear index is formed, since an x equal to dims[0]
        // would otherwise read the first voxel of the next row.
        if (v[i] < 0 || std::uint64_t(v[i]) >= std::uint64_t(dims[i]))
            return false;
    }
    // With dimensions 4, 3, 2 the voxel (1, 2, 1) has index (1 * 3 + 2) * 4 + 1 = 21.
    const std::uint64_t index = (std::uint64_t(v[2]) * dims[1] + std::uint64_t(v[1])) * dims[0] + std::uint64_t(v[0]);
    return dispatchVoxelType(dataset->type_id(), false, [&](auto tag) {
        using T = typename decltype(tag)::type;
        // Dimensions without the voxels behind them read as empty.
        if (index >= detail::blockSize<T>(dataset))
            return false;
        // Bool voxels are packed into words, so there is no element to index and the bit is picked
        // out instead.
        if constexpr (std::is_same<T, bool>::value)
            return detail::bitAt(detail::words(dataset), index);
        else
            return detail::isSet(detail::elements<T>(dataset)[index]);
    });
}

std::uint64_t countNonZeroVoxels(const vorl::ImageDataset* dataset)
{
    return dispatchVoxelType(dataset->type_id(), std::uint64_t(0), [&](auto tag) {
        using T = typename decltype(tag)::type;
        // The header only declares this template; a voxel type added to the dispatch also needs
        // its explicit instance in Predicates_instances.cpp.
        return countNonZeroVoxelsTyped<T>(dataset);
    });
}

}  // namespace ImageDatasetOps
