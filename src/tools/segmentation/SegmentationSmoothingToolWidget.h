/*
 * Declares the mask smoothing panel, which passes the user's settings to its tool and shows the
 * tool's state through its slots. The controls belong to the Qt widget tree, so the pointers kept
 * here do not own them.
 */
#pragma once

#include "tools/bases/SegmentationParameterWidget.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class SegmentationSmoothingTool;

// The mask smoothing panel: kernel size (odd only), direction, Smoothing,
// Undo (Ctrl+Z) and Redo (Ctrl+Y), and its own Apply and Cancel buttons.
// The settings hide while a job runs.
class SegmentationSmoothingToolWidget : public SegmentationParameterWidget {
    Q_OBJECT
public:
    SegmentationSmoothingToolWidget(SegmentationSmoothingTool* tool, QWidget* parent = nullptr);

    // Builds the settings frame and the button row rather than a progress bar; repeated calls
    // change nothing.
    void addProgressBar(Tool* tool, QGridLayout* layout) override;
    void retranslateButtons() override;
    // Empty because the constructor makes the connections itself.
    void connectToTool() override {}

    QSpinBox* kernelBox() const { return kernelSpin; }
    QComboBox* directionBox() const { return rangeBox; }
    QToolButton* smoothButton() const { return smoothingButton; }
    QToolButton* undoControl() const { return undoButton; }
    QToolButton* redoControl() const { return redoButton; }
    QPushButton* applyControl() const { return applyPush; }
    QPushButton* closeControl() const { return closeButton; }
    QFrame* contentFrame() const { return content; }

public slots:
    void handleGaussianKernelSizeChange();
    void updateFilterBounds();
    void handleRedoUndoButtons();
    void applyFilter();
    void enableGUI();

private:
    // Null when the panel was built without a tool.
    SegmentationSmoothingTool* smoothingTool;
    // Also serves addProgressBar as the sign that the controls exist already.
    QFrame* content = nullptr;
    QLabel* settingsLabel = nullptr;
    QLabel* kernelLabel = nullptr;
    QLabel* rangeLabel = nullptr;
    QSpinBox* kernelSpin = nullptr;
    QComboBox* rangeBox = nullptr;
    QToolButton* smoothingButton = nullptr;
    QToolButton* undoButton = nullptr;
    QToolButton* redoButton = nullptr;
    QPushButton* applyPush = nullptr;
    QPushButton* closeButton = nullptr;
};
