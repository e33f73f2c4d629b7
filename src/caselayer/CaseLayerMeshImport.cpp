// Meshes read from files joining the open case as new structures.
#include "caselayer/CaseLayer.h"

#include <algorithm>
#include <cmath>

#include <vtkPolyData.h>

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"

namespace krv {

QString CaseLayer::checkImportedMesh(const KRV_ResourceMesh* mesh)
{
    // Only a missing model is refused; poly data without points passes, and addImportedMesh
    // handles it.
    if (!mesh || !mesh->polyData())
        return tr("The file holds no 3D model.");
    return {};
}

// The call takes the mesh over. Each refusal comes before the first change, so the record stays as
// it was and the mesh is deleted with its pointer.
QString CaseLayer::addImportedMesh(kernel::CRSegmentedStructure* structure, std::unique_ptr<KRV_ResourceMesh> mesh)
{
    kernel::CRSegmentationMesh* entry = structure ? structure->getMesh(0) : nullptr;
    if (!CaseEntries::canNameResource(entry) || !m_resources)
        return tr("The structure cannot hold a 3D model.");
    if (QString why = checkImportedMesh(mesh.get()); !why.isEmpty())
        return why;
    // A structure's mesh is replaced through replaceMesh, which lets the old
    // one's viewers go first; here one would be lost from the record.
    if (CaseEntries::resourceId(entry) >= 0)
        return tr("The structure holds a 3D model already.");
    // All three are fetched before anything is stored, so a missing one cannot leave a mesh added
    // with half its values.
    kernel::ITDoubleAttribute* textureScale = kernel::getTextureScale(entry);
    kernel::ITDoubleAttribute* originalSize = kernel::getOriginalStructureSize(structure);
    kernel::ITUIntAttribute* method = kernel::getTextureMethod(entry);
    if (!textureScale || !originalSize || !method)
        return tr("The structure cannot hold a 3D model.");

    vtkPolyData* polyData = mesh->polyData();
    double b[6] = {0, 0, 0, 0, 0, 0};
    // VTK gives empty poly data bounds of 1 to -1, which the line below would read as a length of
    // 2; the zeros give 0.
    if (polyData->GetNumberOfPoints() > 0)
        polyData->GetBounds(b);
    // The longest side of the bounding box: sides of 10, 30 and 4 give 30.
    const double longest = std::max({std::abs(b[1] - b[0]), std::abs(b[3] - b[2]), std::abs(b[5] - b[4])});
    const bool coloured = mesh->hasColors();
    // The resource joins the manager before the entry is bound to it, so the record does not name
    // a mesh the manager lacks.
    KRV_ResourceMesh* added = mesh.release();
    m_resources->addResource(added);
    CaseEntries::bindResource(entry, added);
    textureScale->setValue(std::isfinite(longest) ? longest : 0.0);
    originalSize->setValue(double(polyData->GetNumberOfPolys()));
    if (coloured)
        method->setValue(colouredPointsTextureMethod);
    // Sent last, so receivers find the mesh bound and its values set.
    emit meshChanged(structure);
    return {};
}

QString CaseLayer::setMeshTexture(kernel::CRSegmentedStructure* structure, const QString& textureHash)
{
    kernel::CRSegmentationMesh* entry = structure ? structure->getMesh(0) : nullptr;
    if (!meshOf(structure) || textureHash.isEmpty())
        return tr("The structure holds no 3D model to draw with a picture.");
    // Both attributes are checked before either is written, so the hash and the method that uses
    // it change together.
    kernel::ITStringAttribute* hash = kernel::getTextureFileHash(entry);
    kernel::ITUIntAttribute* method = kernel::getTextureMethod(entry);
    if (!hash || !method)
        return tr("The structure holds no 3D model to draw with a picture.");
    hash->setValue(textureHash.toStdString());
    method->setValue(uvTextureMethod);
    emit meshChanged(structure);
    return {};
}

}  // namespace krv
