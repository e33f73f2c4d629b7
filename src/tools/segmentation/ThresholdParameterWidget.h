#pragma once

#include "tools/bases/SegmentationParameterWidget.h"

class QLabel;
class QToolButton;
class ThresholdTool;

// The threshold panel: "Grayscale Range" with the histogram (shown once an
// input dataset exists) and the two Otsu proposals, "Lower Range" and
// "Upper Range".
class ThresholdParameterWidget : public SegmentationParameterWidget {
    Q_OBJECT
public:
    ThresholdParameterWidget(ThresholdTool* tool, QWidget* parent = nullptr);

    void addProgressBar(Tool* tool, QGridLayout* layout) override;
    void retranslateButtons() override;
    QToolButton* lowerButton() const { return lower; }
    QToolButton* upperButton() const { return upper; }

private:
    ThresholdTool* thresholdTool;
    QLabel* title = nullptr;
    QToolButton* lower = nullptr;
    QToolButton* upper = nullptr;
};
