#pragma once

#include "tools/framework/ToolWidget.h"

class QPushButton;

// Base of the length and angle measuring panels: no progress bar, and two
// buttons that a panel creates itself (they stay null otherwise).
class MeasuringToolWidget : public ToolWidget {
    Q_OBJECT
public:
    MeasuringToolWidget(Tool* tool, QWidget* parent = nullptr) : ToolWidget(tool, parent) {}
    void addProgressBar(Tool*, QGridLayout*) override {}
    void retranslateButtons() override;

protected:
    QPushButton* newMeasurementButton = nullptr;
    QPushButton* closeButton = nullptr;
};
