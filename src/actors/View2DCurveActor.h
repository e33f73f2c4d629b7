#pragma once

#include <vtkActor.h>
#include <vtkSmartPointer.h>

class vtkCurveSource;
class vtkPolyDataMapper;

namespace orv {
class Curve;
}

// Shows a contour curve being drawn in a 2D slice view, in the overlay pass
// so it stays above the slice image. The curve's owner hands it over with
// setCurvePoints after every change and clears it (nullptr) before the
// curve is destroyed: the actor may outlive it in a renderer.
class View2DCurveActor : public vtkActor {
public:
    static View2DCurveActor* New();
    // Not a vtkActor to type tests: the views would treat it as scene geometry.
    static vtkTypeBool IsTypeOf(const char* type);
    vtkTypeBool IsA(const char* type) override { return IsTypeOf(type); }
    const char* GetClassNameInternal() const override { return "View2DCurveActor"; }

    View2DCurveActor(const View2DCurveActor&) = delete;
    void operator=(const View2DCurveActor&) = delete;

    void setCurvePoints(const orv::Curve* curve);
    void setColor(double r, double g, double b);
    void setLineWidth(float width);
    vtkCurveSource* curveSource() const;
    vtkActor* innerActor() const { return inner; }

    double* GetBounds() override;
    int RenderOverlay(vtkViewport* viewport) override;
    int RenderOpaqueGeometry(vtkViewport*) override { return 0; }
    int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View2DCurveActor();
    ~View2DCurveActor() override;

private:
    vtkSmartPointer<vtkPolyDataMapper> mapper;
    vtkSmartPointer<vtkCurveSource> source;
    vtkSmartPointer<vtkActor> inner;
};
