/*
 * Keeps at most one mask overlay shown for its tool. The tool's previewMaskChanged signal drives
 * changePreviewMask(), and `current` remembers which mask is on display so that a later call,
 * reset() or the destructor can take it down.
 */
#include "tools/segmentation/MaskPreviewToolView.h"

#include "tools/bases/SegmentationTool.h"

MaskPreviewToolView::MaskPreviewToolView(SegmentationTool* tool) : SegmentationToolView(tool)
{
    if (tool)
        connect(tool, &SegmentationTool::previewMaskChanged, this, &MaskPreviewToolView::changePreviewMask);
}

MaskPreviewToolView::~MaskPreviewToolView()
{
    if (current)
        removeOverlay(current);
}

void MaskPreviewToolView::changePreviewMask(vorl::ImageDataset* previewMask, double r, double g, double b)
{
    // The same pointer means the voxels changed in place, so a refresh is enough; r, g and b are
    // not applied here.
    if (previewMask && previewMask == current) {
        updateOverlay(current);
        emit renderUpdateNeeded();
        return;
    }
    if (current) {
        removeOverlay(current);
        emit renderUpdateNeeded();
    }
    current = previewMask;
    if (current)
        addOverlay(current, r, g, b, 0.6);
}

void MaskPreviewToolView::reset()
{
    if (current)
        removeOverlay(current);
    current = nullptr;
    updateView();
}

#include "moc_MaskPreviewToolView.cpp"
