#pragma once

#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace kernel {

class InformationTreeAttribute;
class InformationTreeNode;
class ProjectResourceManager;

// Element kinds by type name: 1 dataset, 2 hierarchies, 3 snapshot,
// 4 annotation, 5 structure appearance, 6 structure, 7 mask, 8 mesh,
// 9 texture, 10 description image, 11 link, 13 acquisition, 0 other.
int elementKindOf(const InformationTreeAttribute* element);

using ResourceFileList = std::vector<std::pair<std::string, int>>;  // file name, resource id
using ResourceHashList = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Collects the resource behind every reference (file name, resource id), in
// walk order; false when a resource or a file name occurs twice (each one
// adds a message to errors).
bool extractResourceFiles(InformationTreeNode* root, const ProjectResourceManager* resources, bool fileNameOnly,
                          bool updateFileNames, ResourceFileList& out, QStringList& errors);
// Writes "Hash0".. into every element that refers to a listed file.
bool applyResourceHashes(InformationTreeNode* root, const ResourceHashList& hashes);
// Removes the element of each file (a mask or mesh takes its structure).
bool removeResourceFiles(InformationTreeNode* root, const std::vector<std::string>& fileNames);
// Before a save, on the copy to be written: every element that names a file
// but whose resource is not loaded (refused or dropped on opening) has no
// data to save, and the file name it keeps may be the very name the save
// gives another resource. A mask or mesh takes its structure along unless
// the structure holds a loaded resource too (then only the element's file
// and hashes go), a snapshot or texture goes as removeResourceFiles removes
// it, an annotation or description image keeps no file. Datasets are left
// to the writers. Returns how many elements were handled.
int removeUnloadedResources(InformationTreeNode* root, const ProjectResourceManager* resources);
bool removeSegmentedStructure(InformationTreeNode* root, const std::string& path);
void removeStructureReferences(InformationTreeNode* root, InformationTreeNode* structure);
bool removeTexture(InformationTreeNode* root, const std::string& path);

}  // namespace kernel
