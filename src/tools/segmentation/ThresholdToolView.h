#pragma once

#include "tools/bases/SegmentationToolView.h"

class ThresholdTool;

// The threshold tool's part in a view: the preview overlay and the
// Shift + right-button range drag, reported to the tool as
// navigateThreshold(delta).
class ThresholdToolView : public SegmentationToolView {
    Q_OBJECT
public:
    explicit ThresholdToolView(ThresholdTool* tool);
    ~ThresholdToolView() override;

    bool event(QEvent* e) override;
    const vorl::ImageDataset* shownOverlay() const { return previewOverlay; }

public slots:
    void setPreviewMask(vorl::ImageDataset* ds, double r, double g, double b);

private:
    vorl::ImageDataset* previewOverlay = nullptr;
};
