#pragma once

#include "tools/framework/ToolWidget.h"
#include "tools/similarity/SimilarityAnalysisThread.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class SimilarityAnalysisTool;
class StructureInputField;

// The panel of the similarity tool: the target chooser, the four measures,
// the table of volume differences, the progress with its Cancel button and
// the message for an input that cannot be measured. Values that were not
// measured (invalid records, NaN values) read "not measured".
class SimilarityAnalysisToolWidget : public ToolWidget {
    Q_OBJECT
public:
    SimilarityAnalysisToolWidget(SimilarityAnalysisTool* tool, QWidget* parent = nullptr);
    ~SimilarityAnalysisToolWidget() override;

    void retranslateButtons() override;
    void connectToTool() override;

    bool isResultShown() const { return resultShown; }

public slots:
    void showAnalysisStarted(bool interruptible = true);
    void showAnalysisFinished();
    void setCurrentProgress(int progress);
    void updateResults(const SimilarityAnalysisThread::SimilarityResults& results);
    void setInvalidAnalysisResult();
    void resetWidget();
    void showInvalidFrame();
    void structureInputChanged(int dbId);
    void updateInputFields();
    void cancelAnalysis();
    void finishLoading();

private:
    void buildForm();
    QLabel* valueLabel(const char* name);
    QFrame* separatorLine(const char* name);

    SimilarityAnalysisTool* similarityTool;
    bool resultShown = false;
    bool chooserConnected = false;

    QFrame* frameMain = nullptr;
    QFrame* frameProgressBar = nullptr;
    QFrame* frameCancel = nullptr;
    QFrame* frameInvalid = nullptr;
    QFrame* tableFrame = nullptr;
    QLabel* labelTarget = nullptr;
    StructureInputField* comboBoxMask = nullptr;
    QLabel* labelHausdorffDistance = nullptr;
    QLabel* labelBorderDistance = nullptr;
    QLabel* labelTanimotoCoefficient = nullptr;
    QLabel* labelDiceCoefficient = nullptr;
    QLabel* labelVolumeDifference = nullptr;
    QLabel* labelHausdorffDistanceValue = nullptr;
    QLabel* labelBorderDistanceValue = nullptr;
    QLabel* labelTanimotoCoefficientValue = nullptr;
    QLabel* labelDiceCoefficientValue = nullptr;
    QLabel* labelVolumeDifferenceStatus = nullptr;
    QLabel* tableHeaders[6] = {};  // corner, absolute, relative, overall, positive, negative
    QLabel* tableCells[6] = {};    // overall abs, rel, positive abs, rel, negative abs, rel
    QPushButton* buttonClose = nullptr;
    QProgressBar* progressBarWidget = nullptr;
    QPushButton* buttonCancel = nullptr;
    QLabel* labelInvalid = nullptr;
    QPushButton* closeButton = nullptr;
};
