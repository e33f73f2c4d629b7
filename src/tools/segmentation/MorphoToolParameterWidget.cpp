/*
 * Builds the morphology panel and wires it to a MorphoTool. The widgets are created in
 * addProgressBar(), which has to happen within setupButtonPanel(), since the constructor uses them
 * right afterwards. Step count and scope go to the tool as they change, a button click starts an
 * operation, and the tool's segmentationAvailable signal switches the panel between its controls
 * and the progress bar.
 */
#include "tools/segmentation/MorphoToolParameterWidget.h"

#include <climits>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include "tools/segmentation/MorphoTool.h"

MorphoToolParameterWidget::MorphoToolParameterWidget(MorphoTool* tool, QWidget* parent)
    : SegmentationParameterWidget(tool, parent), morphoTool(tool)
{
    setupButtonPanel(tool);
    direction->setCurrentIndex(0);
    // Set directly because the box is not connected yet: a tool last used with a single plane
    // would otherwise keep it while the box shows 3D.
    if (tool)
        tool->setApplicationType(0);
    setProgressBarVisible(false);
    retranslateButtons();
    if (!tool)
        return;
    connect(count, qOverload<int>(&QSpinBox::valueChanged), tool, &MorphoTool::setFunctionCount);
    connect(direction, qOverload<int>(&QComboBox::currentIndexChanged), tool, &MorphoTool::setApplicationType);
    // Buttons are matched by position, so this order has to agree with the texts in
    // retranslateButtons(): index 2 is "Erode -> Dilate" here and there.
    connect(buttons[0], &QToolButton::clicked, tool, &MorphoTool::erode);
    connect(buttons[1], &QToolButton::clicked, tool, &MorphoTool::dilate);
    connect(buttons[2], &QToolButton::clicked, tool, &MorphoTool::erodeDilate);
    connect(buttons[3], &QToolButton::clicked, tool, &MorphoTool::dilateErode);
    connect(buttons[4], &QToolButton::clicked, tool, &MorphoTool::edge);
    connect(buttons[5], &QToolButton::clicked, tool, &MorphoTool::curb);
    connect(tool, &MorphoTool::progressBarChanged, this, &ToolWidget::updateProgressBar);
    connect(tool, &SegmentationTool::segmentationAvailable, this, &MorphoToolParameterWidget::enableGUI);
}

void MorphoToolParameterWidget::addProgressBar(Tool*, QGridLayout* layout)
{
    // The label doubles as the mark that the panel is built. A second pass would create the
    // widgets again and append six more buttons to the list.
    if (settingsLabel)
        return;
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* grid = new QGridLayout;
    settingsLabel = new QLabel(this);
    settingsLabel->setStyleSheet("font-weight:bold");
    countLabel = new QLabel(this);
    count = new QSpinBox(this);
    count->setRange(1, INT_MAX);
    count->setValue(1);
    count->setProperty("Type", "ToolSpin");
    directionLabel = new QLabel(this);
    direction = new QComboBox(this);
    // Four empty entries reserve the indices; retranslateButtons() fills in their texts and can do
    // so again without moving the selection.
    direction->addItems({QString(), QString(), QString(), QString()});
    auto* line = new QFrame(this);
    line->setMinimumSize(235, 1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->setProperty("LayoutType", "background");
    separator = line;
    grid->addWidget(settingsLabel, 0, 0);
    grid->addWidget(countLabel, 1, 0);
    grid->addWidget(count, 1, 1);
    grid->addWidget(directionLabel, 2, 0);
    grid->addWidget(direction, 2, 1);
    grid->addWidget(line, 3, 0, 1, 2);
    // Two buttons per row, starting below the separator in row 3: i = 3 lands in row 5, column 1.
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(this);
        b->setProperty("LayoutType", "ControlButton");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(b, 4 + i / 2, i % 2);
        buttons.append(b);
    }
    layout->addLayout(grid, 0, 0);
}

void MorphoToolParameterWidget::retranslateButtons()
{
    // Without the widgets of addProgressBar() there is nothing to label.
    if (!settingsLabel)
        return;
    settingsLabel->setText(tr("Settings"));
    countLabel->setText(tr("Step Size:"));
    // The count is a repeat count of one-voxel steps, which users read as a size in mm.
    const QString reach = tr("How far the operation reaches, in voxels (not mm): each step erodes or dilates by one "
                             "voxel, so the mask is compared with a box of this half-width in voxels (1: a 3x3x3 "
                             "box, 2: 5x5x5; in a plane, a square).");
    countLabel->setToolTip(reach);
    count->setToolTip(reach);
    directionLabel->setText(tr("Scope of Application:"));
    const char* items[] = {"3D", "XY", "ZX", "YZ"};
    for (int i = 0; i < 4; ++i)
        direction->setItemText(i, tr(items[i]));
    const char* texts[] = {"Erode", "Dilate", "Erode -> Dilate", "Dilate -> Erode", "Edge", "Curb"};
    for (int i = 0; i < 6; ++i)
        buttons[i]->setText(tr(texts[i]));
    ToolWidget::retranslateButtons();
}

// Called with false when run() starts and with true when the tool republishes its mask, so the
// controls and the progress bar take turns.
void MorphoToolParameterWidget::enableGUI(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{settingsLabel, countLabel, directionLabel, count, direction,
                                                      separator})
        w->setVisible(enable);
    for (QToolButton* b : buttons)
        b->setVisible(enable);
    setProgressBarVisible(!enable);
    // Starts the next job's bar at zero instead of the last percentage shown.
    if (enable)
        updateProgressBar(0);
}

#include "moc_MorphoToolParameterWidget.cpp"
