#pragma once

#include <QElapsedTimer>
#include <QGesture>
#include <QGestureRecognizer>
#include <QPinchGesture>
#include <QPoint>
#include <QPointF>
#include <QTime>

namespace krv {

// Four fingers moved together; the angle and directions of the move.
class SwipeGesture : public QGesture {
    Q_OBJECT
public:
    using QGesture::QGesture;
    void clear();
    int maxTouchPoints = 0;
    QPointF centre;
    QPointF startCentre;
    QPoint lastPositions[4];
    bool started = false;
    double velocity = 0;
    QTime lastTime;
    bool firstUpdate = true;
    double swipeAngle = 0;
    int horizontalDirection = 0;
    int verticalDirection = 0;
};

class SwipeGestureRecognizer : public QGestureRecognizer {
public:
    ~SwipeGestureRecognizer() override = default;
    QGesture* create(QObject* target) override;
    Result recognize(QGesture* gesture, QObject* watched, QEvent* event) override;
    void reset(QGesture* gesture) override;
};

// Two fingers: zoom, turn and pan; the state lives in a QPinchGesture.
class PinchGesture : public QGesture {
    Q_OBJECT
public:
    explicit PinchGesture(QObject* parent = nullptr);
    QPinchGesture pinch;
};

class PinchGestureRecognizerBase : public QGestureRecognizer {
public:
    ~PinchGestureRecognizerBase() override = default;
};

class PinchGestureRecognizer : public PinchGestureRecognizerBase {
public:
    ~PinchGestureRecognizer() override = default;
    QGesture* create(QObject* target) override;
    Result recognize(QGesture* gesture, QObject* watched, QEvent* event) override;
    void reset(QGesture* gesture) override;
};

// Five fingers drawn together.
class ConflationGesture : public QGesture {
    Q_OBJECT
public:
    using QGesture::QGesture;
    double currentSpread = 0;
    double initialSpread = 0;
    bool waiting = true;
};

class ConflationGestureRecognizer : public QGestureRecognizer {
public:
    ~ConflationGestureRecognizer() override = default;
    QGesture* create(QObject* target) override;
    Result recognize(QGesture* gesture, QObject* watched, QEvent* event) override;
    void reset(QGesture* gesture) override;
};

// Three fingers dragged: window and level.
class WindowLevelGesture : public QGesture {
    Q_OBJECT
public:
    using QGesture::QGesture;
    QPointF startPosition;
    QPointF currentPosition;
    QPointF lastPosition;
};

class WindowLevelGestureRecognizer : public QGestureRecognizer {
public:
    ~WindowLevelGestureRecognizer() override = default;
    QGesture* create(QObject* target) override;
    Result recognize(QGesture* gesture, QObject* watched, QEvent* event) override;
    void reset(QGesture* gesture) override;
};

// A finger (or a mouse button) held still for a second.
class TapAndHoldGesture : public QGesture {
    Q_OBJECT
public:
    using QGesture::QGesture;
    QPointF position;
    int timerId = 0;
    // When the running timer was started, and for how long.
    QElapsedTimer timerStarted;
    int timerInterval = 0;
    // A zero timer started with the press: it fires once the event loop is
    // free again after handling the press, and marks when that was.
    int probeId = 0;
    QElapsedTimer loopFree;
    int touchPointCount = 0;
    bool pressedByMouse = false;
    bool secondFinger = false;
};

class TapAndHoldGestureRecognizer : public QGestureRecognizer {
public:
    static constexpr int timeout = 1000;
    static constexpr int tapRadius = 40;
    // A timer that fires this much after its time was held up by a busy
    // event loop, or within this wait of the loop getting free after the
    // press (the press took about the whole time to handle), is no proof of
    // a hold: it then waits this long again for a release already queued.
    static constexpr int lateBy = 100;
    static constexpr int graceAfterLate = 150;
    ~TapAndHoldGestureRecognizer() override = default;
    QGesture* create(QObject* target) override;
    Result recognize(QGesture* gesture, QObject* watched, QEvent* event) override;
    void reset(QGesture* gesture) override;
};

}  // namespace krv
