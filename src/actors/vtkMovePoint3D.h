/*
 * Declares a control point handle for 3D scenes that keeps no position of its own: moving,
 * colouring and reading back go to the inner actor, the radius to the sphere source feeding it.
 */
#pragma once

#include <vtkActor.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include "actors/vtkMovePoint.h"

namespace krv {

// A sphere handle of the 3D view.
class vtkMovePoint3D : public vtkMovePoint {
public:
    static vtkMovePoint3D* New();
    vtkTypeMacro(vtkMovePoint3D, vtkMovePoint);

    vtkMovePoint3D(const vtkMovePoint3D&) = delete;
    void operator=(const vtkMovePoint3D&) = delete;

    void setPosition(const double p[3]) override;
    double* getPosition() override;
    void setRadius(double r) override;
    void setColor(const QColor& color) override;
    void setOpacity(double opacity) override;

    // Both pointers are borrowed; the smart pointers below own the objects, so callers must not
    // delete them.
    vtkActor* handleActor() const { return actor; }
    vtkSphereSource* sphere() const { return source; }

    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    vtkTypeBool HasTranslucentPolygonalGeometry() override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    vtkMovePoint3D();
    ~vtkMovePoint3D() override;

private:
    vtkSmartPointer<vtkSphereSource> source;
    vtkSmartPointer<vtkActor> actor;
};

}  // namespace krv
