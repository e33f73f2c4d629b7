// The program's viewports live above the tools; in tests a slice view filling
// a 200x200 rectangle stands for one, its world positions being the view's
// picks on the shown slice.
#pragma once

#include <QRect>

#include "tools/framework/SceneEvents.h"
#include "views/View2D.h"

namespace vorl::test {

class SliceToolViewport : public krv::ToolViewport {
public:
    explicit SliceToolViewport(krv::View2D* view) : view2D(view) {}
    int viewType() const override { return 1; }
    krv::ViewWidgetBase* view() const override { return view2D; }
    QRect rect() const override { return QRect(0, 0, 200, 200); }
    bool worldPositionAt(const double display[2], double world[3]) override
    {
        return view2D && view2D->pickWorld(display, view2D->currentSlice(), world, nullptr);
    }
    void toggleToolDisplays(bool) override {}

private:
    krv::View2D* view2D;
};

} // namespace vorl::test
