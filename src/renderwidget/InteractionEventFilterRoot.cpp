/*
 * Watches the events of one widget and turns them into VTK interactor events for whichever
 * viewport lies under the pointer. A press binds its viewport, which then gets the moves and the
 * release even when the pointer leaves it; without a press, moves keep track of the hovered
 * viewport and send it enter and leave events. Touch events only set a flag that filters the mouse
 * events synthesized from them, while gesture events go to the gesture handler. Key events reach
 * each enabled interactor, wherever the pointer is. Some input changes the view instead: sideways
 * drags and Ctrl with the wheel step the perspective, and a Ctrl double click toggles the layout.
 */
#include "renderwidget/InteractionEventFilterRoot.h"

#include "renderwidget/GestureHandler.h"
#include "tools/framework/SceneEvents.h"
#include "viewport/KRVViewport.h"
#include "views/ViewWidgetBase.h"
#include "volumerender/CursorManager.h"
#include "widgets/ForcedKeyHandler.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

#include <vtkCommand.h>
#include <vtkRenderWindowInteractor.h>

namespace krv {

namespace {

// Gives null for a null viewport, a viewport without an interactor and a disabled interactor
// alike, so callers need just one test before they send an event.
vtkRenderWindowInteractor* enabledInteractor(KRVViewport* vp)
{
    vtkRenderWindowInteractor* iren = vp ? vp->interactor() : nullptr;
    return iren && iren->GetEnabled() ? iren : nullptr;
}

// Names a character in the key symbol style that VTK expects. Null means that the character has no
// name here, as for 0 and most control codes; keySymbol then falls back to the Qt key.
const char* asciiSymbol(unsigned char c)
{
    // The four ASCII ranges lie end to end, so each range below adds the number of names before
    // it: 15, then 15 + 7 = 22, then 22 + 6 = 28. For '[' (91) the index is 22 + 0, "bracketleft".
    // A name added or removed here shifts the offsets of all later ranges.
    static const char* const punctuation[] = {
        // 33-47
        "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quoteright", "parenleft",
        "parenright", "asterisk", "plus", "comma", "minus", "period", "slash",
        // 58-64
        "colon", "semicolon", "less", "equal", "greater", "question", "at",
        // 91-96
        "bracketleft", "backslash", "bracketright", "asciicircum", "underscore", "quoteleft",
        // 123-126
        "braceleft", "bar", "braceright", "asciitilde"};
    // One small buffer per character, so a returned pointer stays valid and keeps its text when
    // another character is looked up later.
    static char single[128][2];
    if (c == 9)
        return "Tab";
    if (c == 32)
        return "space";
    if (c == 127)
        return "Delete";
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        single[c][0] = char(c);
        single[c][1] = 0;
        return single[c];
    }
    if (c >= 33 && c <= 47)
        return punctuation[c - 33];
    if (c >= 58 && c <= 64)
        return punctuation[15 + c - 58];
    if (c >= 91 && c <= 96)
        return punctuation[22 + c - 91];
    if (c >= 123 && c <= 126)
        return punctuation[28 + c - 123];
    return nullptr;
}

// Names a key by its Qt code, for keys whose text is empty or a control code. Letters come out in
// lower case whatever the Shift state, since the key code doesn't carry it. An empty result means
// an unknown key.
QString qtKeySymbol(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar('0' + (key - Qt::Key_0)));
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar('a' + (key - Qt::Key_A)));
    // Relies on the function key codes being consecutive: Key_F5 - Key_F1 is 4, and adding 1 gives
    // "F5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral("space");
    case Qt::Key_Asterisk:
        return QStringLiteral("asterisk");
    case Qt::Key_Plus:
        return QStringLiteral("plus");
    case Qt::Key_Minus:
        return QStringLiteral("minus");
    case Qt::Key_Period:
        return QStringLiteral("period");
    case Qt::Key_Slash:
        return QStringLiteral("slash");
    case Qt::Key_Escape:
        return QStringLiteral("Escape");
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; the symbol stays "Tab" and the Shift state travels
    // separately.
    case Qt::Key_Backtab:
        return QStringLiteral("Tab");
    case Qt::Key_Backspace:
        return QStringLiteral("BackSpace");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("Return");
    case Qt::Key_Insert:
        return QStringLiteral("Insert");
    case Qt::Key_Delete:
        return QStringLiteral("Delete");
    case Qt::Key_Pause:
        return QStringLiteral("Pause");
    case Qt::Key_SysReq:
        return QStringLiteral("Snapshot");
    case Qt::Key_Home:
        return QStringLiteral("Home");
    case Qt::Key_End:
        return QStringLiteral("End");
    case Qt::Key_Left:
        return QStringLiteral("Left");
    case Qt::Key_Up:
        return QStringLiteral("Up");
    case Qt::Key_Right:
        return QStringLiteral("Right");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    // Qt's key code doesn't tell the left modifier key from the right one, so both get the left
    // name.
    case Qt::Key_Shift:
        return QStringLiteral("Shift_L");
    case Qt::Key_Control:
        return QStringLiteral("Control_L");
    case Qt::Key_Alt:
        return QStringLiteral("Alt_L");
    case Qt::Key_CapsLock:
        return QStringLiteral("Caps_Lock");
    case Qt::Key_NumLock:
        return QStringLiteral("Num_Lock");
    case Qt::Key_ScrollLock:
        return QStringLiteral("Scroll_Lock");
    case Qt::Key_Help:
        return QStringLiteral("Help");
    default:
        return QString();
    }
}

// Tells whether this button, in this navigation mode, is the one whose sideways drag may step the
// perspective: left in modes 0 and 1, right in mode 2. Any other mode gives false.
bool isSlicingPair(int navigationMode, int button)
{
    return ((navigationMode == 0 || navigationMode == 1) && button == Qt::LeftButton)
        || (navigationMode == 2 && button == Qt::RightButton);
}

}  // namespace

// The character is tried first because it knows the case and the layout: 'A' gives "A", though the
// key code alone would give "a". Ctrl+A typically yields character 1, which has no name, so the
// key code supplies "a". If both fail the result is "None", never an empty string.
QString InteractionEventFilterRoot::keySymbol(int qtKey, char character)
{
    // The cast matters where char is signed: a Latin-1 letter such as 0xE9 would be negative and
    // pass the test below, but as 233 it is sent on to the key code.
    const unsigned char c = static_cast<unsigned char>(character);
    if (c < 128)
        if (const char* s = asciiSymbol(c))
            return QString::fromLatin1(s);
    const QString fromKey = qtKeySymbol(qtKey);
    return fromKey.isEmpty() ? QStringLiteral("None") : fromKey;
}

// The widget is also the QObject parent, so the filter is destroyed along with it. A null widget
// is accepted: no filter is installed then, and the owner has to delete the object.
InteractionEventFilterRoot::InteractionEventFilterRoot(ViewportProvider viewportProvider,
                                                       ViewportLayoutAnimationControl* layout, QWidget* w)
    : QObject(w)
    , provider(std::move(viewportProvider))
    , layoutControl(layout)
    , widget(w)
    , forcedKeys(new ForcedKeyHandler(this))
{
    gestures = new GestureHandler(this);
    if (widget)
        widget->installEventFilter(this);
}

// The point is in the coordinates of the watched widget, like the viewport geometries. The first
// viewport that contains it decides: if that one is not a KRVViewport the result is null, and no
// later one is tried.
KRVViewport* InteractionEventFilterRoot::viewportAt(QPoint p) const
{
    for (Viewport* vp : provider())
        if (vp && vp->geometry().contains(p))
            return qobject_cast<KRVViewport*>(vp);
    return nullptr;
}

// False means that nothing was stepped, because there is no viewport at the point or it is not a
// 2D one. The wheel handler uses this to pass the notch on to the interactor instead.
bool InteractionEventFilterRoot::stepPerspectiveAt(QPointF p, bool forward)
{
    KRVViewport* vp = viewportAt(p.toPoint());
    if (!vp || vp->viewType() != KRVViewport::View2DType)
        return false;
    if (forward)
        vp->incrementViewPerspective();
    else
        vp->decrementViewPerspective();
    vp->update();
    return true;
}

bool InteractionEventFilterRoot::incrementPerspectiveAt(QPointF p)
{
    return stepPerspectiveAt(p, true);
}

bool InteractionEventFilterRoot::decrementPerspectiveAt(QPointF p)
{
    return stepPerspectiveAt(p, false);
}

// After a touch with several fingers, the presses, releases, double clicks and wheel turns
// synthesized from it are refused, so that a gesture doesn't also act as a click. Moves still
// pass, and so do events from a real mouse. The flag outlives the end of the touch and is cleared
// by the next TouchBegin, so synthesized events that arrive late are caught too.
bool InteractionEventFilterRoot::acceptMouse(QEvent::Type type, Qt::MouseEventSource source) const
{
    const bool synthesized = source == Qt::MouseEventSynthesizedBySystem || source == Qt::MouseEventSynthesizedByQt;
    return !(multiTouchActive && synthesized && type != QEvent::MouseMove);
}

// Position and modifiers are stored in the interactor before the event is invoked, because
// observers read them from there. A null viewport or a disabled interactor makes this a no-op, so
// callers may pass on what viewportAt returned.
void InteractionEventFilterRoot::dispatch(unsigned long vtkEvent, const QMouseEvent& event, KRVViewport* vp)
{
    vtkRenderWindowInteractor* iren = enabledInteractor(vp);
    if (!iren)
        return;
    // Lives on the stack and is handed to observers as call data, so its address is valid only
    // until InvokeEvent returns.
    SceneMouseEvent scene(SceneMouseEvent::sceneTypeOf(event.type()), event, vp);
    double display[2];
    scene.displayPosition(display);
    iren->SetEventInformation(int(display[0]), int(display[1]), (event.modifiers() & Qt::ControlModifier) ? 1 : 0,
                              (event.modifiers() & Qt::ShiftModifier) ? 1 : 0, 0,
                              event.type() == QEvent::MouseButtonDblClick ? 1 : 0, nullptr);
    iren->SetAltKey((event.modifiers() & Qt::AltModifier) ? 1 : 0);
    iren->InvokeEvent(vtkEvent, &scene);
}

// Either side may be null, as when the pointer comes from or goes to a gap between viewports; that
// side is then skipped. The old viewport is told first, so the two are not both entered at once.
void InteractionEventFilterRoot::sendHover(KRVViewport* from, KRVViewport* to)
{
    if (vtkRenderWindowInteractor* iren = enabledInteractor(from)) {
        QEvent leaveEvent(QEvent::Leave);
        iren->InvokeEvent(vtkCommand::LeaveEvent, &leaveEvent);
    }
    if (vtkRenderWindowInteractor* iren = enabledInteractor(to)) {
        QEvent enterEvent(QEvent::Enter);
        iren->InvokeEvent(vtkCommand::EnterEvent, &enterEvent);
    }
}

// The result decides whether the widget still sees the event. Mouse and wheel events stop here,
// even when a handler merely ignored them; ignoring lets Qt offer them to the parent widget. Key,
// enter, leave and touch events are passed on after they have been looked at.
bool InteractionEventFilterRoot::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mousePress(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        mouseRelease(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        mouseDoubleClick(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        mouseMove(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::KeyPress:
        keyPress(static_cast<QKeyEvent*>(event));
        return false;
    case QEvent::KeyRelease:
        keyRelease(static_cast<QKeyEvent*>(event));
        return false;
    case QEvent::Enter:
        return false;
    case QEvent::Leave:
        leave(event);
        return false;
    case QEvent::Wheel:
        wheel(static_cast<QWheelEvent*>(event));
        return true;
    case QEvent::TouchBegin:
        multiTouchActive = false;
        event->ignore();
        return false;
    case QEvent::TouchUpdate:
        // One update with two or more points marks the whole touch: lifting fingers until one is
        // left doesn't clear the flag.
        if (static_cast<QTouchEvent*>(event)->touchPoints().size() > 1)
            multiTouchActive = true;
        event->ignore();
        return false;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        event->ignore();
        return false;
    case QEvent::Gesture:
        return gestures->gestureEvent(event);
    default:
        return QObject::eventFilter(watched, event);
    }
}

void InteractionEventFilterRoot::mousePress(QMouseEvent* e)
{
    if (!acceptMouse(e->type(), e->source())) {
        e->accept();
        return;
    }
    emit killOverlayHints();
    QMouseEvent rewritten(*e);
    // The translated copy is used for everything that reads the button or the modifiers, but
    // accept() must go to e, since that is the event Qt looks at afterwards.
    const QMouseEvent& event = forcedKeys->translateMouseEvent(e, &rewritten) ? rewritten : *e;
    pressedButton = int(event.button());
    pressModifiers = int(event.modifiers());
    pressPosition = event.pos();
    // Ctrl or Shift at the press rules out perspective steps for the whole drag, even if the key
    // is let go on the way.
    perspectiveDragArmed = !(event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    lastPerspectiveDragPosition = event.pos();
    KRVViewport* vp = viewportAt(event.pos());
    if (vp && enabledInteractor(vp)) {
        if (event.button() == Qt::LeftButton) {
            dispatch(vtkCommand::LeftButtonPressEvent, event, vp);
        } else if (event.button() == Qt::RightButton) {
            vp->setFreePlaneRightButtonSlicing(event.modifiers() & Qt::ControlModifier);
            dispatch(vtkCommand::RightButtonPressEvent, event, vp);
        } else if (event.button() == Qt::MiddleButton) {
            dispatch(vtkCommand::MiddleButtonPressEvent, event, vp);
        }
        // Bound only when the interactor is enabled. From here until the release, moves go to this
        // viewport wherever the pointer is, and hover changes are put off.
        pressedViewport = vp;
        e->accept();
    }
}

void InteractionEventFilterRoot::mouseRelease(QMouseEvent* e)
{
    if (!acceptMouse(e->type(), e->source())) {
        e->ignore();
        return;
    }
    // Cleared before the early return below, so a swallowed release also ends perspective
    // dragging.
    perspectiveDragArmed = false;
    if (gestures->swallowRelease()) {
        e->accept();
        return;
    }
    forcedKeys->setForcedModifier(Qt::ControlModifier, false);
    forcedKeys->setForcedModifier(Qt::ShiftModifier, false);
    QMouseEvent rewritten(*e);
    const QMouseEvent& event = forcedKeys->translateMouseEvent(e, &rewritten) ? rewritten : *e;
    // The viewport that got the press also gets the release, so that its interactor isn't left
    // with a button down when the pointer has moved elsewhere. The one under the pointer is just
    // the fallback.
    KRVViewport* vp = pressedViewport ? pressedViewport.data() : viewportAt(event.pos());
    if (!vp)
        return;
    if (enabledInteractor(vp)) {
        if (event.button() == Qt::LeftButton)
            dispatch(vtkCommand::LeftButtonReleaseEvent, event, vp);
        else if (event.button() == Qt::RightButton)
            dispatch(vtkCommand::RightButtonReleaseEvent, event, vp);
        else if (event.button() == Qt::MiddleButton)
            dispatch(vtkCommand::MiddleButtonReleaseEvent, event, vp);
    }
    if (pressedViewport) {
        // Hover was frozen during the drag. A press in A released over B now sends leave to A and
        // enter to B; a release outside all viewports sends just the leave.
        hoveredViewport = viewportAt(event.pos());
        if (hoveredViewport != pressedViewport)
            sendHover(pressedViewport, hoveredViewport);
        pressedViewport = nullptr;
        e->accept();
    }
    emit releaseEvents();
}

void InteractionEventFilterRoot::mouseMove(QMouseEvent* e)
{
    if (!acceptMouse(e->type(), e->source())) {
        e->ignore();
        return;
    }
    QMouseEvent rewritten(*e);
    const QMouseEvent& event = forcedKeys->translateMouseEvent(e, &rewritten) ? rewritten : *e;
    KRVViewport* vp = pressedViewport;
    if (!vp) {
        vp = viewportAt(event.pos());
        if (vp != hoveredViewport) {
            sendHover(hoveredViewport, vp);
            hoveredViewport = vp;
        }
    }
    if (perspectiveDragArmed && vp && isSlicingPair(vp->navigationMode(), pressedButton)) {
        // The distance is counted from the last step, not from the press, so one long drag can
        // step several times. With a viewport 400 wide the limit is 100: a move of 101 to the
        // right steps forward and restarts the count there, while 100 does nothing yet.
        const int dx = event.pos().x() - lastPerspectiveDragPosition.x();
        KRVViewport* under = viewportAt(event.pos());
        const int w = under ? under->geometry().width() : 0;
        if (w > 0 && std::abs(dx) > w / 4) {
            // Steps the viewport where the drag began, even if the pointer is over another one by
            // now; that other one only supplies the width for the limit.
            stepPerspectiveAt(pressPosition, dx > 0);
            lastPerspectiveDragPosition = event.pos();
        }
    }
    dispatch(vtkCommand::MouseMoveEvent, event, vp);
    emit releaseEvents();
}

// Ctrl with any button but the middle one toggles the layout. A plain left double click is ignored
// on purpose of passing it up to the parent widget, and so is the middle button.
void InteractionEventFilterRoot::mouseDoubleClick(QMouseEvent* e)
{
    if (!acceptMouse(e->type(), e->source())) {
        e->accept();
        return;
    }
    if (e->button() == Qt::MiddleButton) {
        e->ignore();
        return;
    }
    if (!viewportAt(e->pos()))
        return;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (e->button() == Qt::LeftButton && !ctrl && !(e->modifiers() & Qt::ShiftModifier)) {
        e->ignore();
        return;
    }
    if (!ctrl)
        return;
    toggleMaximizeAt(e->pos());
    e->accept();
}

// In any mode but 0, switches to mode 0 with the index of the viewport under the point, or does
// nothing if there is none. In mode 0 it goes back to the previous mode, and the point plays no
// part.
void InteractionEventFilterRoot::toggleMaximizeAt(QPoint p)
{
    if (!layoutControl)
        return;
    if (layoutControl->currentMode() != 0) {
        const ViewportArray vps = provider();
        for (int i = 0; i < 4; ++i)
            if (vps[std::size_t(i)] && vps[std::size_t(i)]->geometry().contains(p)) {
                layoutControl->setViewportLayout(0, i, QSet<int>());
                return;
            }
        return;
    }
    const int previous = layoutControl->previousMode();
    // If the previous mode is 0 as well, going back to it would change nothing, so mode 3 is taken
    // instead.
    layoutControl->setViewportLayout(previous == 0 ? 3 : previous, -1, QSet<int>());
}

void InteractionEventFilterRoot::beginGestureAt(QPointF p)
{
    KRVViewport* vp = viewportAt(p.toPoint());
    if (!vp || !vp->view())
        return;
    // The viewport converts from its own coordinates, so its top left corner is taken off first: a
    // point at x = 450 in a viewport that starts at 400 is passed as 50.
    const QPointF display = vp->widgetToDisplay(p - QPointF(vp->geometry().topLeft()));
    const double at[2] = {display.x(), display.y()};
    vp->view()->beginGesture(at);
}

void InteractionEventFilterRoot::rotateGestureAt(QPointF p, double angle)
{
    KRVViewport* vp = viewportAt(p.toPoint());
    if (!vp || !vp->view())
        return;
    vp->view()->rotateGesture(angle);
    vp->update();
}

void InteractionEventFilterRoot::zoomGestureAt(QPointF p, double factor)
{
    KRVViewport* vp = viewportAt(p.toPoint());
    if (!vp || !vp->view())
        return;
    const double at[2] = {p.x(), p.y()};
    vp->view()->zoomGesture(at, factor);
    vp->update();
}

// The first point just picks the viewport; the move itself runs from last to current, which may
// lie outside that viewport.
void InteractionEventFilterRoot::panGestureAt(QPointF p, QPointF last, QPointF current)
{
    KRVViewport* vp = viewportAt(p.toPoint());
    if (!vp || !vp->view() || !vp->interactor())
        return;
    const int h = vp->interactor()->GetSize()[1];
    const double from[2] = {last.x(), h - last.y() - 1}, to[2] = {current.x(), h - current.y() - 1};
    vp->view()->panGesture(from, to);
    vp->update();
}

void InteractionEventFilterRoot::wheel(QWheelEvent* e)
{
    if (!acceptMouse(QEvent::Wheel, e->source())) {
        e->ignore();
        return;
    }
    const QPoint pos = e->position().toPoint();
    // Whole notches only: the parts of one add up to one step.
    const int turned = e->angleDelta().y();
    if (turned == 0)
        return;
    // A change of direction drops the unfinished part, so that turning back doesn't first have to
    // undo it.
    if ((turned > 0) != (wheelRest > 0))
        wheelRest = 0;
    wheelRest += turned;
    const int notch = QWheelEvent::DefaultDeltasPerStep;
    if (std::abs(wheelRest) < notch) {
        e->accept();
        return;
    }
    const int delta = wheelRest > 0 ? notch : -notch;
    // What exceeds the notch is kept for the next event. With 120 to a notch, two turns of 80 make
    // 160: one step is sent and 40 stays.
    wheelRest -= delta;
    if (e->modifiers() & Qt::ControlModifier) {
        // Turning towards the user steps forward; the invert settings play no part here. Over a
        // viewport that isn't 2D the call fails and the notch goes on as an ordinary wheel event
        // with Ctrl set.
        if (stepPerspectiveAt(pos, delta < 0)) {
            e->accept();
            return;
        }
    }
    KRVViewport* vp = viewportAt(pos);
    vtkRenderWindowInteractor* iren = enabledInteractor(vp);
    if (!iren)
        return;
    // In display coordinates as for the mouse events: the interactors carry
    // no size of their own to flip by.
    const QPointF display = vp->widgetToDisplay(QPointF(pos) - QPointF(vp->geometry().topLeft()));
    iren->SetEventInformation(int(display.x()), int(display.y()), (e->modifiers() & Qt::ControlModifier) ? 1 : 0,
                              (e->modifiers() & Qt::ShiftModifier) ? 1 : 0, 0, 0, nullptr);
    iren->SetAltKey((e->modifiers() & Qt::ShiftModifier) ? 1 : 0);
    // Read anew for each notch, so a changed setting takes effect at once. 2D and 3D viewports
    // have separate settings.
    QSettings settings;
    const bool is2D = vp->viewType() == KRVViewport::View2DType;
    const bool invert = (is2D && settings.value(QStringLiteral("controls/invert_wheel_2d"), false).toBool())
        || (!is2D && settings.value(QStringLiteral("controls/invert_wheel_3d"), false).toBool());
    const bool forward = (delta > 0 && !invert) || (delta < 0 && invert);
    iren->InvokeEvent(forward ? vtkCommand::MouseWheelForwardEvent : vtkCommand::MouseWheelBackwardEvent, e);
    e->accept();
}

void InteractionEventFilterRoot::keyPress(QKeyEvent* e)
{
    emit killOverlayHints();
    const QByteArray text = e->text().toLatin1();
    const char character = text.isEmpty() ? 0 : text.at(0);
    const QByteArray symbol = keySymbol(e->key(), character).toLatin1();
    // These two keys go no further than the signal, so no interactor sees their press; keyRelease
    // makes no such exception and still sends their release.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_F5) {
        emit stopPresentationMode();
        return;
    }
    for (Viewport* base : provider()) {
        vtkRenderWindowInteractor* iren = enabledInteractor(qobject_cast<KRVViewport*>(base));
        if (!iren)
            continue;
        iren->SetKeyEventInformation((e->modifiers() & Qt::ControlModifier) ? 1 : 0,
                                     (e->modifiers() & Qt::ShiftModifier) ? 1 : 0, character, e->count(),
                                     symbol.constData());
        iren->SetAltKey((e->modifiers() & Qt::ShiftModifier) ? 1 : 0);
        iren->InvokeEvent(vtkCommand::KeyPressEvent, e);
        // Keys without text, such as the arrows, have character 0 and produce a key press but no
        // character event.
        if (character != 0)
            iren->InvokeEvent(vtkCommand::CharEvent, e);
    }
}

void InteractionEventFilterRoot::keyRelease(QKeyEvent* e)
{
    const QByteArray text = e->text().toLatin1();
    const char character = text.isEmpty() ? 0 : text.at(0);
    const QByteArray symbol = keySymbol(e->key(), character).toLatin1();
    for (Viewport* base : provider()) {
        vtkRenderWindowInteractor* iren = enabledInteractor(qobject_cast<KRVViewport*>(base));
        if (!iren)
            continue;
        iren->SetKeyEventInformation((e->modifiers() & Qt::ControlModifier) ? 1 : 0,
                                     (e->modifiers() & Qt::ShiftModifier) ? 1 : 0, character, e->count(),
                                     symbol.constData());
        iren->SetAltKey((e->modifiers() & Qt::ShiftModifier) ? 1 : 0);
        iren->InvokeEvent(vtkCommand::KeyReleaseEvent, e);
    }
}

// While a button is held no leave event is sent, since the pressed viewport still owns the drag;
// mouseRelease settles the hover state then. The hovered viewport is forgotten in either case, so
// the next move without a press enters its viewport afresh.
void InteractionEventFilterRoot::leave(QEvent* event)
{
    if (!pressedViewport && hoveredViewport)
        if (vtkRenderWindowInteractor* iren = enabledInteractor(hoveredViewport))
            iren->InvokeEvent(vtkCommand::LeaveEvent, event);
    hoveredViewport = nullptr;
    if (CursorManager::exists()) {
        CursorManager::instance()->releaseCursor(3, nullptr);
        CursorManager::instance()->releaseCursor(4, nullptr);
    }
}

}  // namespace krv

#include "moc_InteractionEventFilterRoot.cpp"
