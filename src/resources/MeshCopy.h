#pragma once

#include <vtkSmartPointer.h>

class vtkPolyData;

namespace krv {

// A deep copy of a mesh, equal to vtkPolyData::DeepCopy (points, the four
// cell arrays, point, cell and field data with their active attributes, the
// data object's information), with no array shared with the source. A large
// mesh's arrays are copied side by side on several cores, each by its own
// DeepCopy. Null in, an empty mesh out.
vtkSmartPointer<vtkPolyData> deepCopyMesh(vtkPolyData* mesh);

}  // namespace krv
