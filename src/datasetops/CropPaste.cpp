#include "datasetops/CropPaste.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "datasetops/BoxRegionCopy.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/Predicates.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelBoundingBox.h"

namespace ImageDatasetOps {

namespace {

bool hasKnownType(const vorl::ImageDataset* d)
{
    return d->type_id() >= vorl::TYPE_BOOL && d->type_id() <= vorl::TYPE_DOUBLE;
}

// Moves the box (inside the dataset, lower corner >= 0) to the front of the
// storage, rows in order. Each row's target lies at or before its source and
// before every later row's source, so a forward pass never overwrites voxels
// still to be read.
template <typename T>
void compactBoxInPlace(vorl::ImageDataset* dataset, const vorl::DatasetBoundingBox& box)
{
    const std::size_t* d = dataset->dimensions();
    const std::size_t nx = std::size_t(box.upper[0] - box.lower[0] + 1);
    std::size_t out = 0;
    for (int z = box.lower[2]; z <= box.upper[2]; ++z)
        for (int y = box.lower[1]; y <= box.upper[1]; ++y, out += nx) {
            const std::size_t in = (std::size_t(z) * d[1] + std::size_t(y)) * d[0] + std::size_t(box.lower[0]);
            if constexpr (std::is_same<T, bool>::value) {
                detail::BitWord* w = detail::words(dataset);
                detail::copyBits(w, out, w, in, nx);
            } else {
                T* e = detail::elements<T>(dataset);
                std::memmove(static_cast<void*>(e + out), e + in, nx * sizeof(T));
            }
        }
}

}  // namespace

void cropToBox(const vorl::ImageDataset* source, vorl::ImageDataset* target, const vorl::DatasetBoundingBox& box,
               vorl::Progress* progress, double start, double end)
{
    if (!source || !target)
        return;
    const vorl::DatasetBoundingBox clamped = clampBoxToDataset(source, box);
    const vorl::DatasetCoordinates size = clamped.getSize();
    setDimensionsXYZ(target, std::uint64_t(size[0]), std::uint64_t(size[1]), std::uint64_t(size[2]));
    target->worldEmbedding = source->worldEmbedding;
    target->worldEmbedding.setDatasetOrigin(source->worldEmbedding.voxelToWorld(clamped.lower));
    target->modalityLut = source->modalityLut;
    target->originalModalityLut = source->originalModalityLut;
    target->setOriginalTypeId(source->original_type_id());
    copyBoxRegion(source, clamped, target, vorl::DatasetCoordinates(0, 0, 0, 0, 0), progress, start, end);
    target->setMinMaxValue(1.0, 0.0);
}

void cropToContentWithMargin(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                             const vorl::DatasetCoordinates& margin)
{
    if (!source || !target)
        return;
    vorl::DatasetBoundingBox box = contentBoundingBox(source);
    box.lower = box.lower - margin;
    box.upper = box.upper + margin;
    cropToBox(source, target, box, nullptr, 0.0, 1.0);
}

void cropToContent(vorl::ImageDataset* dataset)
{
    if (!dataset || !hasKnownType(dataset) || dataset->isEmpty())
        return;
    const vorl::DatasetBoundingBox box = contentBoundingBox(dataset);
    // Without content there is no box to crop to; a 0 x 0 x 0 dataset would
    // be outside what every other operation accepts.
    for (int a = 0; a < 3; ++a)
        if (box.upper[a] < box.lower[a])
            return;
    const vorl::DatasetCoordinates size = box.getSize();
    const std::size_t* d = dataset->dimensions();
    if (std::size_t(size[0]) == d[0] && std::size_t(size[1]) == d[1] && std::size_t(size[2]) == d[2])
        return;

    // The box's voxels are moved to the front of the storage, which the
    // resize then cuts to them: no second copy of the volume is needed.
    const vorl::WorldCoordinates corner = dataset->worldEmbedding.voxelToWorld(box.lower);
    visitVoxelType(dataset->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        compactBoxInPlace<T>(dataset, box);
        auto* typedDataset = detail::typed<T>(dataset);
        const std::size_t dims[3] = {std::size_t(size[0]), std::size_t(size[1]), std::size_t(size[2])};
        typedDataset->setDimensions(dims);
        // Give the memory of the cut voxels back.
        typedDataset->blocks.front().voxels.shrink_to_fit();
    });
    dataset->worldEmbedding.setDatasetOrigin(corner);
}

void pasteDataset(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                  const vorl::DatasetCoordinates& position, vorl::Progress* progress, double start, double end)
{
    if (!source || !target)
        return;
    copyBoxRegion(source, voxelBoundingBox(source), target, position, progress, start, end);
    if (hasKnownType(target))
        target->setMinMaxValue(1.0, 0.0);
}

bool cropToCommonRegion(const vorl::ImageDataset* a, const vorl::ImageDataset* b, vorl::ImageDataset* outA,
                        vorl::ImageDataset* outB)
{
    if (!a || !b || !outA || !outB || a->type_id() != vorl::TYPE_UINT8 || b->type_id() != vorl::TYPE_UINT8 ||
        !haveSimilarWorldEmbedding(a, b))
        return false;
    // a's voxel (0, 0, 0) lies on b's voxel `offset`, so b's voxel v is a's v - offset.
    const vorl::DatasetCoordinates offset = b->worldEmbedding.worldToVoxel(a->worldEmbedding.getDatasetOrigin());
    std::int64_t lower[3], size[3];
    for (int i = 0; i < 3; ++i) {
        lower[i] = std::min<std::int64_t>(0, -std::int64_t(offset[i]));
        const std::int64_t upper = std::max<std::int64_t>(std::int64_t(a->dimensions()[i]) - 1,
                                                          std::int64_t(b->dimensions()[i]) - 1 - offset[i]);
        size[i] = upper - lower[i] + 1;
        // Origins too far apart (a damaged file) would need a grid beyond voxel coordinates.
        if (size[i] < 0 || size[i] > INT_MAX || lower[i] < INT_MIN)
            return false;
    }
    vorl::DatasetWorldEmbedding common = a->worldEmbedding;
    common.setDatasetOrigin(
        a->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(int(lower[0]), int(lower[1]), int(lower[2]), 0, 0)));
    // Both places from the one offset: rounding each origin separately can
    // disagree at half-voxel offsets and put b one voxel beyond the grid.
    const vorl::DatasetCoordinates posA(int(-lower[0]), int(-lower[1]), int(-lower[2]), 0, 0);
    const vorl::DatasetCoordinates posB(int(-std::int64_t(offset[0]) - lower[0]),
                                        int(-std::int64_t(offset[1]) - lower[1]),
                                        int(-std::int64_t(offset[2]) - lower[2]), 0, 0);

    setDimensionsXYZ(outA, std::uint64_t(size[0]), std::uint64_t(size[1]), std::uint64_t(size[2]));
    pasteDataset(a, outA, posA, nullptr, 0.0, 1.0);
    outA->worldEmbedding = common;
    outA->modalityLut = a->modalityLut;

    setDimensionsXYZ(outB, std::uint64_t(size[0]), std::uint64_t(size[1]), std::uint64_t(size[2]));
    pasteDataset(b, outB, posB, nullptr, 0.0, 1.0);
    outB->worldEmbedding = common;
    outB->modalityLut = b->modalityLut;
    return true;
}

}  // namespace ImageDatasetOps
