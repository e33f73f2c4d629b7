#pragma once

#include <QObject>

class QDoubleSpinBox;

namespace krv {

// A double the program shares live, with a signal for changes and one for
// every store.
class DoubleSettingValue : public QObject {
    Q_OBJECT
public:
    explicit DoubleSettingValue(double value, QObject* parent = nullptr) : QObject(parent), m_value(value) {}
    double value() const { return m_value; }
    // The box shows the value and both follow each other from now on.
    void bindSpinBox(QDoubleSpinBox* box);

public slots:
    // Emits valueChanged when the value differs, then valueSet in every case.
    void setValue(double value);

signals:
    void valueChanged(double a_value);
    void valueSet(double a_value);

private:
    double m_value;
};

// The duration of one mesh-animation step in seconds (1.0 until a project
// sets it). Made on first use, so no static initialiser builds it.
DoubleSettingValue& meshAnimationStepDuration();

}  // namespace krv
