#pragma once
// The snapshot host a test gives the manager over a real render widget:
// the layout and viewport states as the window gives them, nothing else.
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "snapshots/SnapshotStage.h"

#include <array>

namespace snapshottest {

class RenderWidgetSnapshotHost : public krv::SnapshotViewHost {
public:
    explicit RenderWidgetSnapshotHost(krv::RenderWidget* w) : widget(w) {}
    krv::SnapshotState viewOptions() override
    {
        krv::SnapshotState s;
        s.viewportLayout = widget->layoutAnimationControl()->targetMode();
        s.focusedViewport = widget->layoutAnimationControl()->targetFocus();
        s.viewportStates = widget->viewportStateTransitionControl()->currentViewportStates();
        return s;
    }
    krv::StructureAppearances structureAppearances() override { return {}; }
    krv::AnnotationAppearances annotationAppearances() override { return {}; }
    void applyViewOptions(const krv::SnapshotState&) override {}
    void applyStructureAppearances(const krv::StructureAppearances&, bool) override {}
    void applyAnnotationAppearances(const krv::AnnotationAppearances&) override {}
    bool datasetGeometry(std::array<int, 3>&, std::array<double, 3>&) override { return false; }
    krv::RenderWidget* widget;
};

}  // namespace snapshottest
