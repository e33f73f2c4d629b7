#pragma once

#include <functional>

#include <QSet>

#include <vtkAbstractWidget.h>

namespace krv {

class Crosshair;
class CrosshairRepresentation;

// Hit-tests and drags the crosshair lines of one 2D view (20 display pixels
// of tolerance), and asks the view for the matching cursor while hovering.
class CrosshairWidget : public vtkAbstractWidget {
public:
    static CrosshairWidget* New();
    vtkTypeMacro(CrosshairWidget, vtkAbstractWidget);

    CrosshairWidget(const CrosshairWidget&) = delete;
    void operator=(const CrosshairWidget&) = delete;

    // True when the mouse is over the image; fills the world position and
    // the rounded voxel position when the pointers are not null.
    using MousePositionProvider = std::function<bool(double* world, int* voxel)>;

    static constexpr double tolerance = 20.0;

    void CreateDefaultRepresentation() override;
    CrosshairRepresentation* crosshairRepresentation() const;
    void setCrosshair(Crosshair* c) { crosshair = c; }
    void setView(vtkObject* v) { view = v; }
    void setMousePositionProvider(MousePositionProvider provider) { mousePositionProvider = std::move(provider); }
    void setPerspective(int perspective);
    const QSet<int>& grabbed() const { return grabbedAxes; }
    const int* draggable() const { return draggableAxes; }

    // The widget's reactions; public so that tests can drive them without an interactor.
    void select();
    void move();
    void endSelect();
    void leave();

protected:
    CrosshairWidget();
    ~CrosshairWidget() override;

private:
    static void onSelect(vtkAbstractWidget* w);
    static void onEndSelect(vtkAbstractWidget* w);
    static void onMove(vtkAbstractWidget* w);
    static void onLeave(vtkAbstractWidget* w);
    void requestCursor(const QSet<int>& axes);
    void abortEvent();
    vtkRenderer* hitRenderer();

    Crosshair* crosshair = nullptr;
    vtkObject* view = nullptr;
    MousePositionProvider mousePositionProvider;
    QSet<int> grabbedAxes;
    int draggableAxes[2] = {1, 0};
};

}  // namespace krv
