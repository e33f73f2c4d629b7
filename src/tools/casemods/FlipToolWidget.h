/*
 * Declares the panel that edits a FlipTool's settings and starts the flip, with accessors that
 * give outside code direct access to its controls.
 */
#pragma once

#include "tools/framework/ToolWidget.h"

class FlipTool;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

// The flip tool's panel: the axis, "World Space Only", a status line, and
// Apply / Cancel.
class FlipToolWidget : public ToolWidget {
    Q_OBJECT
public:
    FlipToolWidget(FlipTool* tool, QWidget* parent = nullptr);
    void retranslateButtons() override;

    QComboBox* planeBox() const { return flipPlaneComboBox; }
    QCheckBox* worldSpaceBox() const { return checkBoxWorldEmbedding; }
    QLabel* statusLabel() const { return statusText; }
    QToolButton* applyControl() const { return applyButton; }
    QToolButton* closeControl() const { return closeButton; }

public slots:
    void applyFlip();
    void showStatusMessage(QString message);

private:
    // Kept with its own type to reach performFlipping(); the panel does not delete it.
    FlipTool* flipTool;
    // This and the controls below are child widgets, deleted by Qt with the panel.
    QLabel* labelSettings;
    QLabel* flipPlaneLabel;
    QComboBox* flipPlaneComboBox;
    QCheckBox* checkBoxWorldEmbedding;
    QLabel* statusText;
    QToolButton* applyButton;
    QToolButton* closeButton;
};
