/*
 * Draws a small three-step opacity symbol and converts between opacities and steps. The limits in
 * level() and levelValue() match, so a value chosen by a click shows as the step that was clicked.
 */
#include "materials/OpacityIndicator.h"

#include <QPainter>
#include <QRect>

namespace {

QPolygonF square(double h)
{
    QPolygonF p;
    p << QPointF(h, h) << QPointF(h, -h) << QPointF(-h, -h) << QPointF(-h, h);
    return p;
}

}  // namespace

OpacityIndicator::OpacityIndicator(float value) : m_value(value), m_levelSquare(square(3.2)),
                                                    m_selectionSquare(square(4.8))
{
    // The squares sit at x = 0, 12 and 24, so the frame runs from 6.4 left of the first centre to
    // 24 + 6.4 = 30.4.
    m_frame << QPointF(30.4, 6.4) << QPointF(30.4, -6.4) << QPointF(-6.4, -6.4) << QPointF(-6.4, 6.4);
}

int OpacityIndicator::level() const
{
    // The limits lie just above 0.33 and 0.66, so those values from levelValue() give levels 0 and
    // 1, and 1.0 gives 2.
    if (m_value >= 0.6605f)
        return 2;
    if (m_value >= 0.3305f)
        return 1;
    return 0;
}

float OpacityIndicator::levelValue(double x)
{
    if (x < 0.3305)
        return 0.33f;
    if (x < 0.6605)
        return 0.66f;
    return 1.0f;
}

void OpacityIndicator::draw(QPainter* painter, const QRect& cell) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->translate(cell.x() + 10, cell.y() + cell.height() / 2);
    painter->setPen(QPen(QColor(0, 0, 0, 255)));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolygon(m_frame);
    const int current = level();
    for (int i = 0; i < 3; ++i) {
        if (i == current) {
            painter->setBrush(Qt::NoBrush);
            painter->drawPolygon(m_selectionSquare);
        }
        // Gives alpha 0, 85 and 170 for i = 0, 1 and 2.
        const int alpha = int(255.0 * (1.0 - double(3 - i) / 3.0));
        painter->setBrush(QColor(0, 0, 0, alpha));
        painter->drawPolygon(m_levelSquare);
        // The shifts add up from square to square; restore() undoes them together with the pen and
        // brush.
        painter->translate(12, 0);
    }
    painter->restore();
}
