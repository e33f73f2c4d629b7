#pragma once

#include <QWidget>

// The range slider of the histogram editor: a triangle for each end and a
// knob between them that drags the pair. Ends are positions in [0, 1] of the
// value range; the value axis is inset 16 pixels at both sides so that it
// lines up with the bars above. A right-button drag on a triangle moves both
// ends with their span.
class DraggableTriangleWidget : public QWidget {
    Q_OBJECT
public:
    explicit DraggableTriangleWidget(QWidget* parent = nullptr);

    void setIntegerMode(bool on) { m_integerMode = on; }
    bool integerMode() const { return m_integerMode; }
    double lowerPosition() const { return m_lower; }
    double upperPosition() const { return m_upper; }

signals:
    void lowValueChanged(double);
    void highValueChanged(double);
    void mousePressed();
    void thresholdChanged();

public slots:
    void setHighValue(double highValue);
    void setLowValue(double lowValue);
    void setMinimumValue(double minVal) { m_minimum = minVal; }
    void setMaximumValue(double maxVal) { m_maximum = maxVal; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double axisWidth() const { return double(width() - 32); }
    double valueAt(double p) const;

    double m_lower = 0.0;
    double m_upper = 1.0;
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    bool m_lowerGrabbed = false;
    bool m_upperGrabbed = false;
    bool m_pairGrabbed = false;
    int m_grabOffset = 0;
    bool m_integerMode = false;
    bool m_moved = false;
    bool m_pushing = false;
};
