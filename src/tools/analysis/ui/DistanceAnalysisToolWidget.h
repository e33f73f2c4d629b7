/*
 * Declares a panel that stands between the user's controls and DistanceAnalysisTool. Its slots
 * work in both directions: some answer the panel's own widgets and call the tool, others answer
 * the tool's signals and change what is shown. Three flags carry the state between these calls,
 * and the widgets hold the rest.
 */
#pragma once

#include "tools/bases/AnnotationsData.h"
#include "tools/framework/ToolWidget.h"

class AnnotationInputField;
class DistanceAnalysisTool;
class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class StructureInputField;

// The panel of the distance analysis: the arrow switch, the target kind and
// target, the distance, Reset, Next Measurement, Apply and Cancel; a
// progress frame while the tool computes and a message frame when the input
// cannot be measured. Holds no geometry.
class DistanceAnalysisToolWidget : public ToolWidget {
    Q_OBJECT
public:
    DistanceAnalysisToolWidget(DistanceAnalysisTool* tool, QWidget* parent = nullptr);

    void connectToTool() override;
    void retranslateButtons() override;

    QLabel* resultField() const { return result; }
    QPushButton* applyButtonOfPanel() const { return pushButtonApply; }
    QCheckBox* distanceSwitch() const { return checkBoxDistance; }
    bool isLoaded() const { return loaded; }

public slots:
    void cancelAnalysis();
    void increaseMeasurementId();
    void resetDistancePoint();
    void radioButtonChanged();
    // The flag decides whether the progress frame offers a Cancel button.
    void showAnalysisStarted(bool interruptible = true);
    void showAnalysisFinished();
    void disableToolUse(bool disabled = true);
    void updateInputFields();
    void updateApplyAvailability();
    void setCurrentProgress(int progress);
    void updateDistanceResult(double result);
    // Meant to be reached through a chooser's signal, since it tells mask from mesh by the sender.
    void structureInputChanged(int dbId);
    void annotationInputChanged(AnnotationsData data);
    void finishLoading();
    void setInvalidDistanceResult();
    void showInvalidFrame();

private:
    void clearResultField();
    void retranslateTexts();

    // Not owned, and used without null checks.
    DistanceAnalysisTool* tool;
    // Set by finishLoading when the tool reports its initial conversion done.
    bool loaded = false;
    // True only while the result field shows a computed distance.
    bool resultValid = false;
    // Keeps updateInputFields from connecting the choosers more than once.
    bool choosersConnected = false;

    // These widgets belong to their Qt parents, so the panel never deletes them itself.
    QFrame* frameMain;
    QFrame* frameProgressBar;
    QFrame* frameCancel;
    QFrame* frameInvalid;
    QLabel* viewLabel;
    QCheckBox* checkBoxDistance;
    QLabel* targetLabel;
    QRadioButton* radioButtonPoint;
    QRadioButton* radioButtonMask;
    QRadioButton* radioButtonMesh;
    QRadioButton* radioButtonAnnotation;
    StructureInputField* comboBoxMask;
    StructureInputField* comboBoxMesh;
    AnnotationInputField* comboBoxAnnotation;
    QLabel* labelDistance;
    QLabel* labelDistanceMM;
    QLabel* result;
    QPushButton* buttonReset;
    QPushButton* buttonNewMeasurement;
    QPushButton* buttonClose;
    QPushButton* pushButtonApply;
    QPushButton* pushButtonCancel;
    QProgressBar* bar;
    QPushButton* buttonCancel;
    QLabel* labelInvalid;
};
