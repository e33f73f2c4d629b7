/*
 * Connects a segmentation tool with its panel: the histogram answers the tool's threshold queries,
 * follows its input dataset and exchanges materials with it, and Apply follows the tool's result
 * signal. The histogram is optional, so the methods that use it do nothing when there is none. A
 * concrete panel has to store the widget from createHistogramWidget in histogramWidget before
 * followInputDataset can have an effect.
 */
#include "tools/bases/SegmentationParameterWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <cmath>

#include "dataset/ImageDataset.h"

#include "tools/bases/SegmentationTool.h"
#include "tools/bases/ToolHistogram.h"

SegmentationParameterWidget::SegmentationParameterWidget(SegmentationTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), segmentationTool(tool)
{
    if (tool)
        connect(tool, &SegmentationTool::queryHistogramThresholds, this,
                &SegmentationParameterWidget::queryHistogramThresholds);
}

// Answers through the pointers while the signal is being emitted, and each of them may be null.
// Without a histogram nothing is written, so the caller must set its own defaults, above all
// available = false, before asking.
void SegmentationParameterWidget::queryHistogramThresholds(double* lower, double* upper, bool* available)
{
    if (!histogramWidget)
        return;
    if (available)
        *available = true;
    if (lower)
        *lower = histogramWidget->getLowValue();
    if (upper)
        *upper = histogramWidget->getHighValue();
}

void SegmentationParameterWidget::followInputDataset()
{
    if (!histogramWidget || !segmentationTool)
        return;
    // The unique connection keeps a repeated call from running the slot twice for each change.
    connect(segmentationTool, &Tool::inputDatasetChanged, this, &SegmentationParameterWidget::changeInputDataset,
            Qt::UniqueConnection);
    // The signal reports later changes only, so the dataset already set is applied by hand.
    changeInputDataset(segmentationTool->getInputDataset());
}

void SegmentationParameterWidget::changeInputDataset(const vorl::ImageDataset* ds)
{
    if (!histogramWidget)
        return;
    if (!ds) {
        histogramWidget->hide();
        return;
    }
    // The negated comparison below also catches NaN, for which lo <= hi is false.
    double lo = ds->getMinValue();
    double hi = ds->getMaxValue();
    // A dataset without a comparable voxel has no range to clamp to.
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi))
        lo = hi = 0.0;
    // Widen before narrowing, so that neither end passes the other.
    if (lo < histogramWidget->minimumValue()) {
        histogramWidget->setMinimumValue(lo);
        histogramWidget->setMaximumValue(hi);
    } else {
        // With 0 to 100 set and 200 to 300 coming, setting the minimum first would give 200 to
        // 100; raising the maximum to 300 first avoids that. For -50 to -10 the branch above
        // lowers the minimum first.
        histogramWidget->setMaximumValue(hi);
        histogramWidget->setMinimumValue(lo);
    }
    histogramWidget->show();
}

ToolHistogram* SegmentationParameterWidget::createHistogramWidget()
{
    const ToolHistogram::Factory& make = ToolHistogram::factory();
    ToolHistogram* h = make ? make(this) : nullptr;
    if (!h)
        return nullptr;
    h->useModalityValues();
    // The histogram is the model's parent and so deletes it.
    h->setModel(new QStandardItemModel(4096, 1, h));
    h->setFlag(true);
    if (segmentationTool) {
        connect(segmentationTool, &SegmentationTool::maskMaterialChanged, h,
                &ToolHistogram::setSelectedMaterialFromMaskMaterial);
        // Connected after the material slot because Qt calls slots in connection order: the
        // material is set before editing is finished.
        connect(segmentationTool, &SegmentationTool::maskMaterialChanged, h, &ToolHistogram::editingFinished);
        connect(h, &ToolHistogram::materialSelected, segmentationTool, &SegmentationTool::setMaskMaterial);
        // SegmentationTool::results() emits this signal before copying the mask material, so a
        // material sent back through materialSelected during the call still reaches the result.
        connect(segmentationTool, &SegmentationTool::synchMaskMaterial, h, &ToolHistogram::synchronizeMaterial);
    }
    return h;
}

void SegmentationParameterWidget::copyHistogramFrom(const ToolHistogram* source)
{
    if (histogramWidget && source)
        histogramWidget->copyFrom(source);
}

QFrame* SegmentationParameterWidget::separatorLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setMinimumSize(235, 1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->setProperty("LayoutType", "background");
    return line;
}

// Installs the panel's own layout, so it is meant to run once, on a widget that has none yet.
void SegmentationParameterWidget::setupButtonPanel(SegmentationTool* tool)
{
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 9, 11, 9);
    ToolWidget::addProgressBar(tool, grid);
    addProgressBar(tool, grid);
    QHBoxLayout* row = createButtonRow();
    // Apply stays off until the tool emits segmentationAvailable(true).
    setApplyEnabled(false);
    if (tool)
        connect(tool, &SegmentationTool::segmentationAvailable, this, &ToolWidget::setApplyEnabled);
    QFrame* separator = separatorLine(this);
    auto* container = new QFrame(this);
    container->setMinimumWidth(235);
    container->setLayout(row);
    grid->addWidget(separator, 2, 0);
    grid->addWidget(container, 3, 0);
}

#include "moc_SegmentationParameterWidget.cpp"
