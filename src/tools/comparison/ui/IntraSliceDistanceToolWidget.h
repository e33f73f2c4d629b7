#pragma once

#include "tools/framework/ToolWidget.h"

class IntraSliceDistanceTool;
class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class StructureInputField;

// The side panel of the intra-slice distance tool: the arrows to show, the
// target (mask or mesh), the plane, the slices and distances found, and a
// progress face with Cancel while the tool computes. The tool fills the
// result labels; the panel only forwards the user's choices.
class IntraSliceDistanceToolWidget : public ToolWidget {
    Q_OBJECT
public:
    IntraSliceDistanceToolWidget(IntraSliceDistanceTool* tool, QWidget* parent = nullptr);
    ~IntraSliceDistanceToolWidget() override;

    void addProgressBar(Tool*, QGridLayout*) override {}
    void retranslateButtons() override;
    void connectToTool() override;

    QFrame* frameContent;
    QFrame* frameProgressBar;
    QCheckBox* checkBoxDistanceCur;
    QCheckBox* checkBoxDistanceMin;
    QCheckBox* checkBoxDistanceMax;
    QRadioButton* radioButtonPoint;
    QRadioButton* radioButtonMask;
    QRadioButton* radioButtonMesh;
    StructureInputField* comboBoxMask;
    StructureInputField* comboBoxMesh;
    QRadioButton* radioButtonPlaneXY;
    QRadioButton* radioButtonPlaneXZ;
    QRadioButton* radioButtonPlaneYZ;
    QLabel* labelSliceCurResult;
    QPushButton* buttonSliceMinDistanceResult;
    QPushButton* buttonSliceMaxDistanceResult;
    QLabel* labelDistanceCur;
    QLabel* labelDistanceCurResult;
    QLabel* labelDistanceMin;
    QLabel* labelDistanceMinResult;
    QLabel* labelDistanceMax;
    QLabel* labelDistanceMaxResult;
    QPushButton* closeButton;
    QProgressBar* progressBarOwn;
    QPushButton* abordButton;

public slots:
    void showAnalysisStarted();
    void showAnalysisFinished();
    void disableToolUse();
    void updateInputFields();
    void handleRadioButtonChange();
    void handleCheckBoxChange();
    void handleSliceButtonClick();
    void radioButtonChanged();
    void structureInputChanged(int dbId);

private:
    IntraSliceDistanceTool* owner;
    // Texts of the form's labels, set again on a language change.
    QLabel* labelView;
    QLabel* targetLabel;
    QLabel* labelAnalyse;
    QLabel* labelPlane;
    QLabel* labelInformation;
    QLabel* labelSliceCur;
    QLabel* labelSliceMinDistance;
    QLabel* labelSliceMaxDistance;
    QLabel* labelDistance;
    bool comboBoxesConnected = false;
};
