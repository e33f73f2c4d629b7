#pragma once

#include "tools/framework/ToolWidget.h"

class QToolButton;

// The panel of a material tool: the concrete controls, a separator and
// Apply/Cancel; no progress bar.
class MaterialToolWidget : public ToolWidget {
    Q_OBJECT
public:
    MaterialToolWidget(Tool* tool, QWidget* parent = nullptr);
    void addProgressBar(Tool*, QGridLayout*) override {}
    void retranslateButtons() override;
    void setupButtonPanel(Tool* tool);
    QToolButton* materialApplyButton() const { return applyButton; }
    QToolButton* materialCancelButton() const { return cancelButton; }

protected:
    QToolButton* applyButton = nullptr;
    QToolButton* cancelButton = nullptr;
};
