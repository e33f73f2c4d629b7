#pragma once

#include "mainwindow/ViewportSlot.h"

class QVTKOpenGLNativeWidget;

// A viewport slot over the 3D view of the view area, which owns the view and
// its GL widget; they outlive the slot. A new dataset shows as a volume under
// the window/level ramp with the three slice planes on the crosshair, its
// outline, the clipping box around it and the orientation marker.
class View3DViewport : public ViewportSlot {
    Q_OBJECT
public:
    View3DViewport(krv::View3D* view, QVTKOpenGLNativeWidget* widget, QObject* parent = nullptr);

    int viewType() const override { return View3DType; }
    krv::View3D* view3D() const override { return m_view; }
    void connectViewSignals() override;
    void detachCrosshair() override;

    void setInput(const vorl::ImageDataset* dataset, bool resetWindowLevel) override;
    // The volume's window level.
    void setWindowLevel(double window, double level) override;
    void setPlaneWindowLevel(double window, double level) override;
    void applyWindowLevel(double window, double level, bool isHU) override;
    void setVoxelInterpolation(int mode) override;
    void setOverlayOrder(const QVector<const vorl::ImageDataset*>&) override {}
    void update() override;
    void setProfile(int profileId) override;

private:
    krv::View3D* m_view;
    QVTKOpenGLNativeWidget* m_widget;
};
