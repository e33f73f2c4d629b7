/*
 * Builds the threshold panel and links it to its tool. The two Otsu buttons ask the tool for a
 * proposed range, and a finished edit in the histogram makes it refresh the preview. The controls
 * come first, then their texts, then the connections.
 */
#include "tools/segmentation/ThresholdParameterWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/bases/ToolHistogram.h"
#include "tools/segmentation/ThresholdTool.h"

ThresholdParameterWidget::ThresholdParameterWidget(ThresholdTool* tool, QWidget* parent)
    : SegmentationParameterWidget(tool, parent), thresholdTool(tool)
{
    setupButtonPanel(tool);
    retranslateButtons();
    if (!tool)
        return;
    // The lambda passes a fixed choice of range; a direct connection would hand over the button's
    // checked state instead.
    connect(lower, &QToolButton::clicked, tool, [tool] { tool->computeOtsuThreshold(true); });
    connect(upper, &QToolButton::clicked, tool, [tool] { tool->computeOtsuThreshold(false); });
    exchangeThresholdRange(tool);
    if (histogramWidget)
        connect(histogramWidget, &ToolHistogram::editingFinished, tool, &ThresholdTool::updatePreview);
}

void ThresholdParameterWidget::addProgressBar(Tool*, QGridLayout* layout)
{
    // The title marks the controls as built, so a second call adds nothing.
    if (title)
        return;
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* outer = new QVBoxLayout;
    title = new QLabel(this);
    title->setStyleSheet("font-weight:bold");
    outer->addWidget(title);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(4, 5, 0, 5);
    histogramWidget = createHistogramWidget();
    if (histogramWidget) {
        histogramWidget->hide();
        // The button row below has no stretch factor, so spare height goes to the histogram.
        inner->addWidget(histogramWidget, 132);
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    lower = new QToolButton(this);
    upper = new QToolButton(this);
    lower->setProperty("Name", "lowerOtsuThresholdButton");
    upper->setProperty("Name", "upperOtsuThresholdButton");
    for (QToolButton* b : {lower, upper}) {
        b->setProperty("LayoutType", "ControlButton");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b);
    }
    inner->addLayout(row);
    outer->addLayout(inner);
    layout->addLayout(outer, 0, 0);
}

// Uses the controls without a check, so addProgressBar must have run before.
void ThresholdParameterWidget::retranslateButtons()
{
    title->setText(tr("Grayscale Range"));
    lower->setText(tr("Lower Range"));
    upper->setText(tr("Upper Range"));
    ToolWidget::retranslateButtons();
}

#include "moc_ThresholdParameterWidget.cpp"
