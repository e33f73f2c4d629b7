#pragma once

#include "snapshots/SnapshotStage.h"

#include <QPointer>

namespace krv {

class RenderWidget;
class ViewportStateTransitionControl;

// The render widget as the stage of snapshots: its appearance, viewport
// state and layout transitions and its frame grab.
class RenderWidgetStage : public SnapshotStage {
    Q_OBJECT
public:
    explicit RenderWidgetStage(RenderWidget* widget, QObject* parent = nullptr);

    void startAppearanceTransition(const StructureAppearances& structuresFrom,
                                   const StructureAppearances& structuresTo,
                                   const AnnotationAppearances& annotationsFrom,
                                   const AnnotationAppearances& annotationsTo,
                                   const Interpolation& interpolation) override;
    void applyViewportStates(const QVector<ViewportState>& states, const Interpolation& interpolation) override;
    void animateLayout(int layout, int focusedViewport, const Interpolation& interpolation, bool force) override;
    void stopLayoutAnimation() override;
    void stopViewportTransitions() override;
    QImage grabFrame(const QSize& size, int stereoMode) override;

private:
    // The viewport transitions exist once all four viewports do.
    ViewportStateTransitionControl* stateControl();

    QPointer<RenderWidget> m_widget;
    QPointer<ViewportStateTransitionControl> m_connectedStates;
};

}  // namespace krv
