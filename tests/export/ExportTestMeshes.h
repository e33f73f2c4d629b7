/*
 * Builds small vtkPolyData inputs: a tessellated sphere, or a mesh made from literal coordinates
 * and cell lists that go into one of the four cell arrays. Both return a smart pointer that owns
 * the result.
 */
#pragma once

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <initializer_list>
#include <vector>

namespace exporttest {

inline vtkSmartPointer<vtkPolyData> sphere(int resolution = 12)
{
    vtkNew<vtkSphereSource> source;
    source->SetThetaResolution(resolution);
    source->SetPhiResolution(resolution);
    source->SetRadius(3.0);
    source->SetCenter(1.0, 2.0, 3.0);
    source->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    // The copy is independent of the source, which is destroyed on return.
    mesh->DeepCopy(source->GetOutput());
    return mesh;
}

enum class Cells { Verts, Lines, Polys, Strips };

// Points given as x, y, z triples and cells as point lists of one kind.
inline vtkSmartPointer<vtkPolyData> mesh(const std::vector<double>& coordinates,
                                         std::initializer_list<std::vector<vtkIdType>> cells,
                                         Cells kind = Cells::Polys)
{
    auto result = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    // vtkPoints stores floats by default, which would round the given coordinates.
    points->SetDataTypeToDouble();
    // An incomplete last triple is dropped: seven numbers give i = 0 and 3, so two points. Adding
    // to i rather than subtracting from the unsigned size keeps an empty vector from wrapping
    // round.
    for (std::size_t i = 0; i + 2 < coordinates.size(); i += 3)
        points->InsertNextPoint(coordinates[i], coordinates[i + 1], coordinates[i + 2]);
    result->SetPoints(points);
    vtkNew<vtkCellArray> array;
    for (const auto& cell : cells)
        array->InsertNextCell(vtkIdType(cell.size()), cell.data());
    switch (kind) {
    case Cells::Verts:
        result->SetVerts(array);
        break;
    case Cells::Lines:
        result->SetLines(array);
        break;
    case Cells::Polys:
        result->SetPolys(array);
        break;
    case Cells::Strips:
        result->SetStrips(array);
        break;
    }
    return result;
}

}  // namespace exporttest
