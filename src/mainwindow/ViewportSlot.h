#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

class vtkObject;

namespace vorl {
class ImageDataset;
}
namespace krv {
class View3D;
class ViewWidgetBase;
}

// What the main window asks of one of its four viewports, until the
// viewport facade of the render widget arrives: a 2D slice view (kind 1) or
// a 3D view (kind 2) that shows the current dataset, takes window and level
// and reports the window-level drags made in it.
class ViewportSlot : public QObject {
    Q_OBJECT
public:
    enum ViewType { View2DType = 1, View3DType = 2 };
    using QObject::QObject;
    ~ViewportSlot() override;

    virtual int viewType() const = 0;
    // For a 3D view: its window-level interaction signals become the
    // viewport's; nothing for a 2D view.
    virtual void connectViewSignals() {}
    // The 3D view this viewport shows; null for a 2D view.
    virtual krv::View3D* view3D() const { return nullptr; }
    // The view lets go of the shared crosshair; nothing for a viewport without a view.
    virtual void detachCrosshair() {}

public slots:
    virtual void setInput(const vorl::ImageDataset* dataset, bool resetWindowLevel) = 0;
    virtual void setWindowLevel(double window, double level) = 0;
    // The window level of a 3D view's slice planes; 2D views have none.
    virtual void setPlaneWindowLevel(double window, double level) = 0;
    // Window and level applied by the view itself, in modality values when isHU.
    virtual void applyWindowLevel(double window, double level, bool isHU) = 0;
    virtual void setVoxelInterpolation(int mode) = 0;
    // Mask overlays drawn in this order, the first lowest; 3D views ignore it.
    virtual void setOverlayOrder(const QVector<const vorl::ImageDataset*>& order) = 0;
    virtual void update() = 0;
    virtual void setDisplayWorldCoords(bool) {}
    virtual void setProfile(int) {}

signals:
    void windowLevelInteractionUpdated(double window, double level);
    void planeWindowLevelInteractionUpdated(double window, double level);
    void requestRenderTargetUpdate();

protected:
    // Hands the cursor wishes of the view (its event 1004) to the cursor
    // manager, with this viewport as the requester: level and kind come from
    // the wish, state 9 withdraws it. While an interaction runs in the view
    // the manager is locked, so the cursor stays what it was at the start.
    // Stops when the slot goes; the manager then forgets the slot's wishes
    // and a lock the slot still holds.
    void forwardCursorRequests(krv::ViewWidgetBase* view);

private:
    void onCursorRequest(vtkObject* caller, unsigned long event, void* data);
    void onInteraction(vtkObject* caller, unsigned long event, void* data);
    void lockCursor(bool lock);

    QPointer<QObject> m_cursorView;
    vtkObject* m_cursorSource = nullptr;
    unsigned long m_cursorObservers[3] = {0, 0, 0};
    bool m_cursorLocked = false;
};
