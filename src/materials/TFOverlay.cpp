/*
 * Paints an opacity curve as line segments over the widget it lies on. setTransferFunction()
 * stores the function with its value range and asks for a repaint; paintEvent() then converts each
 * node to pixels.
 */
#include "materials/TFOverlay.h"

#include "vtkAddons/VolumeTransferFunction.h"

#include <QPainter>

#include <vtkPiecewiseFunction.h>

TFOverlay::TFOverlay(QWidget* parent) : QWidget(parent)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::transparent);
    setPalette(p);
    // Mouse events pass through to the bars underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

TFOverlay::~TFOverlay() = default;

void TFOverlay::setTransferFunction(VolumeTransferFunction* tf, double minimum, double maximum)
{
    // The smart pointer takes a reference, so the caller may release its own.
    m_tf = tf;
    m_minimum = minimum;
    m_maximum = maximum;
    update();
}

void TFOverlay::paintEvent(QPaintEvent*)
{
    if (!m_tf)
        return;
    vtkPiecewiseFunction* f = m_tf->scalarOpacity();
    // The added 1 gives the last value a width of its own and keeps the span above zero when both
    // limits are equal. For 0 to 99 the span is 100, so value 50 lies at half the width.
    const double span = m_maximum - m_minimum + 1;
    if (!f || !(span > 0))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Drawn in pixels rather than in a scaled frame so the pen keeps its
    // width on both axes.
    const auto at = [&](double v, double a) {
        // Pixel rows count downwards, so opacity 1 is at the top.
        return QPointF((v - m_minimum) * width() / span, (1 - a) * height());
    };
    painter.setPen(QPen(QColor(160, 130, 0, 255), 1.5));
    const int n = f->GetSize();
    double prev[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        double node[4];
        f->GetNodeValue(i, node);
        if (i > 0)
            painter.drawLine(at(prev[0], prev[1]), at(node[0], node[1]));
        std::copy(node, node + 4, prev);
    }
    // A curve that ends above zero continues level to the maximum.
    if (n >= 1 && prev[1] > 0)
        painter.drawLine(at(prev[0], prev[1]), at(m_maximum, prev[1]));
}

#include "moc_TFOverlay.cpp"
