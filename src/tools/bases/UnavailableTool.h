#pragma once

#include "tools/framework/Tool.h"
#include "tools/framework/ToolWidget.h"

class QLabel;
class QToolButton;

// Stands in the tool panel for a tool this version does not have yet: its
// panel says so and offers Close; it shows nothing in the views and has no
// results.
class UnavailableTool : public Tool {
    Q_OBJECT
public:
    explicit UnavailableTool(QObject* parent = nullptr) : Tool(parent) {}
    bool waitsForLoading() override { return false; }
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
};

class UnavailableToolWidget : public ToolWidget {
    Q_OBJECT
public:
    UnavailableToolWidget(Tool* tool, QWidget* parent = nullptr);
    void retranslateButtons() override;
    QString message() const;

private:
    QLabel* label;
    QToolButton* closeButton;
};
