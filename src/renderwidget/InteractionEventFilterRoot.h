#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QPoint>
#include <QPointF>
#include <QString>

#include "renderwidget/ViewportLayoutAnimationControl.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace krv {

class ForcedKeyHandler;
class KRVViewport;
class GestureHandler;

// The event filter of the render widget: hands every mouse, wheel and key
// event, as VTK interactor events, to the interactor of the right viewport:
// the one under the cursor, or from a press to its release the pressed one.
// On the way: Ctrl + double click maximises or restores, Ctrl + wheel and
// horizontal slicing drags switch a slice view's perspective, Escape and F5
// end the presentation mode, and mouse events Qt makes up during multi-touch
// are dropped.
class InteractionEventFilterRoot : public QObject {
    Q_OBJECT
public:
    InteractionEventFilterRoot(ViewportProvider provider, ViewportLayoutAnimationControl* layoutControl,
                               QWidget* widget);

    bool eventFilter(QObject* watched, QEvent* event) override;
    KRVViewport* viewportAt(QPoint p) const;
    bool incrementPerspectiveAt(QPointF p);
    bool decrementPerspectiveAt(QPointF p);
    void toggleMaximizeAt(QPoint p);
    ForcedKeyHandler* forcedKeyHandler() const { return forcedKeys; }
    GestureHandler* gestureHandler() const { return gestures; }
    ViewportLayoutAnimationControl* layoutAnimationControl() const { return layoutControl; }
    QWidget* watchedWidget() const { return widget; }
    ViewportArray viewports() const { return provider(); }

    void mousePress(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    QPoint lastPressPosition() const { return pressPosition; }
    int lastPressedButton() const { return pressedButton; }
    int lastPressModifiers() const { return pressModifiers; }

    // Gesture entry points, in widget coordinates; nothing without a viewport there.
    void beginGestureAt(QPointF p);
    void rotateGestureAt(QPointF p, double angle);
    void zoomGestureAt(QPointF p, double factor);
    void panGestureAt(QPointF p, QPointF last, QPointF current);

    // X11 key-symbol name of a key event, or "None".
    static QString keySymbol(int qtKey, char character);

signals:
    void clippingBoxToggled();
    void killOverlayHints();
    void releaseEvents();
    void stopPresentationMode();

private:
    bool acceptMouse(QEvent::Type type, Qt::MouseEventSource source) const;
    void dispatch(unsigned long vtkEvent, const QMouseEvent& event, KRVViewport* viewport);
    void mouseMove(QMouseEvent* event);
    void mouseDoubleClick(QMouseEvent* event);
    void wheel(QWheelEvent* event);
    void keyPress(QKeyEvent* event);
    void keyRelease(QKeyEvent* event);
    void leave(QEvent* event);
    void sendHover(KRVViewport* from, KRVViewport* to);
    bool stepPerspectiveAt(QPointF p, bool forward);

    ViewportProvider provider;
    ViewportLayoutAnimationControl* layoutControl;
    QWidget* widget;
    ForcedKeyHandler* forcedKeys;
    GestureHandler* gestures = nullptr;
    // Guarded: the window deletes its viewports before the render widget,
    // whose teardown still sends the pointer's leave event.
    QPointer<KRVViewport> pressedViewport;
    QPointer<KRVViewport> hoveredViewport;
    int pressedButton = 0;
    int pressModifiers = 0;
    QPoint pressPosition;
    bool perspectiveDragArmed = false;
    QPoint lastPerspectiveDragPosition;
    bool multiTouchActive = false;
    // The part of a wheel notch (120 eighths of a degree) turned so far: a
    // smooth wheel or a touchpad reports a notch in several small events.
    int wheelRest = 0;
};

}  // namespace krv
