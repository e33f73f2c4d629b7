#pragma once

#include <functional>

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QWidget>

namespace krv {

// A child that always covers its parent exactly and stays above the
// parent's other children, also those added later.
class OverlayBase : public QWidget {
    Q_OBJECT
public:
    explicit OverlayBase(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The overlay of a side-bar drag: a green dashed line where the edge will
// be, over an optional still picture. Transparent for the mouse.
class OverlayResize : public OverlayBase {
    Q_OBJECT
public:
    // A draggable side-bar edge. side 1: the widget's left edge is the handle
    // (a bar at the window's right); side 2: its right edge (a bar at the left).
    struct ResizeEdge {
        QWidget* widget = nullptr;
        int minimumWidth = 0;
        int side = 2;
        bool operator==(const ResizeEdge& o) const
        {
            return widget == o.widget && minimumWidth == o.minimumWidth && side == o.side;
        }
    };
    class ActivationFilter;

    explicit OverlayResize(QWidget* parent = nullptr);
    void setPicture(const QImage& picture, const QPoint& position);
    void setLinePosition(int x) { linePosition = x; }
    int line() const { return linePosition; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int linePosition = 0;
    QImage picture;
    QPoint picturePosition;
};

// Installed on the application: finds a registered edge under the mouse,
// shows the resize cursor there, runs the drag within the edge's limits
// and gives the side bar its new width on release. A drag ends without a
// change when the window stops being the active one.
class OverlayResize::ActivationFilter : public QObject {
    Q_OBJECT
public:
    // Pixels left and right of an edge that still grab it.
    static constexpr int reach = 5;
    // Cursor request level of the drag handles.
    static constexpr int cursorLevel = 6;

    explicit ActivationFilter(QWidget* window);
    ~ActivationFilter() override;

    void setEdges(const QList<ResizeEdge>& edges);
    void setGrowthLimit(std::function<int()> limit) { growthLimit = std::move(limit); }
    void setActivationCondition(std::function<bool()> condition) { activation = std::move(condition); }
    void setOverlayInitializer(std::function<void(OverlayResize*)> initializer) { initializer_ = std::move(initializer); }

    bool dragging() const { return activeEdge.widget != nullptr; }
    OverlayResize* overlay() const { return overlay_; }
    int dragPosition() const { return position; }

signals:
    void widgetResized(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The edge under the pointer; a press on one starts the drag.
    void testEdges(const QPoint& global, bool press);
    void moveDrag(int globalX);
    void releaseCursor();
    void endDrag();

    QWidget* window;
    QList<ResizeEdge> edges;
    ResizeEdge activeEdge;
    int position = 0;
    OverlayResize* overlay_ = nullptr;
    std::function<int()> growthLimit;
    std::function<bool()> activation;
    std::function<void(OverlayResize*)> initializer_;
    bool cursorRequested = false;
};

}  // namespace krv
