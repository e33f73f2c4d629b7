/*
 * Draws and drags a two-ended range selection whose ends are kept as fractions of the value range,
 * so a new minimum or maximum leaves the triangles in place and changes the values they stand for.
 * A press decides what is grabbed and stores an offset, moves turn the pointer into a fraction and
 * send values through valueAt, and the release clears the grab. Callers set an end through
 * setLowValue or setHighValue, which turn a value back into a fraction.
 */
#include "materials/DraggableTriangleWidget.h"

#include "materials/RangeEquality.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <cmath>

using materials::nearestInt;

DraggableTriangleWidget::DraggableTriangleWidget(QWidget* parent) : QWidget(parent) {}

// Rounds down in integer mode: over 0 to 255 the fraction 0.5 gives 127.5, or 127 as an integer.
double DraggableTriangleWidget::valueAt(double p) const
{
    const double v = m_minimum + p * (m_maximum - m_minimum);
    return m_integerMode ? std::floor(v) : v;
}

void DraggableTriangleWidget::paintEvent(QPaintEvent*)
{
    // The setters can store a fraction outside 0 to 1 for a value beyond the range, so these two
    // bounds are applied before drawing.
    if (m_lower < 0)
        m_lower = 0;
    if (m_upper > 1)
        m_upper = 1;
    const double g = axisWidth();
    const double L = g * m_lower;
    const double H = g * m_upper;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool enabled = isEnabled();
    const QColor pen = enabled ? QColor(0, 0, 0, 255) : QColor(0, 0, 0, 50);
    const QColor grey = enabled ? QColor(138, 140, 138) : QColor(138, 140, 138, 100);
    painter.setPen(pen);
    QPolygon lower;
    lower << QPoint(nearestInt(L + 1), 15) << QPoint(nearestInt(L + 16), 0) << QPoint(nearestInt(L + 16), 15);
    painter.setBrush(enabled ? QColor(0, 0, 0) : grey);
    painter.drawPolygon(lower);
    QPolygon upper;
    upper << QPoint(nearestInt(H + 15), 0) << QPoint(nearestInt(H + 15), 15) << QPoint(nearestInt(H + 30), 15);
    painter.setBrush(enabled ? QColor(255, 255, 255) : grey);
    painter.drawPolygon(upper);
    painter.setBrush(grey);
    painter.drawEllipse(QPoint(nearestInt(g * (m_lower + m_upper) / 2 + 15), 8), 4, 4);
}

void DraggableTriangleWidget::mousePressEvent(QMouseEvent* event)
{
    emit mousePressed();
    const int x = event->pos().x();
    const int y = event->pos().y();
    const double g = axisWidth();
    const double L = g * m_lower;
    const double H = g * m_upper;
    const int c = nearestInt(g * (m_lower + m_upper) / 2 + 15);
    const bool right = event->button() == Qt::RightButton;
    if (c - 4 < x && x < c + 4 && 3 < y && y < 11) {
        m_pairGrabbed = true;
        m_grabOffset = c + 4 - x;
        return;
    }
    if (L + 1 < x && x < L + 16 && 0 < y && y < 15) {
        m_lowerGrabbed = true;
        m_pairGrabbed = m_pairGrabbed || right;
        // Pointer plus offset comes to L + 16, the pixel of the current position, so the end does
        // not jump to the pointer when a drag starts. With L = 100 and x = 110 the offset is 6 and
        // the sum 116.
        m_grabOffset = nearestInt(15 - (x - (L + 1)));
    }
    if (H + 16 < x && x < H + 31 && 0 < y && y < 15) {
        m_upperGrabbed = true;
        m_pairGrabbed = m_pairGrabbed || right;
        m_grabOffset = nearestInt(15 - (x - (H + 1)));
    }
}

void DraggableTriangleWidget::mouseMoveEvent(QMouseEvent* event)
{
    const double g = axisWidth();
    const double px = double(event->pos().x() + m_grabOffset);
    double p;
    // In the inset at either side the fraction sticks to 0 or 1. At a width of 432 the axis is 400
    // pixels, so px = 216 gives 0.5.
    if (px < 16)
        p = 0;
    else if (px > width() - 16)
        p = 1;
    else
        p = g > 0 ? (px - 16) / g : 0;
    const double span = m_upper - m_lower;
    if (m_lowerGrabbed && !m_upperGrabbed) {
        m_lower = p;
        if (m_pairGrabbed) {
            m_upper = m_lower + span;
            // The pair stops at the border with its span kept: a span of 0.4 dragged to 0.8 would
            // end at 1.2 and becomes 0.6 to 1.
            if (m_upper > 1) {
                m_upper = 1;
                m_lower = 1 - span;
            }
        }
        // An end dragged past the other takes it along, and the moved partner is announced as
        // well.
        if (m_lower >= m_upper) {
            m_upper = m_lower;
            emit highValueChanged(valueAt(m_lower));
        }
        emit lowValueChanged(valueAt(m_lower));
        if (m_pairGrabbed)
            emit highValueChanged(valueAt(m_upper));
        m_moved = true;
    } else if (m_upperGrabbed && !m_lowerGrabbed) {
        m_upper = p;
        if (m_pairGrabbed) {
            m_lower = m_upper - span;
            if (m_lower < 0) {
                m_upper = span;
                m_lower = 0;
            }
        }
        if (m_lower >= m_upper) {
            m_lower = m_upper;
            emit lowValueChanged(valueAt(m_upper));
        }
        emit highValueChanged(valueAt(m_upper));
        if (m_pairGrabbed)
            emit lowValueChanged(valueAt(m_lower));
        m_moved = true;
    } else if (m_pairGrabbed && !m_lowerGrabbed && !m_upperGrabbed) {
        const double half = span / 2;
        if (px + g * half > width() - 16) {
            m_upper = 1;
            m_lower = 1 - span;
        } else if (px - g * half < 16) {
            m_lower = 0;
            m_upper = span;
        } else {
            const double c = (px - 16) / g;
            m_lower = c - half;
            m_upper = c + half;
        }
        emit highValueChanged(valueAt(m_upper));
        emit lowValueChanged(valueAt(m_lower));
        m_moved = true;
    } else if (m_lowerGrabbed && m_upperGrabbed) {
        // Both triangles overlap under the press: the lower end follows, as
        // the lower triangle was hit first.
        m_lower = std::min(p, m_upper);
        emit lowValueChanged(valueAt(m_lower));
        m_moved = true;
    }
    update();
}

void DraggableTriangleWidget::mouseReleaseEvent(QMouseEvent*)
{
    // A press without a move sends no thresholdChanged; a drag sends it once, at its end.
    if (m_moved)
        emit thresholdChanged();
    m_lowerGrabbed = m_upperGrabbed = m_pairGrabbed = false;
    m_moved = false;
    m_grabOffset = 0;
}

void DraggableTriangleWidget::setLowValue(double value)
{
    if (m_pushing)
        return;
    // A range without width would divide by zero below, so the low end goes to its border.
    if (materials::nearlyEqualShifted(m_maximum, m_minimum)) {
        m_lower = 0;
        update();
        return;
    }
    const double p = (value - m_minimum) / (m_maximum - m_minimum);
    if (materials::nearlyEqualShifted(p, m_lower))
        return;
    m_lower = p;
    // With ends at 0.2 and 0.5 over 0 to 200, a value of 150 gives 0.75, so both ends go there and
    // both signals carry 150.
    if (p > m_upper && p <= 1) {
        m_upper = p;
        // A listener may answer these signals by calling a setter again; m_pushing makes that call
        // return before it can alter the ends.
        m_pushing = true;
        emit lowValueChanged(valueAt(p));
        emit highValueChanged(valueAt(m_upper));
        m_pushing = false;
    }
    update();
}

void DraggableTriangleWidget::setHighValue(double value)
{
    if (m_pushing)
        return;
    if (materials::nearlyEqualShifted(m_maximum, m_minimum)) {
        m_upper = 1;
        update();
        return;
    }
    const double p = (value - m_minimum) / (m_maximum - m_minimum);
    if (materials::nearlyEqualShifted(p, m_upper))
        return;
    m_upper = p;
    // The mirror case: a high value below the low end pulls that end down with it.
    if (p < m_lower && p >= 0) {
        m_lower = p;
        m_pushing = true;
        emit highValueChanged(valueAt(p));
        emit lowValueChanged(valueAt(m_lower));
        m_pushing = false;
    }
    update();
}

#include "moc_DraggableTriangleWidget.cpp"
