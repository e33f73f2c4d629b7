/*
 * Builds case record elements from their type names, copies them and removes them from the tree.
 * Two static tables map names to maker functions; create and createAttribute scan them, and the
 * deep copy tries them before it turns to the InformationTreeFactory registry. createDeepCopy
 * makes the root shell itself and lets a traversal action build the rest, with a stack of the
 * copies still open. copyStructure instead starts from a fresh structure and carries over a fixed
 * list of values and file references. New elements are raw pointers that belong to the caller
 * until a parent accepts them.
 */
#include "project/CaseRecordHelper.h"

#include "caselayer/CaseEntryIds.h"
#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationAppearance.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRApplicationSpec.h"
#include "kernel/CRDataElement.h"
#include "kernel/CRDataset.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRDescriptionImage.h"
#include "kernel/CRDescriptionImageDatabase.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CRFeatureSpec.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRMaterial.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CRTexture.h"
#include "kernel/CRTextureImageDatabase.h"
#include "kernel/CRTranslatedDescription.h"
#include "kernel/CRTreeElement.h"
#include "kernel/CRViewportState.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/InformationTreeFactory.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/InformationTreeRoot.h"
#include "kernel/MedicalCaseRecord.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <utility>
#include <vector>

namespace kernel {

namespace {

using NodeMaker = InformationTreeNode* (*)(const std::string& key);
using AttributeMaker = InformationTreeAttribute* (*)(const std::string& key, bool transient);

// The address of each instance goes into nodeTable, so T must derive from InformationTreeNode and
// be constructible from the key alone.
template <class T>
InformationTreeNode* node(const std::string& key)
{
    return new T(key);
}

// InformationTreeRoot is constructed without a key, so the key given to create() is dropped for
// this type. The unused parameter is there to fit the NodeMaker signature.
InformationTreeNode* bareRoot(const std::string&)
{
    return new InformationTreeRoot();
}

// Used for classes whose constructor takes the transient flag, so that cloneAttribute can carry
// the flag over to the copy.
template <class T>
InformationTreeAttribute* value(const std::string& key, bool transient)
{
    return new T(key, transient);
}

// Classes that never take the transient flag.
template <class T>
InformationTreeAttribute* clearFlag(const std::string& key, bool)
{
    return new T(key);
}

// In the order the names are tested.
const std::vector<std::pair<std::string, NodeMaker>>& nodeTable()
{
    // Built once, on first use, and matched by exact name. The names do not always mirror the
    // classes: "PRDatasetGroup" makes a CRDataset but "PRDataset" a CRDatasetLeaf, and the
    // annotation pair is split the same way. "ITVec4fAttribute_List" and "ITVec4dAttribute_List"
    // both give a list of ITVec4dAttribute.
    static const std::vector<std::pair<std::string, NodeMaker>> table = {
        {"ProjectRecord", &node<MedicalCaseRecord>},
        {"PRProjectData", &node<CRProjectData>},
        {"ITListDataContainer", &node<ITListDataContainer>},
        {"InformationTreeRoot", &bareRoot},
        {"PRDataElement", &node<CRDataElement>},
        {"PRSegmentationMask", &node<CRSegmentationMask>},
        {"PRSegmentationMesh", &node<CRSegmentationMesh>},
        {"ApplicationSpec", &node<CRApplicationSpec>},
        {"Feature", &node<CRFeatureSpec>},
        {"PRSegmentedStructure", &node<CRSegmentedStructure>},
        {"PRSegmentedStructureGroup", &node<CRSegmentedStructureGroup>},
        {"PRMaterial", &node<CRMaterial>},
        {"PRMaterialGroup", &node<CRMaterialGroup>},
        {"PRDatasetGroup", &node<CRDataset>},
        {"PRDataset", &node<CRDatasetLeaf>},
        {"PRTreeElement", &node<CRTreeElement>},
        {"PRTexture", &node<CRTexture>},
        {"PRAnnotation", &node<CRAnnotationLeaf>},
        {"PRAnnotationGroup", &node<CRAnnotation>},
        {"PRAnnotationAppearance", &node<CRAnnotationAppearance>},
        {"PRHierarchies", &node<CRHierarchies>},
        {"PRViewportState", &node<CRViewportState>},
        {"PRStructureAppearance", &node<CRStructureAppearance>},
        {"PRSnapshot", &node<CRSnapshot>},
        {"PRSnapshot_List", &node<CRSnapshotList>},
        {"PRStructureAppearance_List", &node<ITList<CRStructureAppearance>>},
        {"PRTranslatedDescription", &node<CRTranslatedDescription>},
        {"PRTranslatedDescription_List", &node<ITList<CRTranslatedDescription>>},
        {"PRShortDescription", &node<CRShortDescription>},
        {"PRDetailedDescription", &node<CRDetailedDescription>},
        {"PRDescriptionImageDatabase", &node<CRDescriptionImageDatabase>},
        {"PRTextureImageDatabase", &node<CRTextureImageDatabase>},
        {"PRDescriptionImage", &node<CRDescriptionImage>},
        {"PRDescriptionImage_List", &node<ITList<CRDescriptionImage>>},
        {"InformationTreeNode", &node<InformationTreeNode>},
        {"PRTexture_List", &node<ITList<CRTexture>>},
        {"PRSegmentedStructureGroup_List", &node<ITList<CRSegmentedStructureGroup>>},
        {"PRSegmentedStructure_List", &node<ITList<CRSegmentedStructure>>},
        {"PRMaterialGroup_List", &node<ITList<CRMaterialGroup>>},
        {"PRMaterial_List", &node<ITList<CRMaterial>>},
        {"PRTreeElement_List", &node<ITList<CRTreeElement>>},
        {"PRAnnotationAppearance_List", &node<ITList<CRAnnotationAppearance>>},
        {"PRSegmentationMask_List", &node<ITList<CRSegmentationMask>>},
        {"PRSegmentationMesh_List", &node<ITList<CRSegmentationMesh>>},
        {"ITVec4fAttribute_List", &node<ITList<ITVec4dAttribute>>},
        {"ITVec4dAttribute_List", &node<ITList<ITVec4dAttribute>>},
        {"ITVec3dAttribute_List", &node<ITList<ITVec3dAttribute>>},
        {"ITVec2fAttribute_List", &node<ITList<ITVec2fAttribute>>},
    };
    return table;
}

const std::vector<std::pair<std::string, AttributeMaker>>& attributeTable()
{
    // Several float names are made as double classes: "ITFloatAttribute", "ITVec3fAttribute" and
    // "ITVec4fAttribute" yield the ITDouble, ITVec3d and ITVec4d classes, while the Vec2f and
    // Vec6f names keep their own. The four list names also stand in nodeTable, so either create
    // function can make them.
    static const std::vector<std::pair<std::string, AttributeMaker>> table = {
        {"ITStringAttribute", &value<ITStringAttribute>},
        {"ITULongAttribute", &value<ITULongAttribute>},
        {"ITUIntAttribute", &value<ITUIntAttribute>},
        {"ITSLongAttribute", &value<ITSLongAttribute>},
        {"ITSIntAttribute", &value<ITSIntAttribute>},
        {"ITFloatAttribute", &value<ITDoubleAttribute>},
        {"ITDoubleAttribute", &value<ITDoubleAttribute>},
        {"ITBoolAttribute", &value<ITBoolAttribute>},
        {"ITStringVectorAttribute", &value<ITStringVectorAttribute>},
        {"ITVec2fAttribute", &value<ITVec2fAttribute>},
        {"ITVec3fAttribute", &value<ITVec3dAttribute>},
        {"ITVec3dAttribute", &value<ITVec3dAttribute>},
        {"ITVec4dAttribute", &value<ITVec4dAttribute>},
        {"ITVec4fAttribute", &value<ITVec4dAttribute>},
        {"ITVec6fAttribute", &value<ITVec6fAttribute>},
        {"ITVec16dAttribute", &value<ITVec16dAttribute>},
        {"ITVec4iAttribute", &value<ITVec4iAttribute>},
        {"ITUTCTimeAttribute", &clearFlag<ITUTCTimeAttribute>},
        {"ITDateAttribute", &clearFlag<ITDateAttribute>},
        {"InformationTreeLinkURI", &value<InformationTreeLinkURI>},
        {"ITVec4fAttribute_List", &clearFlag<ITList<ITVec4dAttribute>>},
        {"ITVec4dAttribute_List", &clearFlag<ITList<ITVec4dAttribute>>},
        {"ITVec2fAttribute_List", &clearFlag<ITList<ITVec2fAttribute>>},
        {"ITVec3dAttribute_List", &clearFlag<ITList<ITVec3dAttribute>>},
    };
    return table;
}

// The result tells whether the source is a T, not whether a value was written. That lets
// cloneAttribute chain the calls with || and stop at the first class that fits.
template <class T>
bool copyValue(const InformationTreeAttribute* from, InformationTreeAttribute* to)
{
    const auto* source = dynamic_cast<const T*>(from);
    auto* target = dynamic_cast<T*>(to);
    if (!source)
        return false;
    // The target is null when createAttribute did not know the name. That has been reported there
    // already, so the source still counts as handled and no second message follows.
    if (target)
        target->setValue(source->getValue());
    return true;
}

// Links have a target path instead of a value, hence their own function. The result means the same
// as in copyValue.
bool copyLink(const InformationTreeAttribute* from, InformationTreeAttribute* to)
{
    const auto* source = dynamic_cast<const InformationTreeLinkURI*>(from);
    if (!source)
        return false;
    if (auto* target = dynamic_cast<InformationTreeLinkURI*>(to))
        target->setPath(source->getTargetPath());
    return true;
}

// Shallow copy with the registry as fallback, so that nodes outside the
// helper's table (the "Features" list, older study nodes) are kept.
InformationTreeNode* copyNodeShell(const InformationTreeNode* original)
{
    const std::string& type = original->getTypeName();
    const auto& table = nodeTable();
    // Looked up beforehand because create() prints an error for a name it does not find, and here
    // such a name may still be made by the registry.
    const bool inTable = std::any_of(table.begin(), table.end(), [&](const auto& entry) { return entry.first == type; });
    // A type the registry knows is copied without a complaint; only a type
    // nobody knows is reported.
    InformationTreeNode* copy = inTable ? CaseRecordHelper::createShallowCopy(original) : nullptr;
    if (!copy) {
        // The registry hands back an owning pointer; release() passes the ownership on to the
        // caller. It is given the type only, so the key has to be set afterwards.
        copy = InformationTreeFactory::instance().createNode(type).release();
        if (copy)
            copy->setName(original->getKey());
        else if (!inTable)
            std::cerr << "Error in CaseRecordHelper::createDeepCopy() elementType " << type << " unknown" << std::endl;
    }
    // The makers know nothing of guids, so the guid is carried over here for both ways of making
    // the copy.
    if (copy)
        copy->setGuid(original->getGuid());
    return copy;
}

// Clones by table first and falls back on the registry, where the value travels as text through
// toString() and fromText(). The guid is added at the end because cloneAttribute leaves it out.
// The result is null when neither way can make the class.
InformationTreeAttribute* copyAttribute(const InformationTreeAttribute* original)
{
    InformationTreeAttribute* copy = CaseRecordHelper::cloneAttribute(original);
    if (!copy) {
        copy = InformationTreeFactory::instance().createAttribute(original->getTypeName()).release();
        if (copy) {
            copy->setName(original->getKey());
            copy->fromText(original->toString());
        }
    }
    if (copy)
        copy->setGuid(original->getGuid());
    return copy;
}

// Rebuilds a subtree while the original is walked. Each entered node pushes its copy, attributes
// go to the copy on top, and a copy is attached to its parent only when its node is left, after
// its own children have been handled.
class TraversalCopyAction final : public InformationTreeNode::TraversalAction {
public:
    explicit TraversalCopyAction(InformationTreeNode* root) : m_root(root), m_currentParent(root)
    {
        // The root copy lies on the stack before the walk starts, so elements directly below the
        // root find it as their parent.
        m_stack.push_back(root);
    }

    void enterNode(InformationTreeNode* node) override
    {
        InformationTreeNode* copy = copyNodeShell(node);
        m_currentParent = copy;
        // A failed copy is pushed as null too. Every leave pops one entry, so leaving it out would
        // shift all later copies to the wrong parent.
        m_stack.push_back(copy);
    }
    void visitAttribute(InformationTreeAttribute* attribute) override
    {
        // Without a copy of the enclosing node there is nothing to hold the attribute, so it is
        // skipped.
        if (!m_currentParent)
            return;
        InformationTreeAttribute* copy = copyAttribute(attribute);
        // setChild takes ownership only when it returns true; a refused copy is still ours and has
        // to be deleted.
        if (copy && !m_currentParent->setChild(copy))
            delete copy;
    }
    void leaveNode(InformationTreeNode* node) override
    {
        // The top entry is the copy of the node being left, and the entry below it is the copy of
        // its parent.
        m_currentNode = m_stack.back();
        m_stack.pop_back();
        // The stack runs empty only if the popped entry was the root copy. It is neither attached
        // nor deleted here, because createDeepCopy returns it.
        if (m_stack.empty()) {
            m_currentParent = nullptr;
            return;
        }
        m_currentParent = m_stack.back();
        // No node could be made for this type. A node is also an attribute, so it gets a second
        // chance through cloneAttribute, which may know the name from the attribute table.
        if (!m_currentNode) {
            if (m_currentParent) {
                InformationTreeAttribute* copy = CaseRecordHelper::cloneAttribute(node);
                if (copy && !m_currentParent->setChild(copy))
                    delete copy;
            }
        } else if (!m_currentParent) {
            // The parent has no copy, so this one can never be attached and would leak if it were
            // not deleted.
            std::cerr << "Warning m_currentParent or m_currentNode is nullptr" << std::endl;
            delete m_currentNode;
        } else if (m_currentNode->getKey().empty()) {
            // Children are found by key, so a copy without one is dropped instead of being
            // attached.
            std::cerr << "Warning key is empty" << std::endl;
            delete m_currentNode;
        } else if (!m_currentParent->setChild(m_currentNode)) {
            delete m_currentNode;
        }
        m_currentNode = nullptr;
    }

    InformationTreeNode* root() const { return m_root; }

private:
    // The copy made by createDeepCopy; the action never deletes it.
    InformationTreeNode* m_root;
    // Set only while leaveNode runs.
    InformationTreeNode* m_currentNode = nullptr;
    // Receives the attributes visited next; null while inside a node that has no copy.
    InformationTreeNode* m_currentParent;
    // Copies of the nodes entered but not yet left, outermost first. Null entries stand for nodes
    // that could not be copied.
    std::vector<InformationTreeNode*> m_stack;
};

}  // namespace

// The scan is linear and the first equal name wins. The registry is not asked here; that fallback
// belongs to copyNodeShell.
InformationTreeNode* CaseRecordHelper::create(const std::string& typeName, const std::string& key)
{
    for (const auto& [name, make] : nodeTable()) {
        if (name == typeName)
            return make(key);
    }
    std::cerr << "Error in CaseRecordHelper::create() elementType " << typeName << " unknown" << std::endl;
    return nullptr;
}

// Works like create() on the attribute table. The transient flag reaches only classes entered with
// value<>; those entered with clearFlag<> ignore it.
InformationTreeAttribute* CaseRecordHelper::createAttribute(const std::string& typeName, const std::string& key,
                                                            bool transient)
{
    for (const auto& [name, make] : attributeTable()) {
        if (name == typeName)
            return make(key, transient);
    }
    std::cerr << "Error in CaseRecordHelper::createAttribute() elementType " << typeName << " unknown" << std::endl;
    return nullptr;
}

InformationTreeAttribute* CaseRecordHelper::cloneAttribute(const InformationTreeAttribute* a)
{
    if (!a)
        return nullptr;
    // May be null for a name outside the table. The copy chain below copes with that, and the null
    // is then returned to the caller.
    InformationTreeAttribute* e = createAttribute(a->getTypeName(), a->getKey(), a->isTransient());
    // Exactly one class is expected to fit, so the chain ends at the first call that recognises
    // the source. A class missing here gives the message below, even if the table was able to make
    // an empty element of it.
    const bool copied = copyValue<ITVec2fAttribute>(a, e) || copyValue<ITVec3dAttribute>(a, e) ||
                        copyValue<ITVec4dAttribute>(a, e) || copyValue<ITVec4iAttribute>(a, e) ||
                        copyValue<ITVec6fAttribute>(a, e) || copyValue<ITVec16dAttribute>(a, e) ||
                        copyValue<ITStringAttribute>(a, e) || copyValue<ITULongAttribute>(a, e) ||
                        copyValue<ITUIntAttribute>(a, e) || copyValue<ITSLongAttribute>(a, e) ||
                        copyValue<ITSIntAttribute>(a, e) || copyValue<ITDoubleAttribute>(a, e) ||
                        copyValue<ITBoolAttribute>(a, e) || copyValue<ITStringVectorAttribute>(a, e) ||
                        copyLink(a, e) || copyValue<ITUTCTimeAttribute>(a, e) || copyValue<ITDateAttribute>(a, e);
    if (!copied)
        std::cerr << "Error in CaseRecordHelper::cloneAttribute() elementType " << a->getTypeName() << " unknown"
                  << std::endl;
    return e;
}

// Takes over type and key only: no guid, no values and no children of the original. The node must
// not be null.
InformationTreeNode* CaseRecordHelper::createShallowCopy(const InformationTreeNode* node)
{
    InformationTreeNode* copy = create(node->getTypeName(), node->getKey());
    if (!copy)
        std::cerr << "Warning: newStructure==nullptr" << std::endl;
    return copy;
}

// If even the root type is unknown, the walk still runs, every copy made below is deleted again
// for lack of a parent, and the result is null.
InformationTreeNode* CaseRecordHelper::createDeepCopy(InformationTreeNode* node)
{
    if (!node)
        return nullptr;
    InformationTreeNode* root = copyNodeShell(node);
    TraversalCopyAction action(root);
    node->traverse(action, true);
    return root;
}

// Works in two passes: first it picks the outermost listed elements, then it deletes them. Given
// A, its child B twice, and C, the set holds A, B and C; B is dropped because A is above it, and A
// and C are deleted.
void CaseRecordHelper::removeElements(const std::vector<InformationTreeNode*>& elements,
                                      const InformationTreeNode* root)
{
    // Removes duplicates, which would otherwise be deleted twice, and makes the ancestor test
    // below a quick lookup.
    const std::set<InformationTreeNode*> unique(elements.begin(), elements.end());
    std::vector<InformationTreeNode*> outermost;
    for (InformationTreeNode* element : unique) {
        // An element without a parent has nothing to be taken from, so it is left alone.
        if (element == root || !element->getParent())
            continue;
        bool inside = false;
        // Climbs to the top of the tree or to the first listed ancestor. No element has been
        // deleted yet, so all parent pointers on the way are still valid.
        for (InformationTreeNode* up = element->getParent(); up && !inside; up = up->getParent())
            inside = unique.count(up) != 0;
        if (!inside)
            outermost.push_back(element);
    }
    // takeChild looks the element up by key and detaches it, which leaves the deletion to this
    // loop.
    for (InformationTreeNode* element : outermost)
        delete element->getParent()->takeChild(element->getKey());
}

// The source must not be null. The caller owns the returned structure, which has no parent yet.
CRSegmentedStructure* CaseRecordHelper::copyStructure(CRSegmentedStructure* s, const std::string& key)
{
    // The key argument wins; the source's "Name" is used only when it is empty. If that is missing
    // too, the structure is made with an empty key.
    std::string name = key;
    auto* sourceName = dynamic_cast<ITStringAttribute*>(s->findByPath("Name"));
    if (name.empty() && sourceName)
        name = sourceName->getValue();
    auto* t = new CRSegmentedStructure(name);
    // Values are copied as text into the attributes the new structure already has. One that is
    // missing on either side, or has another type name, is skipped and the new structure keeps its
    // default.
    for (const char* valueKey : {"Name", "ParentID", "StructureGroup", "Structure", "Date", "Comment", "Color",
                                 "Transparency", "Visibility", "OriginalDataType", "OriginalStructureSize", "Id"}) {
        InformationTreeAttribute* from = s->findByPath(valueKey);
        InformationTreeAttribute* to = t->findByPath(valueKey);
        if (!from || !to || from->getTypeName() != to->getTypeName())
            continue;
        to->fromText(from->toString());
    }
    // Makes the target refer to the same stored data as the source. Only the resource id,
    // "BaseDir" and "Filename" are carried over; no mask or mesh data is duplicated.
    auto copyFileReference = [](InformationTreeNode* from, InformationTreeNode* to) {
        if (krv::CaseEntryIds::canNameResource(from) && krv::CaseEntryIds::canNameResource(to))
            krv::CaseEntryIds::setResourceId(to, krv::CaseEntryIds::resourceId(from));
        for (const char* fileKey : {"BaseDir", "Filename"}) {
            InformationTreeAttribute* a = from->findByPath(fileKey);
            InformationTreeAttribute* b = to->findByPath(fileKey);
            if (a && b)
                b->fromText(a->toString());
        }
    };
    // Recreates each node entry of one list in the other under the same key. makeEntry supplies
    // the class, since masks and meshes differ only in that. A missing list on either side means
    // nothing is copied.
    auto copyEntries = [&](InformationTreeNode* fromList, InformationTreeNode* toList, auto makeEntry) {
        ITListDataContainer* from = fromList ? fromList->getEntries() : nullptr;
        ITListDataContainer* to = toList ? toList->getEntries() : nullptr;
        if (!from || !to)
            return;
        // childAt() returning null marks the end of the list.
        for (int i = 0; InformationTreeAttribute* entry = from->childAt(i); ++i) {
            auto* entryNode = dynamic_cast<InformationTreeNode*>(entry);
            if (!entryNode)
                continue;
            InformationTreeNode* copy = makeEntry(entryNode->getKey());
            copyFileReference(entryNode, copy);
            // On refusal the list has not taken ownership, so the copy is deleted.
            if (!to->addChild(copy))
                delete copy;
        }
    };
    copyEntries(getMeshList(s), getMeshList(t), [](const std::string& k) -> InformationTreeNode* {
        return new CRSegmentationMesh(k);
    });
    copyEntries(getMaskList(s), getMaskList(t), [](const std::string& k) -> InformationTreeNode* {
        return new CRSegmentationMask(k);
    });
    // getMask() and getMesh(0) are treated separately from the list entries and get their file
    // reference only if both structures have such an element.
    if (CRSegmentationMask* from = s->getMask())
        if (CRSegmentationMask* to = t->getMask())
            copyFileReference(from, to);
    if (CRSegmentationMesh* from = s->getMesh(0))
        if (CRSegmentationMesh* to = t->getMesh(0))
            copyFileReference(from, to);
    return t;
}

}  // namespace kernel
