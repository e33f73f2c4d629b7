#pragma once

#include "tools/bases/SegmentationParameterWidget.h"

class QLabel;
class QToolButton;
class RegionGrowingTool;

// The region growing panel: seed count with "Delete all markers", the
// range histogram with "Automatic thresholds", and "Update segmentation".
// Disabled as a whole while a filling runs.
class RegionGrowingParameterWidget : public SegmentationParameterWidget {
    Q_OBJECT
public:
    RegionGrowingParameterWidget(RegionGrowingTool* tool, QWidget* parent = nullptr);

    void addProgressBar(Tool* tool, QGridLayout* layout) override;
    void retranslateButtons() override;
    QLabel* countText() const { return countLabel; }
    QToolButton* deleteButton() const { return deleteAll; }
    QToolButton* rangeButton() const { return automatic; }
    QToolButton* fillButton() const { return fill; }

public slots:
    void changeMarkerCount(int count);

private:
    RegionGrowingTool* growingTool;
    QLabel* title = nullptr;
    QLabel* countLabel = nullptr;
    QLabel* rangeLabel = nullptr;
    QToolButton* deleteAll = nullptr;
    QToolButton* automatic = nullptr;
    QToolButton* fill = nullptr;
};
