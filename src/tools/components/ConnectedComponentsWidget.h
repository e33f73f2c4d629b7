/*
 * Declares a panel that forwards user input to a ConnectedComponentsAnalysisTool and follows its
 * signals. The accessors expose the controls themselves, so callers can read or operate them, but
 * the widget remains their owner.
 */
#pragma once

#include "tools/framework/ToolWidget.h"

class ConnectedComponentsAnalysisTool;
class QCheckBox;
class QPushButton;
class QRadioButton;

// The connected components panel: mode, "Keep Largest" / "Fill All",
// undo and redo, "Separate Components" and Apply.
class ConnectedComponentsWidget : public ToolWidget {
    Q_OBJECT
public:
    ConnectedComponentsWidget(ConnectedComponentsAnalysisTool* tool, QWidget* parent = nullptr);

    QRadioButton* componentsButton() const { return components; }
    QRadioButton* holesButton() const { return holes; }
    QPushButton* defaultButton() const { return defaultAction; }
    QPushButton* undoButton() const { return undoAction; }
    QPushButton* redoButton() const { return redoAction; }
    QCheckBox* separateBox() const { return separate; }

public slots:
    void updateControls(bool available);
    void applyClicked() override;

private:
    // The tool also given to the base class, kept here under its own type to reach calls such as
    // switchToHoles().
    ConnectedComponentsAnalysisTool* ccTool;
    QRadioButton* components;
    QRadioButton* holes;
    QPushButton* defaultAction;
    QPushButton* undoAction;
    QPushButton* redoAction;
    QCheckBox* separate;
};
