#include "trees/TreeRecordAccess.h"

#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"

namespace treerecord {

QString textOf(kernel::InformationTreeNode* node, const char* key)
{
    kernel::InformationTreeAttribute* child = node ? node->findByPath(key) : nullptr;
    return child ? QString::fromStdString(child->toString()) : QString();
}

void setText(kernel::InformationTreeNode* node, const char* key, const QString& value)
{
    if (!node)
        return;
    if (auto* text = dynamic_cast<kernel::ITStringAttribute*>(node->findByPath(key))) {
        text->setValue(value.toStdString());
        return;
    }
    auto* created = new kernel::ITStringAttribute(key);
    created->setValue(value.toStdString());
    if (!node->setChild(created))
        delete created;
}

kernel::ITListDataContainer* groupEntries(kernel::InformationTreeNode* group)
{
    auto* list = group ? dynamic_cast<kernel::ITList<kernel::CRSegmentedStructureGroup>*>(group->findByPath("StructureGroups"))
                       : nullptr;
    return list ? list->getEntries() : nullptr;
}

kernel::ITListDataContainer* structureEntries(kernel::InformationTreeNode* group)
{
    auto* list =
        group ? dynamic_cast<kernel::ITList<kernel::CRSegmentedStructure>*>(group->findByPath("Structures")) : nullptr;
    return list ? list->getEntries() : nullptr;
}

bool holdsKey(kernel::ITListDataContainer* entries, const std::string& key)
{
    return entries && entries->findByPath(key) != nullptr;
}

std::string freeKey(kernel::ITListDataContainer* entries, const std::string& base)
{
    if (!holdsKey(entries, base))
        return base;
    for (int i = 0;; ++i) {
        const std::string key = base + "_" + std::to_string(i);
        if (!holdsKey(entries, key))
            return key;
    }
}

}  // namespace treerecord
