/*
 * Clones masks through the dataset copy operation and meshes through the deep mesh copy; a null
 * mask gives an empty pointer.
 */
#include "caselayer/StructureCopies.h"

#include <vtkPolyData.h>

#include "datasetops/CopyConvert.h"
#include "resources/MeshCopy.h"

vorl::ImageDatasetPtr cloneMaskData(const vorl::ImageDataset* mask)
{
    return vorl::ImageDatasetPtr(mask ? ImageDatasetOps::copyConvert(mask, nullptr, nullptr, 0.0, 1.0) : nullptr);
}

vtkSmartPointer<vtkPolyData> cloneMeshData(vtkPolyData* mesh)
{
    return krv::deepCopyMesh(mesh);
}
