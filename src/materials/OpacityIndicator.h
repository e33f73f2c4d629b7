#pragma once

#include <QPolygonF>
#include <QSize>

class QPainter;
class QRect;

// The three-level opacity symbol of the transparency columns: a frame with
// three squares of rising darkness, the square of the value's level outlined.
class OpacityIndicator {
public:
    explicit OpacityIndicator(float value);

    // 0, 1 or 2 (single-precision comparisons).
    int level() const;
    void draw(QPainter* painter, const QRect& cell) const;
    // The value a click at x (0 to 1 of the symbol's width) chooses.
    static float levelValue(double x);
    static QSize size() { return QSize(48, 16); }

private:
    float m_value;
    QPolygonF m_levelSquare;
    QPolygonF m_frame;
    QPolygonF m_selectionSquare;
};
