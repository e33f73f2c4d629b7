#pragma once

#include <functional>

#include <vtkAbstractWidget.h>
#include <vtkSmartPointer.h>
#include <vtkWidgetRepresentation.h>

#include "core/WorldCoordinates.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "vtkAddons/DrawnParts.h"

class vtkActor;
class vtkLineSource;
class vtkPlaneSource;
class vtkPolyDataMapper;

namespace krv {

// The line where a free plane (a vtkPlaneSource rectangle) crosses the slice
// a 2D view shows; no line when the two are parallel or do not meet.
class View2DFreePlaneRepresentation : public vtkWidgetRepresentation, public DrawnParts {
public:
    static View2DFreePlaneRepresentation* New();
    vtkTypeMacro(View2DFreePlaneRepresentation, vtkWidgetRepresentation);

    View2DFreePlaneRepresentation(const View2DFreePlaneRepresentation&) = delete;
    void operator=(const View2DFreePlaneRepresentation&) = delete;

    void setPoint1(double x, double y, double z);
    void setPoint2(double x, double y, double z);
    void setOrigin(double x, double y, double z);
    void updatePlane();
    void planePoints(double origin[3], double point1[3], double point2[3]) const;
    void setCutIndex(int index);
    void setCutAxis(int axis);
    void setLineVisible(bool visible) { lineVisible = visible; }
    bool isLineVisible() const { return lineVisible; }
    void setEmbedding(const vorl::DatasetWorldEmbedding& e) { embedding = e; }
    const vorl::DatasetWorldEmbedding& getEmbedding() const { return embedding; }
    void setLineWidth(double width);
    void setColor(double r, double g, double b);
    int getCutAxis() const { return cutAxis; }
    int getCutIndex() const { return cutIndex; }
    // The crossing segment's ends; false without one.
    bool segment(double a[3], double b[3]) const;
    void lineCenter(double center[3]) const;
    void translate(const double v[3]);
    void rotate(double radians);
    vtkActor* getLineActor() const;

    void BuildRepresentation() override;
    // Its line's actor while it draws the line.
    void drawnParts(std::vector<vtkProp*>& parts) override;
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderOverlay(vtkViewport* viewport) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View2DFreePlaneRepresentation();
    ~View2DFreePlaneRepresentation() override;

private:
    bool drawsLine() const;
    int draw(vtkViewport* viewport);

    vtkSmartPointer<vtkPlaneSource> planeSource;
    vtkSmartPointer<vtkPolyDataMapper> lineMapper;
    vtkSmartPointer<vtkActor> lineActor;
    vtkSmartPointer<vtkLineSource> intersection;
    vorl::WorldCoordinates point1{0, 0, 0, 0};
    vorl::WorldCoordinates point2{0, 0, 0, 0};
    vorl::WorldCoordinates origin{0, 0, 0, 0};
    vorl::DatasetWorldEmbedding embedding;
    bool lineVisible = false;
    int cutAxis = 2;
    int cutIndex = 0;
};

// Drags a free plane's line in a 2D view: along the line it moves the plane,
// near its ends (an eighth of its length) it turns the plane about the slice
// normal through the line's centre.
class View2DFreePlaneWidget : public vtkAbstractWidget {
public:
    static View2DFreePlaneWidget* New();
    vtkTypeMacro(View2DFreePlaneWidget, vtkAbstractWidget);

    View2DFreePlaneWidget(const View2DFreePlaneWidget&) = delete;
    void operator=(const View2DFreePlaneWidget&) = delete;

    enum State { Idle = 0, Moving = 1, Rotating = 2, OverLine = 3, NearEnd = 4 };

    using CameraProvider = std::function<void(double position[3], double focal[3])>;
    using MouseProvider = std::function<bool(double world[3], int displaySlice[3])>;

    void CreateDefaultRepresentation() override;
    View2DFreePlaneRepresentation* planeRepresentation() const;
    void setCameraProvider(CameraProvider p) { cameraProvider = std::move(p); }
    void setMouseProvider(MouseProvider p) { mouseProvider = std::move(p); }
    void setView(vtkObject* v) { view = v; }
    int getWidgetState() const { return widgetState; }

    // The reactions; public so that tests can drive them without an interactor.
    void select();
    void move();
    void endSelect();
    void leave();

protected:
    View2DFreePlaneWidget();
    ~View2DFreePlaneWidget() override;

private:
    static void onSelect(vtkAbstractWidget* w);
    static void onEndSelect(vtkAbstractWidget* w);
    static void onMove(vtkAbstractWidget* w);
    static void onLeave(vtkAbstractWidget* w);
    void consume();
    void requestCursor();
    bool toDisplay(const double world[3], double display[2]);

    CameraProvider cameraProvider;
    MouseProvider mouseProvider;
    vtkObject* view = nullptr;
    int widgetState = Idle;
    double lastWorld[3] = {0, 0, 0};
    double lastDisplay[2] = {0, 0};
};

}  // namespace krv
