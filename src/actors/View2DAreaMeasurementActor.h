#pragma once

#include "actors/BaseAreaMeasurementActor.h"

namespace krv {

class View2DPolyDataClippingActor;

// An area on a 2D slice view: the outline in the overlay, solid on the
// slice and faint off it, with circle handles and the label; nothing when
// the whole shape is off the slab on one side.
class View2DAreaMeasurementActor : public BaseAreaMeasurementActor {
public:
    static View2DAreaMeasurementActor* New();
    vtkTypeMacro(View2DAreaMeasurementActor, BaseAreaMeasurementActor);

    View2DAreaMeasurementActor(const View2DAreaMeasurementActor&) = delete;
    void operator=(const View2DAreaMeasurementActor&) = delete;

    KRV_ANNOTATION_ACTOR_OVERLOADS;
    void setColor(double r, double g, double b) override;
    void setOpacity(double) override {}
    void setLineWidth(unsigned int width) override;
    void rebuild() override;
    vtkSmartPointer<vtkMovePoint> createHandle() override;

    View2DPolyDataClippingActor* outlineActor() const { return outline; }

    int RenderOverlay(vtkViewport* viewport) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View2DAreaMeasurementActor();
    ~View2DAreaMeasurementActor() override;

private:
    vtkSmartPointer<View2DPolyDataClippingActor> outline;
};

}  // namespace krv
