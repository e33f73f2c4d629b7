#pragma once

#include <vector>

#include <QColor>

#include <vtkSmartPointer.h>

#include "actors/AnnotationActor.h"
#include "actors/AreaGeometry.h"

class vtkCoordinate;
class vtkEllipsePlaneSource;
class vtkKrvTextActor;
class vtkPoints;
class vtkPolyDataMapper;
class vtkPolygonPlaneSource;
class vtkRectanglePlaneSource;
class vtkViewport;

namespace krv {

class vtkMovePoint;

// An ellipse, rectangle or polygon that the user places and edits with
// handles on its control points, with a label in the middle. The control
// points, handles and shape sources are kept consistent here; the 2D and 3D
// actors draw the shape. An ellipse or rectangle gets its four control points
// (the ends of its two axes) from its first point; a polygon takes points
// until finishPlacement. Area types other than 0 ellipse, 1 rectangle and
// 2 polygon accept no points and draw nothing. A control point that is not a
// number hides the actor.
class BaseAreaMeasurementActor : public AnnotationActor {
public:
    vtkTypeMacro(BaseAreaMeasurementActor, AnnotationActor);

    enum AreaType { Ellipse = 0, Rectangle = 1, Polygon = 2 };

    KRV_ANNOTATION_ACTOR_OVERLOADS;
    // The new point's id, or 0 when the shape takes no further point.
    int addPoint(double x, double y, double z) override;
    void setStartPoint(double x, double y, double z) override { addPoint(x, y, z); }
    void setEndPoint(double x, double y, double z) override { addPoint(x, y, z); }
    void setText(std::string text) override;
    int annotationType() override;

    virtual void setHandlesVisible(int visible);
    virtual int handlesVisible() { return showHandles; }
    virtual double maxHandleSize() { return maximumHandleSize; }
    // Drops the control points and makes the current type's sources anew;
    // the handles stay as they are.
    virtual void rebuild();
    virtual void updateHandleSize() {}
    virtual vtkSmartPointer<vtkMovePoint> createHandle() = 0;

    void setAreaType(int type);
    int areaType() const { return type; }
    int numberOfPoints() const { return int(pointIds.size()); }
    // Null when out of range.
    const double* point(int index);
    bool setPoint(int index, const double* p);
    // While a rectangle is placed: the corner opposite its first point. The
    // rectangle lies in the working plane with its sides along the plane's
    // axes nearest the world axes (the screen axes of a slice view).
    void spanRectangle(const double* corner);
    bool canAddPoint() const;
    // Negative once an ellipse or rectangle has its four points; -1 for a
    // polygon still taking points.
    int remainingPoints() const;
    void finishPlacement();
    void setKeepAxesPerpendicular(bool on);
    void setFixedShape(bool on);
    void setLinePlacement(bool on);
    void setProjectToPlane(bool on);
    void setPlane(const double* normal, const double* origin, bool rebuildShape);
    void setHandleColor(const QColor& color);
    // Sizes of 0 or less are ignored.
    void setMaxHandleSize(double size);
    // With contrast the colour is moved 0.3 away from the middle grey.
    void setLabelColor(double r, double g, double b, bool contrast);
    void setFontSize(double size);
    std::string text();
    AreaGeometryParameters geometryParameters();
    // The picked control point or -1; onOutline when the click hit the
    // outline away from that point. Tolerance in display pixels.
    int pickControlPoint(vtkViewport* viewport, const double* worldPoint, bool& onOutline);
    void setPickTolerance(double tolerance) { pickTolerance = tolerance; }

    // For inspection.
    vtkMovePoint* handle(int index) const;
    int numberOfHandles() const { return int(handles.size()); }
    vtkKrvTextActor* label() const { return labelActor; }
    const double* labelAnchor();
    vtkEllipsePlaneSource* ellipseSource(int which = 0) const;
    vtkRectanglePlaneSource* rectangleSource(int which = 0) const;
    vtkPolygonPlaneSource* polygonSource(int which = 0) const;
    bool placementFinished() const { return finished; }

    double* GetBounds() override;
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    int RenderOverlay(vtkViewport* viewport) override;
    vtkTypeBool HasTranslucentPolygonalGeometry() override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    BaseAreaMeasurementActor();
    ~BaseAreaMeasurementActor() override;

    // The current type's shape bounds; false for other types.
    bool shapeBounds(double bounds[6]);
    // False when a control point is not a finite number.
    bool pointsFinite();
    void synchronize(int index, bool useLast);
    // The ellipse's or rectangle's four control points and handles taken
    // from its first source, and the sources brought up to date.
    void adoptShapePoints();
    void setControlPoint(int index, const double* p);
    // Points, handle sizes and the label anchor after the control points moved.
    void controlPointsChanged();
    void addHandle(const double p[3]);
    void passKeys(vtkProp* part);

    std::vector<vtkIdType> pointIds;
    vtkSmartPointer<vtkPoints> points;
    std::vector<vtkSmartPointer<vtkMovePoint>> handles;
    double maximumHandleSize;
    vtkSmartPointer<vtkEllipsePlaneSource> ellipse[2];
    vtkSmartPointer<vtkRectanglePlaneSource> rectangle[2];
    vtkSmartPointer<vtkPolygonPlaneSource> polygon[2];
    vtkSmartPointer<vtkPolyDataMapper> shapeMapper;
    vtkSmartPointer<vtkPolyDataMapper> outlineMapper;
    double pickTolerance = 10;
    int type = Ellipse;
    int showHandles = 1;
    bool finished = false;
    double planeNormal[3] = {0, 0, 0};
    double planeOrigin[3] = {0, 0, 0};
    double firstCorner[3] = {0, 0, 0};
    QColor handleColor;
    vtkSmartPointer<vtkCoordinate> anchor;
    vtkSmartPointer<vtkKrvTextActor> labelActor;
    // The whole text; the label draws it bounded.
    std::string caption;
    static constexpr int maxEllipsePoints = 2;
    static constexpr int maxRectanglePoints = 2;
};

}  // namespace krv
