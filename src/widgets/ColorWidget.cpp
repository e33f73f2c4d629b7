/*
 * Shows a colour as a black-framed rectangle and lets the user replace it. Only a choice in the
 * dialog emits valueChanged(); setColor() called from code stays silent.
 */
#include "widgets/ColorWidget.h"

#include "widgets/KRV_ColorDialog.h"

#include <QCoreApplication>
#include <QPainter>

ColorWidget::ColorWidget(QWidget* parent) : QWidget(parent)
{
    setColor(m_color);
}

void ColorWidget::setColor(const QColor& color)
{
    m_color = color;
    if (color.isValid())
        setToolTip(QStringLiteral("r=%1, g=%2, b=%3").arg(color.red()).arg(color.green()).arg(color.blue()));
    else
        setToolTip(QCoreApplication::translate("ColorWidget", "invalid color"));
    repaint();
}

void ColorWidget::mouseReleaseEvent(QMouseEvent*)
{
    const QColor chosen = KRV_ColorDialog::getColor(m_color, parentWidget(),
                                                    QCoreApplication::translate("ColorWidget", "Choose Color..."));
    // An invalid colour means that nothing was chosen, so the old one stays and no signal goes
    // out.
    if (!chosen.isValid())
        return;
    setColor(chosen);
    emit valueChanged(chosen);
}

void ColorWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel beyond the given size, hence the -1.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

#include "moc_ColorWidget.cpp"
