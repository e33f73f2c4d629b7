#pragma once

#include <QMetaType>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>


// The payload of a mesh tool result: the mesh to store and, for tools that
// move a mesh without touching its points, the world matrix to give it
// (null when the points themselves are the result).
struct MeshToolResultData {
    vtkSmartPointer<vtkPolyData> mesh;
    vtkSmartPointer<vtkMatrix4x4> transformation;
};
Q_DECLARE_METATYPE(MeshToolResultData)
