#pragma once

#include <string>
#include <vector>

namespace kernel {

class InformationTreeAttribute;
class InformationTreeNode;
class CRSegmentedStructure;

// Creation and copying of case record elements by type name. The name tables
// are the helper's own, narrower than the type registry the reader uses.
class CaseRecordHelper {
public:
    // A new unattached node of the class for the name, with its default
    // children; null (and a line on standard error) for an unknown name.
    static InformationTreeNode* create(const std::string& typeName, const std::string& key);
    static InformationTreeAttribute* createAttribute(const std::string& typeName, const std::string& key,
                                                     bool transient);
    // A copy of one value attribute or link (no guid); null for an unknown
    // class.
    static InformationTreeAttribute* cloneAttribute(const InformationTreeAttribute* attribute);
    static InformationTreeNode* createShallowCopy(const InformationTreeNode* node);
    // The node with its whole subtree, unattached, guids included. Elements
    // the helper's tables do not know are made through the type registry, so
    // that everything a project file can hold survives a copy (and a save).
    static InformationTreeNode* createDeepCopy(InformationTreeNode* node);
    // A new structure with the values, masks and meshes of structure; an
    // empty key takes its "Name".
    // Deletes each listed element once, skipping root and elements that lie
    // inside another listed one.
    static void removeElements(const std::vector<InformationTreeNode*>& elements, const InformationTreeNode* root);
    static CRSegmentedStructure* copyStructure(CRSegmentedStructure* structure, const std::string& key);
};

}  // namespace kernel
