#pragma once

#include <QString>
#include <string>

namespace kernel {
class InformationTreeNode;
class ITListDataContainer;
}

// Small helpers of the structure tree model over case-record nodes.
namespace treerecord {

QString textOf(kernel::InformationTreeNode* node, const char* key);
void setText(kernel::InformationTreeNode* node, const char* key, const QString& value);
// The entries container of the node's "StructureGroups" or "Structures" list.
kernel::ITListDataContainer* groupEntries(kernel::InformationTreeNode* group);
kernel::ITListDataContainer* structureEntries(kernel::InformationTreeNode* group);
bool holdsKey(kernel::ITListDataContainer* entries, const std::string& key);
// base when free, else base + "_0", "_1", ...: adding under a held key would
// delete the entry stored there.
std::string freeKey(kernel::ITListDataContainer* entries, const std::string& base);

}  // namespace treerecord
