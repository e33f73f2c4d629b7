#pragma once

#include <QWidget>

#include <vtkSmartPointer.h>

#include "vtkAddons/VolumeTransferFunction.h"

// Transparent layer over the bars that draws a material's opacity curve;
// positions of its transfer function are data values.
class TFOverlay : public QWidget {
    Q_OBJECT
public:
    explicit TFOverlay(QWidget* parent = nullptr);
    ~TFOverlay() override;
    void setTransferFunction(VolumeTransferFunction* tf, double minimum, double maximum);
    VolumeTransferFunction* transferFunction() const { return m_tf; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    vtkSmartPointer<VolumeTransferFunction> m_tf;
    double m_minimum = 0;
    double m_maximum = 0;
};
