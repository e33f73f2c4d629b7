/*
 * Announces each mouse event as a signal before handling it, so receivers see the event ahead of
 * the scene's items. A middle-button press starts a drag that lasts until the next release, and
 * m_lastDragY carries the last reported height between the moves.
 */
#include "widgets/QGraphicsSceneWithMouseSignals.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>

QGraphicsSceneWithMouseSignals::QGraphicsSceneWithMouseSignals(QObject* parent) : QGraphicsScene(parent) {}

void QGraphicsSceneWithMouseSignals::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    emit mousePressed(event);
    // buttons() holds all pressed buttons, so a second button pressed during a drag starts it
    // anew.
    if ((event->buttons() & Qt::MiddleButton) && m_view) {
        m_middleButtonDragging = true;
        m_lastDragY = m_view->mapFromScene(event->scenePos()).y();
        event->accept();
        return;
    }
    event->ignore();
    QGraphicsScene::mousePressEvent(event);
}

void QGraphicsSceneWithMouseSignals::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    emit mouseMoved(event);
    if (m_middleButtonDragging && m_view) {
        const int y = m_view->mapFromScene(event->scenePos()).y();
        const QRect contents = m_view->contentsRect();
        // Heights are view pixels. Sideways moves and moves outside the view report no step and go
        // to the base class.
        if (y >= contents.top() && y <= contents.bottom() && y != m_lastDragY) {
            m_lastDragY = y;
            emit middleButtonPressedMoveDeltaChanged(event);
            event->accept();
            return;
        }
    }
    event->ignore();
    QGraphicsScene::mouseMoveEvent(event);
}

void QGraphicsSceneWithMouseSignals::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    emit mouseReleased(event);
    if (m_middleButtonDragging) {
        m_lastDragY = 0;
        m_middleButtonDragging = false;
    }
    event->ignore();
    QGraphicsScene::mouseReleaseEvent(event);
}

void QGraphicsSceneWithMouseSignals::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // Accepted even without a delta, which keeps the view from scrolling.
    if (event->delta() != 0)
        emit wheelDeltaChanged(event->delta());
    event->accept();
}

#include "moc_QGraphicsSceneWithMouseSignals.cpp"
