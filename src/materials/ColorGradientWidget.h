#pragma once

#include <QFrame>
#include <QLinearGradient>

#include <vtkSmartPointer.h>

class QStandardItemModel;
#include "vtkAddons/VolumeTransferFunction.h"

// The colour strip under the bars: black-to-white over the selection while
// thresholds are picked, or the colours and opacities of a transfer function
// once one is shown. Positions are in data values of [minimum, maximum].
class ColorGradientWidget : public QFrame {
    Q_OBJECT
public:
    explicit ColorGradientWidget(QWidget* parent = nullptr);
    ~ColorGradientWidget() override;

    void setTransferFunction(VolumeTransferFunction* tf);
    const QLinearGradient& gradient() const { return m_gradient; }
    bool thresholdMode() const { return m_thresholdMode; }
    double lowerPosition() const { return m_lower; }
    double upperPosition() const { return m_upper; }
    int rowCount() const { return m_rowCount; }

signals:
    void clicked();

public slots:
    void setMinimumValue(double minVal);
    void setMaximumValue(double maxVal);
    void setValue(double lowValue, double highValue);
    void setModelCount(QStandardItemModel* iModel);
    void setFlag(bool flag);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuildThresholdGradient();
    void rebuildTransferGradient();
    QLinearGradient freshGradient() const;

    double m_lower = 0.0;
    double m_upper = 1.0;
    int m_rowCount = 1;
    bool m_flag = true;
    bool m_thresholdMode = true;
    // Held so that an owner replacing its function cannot leave us reading a
    // freed one.
    vtkSmartPointer<VolumeTransferFunction> m_tf;
    QLinearGradient m_gradient;
    double m_minimum = 0.0;
    double m_maximum = 1.0;
};
