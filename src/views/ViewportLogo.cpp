#include "views/ViewportLogo.h"

#include <vtkCoordinate.h>
#include <vtkImageData.h>
#include <vtkImageMapper.h>
#include <vtkImageResample.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

namespace krv {

vtkStandardNewMacro(ViewportLogo);

ViewportLogo::ViewportLogo() = default;

ViewportLogo::~ViewportLogo()
{
    if (image)
        image->UnRegister(this);
}

void ViewportLogo::SetScaleMode(int mode)
{
    if (mode != scaleMode) {
        scaleMode = mode;
        Modified();
    }
}

void ViewportLogo::setImage(vtkImageData* newImage)
{
    if (newImage)
        newImage->Register(this);
    if (image)
        image->UnRegister(this);
    image = newImage;
    rebuild();
}

void ViewportLogo::setPlacement(int p)
{
    placement = p;
    rebuild();
}

double ViewportLogo::magnification(const int e[6]) const
{
    const double width = e[1] - e[0];
    if (scaleMode == 0)
        return size;
    if (scaleMode == 1)
        return width != 0.0 ? size / width : size;
    return width * size;
}

void ViewportLogo::rebuild()
{
    vtkNew<vtkImageMapper> mapper;
    mapper->SetColorWindow(255);
    mapper->SetColorLevel(127.5);
    SetMapper(mapper);
    if (!image)
        return;
    int e[6];
    image->GetExtent(e);
    const double m = magnification(e);
    vtkNew<vtkImageResample> resample;
    resample->SetInputData(image);
    resample->SetAxisMagnificationFactor(0, m);
    resample->SetAxisMagnificationFactor(1, m);
    mapper->SetInputConnection(resample->GetOutputPort());

    const double x0 = e[0], x1 = e[1], y0 = e[2], y1 = e[3];
    double anchor[2], offset[2];
    switch (placement) {
    case 0: anchor[0] = 1; anchor[1] = 0; offset[0] = -7 - x1 * m; offset[1] = 7 - y0 * m; break;
    case 1: anchor[0] = 0.5; anchor[1] = 0; offset[0] = -(x0 + x1) / 2 * m; offset[1] = 7 - y0 * m; break;
    case 2: anchor[0] = 0; anchor[1] = 0; offset[0] = 7 - x0 * m; offset[1] = 7 - y0 * m; break;
    case 3: anchor[0] = 0; anchor[1] = 0.5; offset[0] = 7 - x0 * m; offset[1] = -(y0 + y1) / 2 * m; break;
    case 4: anchor[0] = 0; anchor[1] = 1; offset[0] = 7 - x0 * m; offset[1] = -7 - y1 * m; break;
    case 5: anchor[0] = 0.5; anchor[1] = 1; offset[0] = -(x0 + x1) / 2 * m; offset[1] = -7 - y1 * m; break;
    case 6: anchor[0] = 1; anchor[1] = 1; offset[0] = -7 - x1 * m; offset[1] = -7 - y1 * m; break;
    case 7: anchor[0] = 1; anchor[1] = 0.5; offset[0] = -7 - x1 * m; offset[1] = -(y0 + y1) / 2 * m; break;
    case 8: anchor[0] = 0.5; anchor[1] = 0.5; offset[0] = -(x0 + x1) / 2 * m; offset[1] = -(y0 + y1) / 2 * m; break;
    default:
        return;
    }
    vtkNew<vtkCoordinate> reference;
    reference->SetCoordinateSystemToNormalizedViewport();
    reference->SetValue(anchor[0], anchor[1]);
    GetPositionCoordinate()->SetReferenceCoordinate(reference);
    GetPositionCoordinate()->SetCoordinateSystemToViewport();
    GetPositionCoordinate()->SetValue(offset[0], offset[1]);
}

void ViewportLogo::ReleaseGraphicsResources(vtkWindow* window)
{
    vtkActor2D::ReleaseGraphicsResources(window);
}

}  // namespace krv
