/*
 * Finds the mask dataset behind a structure or a resource id and returns it with a reference of
 * its own, so callers can keep it independently of the resource handle.
 */
#include "tools/segmentation/StructureMask.h"

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"

namespace segtools {

namespace {

vorl::ImageDatasetPtr heldDataset(KRV_ResourceMask* mask)
{
    return mask && mask->dataset() ? vorl::ImageDatasetPtr::share(mask->dataset()) : nullptr;
}

}  // namespace

vorl::ImageDatasetPtr maskDatasetOfId(KRV_ResourceManager* resources, long id)
{
    // The cast yields null for a resource of another kind, which heldDataset turns into a null
    // result.
    return heldDataset(dynamic_cast<KRV_ResourceMask*>(krv::CaseEntries::resourceOfId(resources, id).get()));
}

vorl::ImageDatasetPtr structureMaskDataset(KRV_ResourceManager* resources, kernel::CRSegmentedStructure* structure)
{
    return heldDataset(krv::CaseEntries::maskOf(resources, structure).get());
}

}  // namespace segtools
