#pragma once

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

namespace benchmeshes {

// About 1M triangles: a 1000 x 502 sphere source of the given centre and radius.
inline vtkSmartPointer<vtkPolyData> millionTriangleSphere(double cx, double cy, double cz, double radius)
{
    vtkNew<vtkSphereSource> s;
    s->SetCenter(cx, cy, cz);
    s->SetRadius(radius);
    s->SetThetaResolution(1000);
    s->SetPhiResolution(502);
    s->Update();
    vtkSmartPointer<vtkPolyData> out = s->GetOutput();
    return out;
}

}  // namespace benchmeshes
