/*
 * Builds the panel of the smoothing tool and keeps its controls in step with the tool. Kernel size
 * and direction go to the tool as they are edited, and applyFilter swaps the settings for the
 * progress bar and starts the job. The tool's signals lead back: resultComputed refreshes Undo and
 * Redo, algorithmRunning restores the settings, and segmentationSaveable switches Apply. The
 * controls must be built before texts are set or connections made.
 */
#include "tools/segmentation/SegmentationSmoothingToolWidget.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/segmentation/SegmentationSmoothingTool.h"

SegmentationSmoothingToolWidget::SegmentationSmoothingToolWidget(SegmentationSmoothingTool* tool, QWidget* parent)
    : SegmentationParameterWidget(tool, parent), smoothingTool(tool)
{
    setObjectName("SegmentationSmoothingToolWidget");
    resize(318, 301);
    setMinimumSize(228, 0);
    // The controls made in addProgressBar must exist once this returns, since the lines below use
    // them without a check.
    setupButtonPanel(tool);
    // This panel has Apply and Cancel of its own.
    if (applyButton())
        applyButton()->parentWidget()->hide();
    rangeBox->setCurrentIndex(0);
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    retranslateButtons();
    setProgressBarVisible(false);
    if (!tool)
        return;
    // Both start values are handed over by hand, because the signals connected below report later
    // changes only. Direction index 0 thereby replaces the tool's own default plane 2 by 3.
    handleGaussianKernelSizeChange();
    tool->setSlicingPlane(rangeBox->currentIndex());
    // editingFinished comes on Enter or loss of focus, so a size is not corrected while its digits
    // are still being typed.
    connect(kernelSpin, &QSpinBox::editingFinished, this, &SegmentationSmoothingToolWidget::handleGaussianKernelSizeChange);
    connect(rangeBox, qOverload<int>(&QComboBox::currentIndexChanged), tool, &SegmentationSmoothingTool::setSlicingPlane);
    connect(smoothingButton, &QToolButton::clicked, this, &SegmentationSmoothingToolWidget::applyFilter);
    connect(undoButton, &QToolButton::clicked, tool, &SegmentationSmoothingTool::undo);
    connect(redoButton, &QToolButton::clicked, tool, &SegmentationSmoothingTool::redo);
    connect(tool, &SegmentationSmoothingTool::resultComputed, this, &SegmentationSmoothingToolWidget::handleRedoUndoButtons);
    connect(tool, &SegmentationSmoothingTool::algorithmRunning, this, &SegmentationSmoothingToolWidget::enableGUI);
    connect(tool, &Tool::finishedLoading, this, &SegmentationSmoothingToolWidget::updateFilterBounds);
    connect(tool, &Tool::changeProgressBar, this, &ToolWidget::updateProgressBar);
    connect(tool, &SegmentationTool::segmentationSaveable, applyPush, &QPushButton::setEnabled);
    connect(applyPush, &QPushButton::clicked, tool, &Tool::rewriteMaskToCaseRecord);
    // The running smoothing ends before the close request: closing deletes
    // the tool, its job and this widget.
    connect(closeButton, &QPushButton::clicked, this, [this] {
        smoothingTool->cancelThread();
        emit closeRequest();
    });
}

void SegmentationSmoothingToolWidget::addProgressBar(Tool*, QGridLayout* layout)
{
    // A second call would build the controls again and lose the pointers to the first set.
    if (content)
        return;
    setProperty("LayoutType", "ControlsButtonPanel");
    content = new QFrame(this);
    content->setFrameShape(QFrame::StyledPanel);
    content->setFrameShadow(QFrame::Raised);
    content->setMinimumSize(235, 0);
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    settingsLabel = new QLabel(content);
    QFont bold = settingsLabel->font();
    bold.setWeight(75);
    settingsLabel->setFont(bold);
    kernelLabel = new QLabel(content);
    kernelLabel->setProperty("LayoutType", "Smoothing");
    kernelLabel->setMinimumHeight(16);
    kernelSpin = new QSpinBox(content);
    kernelSpin->setRange(1, 100);
    // From the odd start value 5, steps of 2 lead to 7, 9 and so on, so the arrows pass over the
    // even sizes.
    kernelSpin->setSingleStep(2);
    kernelSpin->setValue(5);
    kernelSpin->setProperty("Type", "ToolSpin");
    kernelSpin->setMinimumHeight(22);
    rangeLabel = new QLabel(content);
    rangeBox = new QComboBox(content);
    // The empty items only fix the indexes 0 to 3, which setSlicingPlane relies on;
    // retranslateButtons fills in their texts.
    rangeBox->addItems({QString(), QString(), QString(), QString()});
    rangeBox->setProperty("Type", "ToolCombo");
    rangeBox->setMinimumHeight(22);
    smoothingButton = new QToolButton(content);
    undoButton = new QToolButton(content);
    redoButton = new QToolButton(content);
    for (QWidget* w : std::initializer_list<QWidget*>{settingsLabel, kernelLabel, kernelSpin, rangeLabel, rangeBox,
                                                      smoothingButton})
        box->addWidget(w);
    auto* undoRow = new QHBoxLayout;
    undoRow->addWidget(undoButton);
    undoRow->addWidget(redoButton);
    box->addLayout(undoRow);
    layout->addWidget(content, 0, 0);
    // Both buttons belong to the panel and not to the content frame, so Cancel stays within reach
    // while the settings are hidden.
    applyPush = new QPushButton(this);
    closeButton = new QPushButton(this);
    applyPush->setEnabled(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(applyPush);
    buttonRow->addWidget(closeButton);
    layout->addLayout(buttonRow, 4, 0);
}

void SegmentationSmoothingToolWidget::retranslateButtons()
{
    settingsLabel->setText(tr("Settings"));
    kernelLabel->setText(tr("Kernel Size:"));
    kernelLabel->setToolTip(tr("Only odd sizes possible"));
    rangeLabel->setText(tr("Range:"));
    const char* items[] = {"3D-Approximation", "Z", "Y", "X"};
    // Texts are changed in place, because clearing and refilling the box would change its index
    // and so the tool's direction.
    for (int i = 0; i < 4; ++i)
        rangeBox->setItemText(i, tr(items[i]));
    smoothingButton->setText(tr("Smoothing"));
    undoButton->setText(tr("Undo"));
    redoButton->setText(tr("Redo"));
    // Setting a text replaces the shortcut by the text's mnemonic: set them after.
    undoButton->setShortcut(QKeySequence("Ctrl+Z"));
    redoButton->setShortcut(QKeySequence("Ctrl+Y"));
    // The tooltip is read back from the shortcut, so it follows a change of the keys above.
    undoButton->setToolTip(undoButton->shortcut().toString(QKeySequence::PortableText));
    redoButton->setToolTip(redoButton->shortcut().toString(QKeySequence::PortableText));
    applyPush->setText(tr("Apply"));
    closeButton->setText(tr("Cancel"));
}

void SegmentationSmoothingToolWidget::handleGaussianKernelSizeChange()
{
    const int v = SegmentationSmoothingTool::correctedKernelSize(kernelSpin->value());
    kernelSpin->setValue(v);
    // The value is read back from the box, which may have clamped the corrected size to its range.
    if (smoothingTool)
        smoothingTool->setGaussianKernelSize(kernelSpin->value());
}

void SegmentationSmoothingToolWidget::updateFilterBounds()
{
    // Replaces the wider start range of 1 to 100 once a mask is loaded. Both ends are odd, so a
    // corrected size stays inside: 4 becomes 3 and 64 becomes 63.
    kernelSpin->setRange(3, 65);
}

void SegmentationSmoothingToolWidget::handleRedoUndoButtons()
{
    undoButton->setEnabled(smoothingTool->getHistory().canUndo());
    redoButton->setEnabled(smoothingTool->getHistory().canRedo());
}

void SegmentationSmoothingToolWidget::applyFilter()
{
    // The panel switches before the job starts; enableGUI undoes each of these steps when
    // algorithmRunning arrives.
    setProgressBarVisible(true);
    updateProgressBar(0);
    content->hide();
    applyPush->hide();
    smoothingTool->applyGaussian();
}

void SegmentationSmoothingToolWidget::enableGUI()
{
    setProgressBarVisible(false);
    content->show();
    applyPush->show();
}

#include "moc_SegmentationSmoothingToolWidget.cpp"
