/*
 * Wraps an inner actor that does the real drawing, fed by a curve source through a mapper. The
 * outer actor reports no opaque or translucent geometry and calls the inner actor's opaque
 * rendering from its own overlay pass.
 */
#include "actors/View2DCurveActor.h"

#include <cstring>

#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

#include "actors/vtkCurveSource.h"

vtkStandardNewMacro(View2DCurveActor);

vtkTypeBool View2DCurveActor::IsTypeOf(const char* type)
{
    if (std::strcmp(type, "View2DCurveActor") == 0)
        return 1;
    // Going straight to vtkProp skips vtkActor and vtkProp3D, so a SafeDownCast to either gives
    // null.
    return vtkProp::IsTypeOf(type);
}

View2DCurveActor::View2DCurveActor()
    : mapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      source(vtkSmartPointer<vtkCurveSource>::New()),
      inner(vtkSmartPointer<vtkActor>::New())
{
    mapper->SetInputConnection(source->GetOutputPort(0));
    inner->SetMapper(mapper);
}

View2DCurveActor::~View2DCurveActor() = default;

vtkCurveSource* View2DCurveActor::curveSource() const
{
    return source;
}

void View2DCurveActor::setCurvePoints(const orv::Curve* curve)
{
    // The source is brought up to date at once instead of waiting for the next render.
    source->setCurve(curve);
    source->Update();
}

void View2DCurveActor::setColor(double r, double g, double b)
{
    inner->GetProperty()->SetColor(r, g, b);
}

void View2DCurveActor::setLineWidth(float width)
{
    inner->GetProperty()->SetLineWidth(width);
}

double* View2DCurveActor::GetBounds()
{
    return inner->GetBounds();
}

int View2DCurveActor::RenderOverlay(vtkViewport* viewport)
{
    return inner->RenderOpaqueGeometry(viewport);
}

void View2DCurveActor::ReleaseGraphicsResources(vtkWindow* window)
{
    inner->ReleaseGraphicsResources(window);
}
