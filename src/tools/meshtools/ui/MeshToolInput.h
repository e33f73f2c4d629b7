#pragma once

class KRV_ResourceManager;
class vtkMapper;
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

// A tool's mesh is drawn over the structure's own mesh, which stays shown
// beneath it: where the two coincide, the tool's one is drawn nearer, so it
// is seen whichever of the two the view happens to draw first.
void drawInFrontOfItsMesh(vtkMapper* mapper);
