/*
 * Paints a colour strip from m_gradient, which holds either a black-to-white ramp between two
 * thresholds or samples of a transfer function. Data values are mapped to positions 0 to 1 across
 * the minimum and maximum. The gradient is built ahead of painting, and the range setters only
 * repaint, so the range should be set before the values or the transfer function.
 */
#include "materials/ColorGradientWidget.h"

#include "materials/RangeEquality.h"
#include "vtkAddons/VolumeTransferFunction.h"

#include <QPainter>
#include <QStandardItemModel>

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include <algorithm>
#include <cmath>

ColorGradientWidget::ColorGradientWidget(QWidget* parent) : QFrame(parent) {}

ColorGradientWidget::~ColorGradientWidget() = default;

QLinearGradient ColorGradientWidget::freshGradient() const
{
    // The end points depend on the widget's size, which is why resizeEvent builds the gradient
    // again.
    return QLinearGradient(QPointF(1, 1), QPointF(width() - 1, height() - 1));
}

void ColorGradientWidget::setValue(double lowValue, double highValue)
{
    const double span = m_maximum - m_minimum;
    const double a = (lowValue - m_minimum) / span;
    const double b = (highValue - m_minimum) / span;
    if (materials::nearlyEqualShifted(a, m_lower) && materials::nearlyEqualShifted(b, m_upper))
        return;
    // Bounds given in reverse order are swapped here.
    m_lower = std::min(a, b);
    m_upper = std::max(a, b);
    rebuildThresholdGradient();
    update();
}

void ColorGradientWidget::rebuildThresholdGradient()
{
    // A flat range makes setValue divide by zero; this check and the next keep the previous
    // gradient instead of using infinite or NaN positions.
    if (!m_thresholdMode || materials::nearlyEqualShifted(m_maximum, m_minimum))
        return;
    if (!std::isfinite(m_lower) || !std::isfinite(m_upper))
        return;
    m_gradient = freshGradient();
    // QGradient ignores stops outside 0 to 1, so the bounds are clamped. In a range of 0 to 1000,
    // bounds 200 and 600 give stops at 0.2 and 0.6, with plain black before and plain white after
    // them.
    const double lo = std::min(1.0, std::max(0.0, m_lower));
    const double hi = std::max(0.0, std::min(1.0, m_upper));
    // With both bounds at the very top both stops share one position, where the later colour
    // replaces the earlier; black keeps the strip black.
    const bool allBlack = m_lower == 1.0 && m_upper == m_lower;
    m_gradient.setColorAt(lo, Qt::black);
    m_gradient.setColorAt(hi, allBlack ? Qt::black : Qt::white);
}

void ColorGradientWidget::setTransferFunction(VolumeTransferFunction* tf)
{
    // Turned off even for a null function, so later setValue calls no longer replace the gradient.
    m_thresholdMode = false;
    m_tf = tf;
    rebuildTransferGradient();
    update();
}

void ColorGradientWidget::rebuildTransferGradient()
{
    m_gradient = freshGradient();
    // A gradient without stops is drawn by Qt from black to white.
    if (!m_tf)
        return;
    vtkPiecewiseFunction* opacity = m_tf->scalarOpacity();
    vtkColorTransferFunction* colors = m_tf->colorTransferFunction();
    const double span = m_maximum - m_minimum;
    const bool flat = materials::nearlyEqualShifted(m_maximum, m_minimum);
    const auto addStop = [&](double x) {
        const double pos = flat ? x : (x - m_minimum) / span;
        // Written as a negated test so that NaN is rejected along with positions outside the
        // range.
        if (!(pos >= 0.0 && pos <= 1.0))
            return;
        // White and fully opaque stand in where a function is absent or has no nodes.
        double rgb[3] = {1, 1, 1};
        if (colors && colors->GetSize() > 0)
            colors->GetColor(x, rgb);
        const double a = opacity && opacity->GetSize() > 0 ? opacity->GetValue(x) : 1.0;
        QColor c = QColor::fromRgbF(std::clamp(rgb[0], 0.0, 1.0), std::clamp(rgb[1], 0.0, 1.0),
                                    std::clamp(rgb[2], 0.0, 1.0), std::clamp(a, 0.0, 1.0));
        m_gradient.setColorAt(pos, c);
    };
    // Extra stops just beside each opacity node keep a sharp step sharp, where the gradient would
    // otherwise blend across to the next node. A span of 4000 puts them 0.4 to either side.
    const double e = span / 10000.0;
    if (opacity) {
        for (int i = 0; i < opacity->GetSize(); ++i) {
            double n[4];
            opacity->GetNodeValue(i, n);
            addStop(n[0] - e);
            addStop(n[0]);
            addStop(n[0] + e);
        }
    }
    if (colors) {
        for (int i = 0; i < colors->GetSize(); ++i) {
            double n[6];
            colors->GetNodeValue(i, n);
            // A colour node at the same place as an opacity node sets the same colour again and
            // adds no second stop.
            addStop(n[0]);
        }
    }
}

void ColorGradientWidget::paintEvent(QPaintEvent* event)
{
    if (!m_flag) {
        m_lower = 0;
        m_upper = 1;
    }
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner(1, 1, width() - 2, height() - 2);
    // White goes underneath because transfer function stops carry opacity as alpha; transparent
    // parts show as white.
    painter.fillRect(inner, Qt::white);
    painter.fillRect(inner, QBrush(m_gradient));
}

void ColorGradientWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    rebuildThresholdGradient();
    if (m_tf)
        rebuildTransferGradient();
}

void ColorGradientWidget::mousePressEvent(QMouseEvent*)
{
    emit clicked();
}

void ColorGradientWidget::setModelCount(QStandardItemModel* iModel)
{
    const int rows = iModel ? iModel->rowCount() : 0;
    // A null model counts as no rows and repaints on every call.
    if (rows != m_rowCount || !iModel) {
        m_rowCount = rows;
        update();
    }
}

void ColorGradientWidget::setFlag(bool flag)
{
    m_flag = flag;
    update();
}

void ColorGradientWidget::setMinimumValue(double minVal)
{
    m_minimum = minVal;
    update();
}

void ColorGradientWidget::setMaximumValue(double maxVal)
{
    m_maximum = maxVal;
    update();
}

#include "moc_ColorGradientWidget.cpp"
