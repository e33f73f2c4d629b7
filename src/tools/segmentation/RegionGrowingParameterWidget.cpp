/*
 * Lays out the region growing panel and connects it to its tool: seed counts come in, button
 * clicks go out. addProgressBar() creates the widgets and has to run within setupButtonPanel(),
 * because the constructor labels and connects them right afterwards. Two signals control what can
 * be used: taskRunning disables the whole panel, and segmentationAvailable enables the two
 * computing buttons.
 */
#include "tools/segmentation/RegionGrowingParameterWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/bases/ToolHistogram.h"
#include "tools/segmentation/RegionGrowingTool.h"

RegionGrowingParameterWidget::RegionGrowingParameterWidget(RegionGrowingTool* tool, QWidget* parent)
    : SegmentationParameterWidget(tool, parent), growingTool(tool)
{
    setupButtonPanel(tool);
    retranslateButtons();
    if (!tool)
        return;
    exchangeThresholdRange(tool);
    connect(tool, &RegionGrowingTool::markerCountChanged, this, &RegionGrowingParameterWidget::changeMarkerCount);
    // The signal's flag is passed on as it is: true at the start of a filling disables the panel,
    // false at its end enables it.
    connect(tool, &RegionGrowingTool::taskRunning, this, &QWidget::setDisabled);
    connect(deleteAll, &QToolButton::clicked, tool, &RegionGrowingTool::removeAllSeedPoints);
    connect(automatic, &QToolButton::clicked, tool, &RegionGrowingTool::computeAutomaticThresholds);
    connect(fill, &QToolButton::clicked, tool, &RegionGrowingTool::computeSegmentation);
    // The tool emits this with true only while it has seeds, and both actions need seeds to work
    // from.
    connect(tool, &SegmentationTool::segmentationAvailable, automatic, &QWidget::setEnabled);
    connect(tool, &SegmentationTool::segmentationAvailable, fill, &QWidget::setEnabled);
    // Both stay off until the tool reports a seed through segmentationAvailable.
    automatic->setEnabled(false);
    fill->setEnabled(false);
}

void RegionGrowingParameterWidget::addProgressBar(Tool*, QGridLayout* layout)
{
    // The title doubles as the mark that the panel is built, so a repeated call adds no second set
    // of widgets.
    if (title)
        return;
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* box = new QVBoxLayout;
    title = new QLabel(this);
    title->setStyleSheet("font-weight:bold");
    box->addWidget(title);
    auto* countRow = new QHBoxLayout;
    countRow->setContentsMargins(4, 5, 0, 5);
    countLabel = new QLabel(this);
    deleteAll = new QToolButton(this);
    deleteAll->setProperty("LayoutType", "ControlButton");
    countRow->addWidget(countLabel);
    countRow->addWidget(deleteAll);
    box->addLayout(countRow);
    box->addWidget(separatorLine(this));
    rangeLabel = new QLabel(this);
    rangeLabel->setStyleSheet("font-weight:bold");
    box->addWidget(rangeLabel);
    histogramWidget = createHistogramWidget();
    // Without a histogram the panel simply leaves out that row; the buttons below do not depend on
    // it.
    if (histogramWidget)
        box->addWidget(histogramWidget);
    automatic = new QToolButton(this);
    fill = new QToolButton(this);
    for (QToolButton* b : {automatic, fill}) {
        b->setProperty("LayoutType", "ControlButton");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    auto* rangeRow = new QHBoxLayout;
    rangeRow->setContentsMargins(4, 5, 0, 5);
    rangeRow->addWidget(automatic);
    box->addLayout(rangeRow);
    box->addWidget(separatorLine(this));
    box->addWidget(fill);
    layout->addLayout(box, 0, 0);
}

void RegionGrowingParameterWidget::changeMarkerCount(int count)
{
    countLabel->setText(tr("Count: ") + QString::number(count));
}

void RegionGrowingParameterWidget::retranslateButtons()
{
    title->setText(tr("Markers: "));
    // Prefix and number share one label, so a change of language has to rebuild the text from the
    // tool's current count.
    changeMarkerCount(growingTool ? growingTool->seedCount() : 0);
    deleteAll->setText(tr("Delete all markers"));
    rangeLabel->setText(tr("Grayscale"));
    automatic->setText(tr("Automatic thresholds"));
    fill->setText(tr("Update segmentation"));
    ToolWidget::retranslateButtons();
}

#include "moc_RegionGrowingParameterWidget.cpp"
