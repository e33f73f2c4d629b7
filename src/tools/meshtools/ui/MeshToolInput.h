#pragma once

class KRV_ResourceManager;
class KRV_ResourceMesh;
namespace kernel {
class CRSegmentedStructure;
class InformationTreeNode;
}  // namespace kernel

// The first mesh entry of a mesh structure ("OriginalDataType" "Mesh"), read
// without adding one; null for other structures or when there is none.
kernel::InformationTreeNode* firstMeshEntry(kernel::CRSegmentedStructure* structure);
// The loaded mesh resource that the first mesh entry names, or null.
KRV_ResourceMesh* firstMeshResource(kernel::CRSegmentedStructure* structure, KRV_ResourceManager* manager);
