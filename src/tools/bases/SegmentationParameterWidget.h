#pragma once

#include "tools/framework/ToolWidget.h"

class SegmentationTool;
class ToolHistogram;

// The parameter panel of a segmentation tool: parameter area, progress bar,
// separator and the Apply/Cancel row, Apply enabled while the tool has a
// result; optionally the histogram whose range answers threshold queries.
class SegmentationParameterWidget : public ToolWidget {
    Q_OBJECT
public:
    SegmentationParameterWidget(SegmentationTool* tool, QWidget* parent = nullptr);

    // Made by concrete panels while they build their parameter area; null
    // when the program offers no histogram. The caller stores it in
    // histogramWidget.
    ToolHistogram* createHistogramWidget();
    void setupButtonPanel(SegmentationTool* tool);
    void copyHistogramFrom(const ToolHistogram* source);
    ToolHistogram* histogram() const { return histogramWidget; }

public slots:
    void queryHistogramThresholds(double* lower, double* upper, bool* available);

protected:
    SegmentationTool* segmentationTool;
    ToolHistogram* histogramWidget = nullptr;
};
