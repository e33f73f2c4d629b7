#pragma once

#include "tools/bases/SegmentationParameterWidget.h"

class InteractiveRegionGrowingTool;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;

// The interactive region growing panel: start on seed, animation, Run/Pause
// and Reset, the homogeneity criterion with its histogram range or value
// distance, the history slider and steps, and the wave/component choice.
// Controls that would make the GUI wait for the growth are disabled while a
// run goes on.
class InteractiveRegionGrowingParameterWidget : public SegmentationParameterWidget {
    Q_OBJECT
public:
    InteractiveRegionGrowingParameterWidget(InteractiveRegionGrowingTool* tool, QWidget* parent = nullptr);

    void addProgressBar(Tool* tool, QGridLayout* layout) override;
    void retranslateButtons() override;
    void setVisualizationIndex(int index);

    QCheckBox* startOnSeedBox() const { return startOnSeedCheckBox; }
    QCheckBox* animatedBox() const { return animatedCheckBox; }
    QPushButton* run() const { return runButton; }
    QPushButton* resetControl() const { return resetButton; }
    QComboBox* criterionBox() const { return criterionComboBox; }
    QSpinBox* valueDistanceBox() const { return valueDistanceSpinBox; }
    QSlider* slider() const { return historySlider; }
    // In panel order: "<20%<", "<<", "<", ">", ">>", ">20%>".
    QPushButton* historyButton(int i) const { return historyButtons[i]; }
    QComboBox* visualizationBox() const { return visualizationComboBox; }

public slots:
    void setHomogeneityValueBoxStatus(int criterion);
    void processTimeStepChange(int timeStep);
    void processRunningComputation();
    void processFinishedComputation();
    void processStartedPostProcessing();
    void disableButtonRun();
    void enableButtonRun();

private:
    void setRunning(bool running);

    InteractiveRegionGrowingTool* growingTool;
    QVBoxLayout* mainLayout = nullptr;
    QCheckBox* startOnSeedCheckBox = nullptr;
    QCheckBox* animatedCheckBox = nullptr;
    QPushButton* runButton = nullptr;
    QPushButton* resetButton = nullptr;
    QComboBox* criterionComboBox = nullptr;
    QSpinBox* valueDistanceSpinBox = nullptr;
    QLabel* optionsLabel = nullptr;
    QLabel* historyLabel = nullptr;
    QLabel* criterionLabel = nullptr;
    QSlider* historySlider = nullptr;
    QPushButton* historyButtons[6] = {};
    QLabel* visualizationLabel = nullptr;
    QComboBox* visualizationComboBox = nullptr;
    bool running = false;
};
