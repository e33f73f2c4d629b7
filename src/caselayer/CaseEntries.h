#pragma once

#include <memory>

#include "caselayer/CaseEntryIds.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/MeshPlacement.h"

class KRV_ResourceMask;
class KRV_ResourceMesh;

namespace krv {

// The resource an entry of the case record names, and the entry pointed at
// a resource: the look-ups by id of the open case go through here (the ids
// themselves through CaseEntryIds, whose operations this class shares).
// Null entries, managers or ids answer null. GUI thread, like the resource
// manager; nothing throws.
class CaseEntries : public CaseEntryIds {
public:
    using ResourcePtr = KRV_ResourceManager::ResourcePtr;

    // The resource the entry names, held; null when none or gone.
    static ResourcePtr resource(KRV_ResourceManager* resources, kernel::InformationTreeNode* entry);
    template <typename R>
    static std::shared_ptr<R> resourceAs(KRV_ResourceManager* resources, kernel::InformationTreeNode* entry)
    {
        return std::dynamic_pointer_cast<R>(resource(resources, entry));
    }
    // The resource of an id that a record value or the views carry (an
    // annotation's picture, a snapshot's thumbnail, a texture unit's
    // picture); null for a negative or gone one.
    static ResourcePtr resourceOfId(KRV_ResourceManager* resources, long id);

    // The resources of a structure's first mask and of its mesh at index;
    // read without adding anything to the structure. Code that holds a
    // structure asks these (or CaseLayer's) instead of going through its
    // ids. Null when it has none or the resource is of another type.
    static std::shared_ptr<KRV_ResourceMask> maskOf(KRV_ResourceManager* resources,
                                                    kernel::CRSegmentedStructure* structure);
    static std::shared_ptr<KRV_ResourceMesh> meshOf(KRV_ResourceManager* resources,
                                                    kernel::CRSegmentedStructure* structure, int index = 0);

    // A mesh entry's world matrix (its "WorldMatrix", row by row); the
    // identity when it has none.
    static MeshWorldMatrix worldMatrix(kernel::InformationTreeNode* meshEntry);

    // Points the entry at the resource and names its file as the resource
    // does, so that the record saves and finds it again; false when the
    // entry cannot name one.
    static bool bindResource(kernel::InformationTreeNode* entry, const KRV_Resource* resource);
    // Removes the resource the entry names, when the manager has it, and
    // points the entry at none.
    static void releaseResource(KRV_ResourceManager* resources, kernel::InformationTreeNode* entry);
};

}  // namespace krv
