#include "tools/segmentation/StructureMask.h"

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"

namespace segtools {

vorl::ImageDatasetPtr maskDatasetOfId(KRV_ResourceManager* resources, long id)
{
    auto* mask = dynamic_cast<KRV_ResourceMask*>(krv::CaseEntries::resourceOfId(resources, id).get());
    if (!mask || !mask->dataset())
        return nullptr;
    return vorl::ImageDatasetPtr::share(mask->dataset());
}

vorl::ImageDatasetPtr structureMaskDataset(KRV_ResourceManager* resources, kernel::CRSegmentedStructure* structure)
{
    return maskDatasetOfId(resources, krv::CaseEntries::structureMaskId(structure));
}

}  // namespace segtools
