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
// The child's text as the record stores it; empty when there is none.
std::string storedText(kernel::InformationTreeNode* node, const char* key);
void setText(kernel::InformationTreeNode* node, const char* key, const QString& value);
void setText(kernel::InformationTreeNode* node, const char* key, std::string value);
// UTF-8 of the text, as QString::toStdString() gives it, without the
// intermediate byte array for the plain ASCII texts of names and ids.
std::string toUtf8String(const QString& text);
// The structure's "Color" as the trees show it, "r,g,b,a" (or "r,g,b");
// null when it has none.
QString colourText(kernel::InformationTreeNode* structure, bool fourComponents);
// Whether every character is plain ASCII, so that the text comes back from
// the record unchanged.
bool isAscii(const QString& text);
// Whether the child is a text attribute holding exactly this text, compared
// where it is stored.
bool holdsText(kernel::InformationTreeNode* node, const char* key, const std::string& text);
// The entries container of the node's "StructureGroups" or "Structures" list.
kernel::ITListDataContainer* groupEntries(kernel::InformationTreeNode* group);
kernel::ITListDataContainer* structureEntries(kernel::InformationTreeNode* group);
bool holdsKey(kernel::ITListDataContainer* entries, const std::string& key);
// base when free, else base + "_0", "_1", ...: adding under a held key would
// delete the entry stored there.
std::string freeKey(kernel::ITListDataContainer* entries, const std::string& base);

}  // namespace treerecord
