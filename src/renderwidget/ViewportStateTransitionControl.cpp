/*
 * Blends up to four viewports from the state they show to a new one, each with its own animation.
 * The resets, bounds focusing, slice jumps and playback build a target state and hand it to
 * animateTo, which replaces an animation still running on that viewport. The animation sends
 * blended states to the viewport on its ticks and the exact target when it stops. Viewport 3 also
 * reports its frames and its end to the outside. The initial states used by the animated resets
 * come from captureInitialStates, so that has to run before them.
 */
#include "renderwidget/ViewportStateTransitionControl.h"

#include "viewport/KRVViewport.h"
#include "views/View2D.h"
#include "views/ViewWidgetBase.h"

#include <algorithm>
#include <cmath>

#include <vtkCamera.h>
#include <vtkRenderer.h>

namespace krv {

ViewportStateTransitionAnimation::ViewportStateTransitionAnimation(const ViewportState& start,
                                                                   const ViewportState& target,
                                                                   Interpolation interpolation, QObject* parent)
    : QAbstractAnimation(parent), from(start), to(target), interp(interpolation)
{
}

// In mode 1 the reported time is ignored and each tick counts as one frame: with a duration of 10,
// ticks 1 to 9 blend at 0.1 to 0.9 and tick 10 stops. Otherwise the time counts: with a duration
// of 400, 100 ms gives 0.25. A duration of 0 gives the target straight away.
void ViewportStateTransitionAnimation::updateCurrentTime(int msecs)
{
    bool last = false;
    if (interp.mode == 1) {
        ++frame;
        last = frame >= interp.duration;
    } else {
        frame = msecs;
    }
    if (last) {
        // The stop applies the exact target as this tick's blend: one state
        // per tick, so that a recorded video holds no frame twice.
        stop();
        return;
    }
    const double t = interp.duration > 0 ? std::clamp(double(frame) / interp.duration, 0.0, 1.0) : 1.0;
    emit applyViewportState(ViewportState::interpolate(from, to, t));
}

// This also runs when stop() is called half way, so an interrupted animation jumps to its target
// unless its signals are blocked first, as animateTo does.
void ViewportStateTransitionAnimation::updateState(QAbstractAnimation::State newState,
                                                   QAbstractAnimation::State oldState)
{
    // The exact target last, whatever time the final tick came at.
    if (oldState == Running && newState == Stopped)
        emit applyViewportState(to);
}

ViewportStateTransitionControl::ViewportStateTransitionControl(const std::array<KRVViewport*, 4>& vps,
                                                               QObject* parent)
    : QObject(parent)
{
    for (int i = 0; i < 4; ++i) {
        viewports[std::size_t(i)] = vps[std::size_t(i)];
        // The array holds plain pointers, so the entry has to be cleared when the viewport is
        // destroyed; the methods here then skip that index.
        if (KRVViewport* vp = vps[std::size_t(i)])
            connect(vp, &QObject::destroyed, this, [this, i] { viewports[std::size_t(i)] = nullptr; });
    }
}

ViewportStateTransitionControl::~ViewportStateTransitionControl()
{
    // Running animations still put their viewports on the target here, while this object's members
    // and signals are usable.
    stopAnimations();
}

QVector<ViewportState> ViewportStateTransitionControl::currentViewportStates() const
{
    QVector<ViewportState> states;
    // A missing viewport gets a default state, so that the index in the result stays the viewport
    // number.
    for (int i = 0; i < 4; ++i)
        states.append(viewport(i) ? viewport(i)->viewportState() : ViewportState());
    return states;
}

void ViewportStateTransitionControl::applyViewportStates(const QVector<ViewportState>& states,
                                                         const Interpolation& interpolation)
{
    // A shorter list leaves the remaining viewports as they are; entries beyond the fourth are
    // ignored.
    for (int i = 0; i < 4 && i < states.size(); ++i)
        animateTo(i, states[i], interpolation);
}

void ViewportStateTransitionControl::animateTo(int i, ViewportState target, const Interpolation& interpolation)
{
    if (i < 0 || i > 3 || !viewport(i))
        return;
    KRVViewport* vp = viewport(i);
    // The perspective is switched at once, not blended, and before the start state is read below,
    // so that both ends of the blend refer to the same one.
    if (vp->viewType() == KRVViewport::View2DType)
        vp->setViewPerspective(target.viewMode);
    if (ViewportStateTransitionAnimation* old = animations[std::size_t(i)]) {
        // Without the block, stop() would throw the viewport onto the old target before the new
        // move begins, and viewport 3 would report an end. The new animation starts from what is
        // shown now.
        old->blockSignals(true);
        old->stop();
        old->deleteLater();
    }
    auto* anim = new ViewportStateTransitionAnimation(vp->viewportState(), target, interpolation, this);
    connect(anim, &ViewportStateTransitionAnimation::applyViewportState, vp, &KRVViewport::applyViewportState);
    if (i == 3) {
        // Connected after the viewport's own slot, so the state has been applied when receivers
        // hear of the frame.
        connect(anim, &ViewportStateTransitionAnimation::applyViewportState, this,
                &ViewportStateTransitionControl::viewStateFrameReady);
        // Listens to stateChanged and not to finished, because finished is not sent when an
        // animation is stopped early.
        connect(anim, &QAbstractAnimation::stateChanged, this,
                [this](QAbstractAnimation::State newState, QAbstractAnimation::State) {
                    if (newState == QAbstractAnimation::Stopped)
                        emit viewStateAnimationFinished();
                });
    }
    animations[std::size_t(i)] = anim;
    // Started after all connections are made, so no tick is lost. The stopped animation is kept,
    // and animation() returns it until it is replaced or stopAnimations clears it.
    anim->start(QAbstractAnimation::KeepWhenStopped);
}

void ViewportStateTransitionControl::stopAnimations()
{
    for (auto& anim : animations) {
        if (anim) {
            // Signals are left on here, unlike in animateTo, so that a running animation ends on
            // its exact target.
            anim->stop();
            anim->deleteLater();
        }
        anim = nullptr;
    }
}

void ViewportStateTransitionControl::captureInitialStates(bool keepWindowLevel)
{
    static const int initialPerspective[4] = {0, 2, 1, 0};
    for (int i = 0; i < 4; ++i) {
        KRVViewport* vp = viewport(i);
        if (!vp)
            continue;
        View2D* view = vp->view2D();
        int freePerspective = -1;
        // A view on a free plane goes back to its last aligned perspective for the capture and the
        // reset; its own perspective returns at the end of the loop.
        if (view && view->freePlaneIndex() >= 0) {
            freePerspective = vp->viewPerspective();
            vp->setViewPerspective(view->lastAlignedPerspective());
        }
        ViewportState& initial = initialStates[std::size_t(i)];
        // Saved first, because the capture below overwrites the whole initial state. These are the
        // earlier initial values, not the ones shown now.
        const double window = initial.colorWindow, level = initial.colorLevel;
        const int perspective = vp->viewPerspective();
        // The perspective changes only for the moment of the capture, so listeners are not told
        // about it.
        const bool blocked = vp->blockSignals(true);
        if (view)
            vp->setViewPerspective(initialPerspective[i]);
        initial = vp->viewportState();
        if (view)
            vp->setViewPerspective(perspective);
        vp->blockSignals(blocked);
        // Comes after the capture, so the stored state is the one from before this reset.
        vp->reset(false);
        if (keepWindowLevel) {
            initial.colorWindow = window;
            initial.colorLevel = level;
        }
        if (freePerspective >= 0)
            vp->setViewPerspective(freePerspective);
    }
}

void ViewportStateTransitionControl::adoptWindowLevel()
{
    for (int i = 0; i < 4; ++i) {
        KRVViewport* vp = viewport(i);
        if (!vp)
            continue;
        const ViewportState now = vp->viewportState();
        // Only window and level are replaced; camera, slice and zoom keep their captured values.
        initialStates[std::size_t(i)].colorWindow = now.colorWindow;
        initialStates[std::size_t(i)].colorLevel = now.colorLevel;
    }
}

void ViewportStateTransitionControl::resetToInitialState(bool animate)
{
    for (int i = 0; i < 4; ++i) {
        KRVViewport* vp = viewport(i);
        if (!vp)
            continue;
        if (!animate) {
            vp->reset(false);
            continue;
        }
        ViewportState& initial = initialStates[std::size_t(i)];
        if (View2D* view = vp->view2D()) {
            // Switched before the zoom is measured, so that the fit belongs to the initial
            // perspective.
            vp->setViewPerspective(initial.viewMode);
            vp->update();
            vtkCamera* camera = view->renderer()->GetActiveCamera();
            const double scale = camera->GetParallelScale();
            view->resetPanZoom();
            // The fitted zoom is measured anew, since the viewport may have another size than at
            // the capture. For example, if the scale shown is 50 and the fit gives 120, 120
            // becomes the target and 50 is put back for the blend to start from.
            initial.zoom = camera->GetParallelScale();
            camera->SetParallelScale(scale);
        }
        animateTo(i, initial, {0, 400});
        vp->update();
    }
}

void ViewportStateTransitionControl::resetCameras(bool animate, bool resetWindowLevel)
{
    for (int i = 0; i < 4; ++i) {
        KRVViewport* vp = viewport(i);
        if (!vp)
            continue;
        const ViewportState& initial = initialStates[std::size_t(i)];
        if (vp->viewType() == KRVViewport::View3DType) {
            if (!animate) {
                vp->reset(false);
                continue;
            }
            // Starts from the present state, so fields not copied below, such as window and level,
            // stay as they are; resetWindowLevel has no effect on a 3D viewport.
            ViewportState target = vp->viewportState();
            target.camPos = initial.camPos;
            target.lookAt = initial.lookAt;
            target.up = initial.up;
            target.zoom = initial.zoom;
            target.zoomFactor = initial.zoomFactor;
            target.slice = initial.slice;
            std::copy(std::begin(initial.clippingTransform), std::end(initial.clippingTransform),
                      std::begin(target.clippingTransform));
            animateTo(i, target, {0, 400});
            vp->update();
        } else if (!animate) {
            // Without animation the resetWindowLevel flag is not looked at. With animation and the
            // flag off, a 2D viewport is left alone.
            vp->resetWindowLevel();
        } else if (resetWindowLevel) {
            ViewportState target = vp->viewportState();
            target.colorWindow = initial.colorWindow;
            target.colorLevel = initial.colorLevel;
            animateTo(i, target, {0, 400});
            vp->update();
        }
    }
}

void ViewportStateTransitionControl::focusOnBounds(double* bounds)
{
    if (!bounds)
        return;
    // Works on a copy, since the bounds may be widened below and the caller's array must not
    // change.
    double b[6];
    std::copy(bounds, bounds + 6, b);
    for (double v : b)
        if (!std::isfinite(v))
            return;
    // Bounds that are a single point get a small extent on every axis: 5 to 5 becomes 4.999999 to
    // 5.000001. A box that is flat in only one or two directions is left as it is.
    if (b[1] - b[0] < 1e-6 && b[3] - b[2] < 1e-6 && b[5] - b[4] < 1e-6)
        for (int a = 0; a < 3; ++a) {
            b[2 * a] -= 1e-6;
            b[2 * a + 1] += 1e-6;
        }
    for (int i = 0; i < 4; ++i) {
        KRVViewport* vp = viewport(i);
        ViewWidgetBase* view = vp ? vp->view() : nullptr;
        CameraPlacement placement;
        // A view that cannot place its camera for these bounds is skipped, and the others still
        // move.
        if (!view || !view->computeCameraForBounds(b, placement))
            continue;
        ViewportState state = vp->viewportState();
        if (vp->viewType() == KRVViewport::View2DType) {
            state.slice = placement.sliceIndex;
            state.zoom = placement.halfHeight;
        } else {
            // The 2D zoom takes the half height directly, while here it multiplies the present
            // factor: 1.5 and 40 give 60.
            state.zoomFactor = vp->zoomFactor() * placement.halfHeight;
        }
        // The up vector is not set, so the camera keeps the one it has now.
        std::copy(placement.position, placement.position + 3, state.camPos.begin());
        std::copy(placement.focalPoint, placement.focalPoint + 3, state.lookAt.begin());
        animateTo(i, state, {0, 400});
    }
}

void ViewportStateTransitionControl::animateToSlice(int slice, int viewportIndex)
{
    if (viewportIndex < 0 || viewportIndex > 3 || !viewport(viewportIndex))
        return;
    // All but the slice comes from the present state, so camera and window level stay put. The
    // slice number is passed on without a range check.
    ViewportState state = viewport(viewportIndex)->viewportState();
    state.slice = slice;
    animateTo(viewportIndex, state, {0, 400});
}

}  // namespace krv

#include "moc_ViewportStateTransitionControl.cpp"
