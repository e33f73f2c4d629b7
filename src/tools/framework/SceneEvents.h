#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QRect>

#include "core/DatasetCoordinates.h"

class vtkRenderer;

namespace krv {

class ViewWidgetBase;

// What a tool view needs of the viewport that shows it.
class ToolViewport {
public:
    virtual ~ToolViewport();
    // 1 a 2D slice view, 2 the 3D view.
    virtual int viewType() const = 0;
    virtual ViewWidgetBase* view() const = 0;
    // The viewport's rectangle in the coordinates of the mouse events it gets.
    virtual QRect rect() const = 0;
    // World position under a VTK display position; false where there is none.
    virtual bool worldPositionAt(const double display[2], double world[3]) = 0;
    // The VTK display position (pixels of the whole render window, origin
    // bottom left) of a point relative to rect(). By default the viewport
    // fills its window.
    virtual void displayPositionOf(QPointF local, double out[2]) const;
    virtual void toggleToolDisplays(bool show) = 0;
    int perspective() const;
    vtkRenderer* mainRenderer() const;
};

// A mouse event of a viewport: its position relative to the viewport.
class SceneMouseEvent : public QMouseEvent {
public:
    static QEvent::Type pressType();
    static QEvent::Type releaseType();
    static QEvent::Type doubleClickType();
    static QEvent::Type moveType();
    // The scene type of a Qt mouse event type (2-5), or QEvent::None.
    static QEvent::Type sceneTypeOf(QEvent::Type qtType);
    static bool isSceneMouseType(QEvent::Type type);

    SceneMouseEvent(QEvent::Type type, const QMouseEvent& source, ToolViewport* viewport);
    ToolViewport* viewport() const { return port; }
    // World position under the mouse, asked of the viewport once; then
    // worldPositionState() is 1 when one was found, 2 when none was.
    const double* resolveWorldPosition();
    int worldPositionState() const { return state; }
    // In VTK display coordinates of the whole render window, as renderers,
    // pickers and interactor styles take them.
    void displayPosition(double out[2]) const;

private:
    ToolViewport* port;
    int state = 0;
    double world[3] = {0, 0, 0};
};

// A newly shown slice, by its voxel coordinates.
class SceneSliceEvent : public QEvent {
public:
    static QEvent::Type sliceType();
    explicit SceneSliceEvent(const vorl::DatasetCoordinates& c) : QEvent(sliceType()), coords(c) {}
    const vorl::DatasetCoordinates& coordinates() const { return coords; }

private:
    vorl::DatasetCoordinates coords;
};

}  // namespace krv
