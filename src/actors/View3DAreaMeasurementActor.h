#pragma once

#include "actors/BaseAreaMeasurementActor.h"

namespace krv {

// An area in the 3D view: a flat-coloured fill and its outline, sphere
// handles sized from the shape, and the label.
class View3DAreaMeasurementActor : public BaseAreaMeasurementActor {
public:
    static View3DAreaMeasurementActor* New();
    vtkTypeMacro(View3DAreaMeasurementActor, BaseAreaMeasurementActor);

    View3DAreaMeasurementActor(const View3DAreaMeasurementActor&) = delete;
    void operator=(const View3DAreaMeasurementActor&) = delete;

    KRV_ANNOTATION_ACTOR_OVERLOADS;
    void setColor(double r, double g, double b) override;
    // The fill shows only above 0.5.
    void setOpacity(double opacity) override;
    void setLineWidth(unsigned int width) override;
    void rebuild() override;
    void updateHandleSize() override;
    vtkSmartPointer<vtkMovePoint> createHandle() override;

    vtkActor* fillActor() const { return fill; }
    vtkActor* outlineActor() const { return outline; }

    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    int RenderOverlay(vtkViewport* viewport) override;
    vtkTypeBool HasTranslucentPolygonalGeometry() override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View3DAreaMeasurementActor();
    ~View3DAreaMeasurementActor() override;

private:
    vtkSmartPointer<vtkActor> fill;
    vtkSmartPointer<vtkActor> outline;
};

}  // namespace krv
