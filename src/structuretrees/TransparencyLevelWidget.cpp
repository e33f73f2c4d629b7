/*
 * Maps a click on the opacity symbol to one of three cells, stores it as the indicator's level and
 * repaints on a change.
 */
#include "structuretrees/TransparencyLevelWidget.h"

#include <QMouseEvent>
#include <QPainter>

using krv::OpacityIndicator;

TransparencyLevelWidget::TransparencyLevelWidget(QWidget* parent, unsigned level) : QLabel(parent)
{
    setMinimumSize(OpacityIndicator::size());
    if (level <= 2)
        setLevel(level);
    setText(QString());
}

void TransparencyLevelWidget::setLevel(unsigned level)
{
    if (level > 2)
        return;
    const float before = m_indicator.value();
    m_indicator.setLevelIndex(int(level));
    if (m_indicator.value() != before)
        update();
}

int TransparencyLevelWidget::level() const
{
    const float v = m_indicator.value();
    return v <= 0.33f ? 0 : v <= 0.66f ? 1 : 2;
}

void TransparencyLevelWidget::mousePressEvent(QMouseEvent* event)
{
    // With a symbol 60 pixels wide, x = 25 gives 25 * 3 / 60 + 1 = 2.25, so cell 2 and level 1.
    const int cell = int((event->x() - rect().left()) * 3.0 / OpacityIndicator::size().width() + 1);
    if (event->x() < rect().left() || cell < 1 || cell > 3) {
        event->ignore();
        return;
    }
    setLevel(unsigned(cell - 1));
    // Sent for a click on the current cell too, where setLevel changes nothing.
    emit transparencyChanged(cell);
    event->accept();
}

void TransparencyLevelWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_indicator.draw(&painter, QRect(QPoint(0, 0), OpacityIndicator::size()));
    event->accept();
}

#include "moc_TransparencyLevelWidget.cpp"
