/*
 * Builds the panel as four stacked frames and shows the ones that fit the state reported by the
 * tool's signals. Blocks added by concrete panels go into one of these frames and are registered
 * by id, and their input and view signals are passed on as the panel's own. A new input choice or
 * a cancel first resets the text blocks to not computed and clears the reason, and only then is
 * the signal sent on.
 */
#include "tools/bases/AnalysisToolWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "tools/bases/StructureSelectionBlock.h"
#include "tools/bases/TextWidgetBlock.h"
#include "tools/bases/ViewWidgetBlock.h"

namespace {

// Installs a column without margins on the frame, which then owns the layout.
QVBoxLayout* columnOf(QFrame* frame)
{
    auto* l = new QVBoxLayout(frame);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    return l;
}

}  // namespace

AnalysisToolWidget::AnalysisToolWidget(AnalysisTool* tool, QWidget* parent) : ToolWidget(tool, parent)
{
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(9, 9, 9, 9);
    mainLayout->setSpacing(6);
    setProperty("LayoutType", "ControlsButtonPanel");

    blockFrame = new QFrame(this);
    blockLayout = columnOf(blockFrame);
    reasonLabel = new QLabel(blockFrame);
    reasonLabel->setObjectName(QStringLiteral("labelReason"));
    reasonLabel->setWordWrap(true);
    reasonLabel->hide();
    blockLayout->addWidget(reasonLabel);
    mainLayout->addWidget(blockFrame);

    messageFrame = new QFrame(this);
    messageLabel = new QLabel(messageFrame);
    messageLabel->setAlignment(Qt::AlignHCenter);
    columnOf(messageFrame)->addWidget(messageLabel);
    mainLayout->addWidget(messageFrame);

    progressFrame = new QFrame(this);
    QVBoxLayout* progressColumn = columnOf(progressFrame);
    // The base keeps it as the tool's progress bar (row 1 of a grid it is
    // handed); here it is moved into the progress face.
    ToolWidget::addProgressBar(tool, nullptr);
    progressBar()->setParent(progressFrame);
    // setParent() hides a widget, so the bar is shown again explicitly; on screen it still appears
    // only while progressFrame is visible.
    progressBar()->show();
    progressColumn->addWidget(progressBar());
    progressCancelButton = new QPushButton(progressFrame);
    progressColumn->addWidget(progressCancelButton);
    // The texts are reset before the signal goes out, so a directly connected receiver already
    // finds them marked as not computed.
    connect(progressCancelButton, &QPushButton::clicked, this, [this] {
        setResultTextsToUncalculated();
        emit analysisCanceled();
    });
    mainLayout->addWidget(progressFrame);

    buttonFrame = new QFrame(this);
    auto* row = new QHBoxLayout(buttonFrame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    applyButton = new QPushButton(buttonFrame);
    closeButton = new QPushButton(buttonFrame);
    row->addWidget(applyButton);
    row->addWidget(closeButton);
    // Without a tool Apply stays unconnected, while Close below works either way.
    if (tool)
        connect(applyButton, &QPushButton::clicked, tool, &Tool::rewriteMaskToCaseRecord);
    connect(closeButton, &QPushButton::clicked, this, &ToolWidget::closeRequest);
    mainLayout->addWidget(buttonFrame);

    // Same visibility as for NotPossible, so the panel starts on the message until the tool emits
    // its first state.
    blockFrame->hide();
    messageFrame->show();
    progressFrame->hide();
    buttonFrame->hide();
    // Still this class's versions while constructing.
    retranslateButtons();
    applyButton->setVisible(hasApplyButton());

    if (tool) {
        connect(tool, &AnalysisTool::analysisStateChanged, this, &AnalysisToolWidget::setWidgetState);
        connect(tool, &AnalysisTool::analysisImpossible, this, &AnalysisToolWidget::setResultTextsToImpossible);
        connect(tool, &AnalysisTool::analysisImpossibleReason, this, &AnalysisToolWidget::showReason);
        connect(tool, &Tool::changeProgressBar, this, &ToolWidget::updateProgressBar);
    }
}

// Asks hasApplyButton() again on every state change because the constructor could only reach the
// base version, which returns false. A panel that overrides it to return true gets its visible
// Apply button here.
void AnalysisToolWidget::setWidgetState(AnalysisTool::AnalysisState state)
{
    blockFrame->setVisible(state == AnalysisTool::Ready);
    messageFrame->setVisible(state == AnalysisTool::NotPossible);
    progressFrame->setVisible(state == AnalysisTool::Running);
    buttonFrame->setVisible(state == AnalysisTool::Ready);
    retranslateButtons();
    applyButton->setVisible(hasApplyButton());
}

void AnalysisToolWidget::setApplyEnabled(bool enabled)
{
    applyButton->setEnabled(enabled);
}

// The second button reads Cancel when it stands beside Apply and Close when it stands alone.
void AnalysisToolWidget::retranslateButtons()
{
    for (AnalysisWidgetBlock* b : blocks)
        b->retranslate();
    messageLabel->setText(tr("Analysis Not Possible"));
    progressCancelButton->setText(tr("Cancel"));
    applyButton->setText(tr("Apply"));
    closeButton->setText(hasApplyButton() ? tr("Cancel") : tr("Close"));
}

// Returns null when the id is taken and leaves the existing block as it is, so callers must check
// before connecting. The template can stay in this source file because only the add methods below
// use it.
template <typename Block>
Block* AnalysisToolWidget::addBlock(uint id)
{
    if (blocks.contains(id))
        return nullptr;
    auto* b = new Block(blockFrame);
    // After the reason, which heads the column.
    blockLayout->insertWidget(blocks.size() + 1, b);
    // Registered after the insertion because the layout index is taken from the number of earlier
    // blocks: with two present, the third goes to index 3, behind the reason at 0 and the blocks
    // at 1 and 2.
    blocks.insert(id, b);
    return b;
}

StructureSelectionBlock* AnalysisToolWidget::addStructureSelectionBlock(uint id)
{
    auto* b = addBlock<StructureSelectionBlock>(id);
    if (!b)
        return nullptr;
    // Results are marked not computed before the tool hears of the choice.
    connect(b, &StructureSelectionBlock::inputStructureChanged, this, &AnalysisToolWidget::setResultTextsToUncalculated);
    connect(b, &StructureSelectionBlock::inputStructureChanged, this, &AnalysisToolWidget::inputStructureChanged);
    // Same order as for structures: Qt calls slots in the order they were connected, and the other
    // way round the reset would wipe a text state or reason the tool sets directly in answer to
    // the choice.
    connect(b, &StructureSelectionBlock::inputAnnotationChanged, this,
            &AnalysisToolWidget::setResultTextsToUncalculated);
    connect(b, &StructureSelectionBlock::inputAnnotationChanged, this, &AnalysisToolWidget::inputAnnotationChanged);
    return b;
}

TextWidgetBlock* AnalysisToolWidget::addTextBlock(uint id)
{
    return addBlock<TextWidgetBlock>(id);
}

ViewWidgetBlock* AnalysisToolWidget::addViewBlock(uint id)
{
    auto* b = addBlock<ViewWidgetBlock>(id);
    if (b)
        connect(b, &ViewWidgetBlock::stateChanged, this, &AnalysisToolWidget::viewItemStateChanged);
    return b;
}

// Reaches only the text blocks; the cast yields null for the other kinds, which keep their state.
void AnalysisToolWidget::setAllTextStates(int state)
{
    for (AnalysisWidgetBlock* b : blocks)
        if (auto* text = qobject_cast<TextWidgetBlock*>(b))
            text->setAllStates(state);
}

void AnalysisToolWidget::setResultTextsToUncalculated()
{
    setAllTextStates(TextWidgetBlock::NotComputed);
    showReason(QString());
}

// An empty reason hides the label, so it takes no room above the blocks.
void AnalysisToolWidget::showReason(const QString& reason)
{
    reasonLabel->setText(reason);
    reasonLabel->setVisible(!reason.isEmpty());
}

// Leaves the reason alone, since it arrives by a signal of its own and clearing it here would lose
// a text that came first.
void AnalysisToolWidget::setResultTextsToImpossible()
{
    setAllTextStates(TextWidgetBlock::NotPossible);
}

#include "moc_AnalysisToolWidget.cpp"
