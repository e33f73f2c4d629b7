#pragma once

#include "tools/framework/ToolWidget.h"

class InvertTool;
class QLabel;
class QToolButton;

// Apply and Cancel; the task manager shows the progress. A message line
// tells why nothing was handed over when a run is refused or cancelled.
class InvertToolWidget : public ToolWidget {
    Q_OBJECT
public:
    InvertToolWidget(InvertTool* tool, QWidget* parent = nullptr);
    void retranslateButtons() override;
    QToolButton* applyControl() const { return applyButtonControl; }
    QLabel* messageLabel() const { return message; }

public slots:
    void applyInvert();
    void showStopped(const QString& text);

private:
    InvertTool* invertTool;
    QToolButton* applyButtonControl;
    QToolButton* cancelButtonControl;
    QLabel* message;
};
