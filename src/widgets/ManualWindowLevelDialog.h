#pragma once

#include "widgets/KRV_Dialog.h"

#include <utility>

class QDialogButtonBox;
class QDoubleSpinBox;

// Window and level typed by the user, in stored voxel values over the given
// range. The last accepted values are kept as fractions of the range.
class ManualWindowLevelDialog : public KRV_Dialog {
    Q_OBJECT
public:
    ManualWindowLevelDialog(double minValue, double maxValue, QWidget* parent = nullptr);

    std::pair<double, double> windowLevel() const;
    QDoubleSpinBox* windowSpinBox() const { return m_windowBox; }
    QDoubleSpinBox* levelSpinBox() const { return m_levelBox; }
    QDialogButtonBox* buttonBox() const { return m_buttons; }

public slots:
    void accept() override;

private:
    QDoubleSpinBox* m_windowBox = nullptr;
    QDoubleSpinBox* m_levelBox = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
