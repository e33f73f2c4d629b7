#include "tools/segmentation/StructureMask.h"

#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"

namespace segtools {

long structureMaskId(kernel::CRSegmentedStructure* structure)
{
    kernel::InformationTreeNode* entry = structure ? structure->getMask() : nullptr;
    kernel::ITSLongAttribute* id = entry ? kernel::getDbId(entry) : nullptr;
    return id ? id->getValue() : -1;
}

vorl::ImageDatasetPtr maskDatasetOfId(KRV_ResourceManager* resources, long id)
{
    if (!resources || id < 0)
        return nullptr;
    auto* mask = dynamic_cast<KRV_ResourceMask*>(resources->getResource(int(id)).get());
    if (!mask || !mask->dataset())
        return nullptr;
    return vorl::ImageDatasetPtr::share(mask->dataset());
}

vorl::ImageDatasetPtr structureMaskDataset(KRV_ResourceManager* resources, kernel::CRSegmentedStructure* structure)
{
    return maskDatasetOfId(resources, structureMaskId(structure));
}

}  // namespace segtools
