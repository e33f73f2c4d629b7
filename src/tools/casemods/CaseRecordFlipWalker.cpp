/*
 * Mirrors a case by reversing voxels where the data lies on the source grid and by a reflection
 * matrix elsewhere. The constructor puts that reflection into the inherited transform, so the base
 * walker's code for meshes, annotations and appearances mirrors them without change. modifyImage
 * and modifyMask replace a resource's dataset with a reversed copy, or fall back to moveDataset
 * for a foreign grid. Both routes must describe the same mirror plane, or images and structures
 * would drift apart.
 */
#include "tools/casemods/CaseRecordFlipWalker.h"

#include <cmath>
#include <new>

#include "core/Vector3D.h"
#include "core/WorldCoordinates.h"
#include "dataset/ImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "resources/KRV_ResourceImage.h"
#include "tools/casemods/VoxelReversal.h"

CaseRecordFlipWalker::CaseRecordFlipWalker(KRV_ResourceManager* resources,
                                           const vorl::DatasetWorldEmbedding& sourceEmbedding,
                                           const vorl::DatasetWorldEmbedding& targetEmbedding,
                                           const std::uint64_t* dimensions, int axis)
    : CaseRecordWalker(resources, sourceEmbedding, targetEmbedding), flipAxis(axis), flipDimensions(dimensions)
{
    // The target embedding plays no part: the walk is valid when the
    // reflection can be built from the source grid.
    vorl::TransformationMatrix m;
    // If the reflection can't be built, valid turns false and enterNode then leaves every node
    // alone.
    valid = valid && reflection(sourceEmbedding, dimensions, axis, m);
    transform = m;
}

bool CaseRecordFlipWalker::reflection(const vorl::DatasetWorldEmbedding& e, const std::uint64_t dimensions[3],
                                      int axis, vorl::TransformationMatrix& m)
{
    if (axis < 0 || axis > 2 || !dimensions)
        return false;
    vorl::WorldCoordinates v = e.worldToExactVoxel(e.getDatasetOrigin());
    // The centre in voxel coordinates lies between two voxels for an even size: 4 voxels give 1.5,
    // 5 voxels give 2.
    for (int i = 0; i < 3; ++i)
        v[i] += (double(dimensions[i]) - 1.0) / 2.0;
    const vorl::WorldCoordinates c = e.exactVoxelToWorld(v);
    vorl::TransformationMatrix orientation = e.getOrientation(), inverse = e.getOrientation();
    if (!inverse.makeInverse())
        return false;
    vorl::TransformationMatrix toCentre, fromCentre, mirror;
    toCentre.makeTranslation(vorl::Vector3D(c[0], c[1], c[2]));
    fromCentre.makeTranslation(vorl::Vector3D(-c[0], -c[1], -c[2]));
    // Only one entry is set, so this needs a new matrix to start as the identity.
    mirror(axis, axis) = -1.0;
    m.makeIdentity();
    // Each preMultiply acts after the ones before it: move the centre to zero, turn into grid
    // axes, flip, turn back, move back. With unit axes, origin 0, spacing 1 and 4 voxels along x,
    // the centre is 1.5 and x = 0 goes through -1.5 and 1.5 to 3, the place of the last voxel.
    m.preMultiply(fromCentre);
    m.preMultiply(inverse);
    m.preMultiply(mirror);
    m.preMultiply(orientation);
    m.preMultiply(toCentre);
    return true;
}

vorl::ImageDatasetPtr CaseRecordFlipWalker::reversedCopy(const vorl::ImageDataset* source) const
{
    if (!source || source->isEmpty())
        return nullptr;
    vorl::ImageDataset* created = nullptr;
    ImageDatasetOps::createDataset(created, source->type_id());
    vorl::ImageDatasetPtr copy(created);
    if (!copy)
        return nullptr;
    try {
        ImageDatasetOps::setDimensions(copy.get(), source->dimensions());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    copy->worldEmbedding = source->worldEmbedding;
    copy->modalityLut = source->modalityLut;
    copy->originalModalityLut = source->originalModalityLut;
    copy->setOriginalTypeId(source->original_type_id());
    copy->rgba = source->rgba;
    // Voxels are written into the copy, so a failure here or above leaves the source as it was.
    if (!casemods::reverseVoxels(source, copy.get(), flipAxis))
        return nullptr;
    return copy;
}

void CaseRecordFlipWalker::modifyImage(KRV_Resource* resource)
{
    auto* image = dynamic_cast<KRV_ResourceImage*>(resource);
    vorl::ImageDataset* dataset = image ? image->dataset() : nullptr;
    if (!dataset)
        return;
    // Reversal in place of a move is right only for the very grid the mirror plane was computed
    // from.
    if (!(dataset->worldEmbedding == oldEmbedding)) {
        moveDataset(dataset);  // mirrored through its own embedding
        return;
    }
    vorl::ImageDatasetPtr flipped = reversedCopy(dataset);
    if (!flipped)
        return;
    image->setDataset(flipped.get());  // the resource holds its own reference
    // A plain pointer, which stays valid after this method only through the reference held by the
    // resource.
    resultDataset = flipped.get();
}

void CaseRecordFlipWalker::modifyMask(KRV_Resource* resource)
{
    auto* mask = dynamic_cast<KRV_ResourceImage*>(resource);
    vorl::ImageDataset* dataset = mask ? mask->dataset() : nullptr;
    if (!dataset)
        return;
    if (!onOldGrid(dataset->worldEmbedding)) {
        moveDataset(dataset);
        return;
    }
    vorl::ImageDatasetPtr flipped = reversedCopy(dataset);
    if (!flipped)
        return;
    // The image voxel under the mask's first voxel, mirrored with the box:
    // voxels m .. m + d - 1 land on N - m - d .. N - m - 1.
    vorl::DatasetCoordinates m = oldEmbedding.worldToVoxel(dataset->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(0, 0, 0, 0, 0)));
    // Signed arithmetic, because a mask that starts before the image has a negative m. For N = 10,
    // m = 2 and d = 3 the new start is 10 - 2 - 3 = 5, so voxels 2 to 4 land on 5 to 7.
    const long long n = static_cast<long long>(flipDimensions[flipAxis]);
    const long long d = static_cast<long long>(dataset->dimensions()[flipAxis]);
    m[flipAxis] = static_cast<int>(n - m[flipAxis] - d);
    flipped->worldEmbedding.setDatasetOrigin(oldEmbedding.voxelToWorld(m));
    mask->setDataset(flipped.get());
}
