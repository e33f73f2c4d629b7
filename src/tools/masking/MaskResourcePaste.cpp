/*
 * Places a stored mask on an input dataset's grid in two steps: a lookup that refuses a missing
 * mask or another grid, then a paste at the voxel offset between the origins. The lookup must come
 * first, because the paste itself checks neither pointers nor grids.
 */
#include "tools/masking/MaskResourcePaste.h"

#include <cmath>

#include <QCoreApplication>

#include "caselayer/CaseEntries.h"
#include "dataset/ImageDataset.h"
#include "datasetops/CropPaste.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"

namespace datasetvalues {

namespace {

// Compares spacing and axis directions but not origins, since the paste handles a shifted mask
// through its offset. The spacing tolerance is relative: 0.5 and 0.5000004 differ by 4e-7, within
// 5e-7, and match.
bool sameGrid(const vorl::DatasetWorldEmbedding& a, const vorl::DatasetWorldEmbedding& b)
{
    const vorl::WorldCoordinates& sa = a.getVoxelSpacing();
    const vorl::WorldCoordinates& sb = b.getVoxelSpacing();
    for (int i = 0; i < 3; ++i)
        if (std::fabs(sa[i] - sb[i]) > 1e-6 * std::fmax(std::fabs(sa[i]), std::fabs(sb[i])))
            return false;
    // Orientation: the first voxel step along each axis points the same way.
    const vorl::WorldCoordinates origin(0, 0, 0, 0);
    for (int axis = 0; axis < 3; ++axis) {
        vorl::WorldCoordinates step(0, 0, 0, 0);
        step[axis] = 1;
        // Subtracting the mapped origin cancels the translation and leaves the world vector of one
        // voxel step.
        const vorl::WorldCoordinates wa = a.exactVoxelToWorld(step), oa = a.exactVoxelToWorld(origin);
        const vorl::WorldCoordinates wb = b.exactVoxelToWorld(step), ob = b.exactVoxelToWorld(origin);
        for (int i = 0; i < 3; ++i)
            if (std::fabs((wa[i] - oa[i]) - (wb[i] - ob[i])) > 1e-6 * std::fmax(1.0, std::fabs(sa[axis])))
                return false;
    }
    return true;
}

}  // namespace

vorl::ImageDatasetPtr maskResourceDataset(KRV_ResourceManager* resources, int dbId, const vorl::ImageDataset* input,
                                          QString* problem)
{
    auto fail = [problem](const char* text) {
        if (problem)
            *problem = QCoreApplication::translate("MaskingTool", text);
        return vorl::ImageDatasetPtr();
    };
    if (!resources || !input)
        return fail("The chosen mask is not available.");
    const auto resource = krv::CaseEntries::resourceOfId(resources, dbId);
    // A null resource or one of another kind casts to null and ends in the same message as a mask
    // without a dataset.
    auto* mask = dynamic_cast<KRV_ResourceMask*>(resource.get());
    vorl::ImageDataset* source = mask ? mask->dataset() : nullptr;
    if (!source)
        return fail("The chosen mask no longer exists.");
    if (!sameGrid(source->worldEmbedding, input->worldEmbedding))
        return fail("The chosen mask lies on another voxel grid than the dataset.");
    return vorl::ImageDatasetPtr::share(source);
}

void pasteMaskSource(const vorl::ImageDataset* source, const vorl::ImageDataset* input, vorl::ImageDataset* target)
{
    // The mask's origin in input voxels: if it falls on input voxel (10, 0, 0), mask voxel (0, 0,
    // 0) lands there in the target, which shares the input's grid.
    const vorl::DatasetCoordinates offset =
        input->worldEmbedding.worldToVoxel(source->worldEmbedding.getDatasetOrigin());
    ImageDatasetOps::pasteDataset(source, target, offset, nullptr, 0.0, 1.0);
}

bool pasteMaskResource(KRV_ResourceManager* resources, int dbId, const vorl::ImageDataset* input,
                       vorl::ImageDataset* target, QString* problem)
{
    const vorl::ImageDatasetPtr source = maskResourceDataset(resources, dbId, input, problem);
    if (!source || !target)
        return false;
    pasteMaskSource(source.get(), input, target);
    return true;
}

}  // namespace datasetvalues
