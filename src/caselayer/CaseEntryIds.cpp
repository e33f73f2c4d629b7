/*
 * Reads, writes and compares the resource ids kept under one key of case record entries.
 * resourceId reduces what it finds to a non-negative id or -1, so a missing entry, a missing id
 * and unusable text look the same to callers. The structure functions first find the mask or mesh
 * entry in the structure's list and then read its id through resourceId; setResourceId is the one
 * that writes.
 */
#include "caselayer/CaseEntryIds.h"

#include <cstdint>
#include <memory>

#include <QString>

#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/InformationTreeNode.h"

namespace krv {

namespace {

constexpr const char* idKey = "DB_ID";

// Entry index of the structure's list ("Masks", "Meshes"), without adding
// one to a structure that has none.
kernel::InformationTreeNode* listEntry(kernel::CRSegmentedStructure* structure, const char* list, int index)
{
    auto* node = structure ? dynamic_cast<kernel::InformationTreeNode*>(structure->findByPath(list)) : nullptr;
    kernel::ITListDataContainer* entries = node ? node->getEntries() : nullptr;
    // An empty list has count 0 and so refuses every index; the negative test comes before the
    // conversion to unsigned.
    if (!entries || index < 0 || std::uint32_t(index) >= entries->getChildCount())
        return nullptr;
    return dynamic_cast<kernel::InformationTreeNode*>(entries->childAt(index));
}

}  // namespace

long CaseEntryIds::resourceId(kernel::InformationTreeNode* entry)
{
    kernel::InformationTreeAttribute* id = entry ? entry->findByPath(idKey) : nullptr;
    if (!id)
        return -1;
    // The typed attribute is read directly; any other type goes through its text, so " 12 " gives
    // 12 and "12a" gives -1.
    if (auto* typed = dynamic_cast<kernel::ITSLongAttribute*>(id))
        return typed->getValue() >= 0 ? typed->getValue() : -1;
    bool ok = false;
    const long value = QString::fromStdString(id->toString()).trimmed().toLong(&ok);
    return ok && value >= 0 ? value : -1;
}

const kernel::ITSLongAttribute* CaseEntryIds::watchedId(kernel::InformationTreeNode* entry)
{
    // Unlike resourceId, this gives null for an id kept in another attribute type.
    return entry ? dynamic_cast<kernel::ITSLongAttribute*>(entry->findByPath(idKey)) : nullptr;
}

bool CaseEntryIds::canNameResource(kernel::InformationTreeNode* entry)
{
    // The child's presence counts, not its value: an entry whose id is -1 passes too.
    return entry && entry->findByPath(idKey);
}

bool CaseEntryIds::setResourceId(kernel::InformationTreeNode* entry, long id, bool create)
{
    if (!entry)
        return false;
    // A child of another type under the id's key is replaced by the typed one.
    kernel::ITSLongAttribute* attribute = kernel::getDbId(entry);
    // A new attribute is made only when nothing lies under the key, so this step does not displace
    // an existing child.
    if (!attribute && create && !entry->findByPath(idKey)) {
        auto made = std::make_unique<kernel::ITSLongAttribute>(idKey);
        // The unique_ptr owns the attribute until setChild accepts it; release then leaves it to
        // the entry, and a refusal destroys it.
        if (entry->setChild(idKey, made.get()))
            attribute = made.release();
    }
    if (!attribute)
        return false;
    // Any negative id is stored as -1, the one value for no resource.
    attribute->setValue(id < 0 ? -1 : id);
    return true;
}

kernel::InformationTreeNode* CaseEntryIds::maskEntry(kernel::CRSegmentedStructure* structure)
{
    return listEntry(structure, "Masks", 0);
}

kernel::InformationTreeNode* CaseEntryIds::meshEntry(kernel::CRSegmentedStructure* structure, int index)
{
    return listEntry(structure, "Meshes", index);
}

long CaseEntryIds::structureMaskId(kernel::CRSegmentedStructure* structure)
{
    return resourceId(maskEntry(structure));
}

long CaseEntryIds::structureMeshId(kernel::CRSegmentedStructure* structure, int index)
{
    return resourceId(meshEntry(structure, index));
}

bool CaseEntryIds::holdsResource(kernel::CRSegmentedStructure* structure, long id)
{
    // Missing ids read as -1, so without the first test a query for -1 would match a structure
    // that has no resource.
    return id >= 0 && (structureMeshId(structure) == id || structureMaskId(structure) == id);
}

kernel::CRSegmentedStructure* CaseEntryIds::meshHolder(const QList<kernel::CRSegmentedStructure*>& structures,
                                                       long id)
{
    if (id < 0)
        return nullptr;
    // When several structures name the same mesh, list order decides and the first one is
    // returned. Null pointers in the list are skipped.
    for (kernel::CRSegmentedStructure* structure : structures)
        if (structure && structureMeshId(structure) == id)
            return structure;
    return nullptr;
}

}  // namespace krv
