#pragma once

#include "tools/bases/ToolHistogram.h"
#include "tools/framework/ToolWidget.h"

class QFrame;
class SegmentationTool;
namespace vorl {
class ImageDataset;
}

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

    // The one place a tool's grey-value range meets the histogram, both
    // ways: a range drag in a view (navigateThreshold) and the tool's own
    // range (thresholdChanged) go to the histogram, which clamps them to the
    // data range; the histogram's range (valueChanged) goes to the tool's
    // setThreshold. The loop ends in the tool's "unchanged" test. The
    // histogram follows the tool's input dataset (shown with one, its data
    // range as value range). Nothing happens without a histogram.
    template <class T>
    void exchangeThresholdRange(T* tool)
    {
        if (!histogramWidget || !tool)
            return;
        // The histogram takes over the drag from the tool's own fallback,
        // which would otherwise move the range a second time.
        disconnect(tool, &T::navigateThreshold, tool, nullptr);
        connect(tool, &T::navigateThreshold, histogramWidget, &ToolHistogram::navigateValue);
        connect(tool, &T::thresholdChanged, histogramWidget, &ToolHistogram::setValue);
        connect(histogramWidget, &ToolHistogram::valueChanged, tool, &T::setThreshold);
        followInputDataset();
    }

public slots:
    // Shows the histogram with a dataset (value range = its data range) and
    // hides it without one.
    void changeInputDataset(const vorl::ImageDataset* ds);
    void queryHistogramThresholds(double* lower, double* upper, bool* available);

    // The thin line between a panel's sections.
    static QFrame* separatorLine(QWidget* parent);

protected:
    void followInputDataset();

    SegmentationTool* segmentationTool;
    ToolHistogram* histogramWidget = nullptr;
};
