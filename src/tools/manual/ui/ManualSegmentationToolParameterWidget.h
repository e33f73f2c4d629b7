#pragma once

#include "tools/bases/SegmentationParameterWidget.h"

class ManualSegmentationTool;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QRadioButton;
class QSpinBox;
class QToolButton;

// The side panel of the manual segmentation tool: drawing modes, brush
// width, clearing the current slice, interpolation and its direction, and
// the grey-value range (global or per slice, chosen on the histogram or
// estimated on request). Every control calls a tool slot; the panel only
// keeps controls in step with the tool and runs a direction change on the
// pool, busy meanwhile.
class ManualSegmentationToolParameterWidget : public SegmentationParameterWidget {
    Q_OBJECT
public:
    ManualSegmentationToolParameterWidget(ManualSegmentationTool* tool, QWidget* parent = nullptr);

    // Builds the parameter area (the framework's progress-bar hook).
    void addProgressBar(Tool* tool, QGridLayout* layout) override;
    void retranslateButtons() override;
    void connectToTool() override;

    QSpinBox* brushWidthBox() const { return widthBox; }
    QButtonGroup* directionButtons() const { return directions; }
    // Outline 0, automatic outline 1, brush 2, brush that removes 3.
    QButtonGroup* modeButtons() const { return modes; }
    QToolButton* clearSliceButton() const { return clearButton; }
    QCheckBox* interpolationBox() const { return interpolation; }
    QRadioButton* globalRangeButton() const { return globalRange; }
    QRadioButton* sliceRangeButton() const { return sliceRange; }
    QToolButton* lowerRangeButton() const { return lowerButton; }
    QToolButton* upperRangeButton() const { return upperButton; }
    QToolButton* automaticRangeButton() const { return autoButton; }
    QLabel* busyText() const { return busyLabel; }

public slots:
    void checkAxisFixed();
    void updateInterpolationDirection(int btnID);

private slots:
    void axisChangeFinished();
    void checkRadiusVisibility();
    void setInterpolDirVisibility(bool show);

private:
    void setBusyState(bool busy);

    ManualSegmentationTool* manualTool;
    bool busy = false;
    QButtonGroup* modes = nullptr;
    QButtonGroup* directions = nullptr;
    QButtonGroup* rangeGroup = nullptr;
    QLabel* drawingTitle = nullptr;
    QLabel* interpolationTitle = nullptr;
    QLabel* rangeTitle = nullptr;
    QToolButton* outlineButton = nullptr;
    QToolButton* outlineAutoButton = nullptr;
    QToolButton* brushButton = nullptr;
    QToolButton* brushRemoveButton = nullptr;
    QToolButton* clearButton = nullptr;
    QSpinBox* widthBox = nullptr;
    QLabel* widthLabel = nullptr;
    QLabel* directionLabel = nullptr;
    QRadioButton* directionButton[3] = {nullptr, nullptr, nullptr};
    QLabel* busyLabel = nullptr;
    QCheckBox* interpolation = nullptr;
    QRadioButton* globalRange = nullptr;
    QRadioButton* sliceRange = nullptr;
    QToolButton* lowerButton = nullptr;
    QToolButton* upperButton = nullptr;
    QToolButton* autoButton = nullptr;
};
