#pragma once

#include "tools/framework/ToolView.h"

class MaskingTool;

// Shows the mask in use as an overlay in its viewport.
class MaskingToolView : public ToolView {
    Q_OBJECT
public:
    explicit MaskingToolView(MaskingTool* tool, QObject* parent = nullptr);
    ~MaskingToolView() override;
    const vorl::ImageDataset* previewOverlay() const { return current; }

public slots:
    void changePreviewMask(vorl::ImageDataset* mask, double r, double g, double b);

private:
    vorl::ImageDataset* current = nullptr;
};
