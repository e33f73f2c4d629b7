/*
 * Maps an opacity to one of three levels and back, and paints the levels as a row of squares with
 * the current one framed.
 */
#include "structuretrees/OpacityIndicator.h"

#include <QPainter>
#include <QPolygonF>
#include <QRect>

namespace {

constexpr float levels[3] = {0.33f, 0.66f, 1.0f};

QPolygonF square(double half)
{
    return QPolygonF(QRectF(-half, -half, 2 * half, 2 * half));
}

}  // namespace

namespace krv {

float OpacityIndicator::levelValue(int index)
{
    return index >= 0 && index < 3 ? levels[index] : -1.0f;
}

int OpacityIndicator::levelIndex(float value)
{
    if (!(value >= 0.0f && value <= 1.0f))
        return -1;
    // Each limit lies just above a table value, so a stored 0.33 still gives 0 and 0.66 gives 1,
    // while 0.34 already gives 1.
    return value >= 0.6605f ? 2 : value >= 0.3305f ? 1 : 0;
}

void OpacityIndicator::setLevelIndex(int index)
{
    if (index >= 0 && index < 3)
        m_value = levels[index];
}

void OpacityIndicator::draw(QPainter* painter, const QRect& r) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->translate(r.x() + 10, r.y() + r.height() / 2);
    painter->setPen(QColor(0, 0, 0, 255));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolygon(QPolygonF(QRectF(QPointF(-6.4, -6.4), QPointF(30.4, 6.4))));
    const int current = levelIndex(m_value);
    for (int i = 0; i < 3; ++i) {
        if (i == current) {
            painter->setBrush(Qt::NoBrush);
            painter->drawPolygon(square(4.8));
        }
        // The fill alpha rises with the index: 0, 85, then 170. The translate below accumulates
        // from square to square until restore() undoes it.
        painter->setBrush(QColor(0, 0, 0, int((1.0 - (3.0 - i) / 3.0) * 255.0 + 0.5)));
        painter->drawPolygon(square(3.2));
        painter->translate(12, 0);
    }
    painter->restore();
}

}  // namespace krv
