#include "app/services/DoubleSettingValue.h"

#include <QDoubleSpinBox>
#include <QSignalBlocker>

namespace krv {

void DoubleSettingValue::setValue(double value)
{
    const bool changed = value != m_value;
    m_value = value;
    if (changed)
        emit valueChanged(value);
    emit valueSet(value);
}

void DoubleSettingValue::bindSpinBox(QDoubleSpinBox* box)
{
    if (!box)
        return;
    box->setValue(m_value);
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &DoubleSettingValue::setValue);
    connect(this, &DoubleSettingValue::valueChanged, box, [box](double value) {
        const QSignalBlocker blocker(box);
        box->setValue(value);
    });
}

DoubleSettingValue& meshAnimationStepDuration()
{
    static DoubleSettingValue value(1.0);
    return value;
}

}  // namespace krv

#include "moc_DoubleSettingValue.cpp"
