#pragma once

#include "tools/bases/SegmentationToolView.h"

class SegmentationTool;

// The view part of the mask smoothing, boolean operation and morphology
// tools: shows the tool's working mask as one overlay at opacity 0.6,
// refreshed when the same mask comes again and replaced by a new one.
class MaskPreviewToolView : public SegmentationToolView {
    Q_OBJECT
public:
    explicit MaskPreviewToolView(SegmentationTool* tool);
    ~MaskPreviewToolView() override;

    const vorl::ImageDataset* shownOverlay() const { return current; }

public slots:
    void changePreviewMask(vorl::ImageDataset* previewMask, double r = 0, double g = 1, double b = 0);
    void reset() override;

private:
    vorl::ImageDataset* current = nullptr;
};
