/*
 * Links entries of the case record to the resources held by the manager. Look-ups read an id from
 * the entry and check that it fits the manager's int ids; the typed ones then cast the result,
 * which gives null on a mismatch. Binding writes id and file name into the entry, and releasing
 * removes the resource before it resets the id.
 */
#include "caselayer/CaseEntries.h"

#include <climits>

#include "kernel/CaseRecordAccessors.h"
#include "kernel/InformationTreeNode.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"

namespace krv {

namespace {

// Ids beyond int name no resource of the manager.
bool managerId(long id)
{
    // Without the upper bound the cast to int could cut a large id down to another resource's:
    // with a 64-bit long, 4294967301 would become 5.
    return id >= 0 && id <= INT_MAX;
}

}  // namespace

CaseEntries::ResourcePtr CaseEntries::resource(KRV_ResourceManager* resources, kernel::InformationTreeNode* entry)
{
    return resourceOfId(resources, resourceId(entry));
}

CaseEntries::ResourcePtr CaseEntries::resourceOfId(KRV_ResourceManager* resources, long id)
{
    if (!resources || !managerId(id))
        return nullptr;
    return resources->getResource(int(id));
}

std::shared_ptr<KRV_ResourceMask> CaseEntries::maskOf(KRV_ResourceManager* resources,
                                                kernel::CRSegmentedStructure* structure)
{
    return std::dynamic_pointer_cast<KRV_ResourceMask>(resourceOfId(resources, structureMaskId(structure)));
}

std::shared_ptr<KRV_ResourceMesh> CaseEntries::meshOf(KRV_ResourceManager* resources,
                                                kernel::CRSegmentedStructure* structure, int index)
{
    return std::dynamic_pointer_cast<KRV_ResourceMesh>(resourceOfId(resources, structureMeshId(structure, index)));
}

bool CaseEntries::bindResource(kernel::InformationTreeNode* entry, const KRV_Resource* resource)
{
    // The id is set first, so an entry that cannot take one keeps its file name too.
    if (!resource || !setResourceId(entry, resource->id()))
        return false;
    // An entry without a file name attribute still counts as bound.
    if (kernel::ITStringAttribute* fileName = kernel::getFilename(entry))
        fileName->setValue(resource->fileName().toStdString());
    return true;
}

void CaseEntries::releaseResource(KRV_ResourceManager* resources, kernel::InformationTreeNode* entry)
{
    const long id = resourceId(entry);
    if (id < 0)
        return;
    if (resources && managerId(id) && resources->hasResource(int(id)))
        resources->removeResource(int(id));
    // Reset even when the manager is null or lacks the resource, so that no stale id stays behind.
    setResourceId(entry, -1);
}

MeshWorldMatrix CaseEntries::worldMatrix(kernel::InformationTreeNode* meshEntry)
{
    // Starts as the identity, with ones at 0, 5, 10 and 15, and stays so when the entry is null or
    // has no matrix.
    MeshWorldMatrix matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (kernel::ITVec16dAttribute* world = meshEntry ? kernel::getWorldMatrix(meshEntry) : nullptr)
        for (std::size_t k = 0; k < matrix.size(); ++k)
            matrix[k] = world->getValue()[k];
    return matrix;
}

}  // namespace krv
