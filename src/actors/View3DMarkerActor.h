#pragma once

#include <vtkSmartPointer.h>

#include "actors/MarkerActor.h"

class vtkCoordinate;
class vtkKrvTextActor;
class vtkSphereSource;

namespace krv {

// A marker of the 3D view: a small sphere with its label one font height
// above, drawn in the overlay pass so it stays on top of the scene; nothing
// at all outside the camera's clipping range. Line width has no effect.
class View3DMarkerActor : public MarkerActor {
public:
    static View3DMarkerActor* New();
    vtkTypeMacro(View3DMarkerActor, MarkerActor);

    View3DMarkerActor(const View3DMarkerActor&) = delete;
    void operator=(const View3DMarkerActor&) = delete;

    using MarkerActor::addPoint;
    using MarkerActor::setPosition;
    using PointsActor::setColor;
    void setColor(double r, double g, double b) override;
    bool hitTest(const double worldPoint[3], vtkViewport* viewport) override;
    void setLineWidth(unsigned int) override {}
    void setSize(double size) override;

    vtkActor* sphereActor() const { return sphere; }
    vtkKrvTextActor* labelActor() const;

    double* GetBounds() override;
    int RenderOverlay(vtkViewport* viewport) override;
    int RenderOpaqueGeometry(vtkViewport*) override { return 0; }
    int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View3DMarkerActor();
    ~View3DMarkerActor() override;

private:
    void refresh() override;

    vtkSmartPointer<vtkActor> sphere;
    vtkSmartPointer<vtkSphereSource> sphereSource;
    vtkSmartPointer<vtkCoordinate> anchor;
    vtkSmartPointer<vtkKrvTextActor> labelText;
    int fontSize = 14;
    double sphereRadius = 1.0;
};

}  // namespace krv
