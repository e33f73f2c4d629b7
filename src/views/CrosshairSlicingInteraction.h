#pragma once

#include <QObject>

namespace krv {

class Crosshair;

// Turns the 2D style's slicing gestures into slice moves of the shared
// crosshair: one slice per 4 pixels of vertical drag (upwards raises the
// index) and one per wheel step.
class CrosshairSlicingInteraction : public QObject {
    Q_OBJECT
public:
    explicit CrosshairSlicingInteraction(QObject* parent = nullptr);

    void setCrosshair(Crosshair* c) { crosshair = c; }
    // A new axis during a drag (the view changed its perspective under the
    // mouse) takes the drag up from that axis' own slice.
    void setAxis(int a);
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }

public slots:
    void startSlicing(int x, int y);
    void slicingMove(int x, int y);
    void singleSliceStep(bool positive);

private:
    Crosshair* crosshair = nullptr;
    int axis = 2;
    bool enabled = true;
    int anchorSlice = 0;
    int anchorX = 0;
    int anchorY = 0;
    int lastY = 0;
};

}  // namespace krv
