/*
 * The first left release starts the only timer, and later ones within its interval just raise the
 * count. At the timeout a count of 1 is a click, and 2 or more a double click.
 */
#include "widgets/CategoryFrame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

CategoryFrame::CategoryFrame(QWidget* parent) : QFrame(parent) {}

void CategoryFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_releases++ == 0)
        QTimer::singleShot(QApplication::doubleClickInterval(), this, &CategoryFrame::mouseClickTimerReaction);
    QWidget::mouseReleaseEvent(event);
}

void CategoryFrame::mouseClickTimerReaction()
{
    if (m_releases == 1)
        emit leftMBClicked();
    else
        emit leftMBDoubleClicked();
    m_releases = 0;
}

#include "moc_CategoryFrame.cpp"
