#pragma once

#include <memory>
#include <string>

#include <vtkSmartPointer.h>

#include "actors/AnnotationActor.h"

class vtkActor2D;
class vtkCoordinate;
class vtkFeatureEdges;
class vtkGlyphSource2D;
class vtkSectorSource;
class vtkTransform;
class vtkTransformPolyDataFilter;
class vtkKrvTextActor;

namespace krv {

class ScreenGlyph;
class View2DDistanceMeasurementActor;
class View2DPolyDataClippingActor;

// An angle on a 2D slice view from the start point A over the vertex V to
// the end point B: two legs, a disc on the vertex, an arc between the legs
// and the angle in whole degrees ("90°") outside the angle. As soon as one
// leg crosses the slab both legs are drawn; the vertex disc is faint when
// the vertex is off the slab. Coincident points make the angle invalid (no
// arc, 0°); a point that is not a number hides the actor.
class View2DAngleMeasurementActor : public AnnotationActor {
public:
    static View2DAngleMeasurementActor* New();
    vtkTypeMacro(View2DAngleMeasurementActor, AnnotationActor);

    View2DAngleMeasurementActor(const View2DAngleMeasurementActor&) = delete;
    void operator=(const View2DAngleMeasurementActor&) = delete;

    KRV_ANNOTATION_ACTOR_OVERLOADS;
    void setStartPoint(double x, double y, double z) override;
    void setEndPoint(double x, double y, double z) override;
    // A text replaces the angle; an empty one brings the angle back.
    void setText(std::string text) override;
    void setColor(double r, double g, double b) override;
    void setOpacity(double) override {}
    void setLineWidth(unsigned int width) override;
    int annotationType() override { return Angle; }

    virtual void setPickTolerance(double tolerance);
    virtual double getPickTolerance() { return pickTolerance; }

    void setAnglePoint(const double* v);
    void setOffSliceOpacity(double opacity);
    // 0 none, 1 A, 2 V, 3 B (display x and y).
    int pickPoint(vtkViewport* viewport, const double* worldPoint);

    // For inspection.
    const std::string& labelText() const { return label; }
    bool angleValid() const { return valid; }
    vtkSectorSource* arcSource() const;
    View2DDistanceMeasurementActor* leg(int i) const;
    View2DPolyDataClippingActor* arcOutline() const;
    vtkActor2D* vertexMarker() const;
    vtkKrvTextActor* labelActor() const;

    double* GetBounds() override;
    int RenderOverlay(vtkViewport* viewport) override;
    int RenderOpaqueGeometry(vtkViewport*) override { return 0; }
    int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View2DAngleMeasurementActor();
    ~View2DAngleMeasurementActor() override;

private:
    void update();
    void layout(vtkViewport* viewport);
    bool pointsFinite() const;

    double a[3] = {0, 0, 0}, v[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    std::string label;
    int fontSize = 14;
    std::string customText;
    bool valid = false;
    double pickTolerance = 10;
    bool customTextSet = false;
    vtkSmartPointer<vtkCoordinate> anchor;
    vtkSmartPointer<View2DDistanceMeasurementActor> firstLeg, secondLeg;
    vtkSmartPointer<vtkKrvTextActor> labelText_;
    vtkSmartPointer<vtkSectorSource> arc;
    vtkSmartPointer<vtkGlyphSource2D> vertexGlyph;
    vtkSmartPointer<View2DPolyDataClippingActor> outline;
    vtkSmartPointer<vtkActor2D> marker;
    std::unique_ptr<ScreenGlyph> markerGlyph;
    vtkSmartPointer<vtkTransform> arcTransform;
    vtkSmartPointer<vtkTransformPolyDataFilter> arcFilter;
    vtkSmartPointer<vtkFeatureEdges> arcEdges;
};

}  // namespace krv
