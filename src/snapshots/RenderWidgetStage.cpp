/*
 * Passes the snapshot playback's requests for appearance, viewport state and layout transitions on
 * to the render widget's controls, and turns what the appearance and viewport state controls
 * report into the stage's own signals. The widget and the viewport state control are held as
 * guarded pointers, so once the widget is destroyed the requests find null and fall through. The
 * viewport state control may appear later than this object, which is why it is fetched and
 * connected on demand by stateControl(). A viewport request that finds no control is still
 * answered with the finished signal.
 */
#include "snapshots/RenderWidgetStage.h"

#include "renderwidget/AppearanceTransitionControl.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "views/RenderWindow.h"

namespace krv {

RenderWidgetStage::RenderWidgetStage(RenderWidget* widget, QObject* parent) : SnapshotStage(parent), m_widget(widget)
{
    if (!widget)
        return;
    AppearanceTransitionControl* appearance = widget->appearanceTransitionControl();
    connect(appearance, &AppearanceTransitionControl::applyStructureAppearance, this,
            &SnapshotStage::structureAppearancesInterpolated);
    connect(appearance, &AppearanceTransitionControl::applyAnnotationAppearance, this,
            &SnapshotStage::annotationAppearancesInterpolated);
    connect(appearance, &AppearanceTransitionControl::animationStepFinished, this,
            &SnapshotStage::appearanceStepFinished);
    // Connects the viewport state control now if it already exists; otherwise the first later call
    // that needs it does so.
    stateControl();
}

ViewportStateTransitionControl* RenderWidgetStage::stateControl()
{
    ViewportStateTransitionControl* control = m_widget ? m_widget->viewportStateTransitionControl() : nullptr;
    // The connected control is remembered because a second connect to it would deliver each of its
    // signals twice. A control that has replaced the former one is connected afresh.
    if (control && control != m_connectedStates) {
        m_connectedStates = control;
        connect(control, &ViewportStateTransitionControl::viewStateAnimationFinished, this,
                &SnapshotStage::viewStateAnimationFinished);
        connect(control, &ViewportStateTransitionControl::viewStateFrameReady, this,
                &SnapshotStage::viewStateFrameReady);
    }
    return control;
}

void RenderWidgetStage::startAppearanceTransition(const StructureAppearances& structuresFrom,
                                                  const StructureAppearances& structuresTo,
                                                  const AnnotationAppearances& annotationsFrom,
                                                  const AnnotationAppearances& annotationsTo,
                                                  const Interpolation& interpolation)
{
    if (m_widget)
        m_widget->appearanceTransitionControl()->startTransition(structuresFrom, structuresTo, annotationsFrom,
                                                                 annotationsTo, interpolation);
}

void RenderWidgetStage::applyViewportStates(const QVector<ViewportState>& states, const Interpolation& interpolation)
{
    ViewportStateTransitionControl* control = stateControl();
    // Fewer than four states cannot serve the four viewports, so the request is dropped as a whole
    // and not applied in part.
    if (!control || states.size() < 4) {
        // Nothing to move: the step still ends, so no playback waits forever.
        emit viewStateAnimationFinished();
        return;
    }
    control->applyViewportStates(states, interpolation);
}

void RenderWidgetStage::animateLayout(int layout, int focusedViewport, const Interpolation& interpolation,
                                      bool force)
{
    if (m_widget)
        m_widget->layoutAnimationControl()->setViewportLayout(
            layout, focusedViewport, LayoutTransition{interpolation.mode, interpolation.duration}, force);
}

void RenderWidgetStage::stopLayoutAnimation()
{
    if (m_widget && m_widget->layoutAnimationControl()->state() == QAbstractAnimation::Running)
        m_widget->layoutAnimationControl()->stop();
}

void RenderWidgetStage::stopViewportTransitions()
{
    // Without a control nothing else would report the end, so the signal is emitted here, before
    // this call returns.
    if (ViewportStateTransitionControl* control = stateControl())
        control->stopAnimations();
    else
        emit viewStateAnimationFinished();
}

QImage RenderWidgetStage::grabFrame(const QSize& size, int stereoMode)
{
    if (!m_widget || size.isEmpty())
        return QImage();
    // Mode 2 sets the third argument and mode 1 the fourth; with 0 both are false. These are the
    // numbers that SnapshotExportRecorder::settingsFor chooses for side by side and on top of each
    // other.
    const QImage frame = m_widget->grabFrame(size.width(), size.height(), stereoMode == 2, stereoMode == 1);
    // A frame of another size is drawn off screen with the views resized to
    // it; the screen gets a frame of its own size again.
    if (RenderWindow* window = m_widget->renderWindow())
        window->AddRenderRequest();
    return frame;
}

}  // namespace krv

#include "moc_RenderWidgetStage.cpp"
