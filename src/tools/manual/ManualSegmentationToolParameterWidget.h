#pragma once

#include "tools/bases/SegmentationParameterWidget.h"

class ManualSegmentationTool;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QSpinBox;

// The side panel of the manual segmentation tool: drawing modes, brush
// width, clearing the current slice, interpolation and its direction, and
// the grey-value range (global or per slice, estimated on request). Every
// control calls a tool slot; the panel only keeps controls in step with the
// tool and runs a direction change on the pool.
class ManualSegmentationToolParameterWidget : public SegmentationParameterWidget {
    Q_OBJECT
public:
    ManualSegmentationToolParameterWidget(ManualSegmentationTool* tool, QWidget* parent = nullptr);

    QSpinBox* brushWidthBox() const { return widthBox; }
    QButtonGroup* directionButtons() const { return directions; }
    QButtonGroup* modeButtons() const { return modes; }

public slots:
    void checkAxisFixed();
    void updateInterpolationDirection(int id);

private:
    void checkRadiusVisibility();

    ManualSegmentationTool* manualTool;
    QButtonGroup* modes;
    QButtonGroup* directions;
    QSpinBox* widthBox;
    QLabel* widthLabel;
    QLabel* directionLabel;
    QLabel* busyLabel;
    QCheckBox* interpolation;
};
