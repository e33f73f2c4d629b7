/*
 * Builds the manual tool's side panel and wires it to the tool by signals. Controls get their
 * starting values before they are connected, so building the panel sends the tool no changes. In
 * the other direction, checkRadiusVisibility() and checkAxisFixed() read the tool and enable what
 * suits its state. A change of interpolation direction locks the direction buttons and shows a
 * label until the tool's task watcher reports the end.
 */
#include "tools/manual/ManualSegmentationToolParameterWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

#include "tools/bases/ToolHistogram.h"
#include "tools/manual/ManualSegmentationTool.h"

namespace {

QToolButton* modeButton(const char* name, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setCheckable(true);
    b->setFixedSize(47, 50);
    b->setProperty("LayoutType", "ParamWidButton");
    b->setProperty("Type", "ButtonGroup");
    b->setProperty("Name", name);
    b->setToolTip(tip);
    return b;
}

QLabel* title(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight:bold"));
    return l;
}

}  // namespace

ManualSegmentationToolParameterWidget::ManualSegmentationToolParameterWidget(ManualSegmentationTool* tool,
                                                                             QWidget* parent)
    : SegmentationParameterWidget(tool, parent), manualTool(tool)
{
    auto* box = new QVBoxLayout;

    box->addWidget(title(tr("Interpolation"), this));
    auto* dirRow = new QHBoxLayout;
    directionLabel = new QLabel(tr("Direction of interpolation:"), this);
    dirRow->addWidget(directionLabel);
    directions = new QButtonGroup(this);
    // The button id is the axis number, so it can be compared directly with the tool's slice axis.
    // The row reads Z, Y, X.
    const char* names[3] = {"X", "Y", "Z"};
    for (int id : {2, 1, 0}) {
        auto* r = new QRadioButton(QString::fromLatin1(names[id]), this);
        directions->addButton(r, id);
        dirRow->addWidget(r);
    }
    busyLabel = new QLabel(tr("Preparing segmentation..."), this);
    busyLabel->hide();
    dirRow->addWidget(busyLabel);
    box->addLayout(dirRow);
    interpolation = new QCheckBox(tr("Interpolate slices"), this);
    interpolation->setChecked(true);
    interpolation->setProperty("Type", "ToolCheck");
    box->addWidget(interpolation);

    box->addWidget(title(tr("Segmentation"), this));
    auto* buttons = new QHBoxLayout;
    modes = new QButtonGroup(this);
    modes->setExclusive(true);
    QToolButton* outline = modeButton("outlineButton", tr("Outline: add"), this);
    outline->setChecked(true);
    outline->setProperty("RoundBorderLeft", true);
    QToolButton* outlineAuto = modeButton("outlineButtonAuto", tr("Outline: auto"), this);
    QToolButton* brush = modeButton("brushButton", tr("Brush: add"), this);
    QToolButton* brushR = modeButton("brushButtonR", tr("Brush: remove"), this);
    QToolButton* clear = modeButton("clearSliceButton", tr("Clear current slice"), this);
    // Clearing is a single action and not a mode, so the button cannot stay pressed and is kept
    // out of the exclusive group; a click on it leaves the checked mode alone.
    clear->setCheckable(false);
    clear->setProperty("RoundBorderRight", true);
    // Ids follow the list: 0 outline, 1 outline auto, 2 brush add, 3 brush remove.
    int id = 0;
    for (QToolButton* b : {outline, outlineAuto, brush, brushR})
        modes->addButton(b, id++);
    buttons->addStretch();
    for (QToolButton* b : {outline, outlineAuto, brush, brushR, clear})
        buttons->addWidget(b);
    buttons->addStretch();
    box->addLayout(buttons);
    auto* widthRow = new QHBoxLayout;
    widthLabel = new QLabel(tr("Brush width:"), this);
    widthBox = new QSpinBox(this);
    widthBox->setRange(1, std::numeric_limits<int>::max());
    widthBox->setValue(tool->brushWidth());
    widthBox->setProperty("Type", "ToolSpin");
    widthRow->addWidget(widthLabel);
    widthRow->addWidget(widthBox);
    box->addLayout(widthRow);

    box->addWidget(title(tr("Grayscale range"), this));
    auto* rangeRow = new QHBoxLayout;
    auto* global = new QRadioButton(tr("Dataset"), this);
    auto* perSlice = new QRadioButton(tr("Slice"), this);
    global->setChecked(true);
    // Qt makes radio buttons of one parent exclusive as a single set. Separate groups let a range
    // and a direction be checked at the same time.
    auto* rangeGroup = new QButtonGroup(this);
    rangeGroup->addButton(global);
    rangeGroup->addButton(perSlice);
    rangeRow->addWidget(global);
    rangeRow->addWidget(perSlice);
    box->addLayout(rangeRow);
    histogramWidget = createHistogramWidget();
    // Without a histogram the panel still works, but no edits reach updateThreshold() from here.
    if (histogramWidget) {
        box->addWidget(histogramWidget, 0, Qt::AlignHCenter | Qt::AlignTop);
        connect(histogramWidget, &ToolHistogram::editingFinished, tool, &ManualSegmentationTool::updateThreshold);
    }
    auto* estimateRow = new QHBoxLayout;
    auto* lowerButton = new QToolButton(this);
    lowerButton->setText(tr("Lower Range"));
    auto* upperButton = new QToolButton(this);
    upperButton->setText(tr("Upper Range"));
    auto* autoButton = new QToolButton(this);
    autoButton->setText(tr("Automatic Threshold"));
    for (QToolButton* b : {lowerButton, upperButton, autoButton}) {
        b->setProperty("LayoutType", "ControlButton");
        estimateRow->addWidget(b);
    }
    lowerButton->setProperty("Name", "lowerOtsuThresholdButton");
    upperButton->setProperty("Name", "upperOtsuThresholdButton");
    autoButton->setProperty("Name", "autoThresholdButton");
    box->addLayout(estimateRow);

    // Called before layout() is read; the box with the controls then takes the first cell if that
    // layout is a grid.
    setupButtonPanel(tool);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addLayout(box, 0, 0);

    connect(outline, &QToolButton::clicked, tool, &ManualSegmentationTool::setOutlineMode);
    connect(outlineAuto, &QToolButton::clicked, tool, &ManualSegmentationTool::setOutlineModeAuto);
    connect(brush, &QToolButton::clicked, tool, &ManualSegmentationTool::setBrushMode);
    connect(brushR, &QToolButton::clicked, tool, &ManualSegmentationTool::setBrushModeR);
    connect(clear, &QToolButton::clicked, tool, &ManualSegmentationTool::clearCurrentSlice);
    // Qt emits a button's clicked before its group's idClicked, so the tool has its new mode by
    // the time the width field is updated.
    connect(modes, &QButtonGroup::idClicked, this, [this] { checkRadiusVisibility(); });
    // The two-way link does not loop, as setting a spin box to the value it already has emits
    // nothing.
    connect(widthBox, qOverload<int>(&QSpinBox::valueChanged), tool, &ManualSegmentationTool::setBrushWidth);
    connect(tool, &ManualSegmentationTool::brushWidthChanged, widthBox, &QSpinBox::setValue);
    connect(interpolation, &QCheckBox::toggled, tool, &ManualSegmentationTool::setInterpolationEnabled);
    // One connection covers both buttons: toggled carries true when Dataset is chosen and false
    // when Slice takes over.
    connect(global, &QRadioButton::toggled, tool, &ManualSegmentationTool::setGlobalThreshold);
    connect(lowerButton, &QToolButton::clicked, tool, &ManualSegmentationTool::setLowerOtsuThreshold);
    connect(upperButton, &QToolButton::clicked, tool, &ManualSegmentationTool::setUpperOtsuThreshold);
    connect(autoButton, &QToolButton::clicked, tool, &ManualSegmentationTool::autoEstimateThreshold);
    // idClicked comes from clicks, not from setChecked(), so checkAxisFixed() can move the check
    // mark without starting a direction change.
    connect(directions, &QButtonGroup::idClicked, this,
            &ManualSegmentationToolParameterWidget::updateInterpolationDirection);
    connect(tool, &Tool::toggleToolDisplays, this, &ManualSegmentationToolParameterWidget::checkAxisFixed);
    connect(tool->axisTaskWatcher(), &QFutureWatcher<void>::finished, this, [this] {
        busyLabel->hide();
        for (QAbstractButton* b : directions->buttons())
            b->setEnabled(true);
    });
    // No signal has arrived yet, so both are called once to match the tool's present state.
    checkRadiusVisibility();
    checkAxisFixed();
}

void ManualSegmentationToolParameterWidget::checkRadiusVisibility()
{
    // The width applies to draw mode 1; in other modes the field is greyed but keeps its value.
    const bool brush = manualTool->drawMode() == 1;
    widthLabel->setEnabled(brush);
    widthBox->setEnabled(brush);
}

void ManualSegmentationToolParameterWidget::checkAxisFixed()
{
    const bool fixed = manualTool->isAxisFixed();
    directionLabel->setEnabled(fixed);
    // A running task keeps the directions locked even when the axis is fixed, so a display toggle
    // midway cannot unlock them.
    for (QAbstractButton* b : directions->buttons())
        b->setEnabled(fixed && !manualTool->taskRunning());
    if (fixed) {
        // The lookup gives null for an axis without a button, and the check mark then stays where
        // it was.
        if (QAbstractButton* b = directions->button(manualTool->currentSliceAxis()))
            b->setChecked(true);
    }
}

void ManualSegmentationToolParameterWidget::updateInterpolationDirection(int id)
{
    // Clicking the present axis needs no work, and a second change must not begin while one is
    // running.
    if (id == manualTool->currentSliceAxis() || manualTool->taskRunning())
        return;
    // Locking comes before the start, so the finished handler, which undoes it, has the last word
    // even for a short task.
    busyLabel->show();
    for (QAbstractButton* b : directions->buttons())
        b->setEnabled(false);
    manualTool->startSliceAxisChange(id);
}
