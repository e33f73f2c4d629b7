#pragma once

#include <QObject>
#include <QVector>

#include <functional>
#include <memory>

class QEvent;
class QGesture;
class QGestureRecognizer;

namespace krv {

class InteractionEventFilterRoot;

// Turns the touch gestures on the render widget into view operations and
// layout changes: pinch zooms, turns and pans the view under the fingers,
// three fingers change window and level, four-finger swipes cycle the
// layouts or maximise and restore, tap-and-hold makes the next drag a Shift
// or Ctrl + Shift drag, and five fingers drawn together end the
// presentation mode. Owned by the interaction event filter.
class GestureHandler : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(GestureHandler*, QGesture*)>;
    // One registered recognizer. Gesture types are process-wide: each kind
    // is registered with Qt once and every render widget grabs it.
    struct Recognizer {
        Qt::GestureType type = Qt::CustomGesture;
        Callback callback;
    };

    explicit GestureHandler(InteractionEventFilterRoot* root);

    // Handles a gesture event; always true (the event is consumed).
    bool gestureEvent(QEvent* event);
    // Whether the filter must swallow the coming button release.
    bool swallowRelease();
    int pendingReleases() const { return pending; }
    bool isWindowLevelActive() const { return windowLevelActive; }
    // Registered gesture types in registration order (pinch, window/level,
    // swipe, conflation, tap-and-hold, then the logger when it runs).
    QVector<Qt::GestureType> gestureTypes() const;

    void pinch(QGesture* gesture);
    void windowLevel(QGesture* gesture);
    void swipe(QGesture* gesture);
    void conflation(QGesture* gesture);
    void tapAndHold(QGesture* gesture);

private:
    void add(Qt::GestureType type, Callback callback);

    InteractionEventFilterRoot* root;
    QVector<std::shared_ptr<Recognizer>> recognizers;
    bool windowLevelActive = false;
    int pending = 0;
};

}  // namespace krv
