#pragma once

#include <QObject>
#include <QPoint>

namespace krv {

class KRVViewport;

// Turns a plain left click on the viewport (press and release at the very
// same position) into one pick signal: the picked actor in a 3D view (null
// on empty space; the volume's point when the volume pick is on and no
// actor was hit), the world point on the slice in a 2D view.
class KRVViewportPickFilter : public QObject {
public:
    explicit KRVViewportPickFilter(KRVViewport* viewport);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KRVViewport* viewport;
    QPoint pressPosition;
    bool leftButtonPressed = false;
};

}  // namespace krv
