/*
 * Finds the mesh a tool is to work on and settles how that mesh is drawn and placed. The lookups
 * only read the case record and answer null at the first missing link, so callers can test one
 * pointer.
 */
#include "tools/meshtools/ui/MeshToolInput.h"

#include <vtkMapper.h>
#include <vtkMatrix4x4.h>

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"

kernel::InformationTreeNode* firstMeshEntry(kernel::CRSegmentedStructure* structure)
{
    kernel::ITStringAttribute* type = structure ? kernel::getOriginalDataType(structure) : nullptr;
    if (!type || type->getValue() != "Mesh")
        return nullptr;
    // getMesh would append an entry to a structure that has none.
    kernel::ITList<kernel::CRSegmentationMesh>* list = kernel::getMeshList(structure);
    // The list, its container and the first child may each be missing, so each is tested before
    // the next is used.
    kernel::ITListDataContainer* entries = list ? list->getEntries() : nullptr;
    return entries && entries->getChildCount() > 0 ? dynamic_cast<kernel::InformationTreeNode*>(entries->childAt(0))
                                                   : nullptr;
}

KRV_ResourceMesh* firstMeshResource(kernel::CRSegmentedStructure* structure, KRV_ResourceManager* manager)
{
    // The entry is checked first, so meshOf is not asked about a structure without one. The caller
    // gets a plain pointer and no ownership.
    return firstMeshEntry(structure) ? krv::CaseEntries::meshOf(manager, structure).get() : nullptr;
}

void drawInFrontOfItsMesh(vtkMapper* mapper)
{
    // Negative values pull the polygons towards the camera in the depth test; the points
    // themselves do not move.
    if (mapper)
        mapper->SetRelativeCoincidentTopologyPolygonOffsetParameters(-1.0, -1.0);
}

vtkSmartPointer<vtkMatrix4x4> resultPlacement(const krv::MeshWorldMatrix& shown)
{
    if (krv::isIdentity(shown) || !krv::placesMesh(shown))
        return nullptr;
    auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
    // Copies the 16 values, so the result does not depend on the caller's array afterwards.
    matrix->DeepCopy(shown.data());
    return matrix;
}
