#pragma once

#include "tools/framework/ToolWidget.h"

class AlignmentTool;
class QCheckBox;
class QLabel;
class QToolButton;

// The alignment tool's panel: "Paraxial: " and Apply / Cancel, with a
// status line for the reasons Apply can give nothing.
class AlignmentToolParameterWidget : public ToolWidget {
    Q_OBJECT
public:
    AlignmentToolParameterWidget(AlignmentTool* tool, QWidget* parent = nullptr);
    void connectToTool() override;
    void retranslateButtons() override;

    QCheckBox* paraxialBox() const { return paraxialCheckBox; }
    QToolButton* applyControl() const { return applyButton; }
    QLabel* statusLabel() const { return statusText; }

private:
    AlignmentTool* alignmentTool;
    QLabel* settingsLabel;
    QLabel* paraxialLabel;
    QCheckBox* paraxialCheckBox;
    QLabel* statusText;
    QToolButton* applyButton;
    QToolButton* closeButton;
    bool connected = false;
};
