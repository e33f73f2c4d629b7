#pragma once

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

namespace vorl::test {

// A VTK image of the given scalar type filled by f(x, y, z).
template <typename F>
vtkSmartPointer<vtkImageData> vtkImage(int type, int nx, int ny, int nz, F f)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(nx, ny, nz);
    image->AllocateScalars(type, 1);
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                image->SetScalarComponentFromDouble(x, y, z, 0, f(x, y, z));
    return image;
}

// A parallel camera looking down -z at (cx, cy), showing 2 * halfHeight world
// units over the window's height.
inline void lookAtSlice(vtkRenderer* renderer, double cx, double cy, double halfHeight)
{
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint(cx, cy, 0);
    camera->SetPosition(cx, cy, 100);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelScale(halfHeight);
    camera->SetClippingRange(1, 1000);
}

}  // namespace vorl::test
