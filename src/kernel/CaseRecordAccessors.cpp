/*
 * Gives typed, null-tolerant access to the children of record nodes. Most getters are generated
 * from a table by two macros, each of which forwards to one of two lookup templates. The
 * hand-written functions add what the table cannot express: an index that picks a key, a position
 * in a list, and writing a text that may not exist yet.
 */
#include "kernel/CaseRecordAccessors.h"

#include <typeinfo>

#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationAppearance.h"
#include "kernel/CRDataset.h"
#include "kernel/CRDescriptionImage.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRMaterial.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CRTexture.h"
#include "kernel/CRTranslatedDescription.h"
#include "kernel/CRTreeElement.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

namespace {

// A null node gives null, so getters can be chained without a test at each step.
template <class T>
T* typedChild(InformationTreeNode* node, const char* key)
{
    return node ? node->getChild<T>(key) : nullptr;
}

// Finds the child by path first and checks its class afterwards; a child of another class gives
// null.
template <class T>
T* plainChild(InformationTreeNode* node, const char* key)
{
    return node ? dynamic_cast<T*>(node->findByPath(key)) : nullptr;
}

}  // namespace

// Each table row becomes one function. The child classes have to be complete types for the casts,
// so a row with a new class needs its header included above.
#define KRV_CR_TYPED(name, Child, key) \
    Child* name(InformationTreeNode* node) { return typedChild<Child>(node, key); }
#define KRV_CR_PLAIN(name, Child, key) \
    Child* name(InformationTreeNode* node) { return plainChild<Child>(node, key); }
#include "kernel/CaseRecordAccessorTable.def"
#undef KRV_CR_TYPED
#undef KRV_CR_PLAIN

// A null node or a "BaseMaterial" of another class counts as having none.
bool hasBaseMaterial(InformationTreeNode* node)
{
    return plainChild<CRMaterial>(node, "BaseMaterial") != nullptr;
}

CRViewportState* getViewportState(InformationTreeNode* node, int index)
{
    static const char* const keys[] = {"ViewportState 0", "ViewportState 1", "ViewportState 2", "ViewportState 3"};
    // Out-of-range indices fall back to the first viewport: both -1 and 7 read "ViewportState 0".
    if (index < 0 || index > 3)
        index = 0;
    return typedChild<CRViewportState>(node, keys[index]);
}

CRStructureAppearance* structureAppearanceAt(InformationTreeNode* node, unsigned int position)
{
    if (!node)
        return nullptr;
    ITListDataContainer* entries = node->getEntries();
    // Checked while still unsigned, so the position cast to int below is one that exists in the
    // list.
    if (!entries || position >= entries->getChildCount())
        return nullptr;
    return dynamic_cast<CRStructureAppearance*>(entries->childAt(static_cast<int>(position)));
}

void setTextAttribute(InformationTreeNode* node, const char* key, const std::string& value)
{
    if (!node)
        return;
    // The child is tested before typeid, which throws on a dereferenced null pointer. A class
    // derived from ITStringAttribute fails the exact comparison and is still found by the
    // dynamic_cast.
    InformationTreeAttribute* child = node->findByPath(key);
    // Plain string attributes are told apart without a cross-library cast.
    auto* text = child && typeid(*child) == typeid(ITStringAttribute) ? static_cast<ITStringAttribute*>(child)
                                                                       : dynamic_cast<ITStringAttribute*>(child);
    if (text) {
        text->setValue(value);
        return;
    }
    // Reached when the key is missing or holds something other than a text. The value is set
    // before the node receives the attribute, so it never sits in the tree without its text.
    auto* created = new ITStringAttribute(key);
    created->setValue(value);
    // The node takes ownership on success; a refused attribute still belongs to this function and
    // is deleted.
    if (!node->setChild(created))
        delete created;
}

}  // namespace kernel
