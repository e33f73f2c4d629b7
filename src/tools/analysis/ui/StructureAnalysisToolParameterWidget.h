#pragma once

#include <QList>

#include "tools/framework/ToolWidget.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;
class QToolButton;
class StructureAnalysisTool;

// The panel of the structure analysis: the three view check boxes, a mask
// and a mesh section of value labels (found by the tool through their object
// names), a progress bar, a message frame and the Close or Apply and Cancel
// buttons. It computes nothing; the tool's signals drive what it shows.
class StructureAnalysisToolParameterWidget : public ToolWidget {
    Q_OBJECT
public:
    StructureAnalysisToolParameterWidget(StructureAnalysisTool* tool, QWidget* parent = nullptr);
    ~StructureAnalysisToolParameterWidget() override;

    void retranslateButtons() override;
    void connectToTool() override;

    QCheckBox* diameterBox() const { return diameterCheckBox; }
    QCheckBox* volumeBox() const { return volumeCheckBox; }
    QCheckBox* surfaceBox() const { return surfaceCheckBox; }

public slots:
    void showAnalysisStarted();
    void showAnalysisFinished();
    void disableToolUse();
    void handleCheckboxes(bool toggled);
    void showInvalidFrame();

private:
    void buildForm();
    void retranslateForm();

    StructureAnalysisTool* analysisTool;
    QFrame* frameContent = nullptr;
    QFrame* frameMeshContent = nullptr;
    QFrame* frameMaskContent = nullptr;
    QFrame* frameProgressBar = nullptr;
    QFrame* frameStatusMessage = nullptr;
    QFrame* frameAnnotation = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* labelStatusDisplay = nullptr;
    QToolButton* closeButton = nullptr;
    QPushButton* pushButtonApply = nullptr;
    QPushButton* pushButtonCancel = nullptr;
    QCheckBox* volumeCheckBox = nullptr;
    QCheckBox* surfaceCheckBox = nullptr;
    QCheckBox* diameterCheckBox = nullptr;
};
