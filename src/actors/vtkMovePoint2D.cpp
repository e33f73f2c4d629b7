/*
 * Draws a handle in the overlay pass. Each overlay render projects the stored world position
 * twice: to view coordinates, whose depth chooses the opacity, and to viewport pixels, where the
 * circle is placed. The mapper reads the output of the ScreenGlyph and is not connected to the
 * glyph source.
 */
#include "actors/vtkMovePoint2D.h"

#include <algorithm>
#include <cmath>

#include <QColor>

#include <vtkActor2D.h>
#include <vtkGlyphSource2D.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkViewport.h>

#include "actors/ScreenGlyph.h"
#include "actors/ViewportMath.h"

namespace krv {

vtkStandardNewMacro(vtkMovePoint2D);

vtkMovePoint2D::vtkMovePoint2D()
{
    source = vtkSmartPointer<vtkGlyphSource2D>::New();
    source->SetGlyphTypeToCircle();
    source->SetScale(8);
    source->CrossOff();
    source->FilledOn();
    glyph = std::make_unique<ScreenGlyph>();
    vtkNew<vtkPolyDataMapper2D> mapper;
    mapper->SetInputData(glyph->output());
    actor = vtkSmartPointer<vtkActor2D>::New();
    actor->SetMapper(mapper);
}

// Defined here because deleting the ScreenGlyph needs its complete type, which the header only
// declares.
vtkMovePoint2D::~vtkMovePoint2D()
{
}

void vtkMovePoint2D::setPosition(const double p[3])
{
    std::copy(p, p + 3, position);
    Modified();
}

void vtkMovePoint2D::setRadius(double r)
{
    // The limit is applied at this call only. With r = 5 and maxRadius = 3 the scale becomes 24.
    source->SetScale(8 * std::min(r, maxRadius));
}

void vtkMovePoint2D::setColor(const QColor& color)
{
    actor->GetProperty()->SetColor(color.redF(), color.greenF(), color.blueF());
}

void vtkMovePoint2D::setOpacity(double opacity)
{
    actor->GetProperty()->SetOpacity(opacity);
}

int vtkMovePoint2D::RenderOverlay(vtkViewport* viewport)
{
    double view[3];
    worldToView(viewport, position, view);
    if (std::isnan(view[0]) || std::isnan(view[1]) || std::isnan(view[2]))
        return 0;
    actor->GetProperty()->SetOpacity(depthOnSlice(view[2]) ? 1.0 : 0.2);
    double v[3];
    worldToDisplay(viewport, position, v);
    // Display pixels count from the window's corner, viewport pixels from the viewport's own. Both
    // calls rewrite v in place.
    viewport->DisplayToNormalizedDisplay(v[0], v[1]);
    viewport->NormalizedDisplayToViewport(v[0], v[1]);
    const double unturned[2] = {0, 0};
    // No pipeline connection pulls on the glyph source, so a changed scale reaches its output only
    // through this update.
    source->Update();
    glyph->place(source->GetOutput(), v, unturned);
    return actor->RenderOverlay(viewport);
}

int vtkMovePoint2D::RenderTranslucentPolygonalGeometry(vtkViewport* viewport)
{
    return actor->RenderTranslucentPolygonalGeometry(viewport);
}

void vtkMovePoint2D::ReleaseGraphicsResources(vtkWindow* window)
{
    actor->ReleaseGraphicsResources(window);
}

}  // namespace krv
