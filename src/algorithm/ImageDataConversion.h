#pragma once

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TypeID.h"

class vtkImageData;

namespace vorl {

class ImageDataset;

// Conversion between image datasets and VTK image data. Only the voxel grid,
// the values (one scalar component, x fastest), the origin and the x, y, z
// voxel spacing cross; orientation, modality tables and cached ranges stay
// behind. Values are converted as vorl::dump converts them.
//
// Every result is new and belongs to the caller: a vtkImageData carries one
// reference to Delete() or hand to a smart pointer, an ImageDataset comes
// held. Unsupported input gives null.

// Scalar type of the dataset's own TypeID; null for bool.
vtkImageData* toImageData(const ImageDataset* dataset);
// Scalar type of the given TypeID (2..11), from a dataset of any type.
vtkImageData* toImageData(const ImageDataset* dataset, TypeID type);

// Dataset of the TypeID the image's scalar type maps to. Null when it maps to
// none, and for images without single-component point scalars covering
// every voxel.
ImageDatasetPtr toImageDataset(const vtkImageData* image);
// Dataset of the given TypeID (2..11), converted from the image's values.
ImageDatasetPtr toImageDataset(const vtkImageData* image, TypeID type);

// The VTK scalar type a TypeID is written as (VTK_CHAR for int8 ...), 0
// outside 2..11.
int vtkScalarTypeOfTypeId(TypeID type);
// The TypeID of a VTK scalar type; TYPE_NONE for types with no voxel type.
TypeID typeIdOfVtkScalarType(int vtkType);

}  // namespace vorl
