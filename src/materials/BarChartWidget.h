#pragma once

#include <QColor>
#include <QVector>
#include <QWidget>

class QStandardItemModel;

// The bars of the histogram editor: one bar per row of the owner's model
// (column 0 the height), the selected range drawn in black. Works in data
// values inside [minimum, maximum]; narrower widgets than bars merge the
// bars into one column per pixel.
class BarChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit BarChartWidget(QWidget* parent = nullptr);

    // One drawn bar: its rectangle and whether it is selected.
    struct Bar {
        QRect rect;
        bool selected = false;
    };
    // The bars a paint would draw in a widget of this size; empty when
    // nothing would be painted.
    QVector<Bar> layoutBars(int width, int height) const;
    // Background, bar and selection colours of a style (1 light, 2 dark;
    // 0 means dark); other ids give invalid colours.
    static void styleColors(int styleId, QColor& background, QColor& bar, QColor& selected);
    // -1 (default) follows the application's style sheet.
    void setStyleId(int styleId);

    int highest() const { return m_highest; }
    double lowerOffset() const { return m_lowerOffset; }
    double upperOffset() const { return m_upperOffset; }

signals:
    void sizeChanged(int width, int height);

public slots:
    void setValue(double lowValue, double highValue);
    void setLowValue(double lowValue);
    void setHighValue(double highValue);
    void setModel(QStandardItemModel* iModel);
    void setHighest(int highest);
    void setMinimumValue(double minVal) { m_minimum = minVal; }
    void setMaximumValue(double maxVal) { m_maximum = maxVal; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int effectiveStyleId() const;

    int m_highest = 100;
    double m_lowerOffset = 0.0;
    double m_upperOffset = 1.0;
    QStandardItemModel* m_model = nullptr;
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    int m_styleId = -1;
};
