#pragma once

#include <string>

#include <vtkSmartPointer.h>

#include "actors/AnnotationActor.h"

class vtkFeatureEdges;
class vtkLineSource;
class vtkMatrix4x4;
class vtkPolyDataMapper;
class vtkRotationalExtrusionFilter;
class vtkSphereSource;
class vtkVectorText;

namespace krv {

class BillboardActor;
class DistanceActor;

// An angle in the 3D view: arrows from the vertex V to the start point A and
// to the end point B, a sphere on the vertex, an arc between the legs and
// the angle in whole degrees (no unit) as outlined 3D text facing the
// camera. Near a straight angle the legs no longer fix a plane: the arc then
// turns towards the viewer. A point that is not a number hides the actor.
class View3DAngleMeasurementActor : public AnnotationActor {
public:
    static View3DAngleMeasurementActor* New();
    vtkTypeMacro(View3DAngleMeasurementActor, AnnotationActor);

    View3DAngleMeasurementActor(const View3DAngleMeasurementActor&) = delete;
    void operator=(const View3DAngleMeasurementActor&) = delete;

    KRV_ANNOTATION_ACTOR_OVERLOADS;
    void setStartPoint(double x, double y, double z) override;
    void setEndPoint(double x, double y, double z) override;
    void setText(std::string) override {}
    void setColor(double r, double g, double b) override;
    void setOpacity(double opacity) override;
    void setLineWidth(unsigned int) override {}
    int annotationType() override { return Angle; }

    virtual void setPickTolerance(double tolerance);
    virtual double getPickTolerance() { return pickTolerance; }

    void setAnglePoint(double x, double y, double z);
    void setAnglePoint(const double* v) { setAnglePoint(v[0], v[1], v[2]); }
    // 0 none, 1 A, 2 V, 3 B (display x, y and depth).
    int pickPoint(vtkViewport* viewport, const double* worldPoint);

    // For inspection.
    std::string labelText() const;
    double angle() const { return degrees; }
    const double* arcNormal() const { return normal; }
    // As if the camera stood there at the last render.
    void setCameraPosition(const double p[3]);
    DistanceActor* leg(int i) const;
    vtkActor* vertexSphere() const { return sphere; }
    vtkActor* arcActor() const { return arc; }
    BillboardActor* labelActor() const;

    double* GetBounds() override;
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    vtkTypeBool HasTranslucentPolygonalGeometry() override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View3DAngleMeasurementActor();
    ~View3DAngleMeasurementActor() override;

private:
    void update();
    void placeArc();
    bool pointsFinite() const;
    int render(vtkViewport* viewport, bool translucent);

    double savedLabelPosition[3] = {0, 0, 0};
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, v[3] = {0, 0, 0};
    double cameraPosition[3] = {0, 0, 0};
    double meanLegLength = 0;
    double pickTolerance = 10;
    double degrees = 0;
    double normal[3] = {0, 0, 1};
    vtkSmartPointer<DistanceActor> firstLeg, secondLeg;
    vtkSmartPointer<vtkSphereSource> sphereSource;
    vtkSmartPointer<vtkPolyDataMapper> sphereMapper;
    vtkSmartPointer<vtkActor> sphere;
    vtkSmartPointer<vtkLineSource> arcLine;
    vtkSmartPointer<vtkRotationalExtrusionFilter> arcExtrusion;
    vtkSmartPointer<vtkPolyDataMapper> arcMapper;
    vtkSmartPointer<vtkActor> arc;
    vtkSmartPointer<vtkMatrix4x4> arcMatrix;
    vtkSmartPointer<vtkVectorText> text;
    vtkSmartPointer<vtkPolyDataMapper> labelMapper;
    vtkSmartPointer<BillboardActor> label;
    vtkSmartPointer<vtkFeatureEdges> outlineEdges;
    vtkSmartPointer<vtkPolyDataMapper> outlineMapper;
    vtkSmartPointer<BillboardActor> labelOutline;
};

}  // namespace krv
