#pragma once

#include <QObject>

class QEvent;

namespace krv {

class InteractionEventFilterRoot;

// Turns the touch gestures on the render widget into view operations and
// layout changes; owned by the interaction event filter.
class GestureHandler : public QObject {
    Q_OBJECT
public:
    explicit GestureHandler(InteractionEventFilterRoot* root);

    // Handles a gesture event; always true (the event is consumed).
    bool gestureEvent(QEvent* event);
    // Whether the filter must swallow the coming button release.
    bool swallowRelease();
    int pendingReleases() const { return pending; }

private:
    InteractionEventFilterRoot* root;
    int pending = 0;
};

}  // namespace krv
