#pragma once

#include <QObject>

#include "tools/framework/SceneEvents.h"

namespace krv {

class View2D;

// A tool viewport over one 2D view filling a rectangle of the given size:
// world positions are the view's picks on its shown slice.
class View2DToolViewport : public ToolViewport {
public:
    View2DToolViewport(View2D* view, int width, int height) : view2D(view), w(width), h(height) {}
    int viewType() const override { return 1; }
    ViewWidgetBase* view() const override;
    QRect rect() const override { return QRect(0, 0, w, h); }
    bool worldPositionAt(const double display[2], double world[3]) override;
    void toggleToolDisplays(bool show) override { toolDisplayShown = show; }
    bool toolDisplayShown = false;

private:
    View2D* view2D;
    int w, h;
};

}  // namespace krv
