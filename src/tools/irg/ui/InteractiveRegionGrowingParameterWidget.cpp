/*
 * Builds the controls of the growing panel, ties them to the tool and switches them with the state
 * of a run. The controls are made in addProgressBar, and the constructor then fills in their texts
 * and connects them. User input reaches the tool through signals; the tool answers by calling the
 * panel's methods, or through a signal for the history position. The `running` flag decides
 * whether the run button starts or stops, and it changes together with the enabled state of the
 * other controls.
 */
#include "tools/irg/ui/InteractiveRegionGrowingParameterWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include "tools/bases/ToolHistogram.h"
#include "tools/irg/ui/InteractiveRegionGrowingTool.h"

InteractiveRegionGrowingParameterWidget::InteractiveRegionGrowingParameterWidget(InteractiveRegionGrowingTool* tool,
                                                                                 QWidget* parent)
    : SegmentationParameterWidget(tool, parent), growingTool(tool)
{
    // The controls of addProgressBar must exist when this returns: the next lines set their texts
    // and connect them without a null check.
    setupButtonPanel(tool);
    retranslateButtons();
    connect(criterionComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &InteractiveRegionGrowingParameterWidget::setHomogeneityValueBoxStatus);
    // Without a tool the panel can still be built and laid out; only the connections to the tool
    // are left out.
    if (!tool)
        return;
    using T = InteractiveRegionGrowingTool;
    exchangeThresholdRange(tool);
    connect(startOnSeedCheckBox, &QCheckBox::stateChanged, tool, &T::setStartOnSeedModeState);
    connect(animatedCheckBox, &QCheckBox::stateChanged, tool, &T::setAnimatedGrowingModeState);
    connect(criterionComboBox, qOverload<int>(&QComboBox::currentIndexChanged), tool, &T::setHomogeneityMode);
    connect(valueDistanceSpinBox, qOverload<int>(&QSpinBox::valueChanged), tool, &T::setValueDistance);
    // One connection that follows the state, so a click while running
    // reaches stopComputation exactly once and never startComputation.
    connect(runButton, &QPushButton::clicked, tool, [this, tool] {
        if (running)
            tool->stopComputation();
        else
            tool->startComputation();
    });
    connect(resetButton, &QPushButton::clicked, tool, &T::reset);
    connect(tool, &T::relativeTimeStepChanged, this, &InteractiveRegionGrowingParameterWidget::processTimeStepChange);
    connect(historySlider, &QSlider::valueChanged, tool, &T::processTimeSlider);
    // The slider starts disabled and follows this signal: the tool sends true when labels have
    // arrived and false from its reset.
    connect(tool, &SegmentationTool::segmentationAvailable, historySlider, &QWidget::setEnabled);
    // In the order of historyButtons, since the index alone ties a button to its step: entry 0
    // belongs to "<20%<" and entry 5 to ">20%>".
    void (T::*steps[6])() = {&T::twentyPercentBackward, &T::tenStepsBackward, &T::oneStepBackward,
                             &T::oneStepForward,        &T::tenStepsForward,  &T::twentyPercentForward};
    for (int i = 0; i < 6; ++i)
        connect(historyButtons[i], &QPushButton::clicked, tool, steps[i]);
    connect(visualizationComboBox, qOverload<int>(&QComboBox::currentIndexChanged), tool, &T::setVisualizationMode);
}

// Makes the whole panel: first the controls with their starting states, then the layout from top
// to bottom. Texts stay empty until retranslateButtons. A second call returns at once because
// mainLayout is set, so controls that are already connected are not replaced.
void InteractiveRegionGrowingParameterWidget::addProgressBar(Tool*, QGridLayout* layout)
{
    if (mainLayout)
        return;
    setProperty("LayoutType", "ControlsButtonPanel");
    mainLayout = new QVBoxLayout;
    startOnSeedCheckBox = new QCheckBox(this);
    animatedCheckBox = new QCheckBox(this);
    animatedCheckBox->setChecked(true);
    runButton = new QPushButton(this);
    // There is nothing to grow from yet; the tool calls enableButtonRun once it has accepted a
    // seed.
    runButton->setEnabled(false);
    resetButton = new QPushButton(this);
    criterionComboBox = new QComboBox(this);
    // The empty entries reserve the indices. Index 0 is the threshold and 1 the value distance,
    // the same numbers the tool keeps as its criterion, so their order must not change.
    criterionComboBox->addItem(QString(), 0);
    criterionComboBox->addItem(QString(), 1);
    valueDistanceSpinBox = new QSpinBox(this);
    valueDistanceSpinBox->setRange(-9999, 9999);
    valueDistanceSpinBox->setValue(1);
    // Matches criterion 0, which the combo box selects by itself when its first entry is added;
    // setHomogeneityValueBoxStatus takes over with later changes.
    valueDistanceSpinBox->setEnabled(false);
    optionsLabel = new QLabel(this);
    historyLabel = new QLabel(this);
    criterionLabel = new QLabel(this);
    visualizationLabel = new QLabel(this);
    for (QLabel* l : {optionsLabel, historyLabel, criterionLabel, visualizationLabel})
        l->setStyleSheet("font-weight:bold");
    historySlider = new QSlider(Qt::Horizontal, this);
    historySlider->setRange(0, 100);
    historySlider->setEnabled(false);
    for (auto*& b : historyButtons)
        b = new QPushButton(this);
    visualizationComboBox = new QComboBox(this);
    visualizationComboBox->addItem(QString());
    visualizationComboBox->addItem(QString());

    mainLayout->addWidget(optionsLabel);
    mainLayout->addWidget(startOnSeedCheckBox);
    mainLayout->addWidget(animatedCheckBox);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(runButton);
    runRow->addWidget(resetButton);
    mainLayout->addLayout(runRow);
    mainLayout->addWidget(criterionLabel);
    auto* criterionRow = new QHBoxLayout;
    criterionRow->addWidget(criterionComboBox);
    criterionRow->addWidget(valueDistanceSpinBox);
    mainLayout->addLayout(criterionRow);
    auto* histogramBox = new QVBoxLayout;
    histogramBox->setContentsMargins(4, 5, 0, 5);
    histogramWidget = createHistogramWidget();
    if (histogramWidget)
        histogramBox->addWidget(histogramWidget);
    histogramBox->addItem(new QSpacerItem(0, 5, QSizePolicy::Minimum, QSizePolicy::Minimum));
    mainLayout->addLayout(histogramBox);
    mainLayout->addWidget(historyLabel);
    mainLayout->addWidget(historySlider);
    auto* historyRow = new QHBoxLayout;
    historyRow->setSpacing(6);
    // Spare width is shared by these factors: of 38 parts the outer buttons take 15 each, the
    // ten-step buttons 3 each and the single steps 1 each.
    const int stretch[6] = {15, 3, 1, 1, 3, 15};
    for (int i = 0; i < 6; ++i) {
        historyButtons[i]->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        historyRow->addWidget(historyButtons[i], stretch[i]);
    }
    mainLayout->addLayout(historyRow);
    mainLayout->addWidget(visualizationLabel);
    auto* visualizationRow = new QHBoxLayout;
    visualizationRow->addWidget(visualizationComboBox);
    mainLayout->addLayout(visualizationRow);
    layout->addLayout(mainLayout, 0, 0);
    // stateChanged reports changes only, so the tool is told the starting state directly.
    if (growingTool)
        growingTool->setStartOnSeedModeState(int(startOnSeedCheckBox->checkState()));
}

// Fills the texts that addProgressBar left empty, by index where a control has several entries, so
// it can run again when the language changes. Only the histogram may be missing; the other
// controls must exist.
void InteractiveRegionGrowingParameterWidget::retranslateButtons()
{
    optionsLabel->setText(tr("Segmentation options"));
    startOnSeedCheckBox->setText(tr("Start by placing seed"));
    animatedCheckBox->setText(tr("Animated growing"));
    runButton->setText(tr("Run"));
    resetButton->setText(tr("Reset"));
    criterionLabel->setText(tr("Homogeneity criterion"));
    criterionComboBox->setItemText(0, tr("Threshold"));
    criterionComboBox->setItemText(1, tr("Value distance"));
    historyLabel->setText(tr("Region Growing History"));
    if (histogramWidget)
        // As a paragraph, which the tip wraps to a readable width.
        histogramWidget->setToolTip(QStringLiteral("<p>%1</p>").arg(tr(
            "A seed placed while the whole range of values is chosen proposes a range around it: the mean of the "
            "5 x 5 x 5 voxels around the seed, plus and minus three standard deviations. A range you set stays "
            "as set.")));
    const char* steps[6] = {"<20%<", "<<", "<", ">", ">>", ">20%>"};
    // QT_TR_NOOP only marks the texts for translation; the tr call in the loop looks them up, so a
    // later call gets the language of that moment.
    const char* stepTips[6] = {QT_TR_NOOP("Back by a fifth of the growing"), QT_TR_NOOP("Back by ten steps"),
                               QT_TR_NOOP("Back by one step"),               QT_TR_NOOP("On by one step"),
                               QT_TR_NOOP("On by ten steps"),                QT_TR_NOOP("On by a fifth of the growing")};
    for (int i = 0; i < 6; ++i) {
        historyButtons[i]->setText(tr(steps[i]));
        historyButtons[i]->setToolTip(tr(stepTips[i]));
        // Narrow padding, and room for the whole text in the panel's font.
        const int textWidth = historyButtons[i]->fontMetrics().horizontalAdvance(historyButtons[i]->text());
        // Measured after the translated text is set, so the minimum fits the current language: a
        // text 30 pixels wide gives a minimum of 32.
        historyButtons[i]->setStyleSheet(
            QString("padding-left: 2px; padding-right: 2px; min-width: %1px;").arg(textWidth + 2));
    }
    visualizationLabel->setText(tr("Visualization"));
    visualizationComboBox->setItemText(0, tr("Wave"));
    visualizationComboBox->setItemText(1, tr("Component"));
    ToolWidget::retranslateButtons();
}

// Goes through the combo box, so a real change also reaches the tool's setVisualizationMode by the
// connection; setting the index it already has emits nothing.
void InteractiveRegionGrowingParameterWidget::setVisualizationIndex(int index)
{
    visualizationComboBox->setCurrentIndex(index);
}

// Leaves enabled just the input that the criterion reads: the histogram range for 0, the spin box
// otherwise.
void InteractiveRegionGrowingParameterWidget::setHomogeneityValueBoxStatus(int criterion)
{
    if (histogramWidget)
        histogramWidget->setEnabled(criterion == 0);
    valueDistanceSpinBox->setEnabled(criterion != 0);
}

// timeStep is a percentage, as the slider runs from 0 to 100. The earlier blocking state is put
// back rather than simply cleared, so a caller that had blocked the slider keeps it blocked.
void InteractiveRegionGrowingParameterWidget::processTimeStepChange(int timeStep)
{
    // The tool is not told about a position it reported itself.
    const bool wasBlocked = historySlider->blockSignals(true);
    historySlider->setValue(timeStep);
    historySlider->blockSignals(wasBlocked);
}

// The flag and the controls change together, because the next click on the run button acts on the
// flag. The run button itself is left out, as it must stay usable to pause, and so are the two
// check boxes, whose slots can be called during a run.
void InteractiveRegionGrowingParameterWidget::setRunning(bool on)
{
    running = on;
    QWidget* controls[] = {resetButton,   criterionComboBox, valueDistanceSpinBox, optionsLabel,       historyLabel,
                           criterionLabel, historySlider,    historyButtons[0],    historyButtons[1],  historyButtons[2],
                           historyButtons[3], historyButtons[4], historyButtons[5], visualizationLabel,
                           visualizationComboBox};
    for (QWidget* w : controls)
        w->setEnabled(!on);
    setApplyEnabled(!on);
}

void InteractiveRegionGrowingParameterWidget::processRunningComputation()
{
    setRunning(true);
    runButton->setText(tr("Pause"));
}

void InteractiveRegionGrowingParameterWidget::processFinishedComputation()
{
    setRunning(false);
    // setRunning has just enabled the spin box whatever the criterion, so this must come after it.
    setHomogeneityValueBoxStatus(criterionComboBox->currentIndex());
    runButton->setText(tr("Run"));
    runButton->setEnabled(true);
}

// Blanks and disables the button, as there is no growth left to pause. `running` stays as it is;
// processFinishedComputation clears it and gives the button back.
void InteractiveRegionGrowingParameterWidget::processStartedPostProcessing()
{
    runButton->setText(tr("Run"));
    runButton->setEnabled(false);
    runButton->setText(" ");
}

// Called from the tool's reset, which drops the seed a run would start from.
void InteractiveRegionGrowingParameterWidget::disableButtonRun()
{
    runButton->setText(tr("Run"));
    runButton->setEnabled(false);
}

void InteractiveRegionGrowingParameterWidget::enableButtonRun()
{
    runButton->setText(tr("Run"));
    runButton->setEnabled(true);
}

#include "moc_InteractiveRegionGrowingParameterWidget.cpp"
