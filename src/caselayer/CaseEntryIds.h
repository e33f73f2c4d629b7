#pragma once

#include <QList>

#include "kernel/ITGenericAttribute.h"

namespace kernel {
class CRSegmentedStructure;
class InformationTreeNode;
}  // namespace kernel

namespace krv {

// How an entry of the case record names its resource. The record keeps a
// resource's id in a "DB_ID" child of the entry (a mask, mesh, image,
// picture, texture, snapshot or annotation leaf); all code outside the case
// layer, the record model and the resources asks here (or CaseEntries, for
// the resource itself) instead of reading or writing that child, so the id
// and what it names are kept in one place.
//
// Record only: the project files use it without the resource manager.
// A null entry answers -1 or false. Nothing throws.
class CaseEntryIds {
public:
    // The id the entry names; -1 when it names none or cannot name one.
    // Read without changing the tree; an id stored as text still counts.
    static long resourceId(kernel::InformationTreeNode* entry);
    // The entry's id as an attribute to read again and again (null unless
    // the entry has one of the id's own type), for a caller that keeps it
    // while the record's shape stays; it is written only here.
    static const kernel::ITSLongAttribute* watchedId(kernel::InformationTreeNode* entry);
    // Whether the entry has a place for an id (naming a resource or not).
    static bool canNameResource(kernel::InformationTreeNode* entry);
    // Points the entry at id (a negative one: at none). An entry without a
    // place for an id gets one only with create; false when it has none
    // afterwards.
    static bool setResourceId(kernel::InformationTreeNode* entry, long id, bool create = false);

    // A structure's first mask entry and its mesh entry at index; null when
    // it has none (nothing is added, unlike the structure's own getters).
    static kernel::InformationTreeNode* maskEntry(kernel::CRSegmentedStructure* structure);
    static kernel::InformationTreeNode* meshEntry(kernel::CRSegmentedStructure* structure, int index = 0);
    // The ids of a structure's first mask and of its mesh at index; -1 when
    // it has no such entry. Read without adding anything to the structure.
    static long structureMaskId(kernel::CRSegmentedStructure* structure);
    static long structureMeshId(kernel::CRSegmentedStructure* structure, int index = 0);
    // Whether the structure's mask or first mesh names the resource id.
    static bool holdsResource(kernel::CRSegmentedStructure* structure, long id);
    // The first of structures whose first mesh names the resource id: what a
    // tool that is handed a mesh by id asks for the mesh's placement. Null
    // when none does.
    static kernel::CRSegmentedStructure* meshHolder(const QList<kernel::CRSegmentedStructure*>& structures,
                                                    long id);
};

}  // namespace krv
