/*
 * Draws a histogram from the model's first column and marks the bars inside the selected range.
 * The setters store state and mostly request a repaint; paintEvent then has layoutBars compute all
 * rectangles afresh from the model, the range and the widget's size. The selection is held as
 * offsets from m_minimum, so the minimum has to be set before the values that refer to it.
 */
#include "materials/BarChartWidget.h"

#include "app/ProgramParts.h"
#include "app/ApplicationState.h"
#include "materials/RangeEquality.h"

#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QStandardItemModel>

#include <cmath>

BarChartWidget::BarChartWidget(QWidget* parent) : QWidget(parent) {}

void BarChartWidget::setValue(double lowValue, double highValue)
{
    const double lo = lowValue - m_minimum;
    const double hi = highValue - m_minimum;
    if (materials::nearlyEqualShifted(lo, m_lowerOffset) && materials::nearlyEqualShifted(hi, m_upperOffset))
        return;
    m_lowerOffset = lo;
    m_upperOffset = hi;
    update();
}

void BarChartWidget::setLowValue(double lowValue)
{
    // Turns the stored upper offset back into a data value, because setValue subtracts m_minimum
    // again.
    setValue(lowValue, m_minimum + m_upperOffset);
}

void BarChartWidget::setHighValue(double highValue)
{
    setValue(m_minimum + m_lowerOffset, highValue);
}

void BarChartWidget::setModel(QStandardItemModel* iModel)
{
    if (iModel == m_model)
        return;
    // Only the pointer is stored and no model signal is connected, so changed rows show at the
    // next repaint.
    m_model = iModel;
    update();
}

void BarChartWidget::setHighest(int highest)
{
    if (highest == m_highest)
        return;
    // Bar heights are divided by this value, so zero becomes 1.
    m_highest = highest == 0 ? 1 : highest;
    update();
}

void BarChartWidget::setStyleId(int styleId)
{
    m_styleId = styleId;
    update();
}

int BarChartWidget::effectiveStyleId() const
{
    if (m_styleId >= 0)
        return m_styleId;
    // Without an application state the id is 0, which draws dark.
    const ApplicationState* state = krv::program::applicationState();
    return state ? state->stylesheetId() : 0;
}

void BarChartWidget::styleColors(int styleId, QColor& background, QColor& bar, QColor& selected)
{
    selected = QColor(0, 0, 0);
    if (styleId == 1) {
        background = QColor(245, 245, 245);
        bar = QColor(225, 225, 225);
    } else if (styleId == 2 || styleId == 0) {
        background = QColor(80, 80, 80);
        bar = QColor(66, 66, 66);
    } else {
        background = QColor();
        bar = QColor();
        selected = QColor();
    }
}

QVector<BarChartWidget::Bar> BarChartWidget::layoutBars(int width, int height) const
{
    QVector<Bar> out;
    // Also keeps the divisions below from meeting zero rows.
    if (!m_model || m_model->rowCount() == 0 || m_minimum > m_maximum || m_lowerOffset > m_upperOffset
        || width <= 0)
        return out;
    const int rows = m_model->rowCount();
    // Heights as whole numbers; non-finite or negative heights draw nothing.
    QVector<long long> heights(rows);
    for (int r = 0; r < rows; ++r) {
        const double v = m_model->data(m_model->index(r, 0)).toDouble();
        heights[r] = std::isfinite(v) && v > 0 ? materials::nearestInt(v) : 0;
    }
    // Pixels per row; below 1 there are more rows than pixels.
    double d = double(width) / double(rows);
    bool merged = false;
    if (d < 1.0) {
        QVector<long long> sums(width, 0);
        QVector<int> counts(width, 0);
        int t = 0;
        for (int g = 0; g < rows; ++g) {
            // t can step past the last column on the final row, hence the check. With 4 rows in 2
            // pixels d is 0.5: rows 0 and 1 go to column 0, rows 2 and 3 to column 1, and each
            // column gets the whole-number mean of its rows.
            if (t < width) {
                sums[t] += heights[g];
                counts[t] += 1;
            }
            if (double(g) * d > double(t))
                ++t;
        }
        heights.resize(width);
        for (int c = 0; c < width; ++c)
            heights[c] = counts[c] > 0 ? sums[c] / counts[c] : 0;
        d = 1.0;
        merged = true;
    }
    const int drawn = heights.size();
    double f;
    // f converts a data offset into a bar index. 100 bars over a range of 1000 give 0.1, so
    // offsets 250 and 500 select bars 25 to 50, both included. A flat range would divide by zero
    // and takes a fixed factor.
    if (materials::nearlyEqualShifted(m_maximum, m_minimum))
        f = merged ? double(rows) : 1.0;
    else
        f = double(drawn) / (m_maximum - m_minimum);
    const int lowIndex = materials::nearestInt(f * m_lowerOffset);
    const int highIndex = materials::nearestInt(f * m_upperOffset);
    const long long highest = m_highest == 0 ? 1 : m_highest;
    out.reserve(drawn);
    for (int i = 0; i < drawn; ++i) {
        const double x0 = double(i) * d;
        const int end = materials::nearestInt(double(i + 1) * d);
        int w = 1;
        // Widens the bar until its rounded right edge reaches the next bar's start, so rounding
        // leaves no gaps: 3 bars in 10 pixels start at 0, 3 and 7 and are 3, 4 and 3 wide.
        while (materials::nearestInt(x0 + w) < end)
            ++w;
        // Multiplied as long long before dividing, so small bars keep their share and the product
        // does not overflow int. Height 100, value 50 and highest 200 give 25 pixels.
        const long long ph = (long long)height * heights[i] / highest;
        Bar bar;
        // The rectangle is as tall as the widget and starts at the bar's top; what hangs below the
        // bottom edge is clipped when painted.
        bar.rect = QRect(materials::nearestInt(x0), height - int(ph), w, height);
        bar.selected = lowIndex <= i && i <= highIndex;
        out.push_back(bar);
    }
    return out;
}

void BarChartWidget::paintEvent(QPaintEvent*)
{
    const QVector<Bar> bars = layoutBars(width(), height());
    // Returns before the background is filled, so an empty chart paints nothing.
    if (bars.isEmpty())
        return;
    QColor background, barColor, selected;
    styleColors(effectiveStyleId(), background, barColor, selected);
    QPainter painter(this);
    painter.fillRect(rect(), background);
    for (const Bar& bar : bars)
        painter.fillRect(bar.rect, bar.selected ? selected : barColor);
}

void BarChartWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit sizeChanged(event->size().width(), event->size().height());
}

#include "moc_BarChartWidget.cpp"
