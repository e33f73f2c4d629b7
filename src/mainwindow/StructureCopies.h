#pragma once

#include <vtkSmartPointer.h>

class vtkPolyData;
namespace vorl {
class ImageDataset;
}

// The data of a pasted structure: a voxel-equal clone of a mask on the same
// grid (reference count 1, owned by the caller; null when the voxel type is
// unknown) and a deep copy of a mesh.
vorl::ImageDataset* cloneMaskData(const vorl::ImageDataset* mask);
vtkSmartPointer<vtkPolyData> cloneMeshData(vtkPolyData* mesh);
