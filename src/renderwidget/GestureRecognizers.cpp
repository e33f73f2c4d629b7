/*
 * Recognizes five touch gestures from raw events. Qt calls create for a target, feeds events to
 * recognize, and calls reset before a gesture object is used again; what a recognizer must
 * remember between events is kept in that object. Finger counts keep the gestures apart: two for
 * pinch, three for window and level, four for swipe and five for conflation, while tap-and-hold
 * relies on timers and small movements. In pinch and window/level the hot spot also marks whether
 * the gesture has begun, so clearing it starts them afresh.
 */
#include "renderwidget/GestureRecognizers.h"

#include <QLineF>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QTouchEvent>
#include <QWidget>

#include <cmath>

namespace krv {

namespace {

// Qt delivers no touch events to a widget without WA_AcceptTouchEvents. Targets that are not
// widgets are left alone.
void acceptTouch(QObject* target, bool singleTouchPad)
{
    if (auto* w = qobject_cast<QWidget*>(target)) {
        w->setAttribute(Qt::WA_AcceptTouchEvents);
        if (singleTouchPad)
            w->setAttribute(Qt::WA_TouchPadAcceptSingleTouchEvents);
    }
}

// Brings an angle into (-180, 180], so a turn across the zero direction stays small: from 355 to 5
// degrees the difference is -350, which becomes 10. Exactly -180 becomes 180.
double normalisedAngle(double a)
{
    while (a <= -180)
        a += 360;
    while (a > 180)
        a -= 360;
    return a;
}

}  // namespace

// Null positions, an invalid time and firstUpdate mean "not measured yet"; recognize tests for
// them to set its starting values.
void SwipeGesture::clear()
{
    maxTouchPoints = 0;
    centre = startCentre = QPointF();
    for (QPoint& p : lastPositions)
        p = QPoint();
    started = false;
    velocity = 0;
    lastTime = QTime();
    firstUpdate = true;
    swipeAngle = 0;
    horizontalDirection = verticalDirection = 0;
}

QGesture* SwipeGestureRecognizer::create(QObject* target)
{
    acceptTouch(target, false);
    return new SwipeGesture;
}

void SwipeGestureRecognizer::reset(QGesture* gesture)
{
    static_cast<SwipeGesture*>(gesture)->clear();
    // The base call returns the state to NoGesture and drops the hot spot; without it the next
    // attempt would look as if it had already begun.
    QGestureRecognizer::reset(gesture);
}

QGestureRecognizer::Result SwipeGestureRecognizer::recognize(QGesture* state, QObject*, QEvent* event)
{
    auto* g = static_cast<SwipeGesture*>(state);
    switch (event->type()) {
    case QEvent::TouchBegin:
        g->velocity = 1.0;
        g->lastTime = QTime::currentTime();
        g->started = true;
        return MayBeGesture;
    case QEvent::TouchUpdate: {
        const auto* touch = static_cast<QTouchEvent*>(event);
        const auto& points = touch->touchPoints();
        if (!g->started || points.size() > 4)
            return CancelGesture;
        // Fingers seldom land together, so fewer than four wait instead of cancelling.
        if (points.size() < 4)
            return Ignore;
        // The first four-finger update measures from where each finger touched down, so movement
        // made before the fourth finger landed counts as well.
        if (g->lastPositions[0].isNull())
            for (int i = 0; i < 4; ++i)
                g->lastPositions[i] = points[i].startScreenPos().toPoint();
        QPointF sum;
        for (const auto& p : points)
            sum += p.screenPos();
        g->centre = sum / 4.0;
        if (g->firstUpdate) {
            g->startCentre = g->centre;
            g->firstUpdate = false;
        }
        if (!g->hasHotSpot())
            g->setHotSpot(g->centre);
        double sx = 0, sy = 0;
        for (int i = 0; i < 4; ++i) {
            sx += points[i].screenPos().x() - g->lastPositions[i].x();
            sy += points[i].screenPos().y() - g->lastPositions[i].y();
        }
        // The mean movement of the four fingers, cut to whole pixels: 44, 40, 48 and 36 sum to 168
        // and give 42, which passes the threshold of 40 below.
        const int dx = int(sx * 0.25), dy = int(sy * 0.25);
        const int distance = dx >= dy ? dx : dy;
        int elapsed = g->lastTime.isValid() ? g->lastTime.msecsTo(QTime::currentTime()) : 0;
        // Two updates within one millisecond would otherwise divide by zero.
        if (elapsed == 0)
            elapsed = 1;
        g->velocity = distance / elapsed + 0.9 * g->velocity;
        g->lastTime = QTime::currentTime();
        // Taken from the first finger's whole path since touch-down, counter-clockwise from the
        // right: from (100, 300) to (100, 200) gives 90, upwards. The handler chooses the layout
        // action by it once the swipe finishes.
        g->swipeAngle = QLineF(points[0].startScreenPos(), points[0].screenPos()).angle();
        if (g->maxTouchPoints < 4)
            g->maxTouchPoints = 4;
        if (std::abs(dx) > 40 || std::abs(dy) > 40) {
            // Later movement is measured from here, so the next 40 pixels count anew.
            for (int i = 0; i < 4; ++i)
                g->lastPositions[i] = points[i].screenPos().toPoint();
            if (g->horizontalDirection == 0)
                g->horizontalDirection = dx > 0 ? QSwipeGesture::Right : QSwipeGesture::Left;
            if (g->verticalDirection == 0)
                g->verticalDirection = dy > 0 ? QSwipeGesture::Down : QSwipeGesture::Up;
            return TriggerGesture;
        }
        // Once triggered, small movements must keep triggering; before that they only keep the
        // attempt open.
        return g->state() != Qt::NoGesture ? TriggerGesture : MayBeGesture;
    }
    case QEvent::TouchEnd:
        // The state is still NoGesture if the threshold was never passed, and such a touch is no
        // swipe.
        return g->state() != Qt::NoGesture ? FinishGesture : CancelGesture;
    case QEvent::TouchCancel:
        return CancelGesture;
    default:
        return Ignore;
    }
}

PinchGesture::PinchGesture(QObject* parent) : QGesture(parent)
{
    // Scale factors are multiplied together, so their neutral value is 1, not 0.
    pinch.setScaleFactor(1);
    pinch.setLastScaleFactor(1);
    pinch.setTotalScaleFactor(1);
}

QGesture* PinchGestureRecognizer::create(QObject* target)
{
    acceptTouch(target, true);
    return new PinchGesture;
}

void PinchGestureRecognizer::reset(QGesture* gesture)
{
    QPinchGesture& p = static_cast<PinchGesture*>(gesture)->pinch;
    p.setChangeFlags({});
    p.setTotalChangeFlags({});
    p.setScaleFactor(1);
    p.setLastScaleFactor(1);
    p.setTotalScaleFactor(1);
    p.setRotationAngle(0);
    p.setLastRotationAngle(0);
    p.setTotalRotationAngle(0);
    p.setCenterPoint(QPointF());
    p.setLastCenterPoint(QPointF());
    p.setStartCenterPoint(QPointF());
    // Also drops the hot spot, by which recognize tells the first two-finger update from later
    // ones.
    QGestureRecognizer::reset(gesture);
}

QGestureRecognizer::Result PinchGestureRecognizer::recognize(QGesture* state, QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return Ignore;
    auto* g = static_cast<PinchGesture*>(state);
    QPinchGesture& p = g->pinch;
    switch (event->type()) {
    case QEvent::TouchBegin:
        return MayBeGesture;
    case QEvent::TouchUpdate: {
        p.setChangeFlags({});
        const auto& points = static_cast<QTouchEvent*>(event)->touchPoints();
        // A third finger belongs to the window/level gesture, so the pinch gives way.
        if (points.size() >= 3)
            return CancelGesture;
        if (points.size() < 2) {
            // If a second finger comes down again, the missing hot spot makes that update count as
            // fresh, with no jump from the old finger positions.
            g->unsetHotSpot();
            return g->state() != Qt::NoGesture ? FinishGesture : Ignore;
        }
        const auto& p0 = points[0];
        const auto& p1 = points[1];
        const bool fresh = !g->hasHotSpot();
        if (fresh)
            g->setHotSpot(p0.screenPos());
        // The centre is in widget coordinates, as the handler pans with it directly; distances and
        // angles below use screen positions.
        const QPointF centre = widget->mapFromGlobal(((p0.screenPos() + p1.screenPos()) / 2.0).toPoint());
        QPinchGesture::ChangeFlags flags;
        if (fresh) {
            p.setStartCenterPoint(centre);
            p.setLastCenterPoint(centre);
        } else {
            p.setLastCenterPoint(p.centerPoint());
        }
        p.setCenterPoint(centre);
        if (p.lastCenterPoint() != p.centerPoint())
            flags |= QPinchGesture::CenterPointChanged;
        const QLineF now(p0.screenPos(), p1.screenPos());
        // The previous event's positions, so scale and angle describe one step. Finger distances
        // of 100, 110 and 99 give factors 1.1 and 0.9, and a total of 0.99.
        const QLineF before(p0.lastScreenPos(), p1.lastScreenPos());
        if (fresh) {
            p.setScaleFactor(1);
            p.setLastScaleFactor(1);
            p.setTotalScaleFactor(1);
        } else {
            p.setLastScaleFactor(p.scaleFactor());
            // Fingers that touched at one spot give no scale: a zero
            // distance would make it infinite or NaN.
            const double scale = before.length() > 0 && now.length() > 0 ? now.length() / before.length() : 1.0;
            p.setScaleFactor(scale);
        }
        p.setTotalScaleFactor(p.totalScaleFactor() * p.scaleFactor());
        if (p.scaleFactor() != 1.0)
            flags |= QPinchGesture::ScaleFactorChanged;
        if (fresh) {
            p.setLastRotationAngle(0);
            p.setTotalRotationAngle(0);
            p.setRotationAngle(0);
        } else {
            p.setLastRotationAngle(p.rotationAngle());
            // Both line angles lie between 0 and 360, so their difference has to be wrapped before
            // it can be used as a signed turn.
            p.setRotationAngle(normalisedAngle(now.angle() - before.angle()));
            p.setTotalRotationAngle(normalisedAngle(p.totalRotationAngle() + p.rotationAngle()));
        }
        if (p.rotationAngle() != 0.0)
            flags |= QPinchGesture::RotationAngleChanged;
        p.setChangeFlags(flags);
        // The change flags cover this update alone, while the total flags collect those of the
        // whole gesture.
        p.setTotalChangeFlags(p.totalChangeFlags() | flags);
        return TriggerGesture;
    }
    case QEvent::TouchEnd:
        return g->state() != Qt::NoGesture ? FinishGesture : CancelGesture;
    case QEvent::TouchCancel:
        return CancelGesture;
    default:
        return Ignore;
    }
}

QGesture* ConflationGestureRecognizer::create(QObject* target)
{
    acceptTouch(target, false);
    return new ConflationGesture;
}

void ConflationGestureRecognizer::reset(QGesture* gesture)
{
    auto* g = static_cast<ConflationGesture*>(gesture);
    g->currentSpread = g->initialSpread = 0;
    // True until the fifth finger lands; meanwhile other finger counts are tolerated, afterwards
    // they cancel.
    g->waiting = true;
    QGestureRecognizer::reset(gesture);
}

QGestureRecognizer::Result ConflationGestureRecognizer::recognize(QGesture* state, QObject*, QEvent* event)
{
    auto* g = static_cast<ConflationGesture*>(state);
    switch (event->type()) {
    case QEvent::TouchBegin:
        return MayBeGesture;
    case QEvent::TouchUpdate: {
        const auto& points = static_cast<QTouchEvent*>(event)->touchPoints();
        if (points.size() != 5)
            return g->waiting ? MayBeGesture : CancelGesture;
        QPointF sum;
        for (const auto& p : points)
            sum += p.screenPos();
        const QPointF centroid = sum / 5.0;
        // The sum of the fingers' Manhattan distances from their centroid; moving the whole hand
        // leaves it unchanged.
        double spread = 0;
        for (const auto& p : points)
            spread += (p.screenPos() - centroid).manhattanLength();
        // The landing of the fifth finger fixes the reference spread. If that landing was not
        // seen, initialSpread is still 0 and the checks below end in a cancel.
        if (points[4].state() == Qt::TouchPointPressed) {
            g->waiting = false;
            g->initialSpread = g->currentSpread = spread;
            return Result();
        }
        // Compared with the starting spread, not the previous one: from 800, a spread of 500 stays
        // possible, 399 finishes, and 800 or more cancels.
        if (spread < 0.5 * g->initialSpread)
            return FinishGesture;
        if (spread < g->initialSpread) {
            g->currentSpread = spread;
            return MayBeGesture;
        }
        return CancelGesture;
    }
    case QEvent::TouchEnd:
        // The fingers must draw together while still down; lifting them earlier gives up.
        return CancelGesture;
    default:
        return Ignore;
    }
}

QGesture* WindowLevelGestureRecognizer::create(QObject* target)
{
    acceptTouch(target, true);
    return new WindowLevelGesture;
}

void WindowLevelGestureRecognizer::reset(QGesture* gesture)
{
    auto* g = static_cast<WindowLevelGesture*>(gesture);
    g->startPosition = g->currentPosition = g->lastPosition = QPointF();
    QGestureRecognizer::reset(gesture);
}

QGestureRecognizer::Result WindowLevelGestureRecognizer::recognize(QGesture* state, QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return Ignore;
    auto* g = static_cast<WindowLevelGesture*>(state);
    switch (event->type()) {
    case QEvent::TouchBegin:
        // Clears the hot spot of an earlier attempt, which would otherwise make the first
        // three-finger update look like a continuation.
        reset(g);
        return MayBeGesture;
    case QEvent::TouchUpdate: {
        const auto& points = static_cast<QTouchEvent*>(event)->touchPoints();
        if (points.size() > 3)
            return CancelGesture;
        // Waits for the remaining fingers; a fourth one cancels, leaving the touch to the swipe.
        if (points.size() < 3)
            return MayBeGesture;
        QPointF sum;
        for (const auto& p : points)
            sum += p.screenPos();
        const QPointF centroid = sum / 3.0;
        const QPointF position = centroid - QPointF(widget->mapFromGlobal(QPoint(0, 0)));
        // The start and current positions begin equal, so the handler sees a zero offset on the
        // first trigger.
        if (!g->hasHotSpot()) {
            g->setHotSpot(centroid);
            g->startPosition = g->currentPosition = g->lastPosition = position;
            return TriggerGesture;
        }
        // Damps jitter by Manhattan length: from the start, a move of (2, 2) is 4 and is ignored,
        // while (3, 2) is 5 and triggers.
        if ((position - g->lastPosition).manhattanLength() > 4) {
            g->lastPosition = g->currentPosition;
            g->currentPosition = position;
            return TriggerGesture;
        }
        return Ignore;
    }
    case QEvent::TouchEnd:
        return g->hasHotSpot() ? FinishGesture : CancelGesture;
    case QEvent::TouchCancel:
        return CancelGesture;
    default:
        return Ignore;
    }
}

namespace {
// Replaces a running timer, so at most one hold timer exists; an id of 0 means none. The interval
// and start time are kept so that recognize can tell whether the timer fired late.
void restartTimer(TapAndHoldGesture* g, int interval = TapAndHoldGestureRecognizer::timeout)
{
    if (g->timerId)
        g->killTimer(g->timerId);
    g->timerId = g->startTimer(interval, Qt::CoarseTimer);
    g->timerInterval = interval;
    g->timerStarted.start();
}

// A zero timer fires once the event loop is processing events again. Until then loopFree is
// invalid, which recognize reads as a loop still busy with the press.
void startLoopProbe(TapAndHoldGesture* g)
{
    if (g->probeId)
        g->killTimer(g->probeId);
    g->probeId = g->startTimer(0);
    g->loopFree.invalidate();
}
}  // namespace

QGesture* TapAndHoldGestureRecognizer::create(QObject* target)
{
    acceptTouch(target, false);
    return new TapAndHoldGesture;
}

void TapAndHoldGestureRecognizer::reset(QGesture* gesture)
{
    auto* g = static_cast<TapAndHoldGesture*>(gesture);
    // A timer left running would deliver its event into the next attempt.
    if (g->timerId)
        g->killTimer(g->timerId);
    g->timerId = 0;
    g->timerStarted.invalidate();
    g->timerInterval = 0;
    if (g->probeId)
        g->killTimer(g->probeId);
    g->probeId = 0;
    g->loopFree.invalidate();
    g->position = QPointF();
    g->touchPointCount = 0;
    g->pressedByMouse = false;
    g->secondFinger = false;
    QGestureRecognizer::reset(gesture);
}

QGestureRecognizer::Result TapAndHoldGestureRecognizer::recognize(QGesture* state, QObject* watched, QEvent* event)
{
    auto* g = static_cast<TapAndHoldGesture*>(state);
    // The timers belong to the gesture object, so their events arrive with that object as the
    // watched one.
    if (watched == g && event->type() == QEvent::Timer) {
        const int id = static_cast<QTimerEvent*>(event)->timerId();
        if (id != 0 && id == g->probeId) {
            g->killTimer(id);
            g->probeId = 0;
            g->loopFree.start();
            return Ignore;
        }
        // Two fingers on the screen, or a finger still down beside a held mouse button, are no
        // tap-and-hold. Then no extra time is granted and the attempt ends here.
        const bool cancel = g->touchPointCount >= 2 || (g->pressedByMouse && g->touchPointCount >= 1);
        // Fired late, the loop was busy, or fired just as the loop got free
        // after a press that took about the whole time to handle: the
        // release may be queued already, so this is no proof of a hold.
        const bool late = g->timerStarted.isValid() &&
                          g->timerStarted.elapsed() > g->timerInterval + TapAndHoldGestureRecognizer::lateBy;
        const bool justFree = !g->loopFree.isValid() ||
                              g->loopFree.elapsed() < TapAndHoldGestureRecognizer::graceAfterLate;
        if (g->timerId && !cancel && (late || justFree)) {
            // Gives a queued release time to arrive and cancel the attempt. This repeats until the
            // timer fires on time and the loop has been free for at least the grace period.
            restartTimer(g, TapAndHoldGestureRecognizer::graceAfterLate);
            return MayBeGesture;
        }
        if (g->timerId)
            g->killTimer(g->timerId);
        g->timerId = 0;
        if (cancel)
            return CancelGesture;
        return FinishGesture | ConsumeEventHint;
    }
    // Manhattan length counts 3 right and 4 down as 7, not 5.
    auto within = [g](QPointF d) { return d.toPoint().manhattanLength() <= tapRadius; };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        g->position = static_cast<QMouseEvent*>(event)->globalPos();
        g->setHotSpot(g->position);
        g->pressedByMouse = true;
        restartTimer(g);
        startLoopProbe(g);
        return MayBeGesture;
    }
    case QEvent::TouchBegin: {
        const auto& points = static_cast<QTouchEvent*>(event)->touchPoints();
        if (points.isEmpty())
            return Ignore;
        g->position = points[0].startScreenPos();
        g->setHotSpot(g->position);
        g->touchPointCount = points.size();
        // A finger landing while the mouse button is held must not prolong the hold already being
        // timed.
        if (!g->pressedByMouse) {
            restartTimer(g);
            startLoopProbe(g);
        }
        return MayBeGesture;
    }
    case QEvent::MouseButtonRelease:
        // A release before the timer has run out means an ordinary click.
        g->touchPointCount = 0;
        g->pressedByMouse = false;
        return CancelGesture;
    case QEvent::TouchEnd:
        g->touchPointCount = 0;
        // A finger tapped and lifted during a mouse hold is remembered as the second finger, and
        // the attempt goes on; the handler turns it into Ctrl + Shift. The touch count is back at
        // 0, so the timer does not cancel.
        if (g->pressedByMouse) {
            g->secondFinger = true;
            return MayBeGesture;
        }
        return CancelGesture;
    case QEvent::TouchUpdate: {
        const auto& points = static_cast<QTouchEvent*>(event)->touchPoints();
        g->touchPointCount = points.size();
        // Without a running timer there is no hold left to wait for.
        if (!g->timerId)
            return CancelGesture;
        // Stays set when that finger lifts again, so the handler still counts it.
        if (points.size() == 2)
            g->secondFinger = true;
        if (points.size() != 1 && points.size() != 2)
            return CancelGesture;
        const QPointF d = QPointF(points[0].pos().toPoint() - points[0].startPos().toPoint());
        return within(d) ? MayBeGesture : CancelGesture;
    }
    case QEvent::MouseMove: {
        const QPointF d = QPointF(static_cast<QMouseEvent*>(event)->globalPos()) - g->position;
        // Measured from the press position, so slow drifting adds up and cancels once it leaves
        // the radius.
        return g->timerId && within(d) ? MayBeGesture : CancelGesture;
    }
    default:
        return Ignore;
    }
}

}  // namespace krv

#include "moc_GestureRecognizers.cpp"
