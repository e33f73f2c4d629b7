/*
 * Builds the control panel of the manual segmentation tool and keeps it in step with the tool's
 * state. User clicks go through signal connections to the tool's slots, while the tool's finish
 * signals bring the panel back to checkAxisFixed, which decides from the tool's axis and running
 * task what can be used. A change of slice axis runs as a task: updateInterpolationDirection puts
 * the panel into its busy state and starts it, and axisChangeFinished resets per-slice ranges and
 * ends that state. The widgets have to exist before texts are set or signals connected.
 */
#include "tools/manual/ui/ManualSegmentationToolParameterWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

#include "tools/bases/ToolHistogram.h"
#include "tools/manual/ui/ManualSegmentationTool.h"

namespace {

QToolButton* modeButton(const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setCheckable(true);
    b->setFixedSize(47, 50);
    b->setProperty("LayoutType", "ParamWidButton");
    b->setProperty("Type", "ButtonGroup");
    b->setProperty("Name", name);
    return b;
}

// The label stays empty here; retranslateButtons fills in the text.
QLabel* title(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("font-weight:bold"));
    return l;
}

// A negative spacing keeps the layout's default, so section() leaves it alone while section(5)
// sets 5 pixels between the rows.
QVBoxLayout* section(int spacing = -1)
{
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 5, 0, 5);
    if (spacing >= 0)
        box->setSpacing(spacing);
    return box;
}

}  // namespace

ManualSegmentationToolParameterWidget::ManualSegmentationToolParameterWidget(ManualSegmentationTool* tool,
                                                                             QWidget* parent)
    : SegmentationParameterWidget(tool, parent), manualTool(tool)
{
    setupButtonPanel(tool);
    retranslateButtons();
    connect(tool, &ManualSegmentationTool::axisTaskFinished, this,
            &ManualSegmentationToolParameterWidget::axisChangeFinished);
}

// Creates the whole panel, not just a progress bar. drawingTitle doubles as the mark that the
// panel exists, so a second call returns before it can add the widgets and connections again.
void ManualSegmentationToolParameterWidget::addProgressBar(Tool*, QGridLayout* layout)
{
    if (drawingTitle)
        return;
    setProperty("LayoutType", "ControlsButtonPanel");
    histogramWidget = createHistogramWidget();
    if (histogramWidget)
        histogramWidget->hide();

    auto* box = new QVBoxLayout;

    // Interpolation: direction and switch.
    interpolationTitle = title(this);
    box->addWidget(interpolationTitle, 0, Qt::AlignLeft);
    QVBoxLayout* interpolationBox = section(5);
    auto* directionRow = new QHBoxLayout;
    directionRow->setSpacing(5);
    directionLabel = new QLabel(this);
    directionLabel->setMinimumHeight(20);
    directionRow->addWidget(directionLabel);
    // All radio buttons here share one parent, and Qt makes such siblings exclusive among
    // themselves unless they sit in a button group. Without separate groups for direction and
    // range, choosing a range would uncheck the direction.
    directions = new QButtonGroup(this);
    // The button id is the axis number, so a clicked id can go to the tool as it is. The order of
    // the loop only puts Z leftmost: id 2 is Z, 1 is Y, 0 is X.
    for (int id : {2, 1, 0}) {
        directionButton[id] = new QRadioButton(this);
        directions->addButton(directionButton[id], id);
        directionRow->addWidget(directionButton[id]);
    }
    // Shares the row with the direction controls and takes their place while an axis change runs;
    // setBusyState swaps the two.
    busyLabel = new QLabel(this);
    busyLabel->setMinimumHeight(20);
    busyLabel->hide();
    directionRow->addWidget(busyLabel);
    interpolationBox->addLayout(directionRow);
    interpolation = new QCheckBox(this);
    interpolation->setChecked(true);
    interpolation->setProperty("Type", "ToolCheck");
    interpolationBox->addWidget(interpolation, 0, Qt::AlignLeft);
    box->addLayout(interpolationBox);
    box->addWidget(separatorLine(this), 0, Qt::AlignHCenter);
    box->addItem(new QSpacerItem(5, 5));

    // Drawing: the four modes, clearing, the brush width.
    drawingTitle = title(this);
    box->addWidget(drawingTitle, 0, Qt::AlignLeft);
    QVBoxLayout* drawingBox = section();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    modes = new QButtonGroup(this);
    modes->setExclusive(true);
    outlineButton = modeButton("outlineButton", this);
    outlineButton->setChecked(true);
    outlineButton->setProperty("RoundBorderLeft", true);
    outlineAutoButton = modeButton("outlineButtonAuto", this);
    brushButton = modeButton("brushButton", this);
    brushRemoveButton = modeButton("brushButtonR", this);
    clearButton = modeButton("clearSliceButton", this);
    // Clearing is a single action rather than a mode, so this button cannot stay pressed and is
    // left out of the exclusive group below. A click on it keeps the chosen drawing mode.
    clearButton->setCheckable(false);
    clearButton->setProperty("RoundBorderRight", true);
    int id = 0;
    for (QToolButton* b : {outlineButton, outlineAutoButton, brushButton, brushRemoveButton})
        modes->addButton(b, id++);
    buttonRow->addStretch();
    for (QToolButton* b : {outlineButton, outlineAutoButton, brushButton, brushRemoveButton, clearButton})
        buttonRow->addWidget(b);
    buttonRow->addStretch();
    drawingBox->addLayout(buttonRow);
    auto* widthRow = new QHBoxLayout;
    widthRow->setSpacing(5);
    widthLabel = new QLabel(this);
    widthBox = new QSpinBox(this);
    // The range has to be set before the value: a QSpinBox ends at 99 by default and would cut a
    // wider brush down to that.
    widthBox->setRange(1, std::numeric_limits<int>::max());
    widthBox->setValue(manualTool ? manualTool->brushWidth() : 20);
    widthBox->setProperty("Type", "ToolSpin");
    widthBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    widthRow->addWidget(widthLabel);
    widthRow->addWidget(widthBox);
    drawingBox->addLayout(widthRow);
    box->addLayout(drawingBox);
    box->addWidget(separatorLine(this), 0, Qt::AlignHCenter);
    box->addItem(new QSpacerItem(5, 5));

    // Range: global or per slice, the histogram, the estimates.
    rangeTitle = title(this);
    box->addWidget(rangeTitle, 0, Qt::AlignLeft);
    QVBoxLayout* rangeBox = section(5);
    auto* scopeRow = new QHBoxLayout;
    scopeRow->setSpacing(5);
    globalRange = new QRadioButton(this);
    sliceRange = new QRadioButton(this);
    globalRange->setChecked(true);
    rangeGroup = new QButtonGroup(this);
    rangeGroup->addButton(globalRange);
    rangeGroup->addButton(sliceRange);
    scopeRow->addWidget(globalRange);
    scopeRow->addWidget(sliceRange);
    rangeBox->addLayout(scopeRow);
    if (histogramWidget)
        rangeBox->addWidget(histogramWidget, 0, Qt::AlignHCenter | Qt::AlignTop);
    auto* estimateRow = new QHBoxLayout;
    estimateRow->setSpacing(0);
    lowerButton = new QToolButton(this);
    upperButton = new QToolButton(this);
    autoButton = new QToolButton(this);
    lowerButton->setProperty("Name", "lowerOtsuThresholdButton");
    upperButton->setProperty("Name", "upperOtsuThresholdButton");
    autoButton->setProperty("Name", "autoThresholdButton");
    for (QToolButton* b : {lowerButton, upperButton, autoButton}) {
        b->setProperty("LayoutType", "ControlButton");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    estimateRow->addWidget(lowerButton);
    estimateRow->addWidget(upperButton);
    rangeBox->addLayout(estimateRow);
    rangeBox->addWidget(autoButton);
    box->addLayout(rangeBox);
    layout->addLayout(box, 0, 0);

    // Comes after the last widget is created, because the connections and the checks below use the
    // member pointers directly.
    connectToTool();
    checkRadiusVisibility();
    checkAxisFixed();
    // Overrides what checkAxisFixed has just set, so the direction starts disabled. A later
    // checkAxisFixed enables it once the axis is fixed and no task runs.
    setInterpolDirVisibility(false);
    // The tool's limits are initialised to lower 1 and upper 0, a range that holds no value.
    // Handing over the histogram's limits gives the tool the range the panel shows.
    if (histogramWidget && manualTool)
        manualTool->setThreshold(histogramWidget->getLowValue(), histogramWidget->getHighValue());
}

void ManualSegmentationToolParameterWidget::retranslateButtons()
{
    drawingTitle->setText(tr("Segmentation"));
    outlineButton->setToolTip(tr("Outline: add"));
    outlineAutoButton->setToolTip(tr("Outline: auto"));
    brushButton->setToolTip(tr("Brush: add"));
    brushRemoveButton->setToolTip(tr("Brush: remove"));
    clearButton->setToolTip(tr("Clear current slice"));
    widthLabel->setText(tr("Brush width:"));
    interpolationTitle->setText(tr("Interpolation"));
    directionLabel->setText(tr("Direction of interpolation:"));
    directionButton[0]->setText(tr("X"));
    directionButton[1]->setText(tr("Y"));
    directionButton[2]->setText(tr("Z"));
    busyLabel->setText(tr("Preparing segmentation..."));
    interpolation->setText(tr("Interpolate slices"));
    rangeTitle->setText(tr("Grayscale range"));
    globalRange->setText(tr("Dataset"));
    sliceRange->setText(tr("Slice"));
    lowerButton->setText(tr("Lower Range"));
    upperButton->setText(tr("Upper Range"));
    autoButton->setText(tr("Automatic Threshold"));
    SegmentationParameterWidget::retranslateButtons();
}

// Most buttons are connected through clicked, which Qt emits for user clicks but not for
// setChecked, so updating the panel from code does not call back into the tool. The range choice
// is the deliberate exception.
void ManualSegmentationToolParameterWidget::connectToTool()
{
    SegmentationParameterWidget::connectToTool();
    ManualSegmentationTool* tool = manualTool;
    if (!tool)
        return;
    exchangeThresholdRange(tool);
    if (histogramWidget)
        connect(histogramWidget, &ToolHistogram::editingFinished, tool, &ManualSegmentationTool::updateThreshold);
    connect(outlineButton, &QToolButton::clicked, tool, &ManualSegmentationTool::setOutlineMode);
    connect(outlineAutoButton, &QToolButton::clicked, tool, &ManualSegmentationTool::setOutlineModeAuto);
    connect(brushButton, &QToolButton::clicked, tool, &ManualSegmentationTool::setBrushMode);
    connect(brushRemoveButton, &QToolButton::clicked, tool, &ManualSegmentationTool::setBrushModeR);
    for (QToolButton* b : {outlineButton, outlineAutoButton, brushButton, brushRemoveButton})
        connect(b, &QToolButton::clicked, this, &ManualSegmentationToolParameterWidget::checkRadiusVisibility);
    connect(clearButton, &QToolButton::clicked, tool, &ManualSegmentationTool::clearCurrentSlice);
    connect(autoButton, &QToolButton::clicked, tool, &ManualSegmentationTool::autoEstimateThreshold);
    connect(lowerButton, &QToolButton::clicked, tool, &ManualSegmentationTool::setLowerOtsuThreshold);
    connect(upperButton, &QToolButton::clicked, tool, &ManualSegmentationTool::setUpperOtsuThreshold);
    for (QToolButton* b : {autoButton, lowerButton, upperButton})
        connect(tool, &ManualSegmentationTool::toggleEnablingAutomaticThreshold, b, &QWidget::setEnabled);
    // These two connections form a loop that ends by itself: QSpinBox emits valueChanged only when
    // the value differs, so the width coming back from the tool stops at setValue.
    connect(widthBox, qOverload<int>(&QSpinBox::valueChanged), tool, &ManualSegmentationTool::setBrushWidth);
    connect(tool, &ManualSegmentationTool::brushWidthChanged, widthBox, &QSpinBox::setValue);
    // The tick is not sent to the tool directly. checkAxisFixed passes it on only when the axis is
    // fixed, so a change made before the first stroke takes effect afterwards.
    connect(interpolation, &QCheckBox::clicked, this, &ManualSegmentationToolParameterWidget::checkAxisFixed);
    // Uses toggled so that setChecked calls in checkAxisFixed and axisChangeFinished reach the
    // tool too. Choosing sliceRange unchecks globalRange and thereby sends false.
    connect(globalRange, &QRadioButton::toggled, tool, &ManualSegmentationTool::setGlobalThreshold);
    connect(directions, &QButtonGroup::idClicked, this,
            &ManualSegmentationToolParameterWidget::updateInterpolationDirection);
    connect(tool, &ManualSegmentationTool::sliceTaskFinished, this,
            &ManualSegmentationToolParameterWidget::checkAxisFixed);
    connect(tool, &Tool::toggleToolDisplays, this, &ManualSegmentationToolParameterWidget::checkAxisFixed);
}

// Enables or greys out the width controls without hiding them. They apply to the two brush modes;
// with an outline mode checked, as at the start, they are disabled.
void ManualSegmentationToolParameterWidget::checkRadiusVisibility()
{
    const bool brush = brushButton->isChecked() || brushRemoveButton->isChecked();
    widthLabel->setEnabled(brush);
    widthBox->setEnabled(brush);
}

// Switches the controls between enabled and disabled; hiding them is done in setBusyState.
void ManualSegmentationToolParameterWidget::setInterpolDirVisibility(bool show)
{
    directionLabel->setEnabled(show);
    for (QRadioButton* b : directionButton)
        b->setEnabled(show);
}

// Brings the controls in line with the tool and may be called at any time. While the panel is busy
// it does nothing, since it would enable controls that setBusyState has just disabled.
void ManualSegmentationToolParameterWidget::checkAxisFixed()
{
    if (busy)
        return;
    interpolation->setEnabled(true);
    const bool fixed = manualTool->isAxisFixed();
    // Before the first stroke there is no axis to change; during a task
    // the axis is the task's.
    setInterpolDirVisibility(fixed && !manualTool->taskRunning());
    if (fixed) {
        manualTool->setInterpolationEnabled(interpolation->isChecked());
        sliceRange->setEnabled(true);
        // Shows the tool's own axis, for example Z for axis 2. setChecked does not emit idClicked,
        // so this cannot start an axis change.
        if (QAbstractButton* b = directions->button(manualTool->interpolationAxisOrNone()))
            b->setChecked(true);
    } else {
        // Ranges per slice need a fixed axis to say what a slice is. If sliceRange was chosen,
        // this toggles globalRange and so sets the tool back to one range as well.
        globalRange->setChecked(true);
        sliceRange->setEnabled(false);
    }
    clearButton->setEnabled(fixed);
}

// Calls come in pairs, on before the axis task and off after it. Switching off enables clearButton
// and sliceRange whatever the axis state, so checkAxisFixed has to follow to correct them.
void ManualSegmentationToolParameterWidget::setBusyState(bool on)
{
    busy = on;
    if (histogramWidget && on) {
        histogramWidget->setEnabled(false);
        // Keeps editingFinished from reaching updateThreshold while the axis task runs. The block
        // lasts until the call with false.
        histogramWidget->blockSignals(true);
    }
    interpolation->setFocus();
    interpolation->setEnabled(!on);
    directionLabel->setVisible(!on);
    for (QRadioButton* b : directionButton)
        b->setVisible(!on);
    busyLabel->setVisible(on);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             brushButton, brushRemoveButton, outlineButton, outlineAutoButton, clearButton, globalRange, sliceRange,
             autoButton})
        b->setEnabled(!on);
    if (histogramWidget && !on) {
        histogramWidget->setEnabled(true);
        histogramWidget->blockSignals(false);
    }
}

// Clicking the axis already in use changes nothing: with axis 2 current, Z returns here, while X
// starts a change to axis 0. The busy state is set before the task starts and lasts until
// axisTaskFinished arrives.
void ManualSegmentationToolParameterWidget::updateInterpolationDirection(int btnID)
{
    if (btnID == manualTool->interpolationAxisOrNone() || busy || manualTool->taskRunning())
        return;
    setBusyState(true);
    manualTool->startSliceAxisChange(btnID);
}

void ManualSegmentationToolParameterWidget::axisChangeFinished()
{
    // The tool has already resumed its updates and redrawn its previews.
    if (!globalRange->isChecked()) {
        // The per-slice ranges belong to the old axis: back to the whole
        // value range, globally.
        if (histogramWidget) {
            // The histogram is still blocked by setBusyState. It is unblocked briefly so that its
            // listeners learn of the new range, then put back to its former state;
            // setBusyState(false) below lifts the block for good.
            const bool blocked = histogramWidget->blockSignals(false);
            histogramWidget->setValue(histogramWidget->minimumValue(), histogramWidget->maximumValue());
            histogramWidget->setSelectedMaterialFromMaskMaterial(nullptr);
            histogramWidget->blockSignals(blocked);
        }
        // Emits toggled, which switches the tool to the global range. It follows the histogram
        // reset, so the panel already shows the full range by then.
        globalRange->setChecked(true);
    }
    // Has to come before checkAxisFixed, which returns at once while busy is set.
    setBusyState(false);
    checkAxisFixed();
}

#include "moc_ManualSegmentationToolParameterWidget.cpp"
