/*
 * Draws a handle through an inner actor whose mapper is fed by a sphere source. Position, colour
 * and opacity live in that actor and the radius in the source, so a render finds changes without
 * any copying. The render calls made on the outer prop are passed on to the actor.
 */
#include "actors/vtkMovePoint3D.h"

#include <algorithm>

#include <QColor>

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

namespace krv {

vtkStandardNewMacro(vtkMovePoint3D);

vtkMovePoint3D::vtkMovePoint3D()
{
    source = vtkSmartPointer<vtkSphereSource>::New();
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(source->GetOutputPort());
    actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
}

vtkMovePoint3D::~vtkMovePoint3D()
{
}

void vtkMovePoint3D::setPosition(const double p[3])
{
    actor->SetPosition(p[0], p[1], p[2]);
}

double* vtkMovePoint3D::getPosition()
{
    // Points into the actor's own storage, so the values follow later moves.
    return actor->GetPosition();
}

void vtkMovePoint3D::setRadius(double r)
{
    source->SetRadius(std::min(r, maxRadius));
}

void vtkMovePoint3D::setColor(const QColor& color)
{
    actor->GetProperty()->SetColor(color.redF(), color.greenF(), color.blueF());
}

void vtkMovePoint3D::setOpacity(double opacity)
{
    actor->GetProperty()->SetOpacity(opacity);
}

int vtkMovePoint3D::RenderOpaqueGeometry(vtkViewport* viewport)
{
    // The renderer sees only the outer prop; without this the inner actor would be drawn without
    // the property keys set on it.
    actor->SetPropertyKeys(GetPropertyKeys());
    return actor->RenderOpaqueGeometry(viewport);
}

int vtkMovePoint3D::RenderTranslucentPolygonalGeometry(vtkViewport* viewport)
{
    actor->SetPropertyKeys(GetPropertyKeys());
    return actor->RenderTranslucentPolygonalGeometry(viewport);
}

vtkTypeBool vtkMovePoint3D::HasTranslucentPolygonalGeometry()
{
    return actor->HasTranslucentPolygonalGeometry();
}

void vtkMovePoint3D::ReleaseGraphicsResources(vtkWindow* window)
{
    actor->ReleaseGraphicsResources(window);
}

}  // namespace krv
