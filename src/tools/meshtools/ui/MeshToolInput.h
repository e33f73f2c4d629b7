#pragma once

#include <vtkSmartPointer.h>

#include "resources/MeshPlacement.h"

class KRV_ResourceManager;
class vtkMapper;
class vtkMatrix4x4;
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

// The placement a tool's changed points go back with: the world matrix the
// source was shown with, so that a new structure made of them, which would
// otherwise stand unmoved, and an overwritten one sit where the tool showed
// them. Null when that is the identity or a matrix the views do not apply.
vtkSmartPointer<vtkMatrix4x4> resultPlacement(const krv::MeshWorldMatrix& shown);
