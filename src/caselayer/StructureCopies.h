#pragma once

#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"

class vtkPolyData;

// The data of a copied structure: a voxel-equal clone of a mask on the same
// grid (empty when the voxel type is unknown) and a deep copy of a mesh.
vorl::ImageDatasetPtr cloneMaskData(const vorl::ImageDataset* mask);
vtkSmartPointer<vtkPolyData> cloneMeshData(vtkPolyData* mesh);
