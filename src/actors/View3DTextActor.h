#pragma once

#include <vtkActor.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include "vtkAddons/DrawnParts.h"
#include "actors/ViewTextActor.h"

namespace krv {

// The text annotation of the 3D view; its marker is a sphere of 3 mm radius
// drawn on top of the scene.
class View3DTextActor : public ViewTextActor, public DrawnParts {
public:
    static View3DTextActor* New();
    vtkTypeMacro(View3DTextActor, ViewTextActor);

    View3DTextActor(const View3DTextActor&) = delete;
    void operator=(const View3DTextActor&) = delete;

    const double* markerColor() override;
    void setMarkerColor(double r, double g, double b) override;
    void update() override;
    vtkActor* markerActor() const { return marker; }

    int RenderOverlay(vtkViewport* viewport) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;
    void drawnParts(std::vector<vtkProp*>& parts) override;

protected:
    View3DTextActor();
    ~View3DTextActor() override;
    void setMarkerOpacity(double opacity) override;

private:
    vtkSmartPointer<vtkActor> marker;
    vtkSmartPointer<vtkSphereSource> sphere;
};

}  // namespace krv
