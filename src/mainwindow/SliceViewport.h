#pragma once

#include "mainwindow/ViewportSlot.h"

class QVTKOpenGLNativeWidget;
namespace krv {
class View2D;
}

// A viewport slot over one slice view of the view area; the view area owns
// the view and its GL widget, which outlive the slot.
class SliceViewport : public ViewportSlot {
    Q_OBJECT
public:
    SliceViewport(krv::View2D* view, QVTKOpenGLNativeWidget* widget, QObject* parent = nullptr);

    int viewType() const override { return View2DType; }
    krv::View2D* view() const { return m_view; }
    void detachCrosshair() override;

    void setInput(const vorl::ImageDataset* dataset, bool resetWindowLevel) override;
    void setWindowLevel(double window, double level) override;
    void setPlaneWindowLevel(double, double) override {}
    void applyWindowLevel(double window, double level, bool isHU) override;
    void setVoxelInterpolation(int mode) override;
    void setOverlayOrder(const QVector<const vorl::ImageDataset*>& order) override;
    void update() override;
    void setDisplayWorldCoords(bool on) override;
    void setProfile(int profileId) override;

private:
    krv::View2D* m_view;
    QVTKOpenGLNativeWidget* m_widget;
};
