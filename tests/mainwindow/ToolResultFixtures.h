#pragma once

// Tool results for tests of the window: box masks of the test volume's size
// and small meshes, as the tools hand them over.

#include "ToolWindow.h"

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/bases/AnnotationsData.h"
#include "tools/framework/ToolResult.h"

#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>

namespace toolresults {

using BoolMask = vorl::TImageDataset<bool, 3>;

// A volumeSide^3 bool mask set in the box [lo, hi] (inclusive) on every axis.
inline vorl::DatasetPtr<BoolMask> boxMask(int lo, int hi)
{
    auto mask = vorl::makeDataset<BoolMask>();
    const std::size_t dims[3] = {volumeSide, volumeSide, volumeSide};
    mask->setDimensions(dims);
    auto& v = mask->blocks.front().voxels;
    for (int z = lo; z <= hi; ++z)
        for (int y = lo; y <= hi; ++y)
            for (int x = lo; x <= hi; ++x)
                v[std::size_t(z) * volumeSide * volumeSide + std::size_t(y) * volumeSide + std::size_t(x)] = true;
    return mask;
}

// The result holds a reference of its own, as a tool's does.
inline ToolResult maskResult(BoolMask* mask)
{
    MaskResult r;
    r.mask = vorl::ConstImageDatasetPtr::share(mask);
    return r;
}

// A triangle, with an "RGBA" point array when coloured.
inline vtkSmartPointer<vtkPolyData> triangle(bool coloured)
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(0, 0, 0);
    points->InsertNextPoint(5, 0, 0);
    points->InsertNextPoint(0, 5, 0);
    vtkNew<vtkCellArray> cells;
    const vtkIdType ids[3] = {0, 1, 2};
    cells->InsertNextCell(3, ids);
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    if (coloured) {
        vtkNew<vtkUnsignedCharArray> colors;
        colors->SetName("RGBA");
        colors->SetNumberOfComponents(4);
        for (int i = 0; i < 3; ++i)
            colors->InsertNextTuple4(255, 0, 0, 255);
        mesh->GetPointData()->AddArray(colors);
    }
    return mesh;
}

inline ToolResult meshResult(vtkPolyData* mesh, vtkMatrix4x4* transform = nullptr)
{
    return MeshResult{mesh, transform};
}

// A text annotation as the text tool hands it over.
inline ToolResult textAnnotationResult(const QString& text)
{
    AnnotationsData note;
    note.type = AnnotationType::Text;
    note.text = text;
    return AnnotationResult{note, {}};
}

}  // namespace toolresults
