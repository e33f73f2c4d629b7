#pragma once

#include <array>
#include <string>

namespace kernel {
class InformationTreeNode;
class ITListDataContainer;
}  // namespace kernel

// Reading and writing the value children of material and group nodes.
// Reads never change the node: a missing child, or one of another class
// (an old or hand-edited project), reads as the fallback. Writes create the
// child when it is missing and leave an equal value alone.
namespace materialnode {

double readDouble(kernel::InformationTreeNode* node, const char* key, double fallback = 0.0);
void writeDouble(kernel::InformationTreeNode* node, const char* key, double value);
bool readBool(kernel::InformationTreeNode* node, const char* key);
void writeBool(kernel::InformationTreeNode* node, const char* key, bool value);
unsigned int readUInt(kernel::InformationTreeNode* node, const char* key);
void writeUInt(kernel::InformationTreeNode* node, const char* key, unsigned int value);
std::string readString(kernel::InformationTreeNode* node, const char* key);
void writeString(kernel::InformationTreeNode* node, const char* key, const std::string& value);
std::array<int, 4> readColor(kernel::InformationTreeNode* node, const char* key);
void writeColor(kernel::InformationTreeNode* node, const char* key, const std::array<int, 4>& value);

// The ordered entries of the control point lists; null for a missing or
// foreign list unless create is set, which makes a new empty list.
kernel::ITListDataContainer* opacityPoints(kernel::InformationTreeNode* node, bool create);
kernel::ITListDataContainer* colorPoints(kernel::InformationTreeNode* node, bool create);
// The entries of a group node's "Materials" (group false) or
// "MaterialGroups" (group true) list, made when create is set.
kernel::ITListDataContainer* memberList(kernel::InformationTreeNode* groupNode, bool group, bool create);

}  // namespace materialnode
