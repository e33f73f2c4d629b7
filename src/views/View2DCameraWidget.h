#pragma once

#include <functional>

#include <vtkAbstractWidget.h>
#include <vtkCommand.h>
#include <vtkSmartPointer.h>
#include <vtkWidgetRepresentation.h>

class vtkActor2D;
class vtkDoubleArray;
class vtkGlyph2D;
class vtkGlyphSource2D;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper2D;
class vtkTransformCoordinateSystems;

namespace vorl {
class DatasetWorldEmbedding;
}

namespace krv {

// The 3D view's camera drawn in a 2D slice: a circle at the camera position,
// an arrow 25 pixels ahead along the viewing direction and two 40-pixel
// lines for the view angle; dimmed when the camera lies outside the slab of
// the shown slice.
class View2DCameraRepresentation : public vtkWidgetRepresentation {
public:
    static View2DCameraRepresentation* New();
    vtkTypeMacro(View2DCameraRepresentation, vtkWidgetRepresentation);

    View2DCameraRepresentation(const View2DCameraRepresentation&) = delete;
    void operator=(const View2DCameraRepresentation&) = delete;

    using EmbeddingProvider = std::function<const vorl::DatasetWorldEmbedding*()>;
    enum Hit { HitNone = 0, HitPosition = 1, HitDirection = 2, HitViewAngle = 4 };

    void setCamera(const double position[3], const double* direction);
    void setViewAngle(double degrees);
    void setColor(double r, double g, double b);
    void setEmbeddingProvider(EmbeddingProvider provider) { embeddingProvider = std::move(provider); }
    const double* getCameraPosition() const { return cameraPosition; }
    const double* getCameraDirection() const { return cameraDirection; }
    double getViewAngle() const { return viewAngle; }
    double getOpacity() const;
    // What a world point hits, in display pixels (10 of tolerance).
    int hitTest(const double world[3]);
    // Degrees between the arrow and the point, seen on the display.
    double angleTo(const double world[3]);
    // Display position of the arrow head; false before the first build.
    bool arrowPoint(double display[2]) const;
    bool isBuilt() const { return built; }

    void BuildRepresentation() override {}
    void rebuild();
    int RenderOverlay(vtkViewport* viewport) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View2DCameraRepresentation();
    ~View2DCameraRepresentation() override;

private:
    struct Glyph {
        vtkSmartPointer<vtkPoints> points;
        vtkSmartPointer<vtkPolyData> data;
        vtkSmartPointer<vtkDoubleArray> vectors;
        vtkSmartPointer<vtkTransformCoordinateSystems> toViewport;
        vtkSmartPointer<vtkGlyphSource2D> source;
        vtkSmartPointer<vtkGlyph2D> glyph;
        vtkSmartPointer<vtkPolyDataMapper2D> mapper;
        vtkSmartPointer<vtkActor2D> actor;
        void create(int glyphType);
    };
    bool toDisplay(const double world[3], double display[3]) const;
    bool toWorld(const double display[2], double world[3]) const;

    double cameraPosition[3] = {0, 0, 0};
    double cameraDirection[3] = {0, 0, 0};
    double viewAngle = 0;
    Glyph positionGlyph;
    Glyph directionGlyph;
    vtkSmartPointer<vtkPolyData> coneData;
    vtkSmartPointer<vtkPolyDataMapper2D> coneMapper;
    vtkSmartPointer<vtkActor2D> coneActor;
    EmbeddingProvider embeddingProvider;
    double displayPosition[2] = {0, 0};
    double displayArrow[2] = {0, 0};
    bool built = false;
};

// Drags the 3D camera in a 2D view: the marker moves it, the arrow turns it,
// a view-angle line widens or narrows it, and a click elsewhere on the slice
// puts it there. Changes go out as event 1003 on the view (seven doubles:
// position, direction, view angle); cursor wishes as event 1004.
class View2DCameraWidget : public vtkAbstractWidget {
public:
    static View2DCameraWidget* New();
    vtkTypeMacro(View2DCameraWidget, vtkAbstractWidget);

    View2DCameraWidget(const View2DCameraWidget&) = delete;
    void operator=(const View2DCameraWidget&) = delete;

    static constexpr unsigned long CameraChangedEvent = vtkCommand::UserEvent + 3;
    enum State { Idle = 0, Moving = 1, Turning = 2, ClickPending = 3, ChangingAngle = 4 };

    using MouseProvider = std::function<bool(double world[3])>;

    void CreateDefaultRepresentation() override;
    View2DCameraRepresentation* cameraRepresentation() const;
    void setCamera(const double position[3], const double* direction);
    void setViewAngle(double degrees);
    void setColor(double r, double g, double b);
    void setEmbeddingProvider(View2DCameraRepresentation::EmbeddingProvider provider);
    void setMouseProvider(MouseProvider provider) { mouseProvider = std::move(provider); }
    void setView(vtkObject* v) { view = v; }
    int getWidgetState() const { return widgetState; }

    // The reactions; public so that tests can drive them without an interactor.
    void select();
    void move();
    void endSelect();

protected:
    View2DCameraWidget();
    ~View2DCameraWidget() override;

private:
    static void onSelect(vtkAbstractWidget* w);
    static void onEndSelect(vtkAbstractWidget* w);
    static void onMove(vtkAbstractWidget* w);
    void apply();
    void consume();
    void requestCursor(int state);
    bool modifierHeld() const;

    int widgetState = Idle;
    vtkObject* view = nullptr;
    MouseProvider mouseProvider;
    double pressPosition[3] = {0, 0, 0};
};

}  // namespace krv
