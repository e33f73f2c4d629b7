/*
 * Connects Qt's gesture recognizers to the interaction filter. The constructor grabs each gesture
 * type for the watched widget and pairs it with a handler method; gestureEvent then looks up those
 * types in an incoming event and runs the matching methods. These turn screen positions into
 * widget positions and drive the root, the interactor style of the view under the fingers, or the
 * layout control. The tap-and-hold handler also leaves a count of button releases in pending,
 * which swallowRelease counts down afterwards.
 */
#include "renderwidget/GestureHandler.h"

#include "app/services/DebugLogFile.h"
#include "renderwidget/GestureLogger.h"
#include "renderwidget/GestureRecognizers.h"
#include "renderwidget/InteractionEventFilterRoot.h"
#include "viewport/KRVViewport.h"
#include "views/InteractorStyleCommon.h"
#include "views/ViewWidgetBase.h"
#include "widgets/ForcedKeyHandler.h"

#include <QApplication>
#include <QGestureEvent>
#include <QMouseEvent>
#include <QWidget>

namespace krv {

namespace {
// Registered once per process; Qt owns the recognizers from then on.
template <class T>
Qt::GestureType typeOf()
{
    // Each T has its own static, so a recognizer class gets one type that later handlers reuse.
    static const Qt::GestureType type = QGestureRecognizer::registerRecognizer(new T);
    return type;
}

Qt::GestureType loggerType()
{
    // The logger opens its file when constructed, so no log file is made until this is first
    // called.
    static const Qt::GestureType type =
        QGestureRecognizer::registerRecognizer(new GestureLogger(GestureLogger::defaultPath()));
    return type;
}
}  // namespace

GestureHandler::GestureHandler(InteractionEventFilterRoot* filter) : QObject(filter), root(filter)
{
    if (QWidget* widget = root->watchedWidget())
        widget->setAttribute(Qt::WA_AcceptTouchEvents);
    // This setting is application-wide: touches that no widget handles are not turned into mouse
    // events as well.
    QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
    add(typeOf<PinchGestureRecognizer>(), &GestureHandler::pinch);
    add(typeOf<WindowLevelGestureRecognizer>(), &GestureHandler::windowLevel);
    add(typeOf<SwipeGestureRecognizer>(), &GestureHandler::swipe);
    add(typeOf<ConflationGestureRecognizer>(), &GestureHandler::conflation);
    add(typeOf<TapAndHoldGestureRecognizer>(), &GestureHandler::tapAndHold);
    // The event log only on request (log-debug), in the program's data folder.
    if (isDebugLogEnabled())
        add(loggerType(), Callback());
}

void GestureHandler::add(Qt::GestureType type, Callback callback)
{
    auto record = std::make_shared<Recognizer>();
    record->type = type;
    record->callback = std::move(callback);
    if (QWidget* widget = root->watchedWidget())
        widget->grabGesture(record->type);
    recognizers.append(record);
}

QVector<Qt::GestureType> GestureHandler::gestureTypes() const
{
    QVector<Qt::GestureType> types;
    for (const auto& r : recognizers)
        types.append(r->type);
    return types;
}

bool GestureHandler::gestureEvent(QEvent* event)
{
    auto* gestures = static_cast<QGestureEvent*>(event);
    for (const auto& r : recognizers) {
        if (QGesture* g = gestures->gesture(r->type)) {
            gestures->accept(g);
            // The logger is added with an empty callback, and calling an empty std::function would
            // throw.
            if (r->callback)
                r->callback(this, g);
        }
    }
    event->accept();
    return true;
}

// Of n pending releases the first n - 1 return true and the last returns false: with 2 pending,
// the calls give true, then false. With none pending the count drops to -1 and is put back to 0,
// so ordinary releases pass.
bool GestureHandler::swallowRelease()
{
    --pending;
    if (pending > 0)
        return true;
    pending = 0;
    return false;
}

namespace {
bool usable(QGesture* g)
{
    return g && g->hasHotSpot() && g->state() != Qt::NoGesture;
}
// Hot spots are in screen coordinates, while the root's lookups work in the watched widget's;
// without a widget the point is passed on unchanged.
QPointF local(InteractionEventFilterRoot* root, QPointF screen)
{
    QWidget* w = root->watchedWidget();
    return w ? QPointF(w->mapFromGlobal(screen.toPoint())) : screen;
}
}  // namespace

void GestureHandler::pinch(QGesture* gesture)
{
    if (!usable(gesture))
        return;
    const QPinchGesture& p = static_cast<PinchGesture*>(gesture)->pinch;
    const QPointF at = local(root, gesture->hotSpot());
    // Nothing is lost by returning here: the recognizer's first two-finger update sets scale 1,
    // angle 0 and equal centres, so it carries no change flags.
    if (gesture->state() == Qt::GestureStarted) {
        root->beginGestureAt(at);
        return;
    }
    if (p.changeFlags() & QPinchGesture::RotationAngleChanged)
        root->rotateGestureAt(at, p.rotationAngle());
    if (p.changeFlags() & QPinchGesture::ScaleFactorChanged)
        root->zoomGestureAt(at, p.scaleFactor());
    if (p.changeFlags() & QPinchGesture::CenterPointChanged)
        root->panGestureAt(at, p.lastCenterPoint(), p.centerPoint());
}

void GestureHandler::windowLevel(QGesture* gesture)
{
    if (!usable(gesture))
        return;
    auto* g = static_cast<WindowLevelGesture*>(gesture);
    // The hot spot stays where the gesture began, so the fingers may wander over another viewport
    // without changing the target.
    KRVViewport* vp = root->viewportAt(local(root, gesture->hotSpot()).toPoint());
    ViewWidgetBase* view = vp ? vp->view() : nullptr;
    InteractorStyleCommon* style = view ? view->getInteractorStyle() : nullptr;
    if (!style)
        return;
    const QPointF d = g->currentPosition - g->startPosition;
    if (gesture->state() == Qt::GestureStarted && !windowLevelActive) {
        emit style->windowLevelInteractionStarted();
        windowLevelActive = true;
    } else if (gesture->state() == Qt::GestureUpdated && !d.isNull()) {
        // The offset is the total since the start, not the last step. Screen y grows downwards, so
        // y is negated: 30 right and 20 up gives (30, 20).
        emit style->windowLevelInteractionUpdated(d.x(), -d.y());
    } else if (windowLevelActive) {
        emit style->windowLevelInteractionFinished();
        windowLevelActive = false;
    }
}

void GestureHandler::swipe(QGesture* gesture)
{
    if (!usable(gesture))
        return;
    auto* g = static_cast<SwipeGesture*>(gesture);
    QWidget* w = root->watchedWidget();
    const QPointF at = w ? gesture->hotSpot() - QPointF(w->mapToGlobal(w->pos())) : gesture->hotSpot();
    if (gesture->state() == Qt::GestureStarted) {
        root->beginGestureAt(at);
        return;
    }
    if (gesture->state() != Qt::GestureFinished)
        return;
    ViewportLayoutAnimationControl* layout = root->layoutAnimationControl();
    if (!layout)
        return;
    // Angles run counter-clockwise from the right, so 90 is up and 270 is down. Up acts only when
    // maximized and down only when not; 10 (right) goes to the previous layout and 180 (left) to
    // the next. Exact diagonals such as 45 match no branch.
    const double a = g->swipeAngle;
    const bool maximized = layout->currentMode() == 0;
    if (a > 45 && a < 135) {
        if (maximized)
            root->toggleMaximizeAt(at.toPoint());
    } else if (a > 225 && a < 315) {
        if (!maximized)
            root->toggleMaximizeAt(at.toPoint());
    } else if (a < 45 || a > 315) {
        layout->previousLayout();
    } else if (a > 135 && a < 225) {
        layout->nextLayout();
    }
}

void GestureHandler::conflation(QGesture*)
{
    emit root->stopPresentationMode();
}

void GestureHandler::tapAndHold(QGesture* gesture)
{
    if (!gesture)
        return;
    auto* g = static_cast<TapAndHoldGesture*>(gesture);
    // Cleared before the release below is sent, so that a swallowRelease call made while it is
    // handled returns false.
    pending = 0;
    const int n = g->touchPointCount;
    // Holding: the press that started it is still down.
    const bool hold = g->pressedByMouse;
    int releases = n > 0 ? 1 : 0;
    if (hold)
        releases += g->secondFinger ? 2 : 1;
    // Picks the modifiers: a held button alone gives 1 and forces Shift; a held button plus a tap
    // by a second finger gives 2 and forces Ctrl + Shift.
    const int count = n + (hold ? 1 : 0) + (g->secondFinger ? 1 : 0);
    const QPoint at = root->lastPressPosition();
    const auto button = Qt::MouseButton(root->lastPressedButton());
    const auto modifiers = Qt::KeyboardModifiers(root->lastPressModifiers());
    if (hold) {
        QMouseEvent release(QEvent::MouseButtonRelease, at, button, button, modifiers);
        root->mouseRelease(&release);
    }
    pending = releases;
    if (count == 1) {
        root->forcedKeyHandler()->setForcedModifier(Qt::ShiftModifier, true);
    } else if (count == 2) {
        root->forcedKeyHandler()->setForcedModifier(Qt::ControlModifier, true);
        root->forcedKeyHandler()->setForcedModifier(Qt::ShiftModifier, true);
    }
    // With no finger on the screen, a left press at the old position starts the new drag, after
    // the modifiers have been forced.
    if (n == 0) {
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        root->mousePress(&press);
    }
}

}  // namespace krv

#include "moc_GestureHandler.cpp"
