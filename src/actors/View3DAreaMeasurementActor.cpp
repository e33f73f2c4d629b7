/*
 * Draws a measured area in a 3D scene as two actors, one for the filled shape and one for its
 * outline. rebuild() makes a pair of plane sources for the current shape type and connects them to
 * two inherited mappers, which the constructor has tied to the actors. Replacing the sources
 * therefore changes the picture without touching the actors or their colours. The opaque,
 * translucent and overlay passes run the base class first, then add both actors once there are at
 * least two points and pointsFinite() holds.
 */
#include "actors/View3DAreaMeasurementActor.h"

#include <algorithm>
#include <cmath>

#include <vtkActor.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

#include "actors/vtkMovePoint3D.h"
#include "vtkAddons/vtkEllipsePlaneSource.h"
#include "vtkAddons/vtkKrvTextActor.h"
#include "vtkAddons/vtkPolygonPlaneSource.h"
#include "vtkAddons/vtkRectanglePlaneSource.h"

namespace krv {

vtkStandardNewMacro(View3DAreaMeasurementActor);

View3DAreaMeasurementActor::View3DAreaMeasurementActor()
    : fill(vtkSmartPointer<vtkActor>::New()), outline(vtkSmartPointer<vtkActor>::New())
{
    fill->SetMapper(shapeMapper);
    outline->SetMapper(outlineMapper);
    outline->GetProperty()->EdgeVisibilityOn();
    // While the base class is being constructed a virtual call cannot reach this override, so the
    // first sources are connected here, after both actors have their mappers.
    rebuild();
}

View3DAreaMeasurementActor::~View3DAreaMeasurementActor() = default;

vtkSmartPointer<vtkMovePoint> View3DAreaMeasurementActor::createHandle()
{
    return vtkSmartPointer<vtkMovePoint3D>::New();
}

void View3DAreaMeasurementActor::setColor(double r, double g, double b)
{
    vtkProperty* f = fill->GetProperty();
    f->SetColor(r, g, b);
    // Full ambient with no diffuse or specular part makes the colour independent of the lights, so
    // the shape keeps the same shade from every viewing angle.
    f->SetAmbient(1);
    f->SetDiffuse(0);
    f->SetSpecular(0);
    outline->GetProperty()->SetColor(r, g, b);
    // Edges are drawn in their own colour, and edge visibility is on for the outline, so both
    // colours must change together.
    outline->GetProperty()->SetEdgeColor(r, g, b);
    setLabelColor(r, g, b, true);
}

void View3DAreaMeasurementActor::setOpacity(double opacity)
{
    // The value is cut off, not rescaled: 0.6 stays 0.6, while 0.5 becomes 0. The outline keeps
    // its opacity and still shows the shape when the fill is hidden.
    fill->GetProperty()->SetOpacity(opacity > 0.5 ? opacity : 0.0);
}

void View3DAreaMeasurementActor::setLineWidth(unsigned int width)
{
    outline->GetProperty()->SetLineWidth(float(width));
}

void View3DAreaMeasurementActor::rebuild()
{
    Superclass::rebuild();
    vtkPolyDataAlgorithm* made[2] = {nullptr, nullptr};
    for (int s = 0; s < 2; ++s) {
        // The first source fills, the second draws the outline.
        if (type == Ellipse) {
            ellipse[s] = vtkSmartPointer<vtkEllipsePlaneSource>::New();
            ellipse[s]->SetNormal(planeNormal);
            ellipse[s]->SetCenter(planeOrigin);
            // The second source gives lines without a polygon, otherwise the outline actor would
            // cover the area as well.
            if (s == 1) {
                ellipse[s]->SetGenerateLines(1);
                ellipse[s]->SetGeneratePolygon(0);
            }
            made[s] = ellipse[s];
        } else if (type == Rectangle) {
            rectangle[s] = vtkSmartPointer<vtkRectanglePlaneSource>::New();
            rectangle[s]->SetNormal(planeNormal);
            rectangle[s]->SetCenter(planeOrigin);
            if (s == 1) {
                rectangle[s]->SetGenerateLines(1);
                rectangle[s]->SetGeneratePolygon(0);
            }
            made[s] = rectangle[s];
        } else if (type == Polygon) {
            polygon[s] = vtkSmartPointer<vtkPolygonPlaneSource>::New();
            polygon[s]->SetNormal(planeNormal);
            polygon[s]->SetCenter(planeOrigin);
            if (s == 1) {
                polygon[s]->SetGenerateLines(1);
                polygon[s]->SetGeneratePolygon(0);
            }
            made[s] = polygon[s];
        }
    }
    // For a type without a branch above both pointers stay null, and a null connection removes the
    // mapper's input, so the previous shape does not linger.
    shapeMapper->SetInputConnection(made[0] ? made[0]->GetOutputPort() : nullptr);
    outlineMapper->SetInputConnection(made[1] ? made[1]->GetOutputPort() : nullptr);
}

void View3DAreaMeasurementActor::updateHandleSize()
{
    double b[6];
    if (!shapeBounds(b))
        return;
    // A flat shape has no extent along one axis, and raising each extent to at least 1 keeps the
    // product from becoming zero. A 90 by 40 shape lying in z gives sqrt(90 * 40 * 1) / 30 = 2 as
    // the radius. Without bounds the handles keep their radius.
    const double dx = std::max(b[1] - b[0], 1.0), dy = std::max(b[3] - b[2], 1.0), dz = std::max(b[5] - b[4], 1.0);
    const double size = std::sqrt(dx * dy * dz) / 30;
    for (auto& h : handles)
        h->setRadius(size);
}

int View3DAreaMeasurementActor::RenderOpaqueGeometry(vtkViewport* viewport)
{
    int count = Superclass::RenderOpaqueGeometry(viewport);
    passKeys(fill);
    passKeys(outline);
    if (numberOfPoints() >= 2 && pointsFinite()) {
        count += fill->RenderOpaqueGeometry(viewport);
        count += outline->RenderOpaqueGeometry(viewport);
    }
    return count;
}

int View3DAreaMeasurementActor::RenderTranslucentPolygonalGeometry(vtkViewport* viewport)
{
    int count = Superclass::RenderTranslucentPolygonalGeometry(viewport);
    passKeys(fill);
    passKeys(outline);
    if (numberOfPoints() >= 2 && pointsFinite()) {
        count += fill->RenderTranslucentPolygonalGeometry(viewport);
        count += outline->RenderTranslucentPolygonalGeometry(viewport);
    }
    return count;
}

int View3DAreaMeasurementActor::RenderOverlay(vtkViewport* viewport)
{
    int count = Superclass::RenderOverlay(viewport);
    if (numberOfPoints() >= 2 && pointsFinite()) {
        count += fill->RenderOverlay(viewport);
        count += outline->RenderOverlay(viewport);
    }
    return count;
}

vtkTypeBool View3DAreaMeasurementActor::HasTranslucentPolygonalGeometry()
{
    return Superclass::HasTranslucentPolygonalGeometry() || fill->HasTranslucentPolygonalGeometry() ||
           outline->HasTranslucentPolygonalGeometry();
}

void View3DAreaMeasurementActor::ReleaseGraphicsResources(vtkWindow* window)
{
    fill->ReleaseGraphicsResources(window);
    outline->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

}  // namespace krv
