#pragma once

#include <functional>
#include <memory>

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>

#include <vtkProp.h>
#include <vtkSmartPointer.h>

#include "tools/framework/ToolMarkers.h"
#include "tools/framework/ToolResult.h"

class QKeyEvent;
class QWheelEvent;
class Tool;
namespace vorl {
class ImageDataset;
}
namespace krv {
class SceneMouseEvent;
class SceneSliceEvent;
class ToolViewListener;
class ToolViewport;
}  // namespace krv

// A tool's part in one viewport: the actors and overlays it shows there, the
// viewport's input (through an event listener ahead of the interactor style)
// and the tool's marker actors.
class ToolView : public QObject {
    Q_OBJECT
public:
    class InteractionFilter;
    class InteractionFilters;
    class SketchInteraction;
    class ThresholdInteraction;
    class TwoPointInteraction;
    class MarkerInteraction;

    // Pick parameters: volume opacity iso-value and cell picker tolerance.
    static const double pickParameters[2];

    ToolView(Tool* tool, QObject* parent = nullptr);
    ~ToolView() override;

    virtual void attachToView(krv::ToolViewport* viewport);
    krv::ToolViewport* viewport() const { return port; }
    Tool* tool() const { return toolObject; }
    InteractionFilters* filters() const { return filterSet; }
    ToolMarkerActorCollection* markerActors() const { return markerActorCollection; }
    const QList<vtkSmartPointer<vtkProp>>& actors() const { return actorList; }
    const QList<const vorl::ImageDataset*>& overlays() const { return overlayList; }
    // Whether the tool takes input in the viewport's perspective now.
    bool gateOpen() const;

    void pickPosition(krv::SceneMouseEvent* event, double* out, const double* params);
    // The point of the 3D view under a display position on what the view
    // shows: the nearest of a surface or slice plane the cell picker meets
    // and the depth at which a shown volume hides half of what lies behind
    // it. False when the ray meets nothing; out then holds the cell
    // picker's answer.
    bool pickDisplayPosition(const double* display, double* out, const double* params);
    void setupMarkerInteraction(bool is3D);
    bool event(QEvent* e) override;

signals:
    void actorAdded(vtkProp* actor, int layer);
    void actorRemoved(vtkProp* actor);
    void overlayAdded(const vorl::ImageDataset* overlay, QMap<int, QColor> colors, double a);
    void overlayRemoved(const vorl::ImageDataset* overlay);
    void overlayUpdated(const vorl::ImageDataset* overlay);
    void renderUpdateNeeded();
    void toggleToolDisplays(bool show);

public slots:
    void addActor(vtkProp* actor, int layer);
    bool hasActor(vtkProp* actor) const { return actorList.contains(actor); }
    void removeActor(vtkProp* actor);
    void addOverlay(vorl::ImageDataset* overlay, double colR, double colG, double colB, double a = 0.6);
    void addOverlay(const vorl::ImageDataset* overlay, QMap<int, QColor> colors, double a = 0.6);
    void removeOverlay(const vorl::ImageDataset* overlay);
    void updateOverlay(vorl::ImageDataset* overlay) { emit overlayUpdated(overlay); }
    virtual void reset();
    virtual void updateView();
    void toggleToolDisplays();
    void addMarkerActor(vtkProp* actor) { emit actorAdded(actor, 1); }
    bool tryPickMarkerAt(const double* position, ToolMarkerActorCollection::MarkerID& id);

protected:
    virtual void scenePressEvent(krv::SceneMouseEvent*) {}
    virtual void sceneReleaseEvent(krv::SceneMouseEvent*) {}
    virtual void sceneMoveEvent(krv::SceneMouseEvent*) {}
    virtual void sceneDoubleClickEvent(krv::SceneMouseEvent*) {}
    virtual void sceneSliceEvent(krv::SceneSliceEvent*) {}
    virtual void sceneEnterEvent() {}
    virtual void sceneLeaveEvent() {}
    virtual void sceneWheelEvent(QWheelEvent*) {}
    virtual void sceneKeyPressEvent(QKeyEvent*) {}
    virtual void sceneKeyReleaseEvent(QKeyEvent*) {}
    virtual bool markerPlacement2D() { return false; }
    virtual bool markerPlacement3D() { return false; }
    virtual bool markerEditing2D() { return false; }
    virtual bool markerEditing3D() { return false; }
    virtual bool markersPickable() { return false; }
    // For views with filters: the filter set sees the event first.
    bool eventThroughFilters(QEvent* e);
    // The listener that brings the viewport's input; views of other tool
    // families take their place among the interactor's observers through it.
    krv::ToolViewListener* viewListener() const { return listener.get(); }

private:
    // The view keeps each shown actor alive until it takes it away again.
    QList<vtkSmartPointer<vtkProp>> actorList;
    QList<const vorl::ImageDataset*> overlayList;
    krv::ToolViewport* port = nullptr;
    Tool* toolObject;
    std::unique_ptr<krv::ToolViewListener> listener;
    InteractionFilters* filterSet;
    ToolMarkerActorCollection* markerActorCollection;
};

// The filters a view consults, in order of addition; owns them.
class ToolView::InteractionFilters : public QObject {
public:
    // The view and tool are not kept: each filter knows its own.
    InteractionFilters(ToolView*, Tool*) {}
    ~InteractionFilters() override;
    void add(InteractionFilter* f) { list.append(f); }
    const QList<InteractionFilter*>& filters() const { return list; }
    void setEnabled(bool e) { enabled = e; }
    bool isEnabled() const { return enabled; }
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QList<InteractionFilter*> list;
    bool enabled = true;
};

class ToolView::InteractionFilter : public QObject {
public:
    InteractionFilter(Tool* tool, ToolView* view) : tool(tool), view(view) {}
    void setEnabled(bool e) { enabled = e; }
    bool eventFilter(QObject* watched, QEvent* e) override;

protected:
    virtual void scenePressEvent(krv::SceneMouseEvent*) {}
    virtual void sceneMoveEvent(krv::SceneMouseEvent*) {}
    virtual void sceneReleaseEvent(krv::SceneMouseEvent*) {}
    virtual void sceneWheelEvent(QWheelEvent*) {}
    virtual void sceneSliceEvent(krv::SceneSliceEvent*) {}
    virtual void sceneKeyReleaseEvent(QKeyEvent*) {}
    virtual void sceneKeyPressEvent(QKeyEvent*) {}
    // The world position of voxel coordinates in the tool's input dataset.
    bool worldOfVoxel(const krv::SceneSliceEvent* e, double out[3]) const;

    Tool* tool;
    ToolView* view;
    bool enabled = true;
};

// Shift + left drag draws a stroke; releasing Shift cancels it.
class ToolView::SketchInteraction : public ToolView::InteractionFilter {
public:
    using InteractionFilter::InteractionFilter;
    std::function<void(const double* displayPosition, bool notControl)> strokeFinished;
    std::function<void()> strokeCancelled;
    std::function<void(const double* worldPosition, bool notControl)> strokeStarted;
    std::function<void(const double* worldPosition)> strokeContinued;
    bool isDrawing() const { return drawing; }

protected:
    void scenePressEvent(krv::SceneMouseEvent* e) override;
    void sceneMoveEvent(krv::SceneMouseEvent* e) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* e) override;
    void sceneKeyReleaseEvent(QKeyEvent* e) override;

private:
    void cancel();
    bool drawing = false;
};

// Shift + right drag reports pixel moves (threshold changes).
class ToolView::ThresholdInteraction : public ToolView::InteractionFilter {
public:
    using InteractionFilter::InteractionFilter;
    std::function<void(const QPoint& delta)> dragMoved;
    std::function<void()> dragFinished;
    bool isDragging() const { return dragging; }

protected:
    void scenePressEvent(krv::SceneMouseEvent* e) override;
    void sceneMoveEvent(krv::SceneMouseEvent* e) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* e) override;

private:
    void finish();
    QPoint last;
    bool dragging = false;
};

// Places two points with Shift clicks, then lets either be dragged.
class ToolView::TwoPointInteraction : public ToolView::InteractionFilter {
public:
    using InteractionFilter::InteractionFilter;
    std::function<int()> pointCount;
    std::function<int(const double* position)> pickPoint;
    std::function<void(int index, const double* position, bool final)> setPoint;
    int grabbedPoint() const { return grabbed; }

protected:
    void scenePressEvent(krv::SceneMouseEvent* e) override;
    void sceneMoveEvent(krv::SceneMouseEvent* e) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* e) override;
    void sceneSliceEvent(krv::SceneSliceEvent* e) override;

private:
    double current[3] = {0, 0, 0};
    int grabbed = 0;
};

// Shift click places a marker, Shift drag moves one, Shift + Control click
// removes one. Modifiers come from the keyboard state, not the event.
class ToolView::MarkerInteraction : public ToolView::InteractionFilter {
public:
    using MarkerID = ToolMarkerActorCollection::MarkerID;
    using InteractionFilter::InteractionFilter;
    std::function<bool(const double* position, MarkerID& id)> tryPickMarker;
    std::function<void(const double* position)> requestCreation;
    std::function<void(const MarkerID& id, const double* position)> requestMove;
    std::function<void(const MarkerID& id)> requestRemoval;
    // The keyboard state; the application's by default.
    static std::function<Qt::KeyboardModifiers()>& keyboardState();
    bool isMoving() const { return moving; }

protected:
    void scenePressEvent(krv::SceneMouseEvent* e) override;
    void sceneMoveEvent(krv::SceneMouseEvent* e) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* e) override;
    void sceneSliceEvent(krv::SceneSliceEvent* e) override;

private:
    void readKeys();
    double position[3] = {0, 0, 0};
    bool moving = false;
    bool shift = false;
    bool control = false;
    MarkerID picked = 0;
};
