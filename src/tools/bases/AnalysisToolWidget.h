#pragma once

#include <QMap>

#include "tools/bases/AnalysisTool.h"
#include "tools/bases/AnnotationsData.h"
#include "tools/framework/ToolWidget.h"

class AnalysisWidgetBlock;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class StructureSelectionBlock;
class TextWidgetBlock;
class ViewWidgetBlock;

// The panel of an analysis tool, with one face per analysis state: the
// message when the analysis is not possible, the progress bar with Cancel
// while it runs, and the column of blocks with Apply and Close when ready.
// Concrete panels create their blocks by id in their constructors.
class AnalysisToolWidget : public ToolWidget {
    Q_OBJECT
public:
    AnalysisToolWidget(AnalysisTool* tool, QWidget* parent = nullptr);

    ViewWidgetBlock* addViewBlock(uint id);
    StructureSelectionBlock* addStructureSelectionBlock(uint id);
    TextWidgetBlock* addTextBlock(uint id);
    AnalysisWidgetBlock* block(uint id) const { return blocks.value(id); }
    int blockCount() const { return blocks.size(); }

    void retranslateButtons() override;
    virtual bool hasApplyButton() { return false; }

    QLabel* message() const { return messageLabel; }
    // Above the blocks: why the last analysis could not run.
    QLabel* reason() const { return reasonLabel; }
    QPushButton* progressCancel() const { return progressCancelButton; }
    QPushButton* analysisApplyButton() const { return applyButton; }
    QPushButton* analysisCloseButton() const { return closeButton; }
    QFrame* blocksFrame() const { return blockFrame; }
    QFrame* messagesFrame() const { return messageFrame; }
    QFrame* progressesFrame() const { return progressFrame; }
    QFrame* buttonsFrame() const { return buttonFrame; }

signals:
    void analysisCanceled();
    void viewItemStateChanged(uint viewItemId, bool state);
    void inputStructureChanged(int structureId);
    void inputAnnotationChanged(AnnotationsData annotationData);

public slots:
    void setWidgetState(AnalysisTool::AnalysisState state);
    void setApplyEnabled(bool enabled);
    void setResultTextsToImpossible();
    void setResultTextsToUncalculated();
    void showReason(const QString& reason);

private:
    template <typename Block>
    Block* addBlock(uint id);
    void setAllTextStates(int state);

    QVBoxLayout* mainLayout;
    QFrame* buttonFrame;
    QFrame* messageFrame;
    QFrame* progressFrame;
    QFrame* blockFrame;
    QVBoxLayout* blockLayout;
    QLabel* messageLabel;
    QLabel* reasonLabel;
    QPushButton* progressCancelButton;
    QPushButton* applyButton;
    QPushButton* closeButton;
    QMap<uint, AnalysisWidgetBlock*> blocks;
};
