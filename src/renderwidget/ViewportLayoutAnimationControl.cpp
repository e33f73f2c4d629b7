/*
 * Moves four viewports between layouts, by elapsed time or by counted frames. A request sets the
 * target mode and focus; updateLayout then either places the viewports at once or builds one
 * geometry animation per viewport and starts the group. During a run three layouts are kept apart:
 * current is where it started, animation is where it is heading, and target is what was asked for
 * last. When the run ends, onFinished makes the animation layout current and starts another run if
 * the target has moved on. A resize of the widget drops a running animation and goes straight to
 * the target.
 */
#include "renderwidget/ViewportLayoutAnimationControl.h"

#include "renderwidget/ViewportLayout.h"
#include "viewport/KRVViewport.h"
#include "views/View2D.h"

#include <QEasingCurve>
#include <QEvent>
#include <QWidget>

namespace krv {

void ViewportLayoutTransitionAnimation::updateCurrentTime(int currentTime)
{
    // The base call writes the geometry, so receivers of the signal already find the viewport
    // moved.
    QPropertyAnimation::updateCurrentTime(currentTime);
    emit interpolationUpdated();
}

ViewportLayoutTransitionFramebasedAnimation::ViewportLayoutTransitionFramebasedAnimation(int frames, QObject* parent)
    : ViewportLayoutTransitionAnimation(parent)
    , frameCount(frames < 0 ? 0 : frames)
{
    // This sets only the duration stored in the base class. The overridden duration() reports -1
    // until the last frame, which keeps a group running without a fixed end.
    QPropertyAnimation::setDuration(1);
}

// Hides the base start(), which is not virtual. A group starts its children through the base class
// and does not pass here, so inside the group the counter begins at 0 because buildAnimations
// makes new objects for each run.
void ViewportLayoutTransitionFramebasedAnimation::start(QAbstractAnimation::DeletionPolicy policy)
{
    currentFrame = 0;
    finished = false;
    QPropertyAnimation::start(policy);
}

void ViewportLayoutTransitionFramebasedAnimation::start()
{
    start(QAbstractAnimation::KeepWhenStopped);
}

void ViewportLayoutTransitionFramebasedAnimation::stop()
{
    // Set before the base stop, so that duration() already gives the frame count instead of -1
    // while the state changes.
    currentFrame = frameCount;
    finished = true;
    QPropertyAnimation::stop();
}

void ViewportLayoutTransitionFramebasedAnimation::updateCurrentTime(int)
{
    // Ticks can still arrive between the last frame and the queued onFramesDone; they must not
    // emit framesDone again.
    if (finished)
        return;
    if (currentFrame < frameCount)
        ++currentFrame;
    const bool last = currentFrame >= frameCount;
    if (last)
        currentFrame = frameCount;
    // With 4 frames the ticks give 0.25, 0.5, 0.75 and 1. With 0 frames the first tick is already
    // the last. The easing curve is not consulted here, so progress is linear in frames.
    const qreal progress = frameCount < 1 ? 1.0 : qreal(currentFrame) / frameCount;
    KeyValues keys = keyValues();
    if (keys.isEmpty())
        keys = {{0.0, startValue()}, {1.0, endValue()}};
    QVariant value = keys.last().second;
    for (int k = 0; k + 1 < keys.size(); ++k) {
        const qreal t0 = keys[k].first, t1 = keys[k + 1].first;
        if (progress >= t0 && progress <= t1) {
            // Position inside the key interval: with keys at 0, 0.5 and 1, progress 0.75 falls in
            // the second interval and gives 0.5. Two keys at the same progress would divide by
            // zero, so the later one is taken.
            const qreal local = t1 > t0 ? (progress - t0) / (t1 - t0) : 1.0;
            value = interpolated(keys[k].second, keys[k + 1].second, local);
            break;
        }
    }
    if (QObject* target = targetObject())
        target->setProperty(propertyName().constData(), value);
    emit interpolationUpdated();
    if (last) {
        finished = true;
        emit framesDone();
    }
}

ViewportLayoutAnimationControl::ViewportLayoutAnimationControl(ViewportProvider provider, QWidget* widget)
    : QParallelAnimationGroup(widget)
    , m_provider(std::move(provider))
    , m_widget(widget)
{
    if (widget)
        widget->installEventFilter(this);
    connect(this, &QAbstractAnimation::finished, this, &ViewportLayoutAnimationControl::onFinished);
}

bool ViewportLayoutAnimationControl::allViewportsPresent() const
{
    for (Viewport* vp : m_provider())
        if (!vp)
            return false;
    return true;
}

bool ViewportLayoutAnimationControl::setViewportLayout(int mode, int focus, const QSet<int>& uninitialized2DViewports)
{
    if (!layout::isValidMode(mode) || !layout::isValidFocus(focus))
        return false;
    // Stored after the checks, so a rejected request leaves the set alone. It stays in force for
    // later updateLayout calls until this overload is called again.
    m_uninitialized2DViewports = uninitialized2DViewports;
    return setViewportLayout(mode, focus, LayoutTransition(), false);
}

// Returns true once the request is valid, even if a missing viewport keeps updateLayout from
// moving anything; the target is recorded all the same.
bool ViewportLayoutAnimationControl::setViewportLayout(int mode, int focus, LayoutTransition transition, bool force)
{
    if (!layout::isValidMode(mode) || !layout::isValidFocus(focus))
        return false;
    if (!force && mode == m_targetMode) {
        if (focus == m_targetFocus)
            return true;
        // Focus -1 asks for the last focus other than 3. With target mode 3, target focus 3 and
        // last focus 1, the request (3, -1) becomes (3, 1); if the target focus is already 0, 1 or
        // 2, nothing is left to do.
        if (focus < 0) {
            if (m_targetFocus != 3)
                return true;
            focus = m_lastFocus;
        }
    } else if (focus < 0) {
        focus = m_lastFocus;
    }
    m_targetFocus = focus;
    m_targetMode = mode;
    emit viewSplittingChanged(mode, focus);
    // Receivers may change the duration through the pointer. It points to this call's own copy, so
    // they must be connected directly; a result below 1 applies the layout at once.
    emit fixupAnimationDuration(&transition.duration);
    updateLayout(transition);
    if (m_widget)
        m_widget->update();
    return true;
}

void ViewportLayoutAnimationControl::beginAnimationStep()
{
    m_previousFocus = m_currentFocus;
    m_previousMode = m_currentMode;
    // Fixed for this run, since the target may change while it is running.
    m_animationFocus = m_targetFocus;
    if (m_targetFocus != 3)
        m_lastFocus = m_targetFocus;
    m_animationMode = m_targetMode;
}

void ViewportLayoutAnimationControl::updateLayout(LayoutTransition transition)
{
    // Also ensures that animation i belongs to viewport i below, because buildAnimations skips
    // missing viewports.
    if (!allViewportsPresent())
        return;
    const ViewportArray viewports = m_provider();
    if (!m_uninitialized2DViewports.isEmpty()) {
        // Uninitialised 2D views fit their camera to their final size first.
        buildAnimations(transition);
        const auto anims = animationCount();
        for (int i : qAsConst(m_uninitialized2DViewports)) {
            if (i < 0 || i > 2 || i >= anims)
                continue;
            auto* vp = qobject_cast<KRVViewport*>(viewports[std::size_t(i)]);
            View2D* view = vp ? vp->view2D() : nullptr;
            auto* anim = qobject_cast<QPropertyAnimation*>(animationAt(i));
            if (!view || !anim)
                continue;
            const bool blocked = view->blockSignals(true);
            // The viewport takes its end rectangle just long enough for resetPanZoom to work with
            // that size, then goes back to the first key, with the view's signals blocked
            // meanwhile.
            vp->setGeometry(anim->keyValues().last().second.toRect());
            view->resetPanZoom();
            if (view->freePlaneIndex() >= 0)
                view->updateFreePlaneImage(view->freePlaneIndex());
            vp->setGeometry(anim->keyValues().first().second.toRect());
            view->blockSignals(blocked);
        }
    }
    if (transition.duration >= 1) {
        // The new target is already stored, and onFinished picks it up when this run ends.
        if (state() == QAbstractAnimation::Running)
            return;
        beginAnimationStep();
        buildAnimations(transition);
        start(QAbstractAnimation::KeepWhenStopped);
        return;
    }
    // Applied at once. The previous layout is the one shown before, so that
    // restoring a maximised viewport after a resize returns to it.
    const bool changes = m_currentMode != m_targetMode || m_currentFocus != m_targetFocus;
    if (state() == QAbstractAnimation::Running) {
        // A finished signal from this stop would reach onFinished, which could start another run
        // in the middle of this update.
        blockSignals(true);
        stop();
        blockSignals(false);
    }
    buildAnimations(transition);
    // A mere resize changes neither mode nor focus and must not overwrite the previous layout with
    // the current one.
    if (changes) {
        m_previousFocus = m_currentFocus;
        m_previousMode = m_currentMode;
        if (m_targetFocus != 3)
            m_lastFocus = m_targetFocus;
    }
    m_currentFocus = m_animationFocus = m_targetFocus;
    m_currentMode = m_animationMode = m_targetMode;
    for (int i = 0; i < animationCount(); ++i)
        if (auto* anim = qobject_cast<QPropertyAnimation*>(animationAt(i)))
            if (auto* vp = qobject_cast<Viewport*>(anim->targetObject()))
                vp->setGeometry(anim->keyValues().last().second.toRect());
}

void ViewportLayoutAnimationControl::buildAnimations(LayoutTransition transition)
{
    clear();
    const ViewportArray viewports = m_provider();
    const QSize area = m_widget ? m_widget->size() : QSize();
    for (int i = 0; i < 4; ++i) {
        Viewport* vp = viewports[std::size_t(i)];
        if (!vp)
            continue;
        ViewportLayoutTransitionAnimation* anim = nullptr;
        if (transition.frameBased == 1) {
            auto* frames = new ViewportLayoutTransitionFramebasedAnimation(transition.duration);
            // Stopped from the event loop, not from inside the group's tick.
            connect(frames, &ViewportLayoutTransitionFramebasedAnimation::framesDone, this,
                    &ViewportLayoutAnimationControl::onFramesDone, Qt::QueuedConnection);
            anim = frames;
        } else {
            anim = new ViewportLayoutTransitionAnimation;
            anim->setDuration(qMax(0, transition.duration));
        }
        // Affects the time based animations only.
        anim->setEasingCurve(QEasingCurve::InOutSine);
        anim->setTargetObject(vp);
        anim->setPropertyName("geometry");
        anim->setKeyValues(layout::keyValues(i, area, m_currentMode, m_currentFocus, m_targetMode, m_targetFocus,
                                             vp->geometry()));
        addAnimation(anim);
        // One request per tick is enough. The group advances its children in the order they were
        // added, so viewport 3 is the last to move.
        if (i == 3)
            connect(anim, &ViewportLayoutTransitionAnimation::interpolationUpdated, this,
                    &ViewportLayoutAnimationControl::requestRenderTargetUpdate);
    }
}

void ViewportLayoutAnimationControl::onFinished()
{
    m_currentFocus = m_animationFocus;
    m_currentMode = m_animationMode;
    if (m_targetFocus == m_currentFocus && m_targetMode == m_currentMode)
        return;
    // The target changed meanwhile: go on to it, always 300 ms, time based.
    beginAnimationStep();
    buildAnimations(LayoutTransition());
    start(QAbstractAnimation::KeepWhenStopped);
}

void ViewportLayoutAnimationControl::onFramesDone()
{
    for (int i = 0; i < animationCount(); ++i) {
        // Each animation queues its own call. The first one that finds them all finished ends the
        // run; later ones find the group stopped, or time based animations of a follow-up run, and
        // return.
        auto* frames = qobject_cast<ViewportLayoutTransitionFramebasedAnimation*>(animationAt(i));
        if (!frames || !frames->isFinished())
            return;
    }
    if (state() == QAbstractAnimation::Stopped)
        return;
    // Whether stop() itself emits finished depends on the time and duration reached, so it is
    // silenced and the signal is sent once by hand.
    blockSignals(true);
    stop();
    blockSignals(false);
    emit finished();  // onFinished and the render widget follow
}

void ViewportLayoutAnimationControl::finishImmediately()
{
    if (state() != QAbstractAnimation::Running)
        return;
    // Silenced so that onFinished does not start a follow-up run; updateLayout then jumps to the
    // newest target.
    blockSignals(true);
    stop();
    blockSignals(false);
    updateLayout({0, 0});
    if (m_widget)
        m_widget->update();
}

// Steps through (0, last focus), (0, 3), 2, 1, 3, 4, 5 and round again; previousLayout walks the
// same ring backwards. The step starts from the current layout, not the target, so a second call
// during a run asks for the same layout again.
void ViewportLayoutAnimationControl::nextLayout()
{
    switch (m_currentMode) {
    case 0:
        if (m_currentFocus == 3)
            setViewportLayout(2, -1);
        else
            setViewportLayout(0, 3);
        break;
    case 1:
        setViewportLayout(3, -1);
        break;
    case 2:
        setViewportLayout(1, -1);
        break;
    case 3:
        setViewportLayout(4, -1);
        break;
    case 4:
        setViewportLayout(5, -1);
        break;
    default:
        setViewportLayout(0, m_lastFocus);
        break;
    }
}

void ViewportLayoutAnimationControl::previousLayout()
{
    switch (m_currentMode) {
    case 0:
        if (m_currentFocus == 3)
            setViewportLayout(0, m_lastFocus);
        else
            setViewportLayout(5, -1);
        break;
    case 1:
        setViewportLayout(2, -1);
        break;
    case 2:
        setViewportLayout(0, 3);
        break;
    case 3:
        setViewportLayout(1, -1);
        break;
    case 4:
        setViewportLayout(3, -1);
        break;
    default:
        setViewportLayout(4, -1);
        break;
    }
}

bool ViewportLayoutAnimationControl::eventFilter(QObject* watched, QEvent* event)
{
    // The widget already has its new size when this event arrives. The event is passed on, so the
    // widget still handles it itself.
    if (watched == m_widget && event->type() == QEvent::Resize)
        updateLayout({0, 0});
    return QParallelAnimationGroup::eventFilter(watched, event);
}

}  // namespace krv

#include "moc_ViewportLayoutAnimationControl.cpp"
