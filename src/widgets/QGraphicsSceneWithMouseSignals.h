#pragma once

#include <QGraphicsScene>

class QGraphicsView;

// A graphics scene that reports mouse input as signals and turns a vertical
// drag with the middle button into a signal of its own (stepping slices).
class QGraphicsSceneWithMouseSignals : public QGraphicsScene {
    Q_OBJECT
public:
    explicit QGraphicsSceneWithMouseSignals(QObject* parent = nullptr);

    // The view that shows the scene; needed for middle-button drags.
    void setView(QGraphicsView* view) { m_view = view; }
    QGraphicsView* view() const { return m_view; }

signals:
    void wheelDeltaChanged(int delta);
    void middleButtonPressedMoveDeltaChanged(QGraphicsSceneMouseEvent* event);
    void mousePressed(QGraphicsSceneMouseEvent* event);
    void mouseMoved(QGraphicsSceneMouseEvent* event);
    void mouseReleased(QGraphicsSceneMouseEvent* event);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    bool m_middleButtonDragging = false;
    int m_lastDragY = 0;
    QGraphicsView* m_view = nullptr;
};
