/*
 * Keeps at most one overlay in the viewport, following the mask pointer that the tool's preview
 * signal carries.
 */
#include "tools/masking/ui/MaskingToolView.h"

#include "tools/masking/ui/MaskingTool.h"

MaskingToolView::MaskingToolView(MaskingTool* tool, QObject* parent) : ToolView(tool, parent)
{
    if (tool)
        connect(tool, &MaskingTool::previewMaskChanged, this, &MaskingToolView::changePreviewMask);
}

MaskingToolView::~MaskingToolView()
{
    if (current)
        removeOverlay(current);
}

void MaskingToolView::changePreviewMask(vorl::ImageDataset* mask, double r, double g, double b)
{
    // The old overlay goes first; a null mask then leaves nothing shown.
    if (current)
        removeOverlay(current);
    current = mask;
    if (mask)
        addOverlay(mask, r, g, b, 0.5);
}

#include "moc_MaskingToolView.cpp"
