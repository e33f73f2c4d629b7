/*
 * Shows the tool's preview mask as an overlay and passes range drags back to the tool as a signal.
 * The tool's previewMaskChanged drives setPreviewMask, which keeps previewOverlay in step with the
 * overlay last added.
 */
#include "tools/segmentation/ThresholdToolView.h"

#include "tools/segmentation/ThresholdTool.h"

ThresholdToolView::ThresholdToolView(ThresholdTool* tool) : SegmentationToolView(tool)
{
    auto* drag = new ThresholdInteraction(tool, this);
    drag->dragMoved = [tool](const QPoint& delta) { emit tool->navigateThreshold(delta); };
    filters()->add(drag);
    connect(tool, &SegmentationTool::previewMaskChanged, this, &ThresholdToolView::setPreviewMask);
}

ThresholdToolView::~ThresholdToolView()
{
    if (previewOverlay)
        removeOverlay(previewOverlay);
}

bool ThresholdToolView::event(QEvent* e)
{
    return eventThroughFilters(e);
}

void ThresholdToolView::setPreviewMask(vorl::ImageDataset* ds, double r, double g, double b)
{
    // The same dataset again means that only its contents changed, so the overlay is refreshed in
    // place. A null ds skips this branch and just clears.
    if (ds && ds == previewOverlay) {
        updateOverlay(ds);
        return;
    }
    if (previewOverlay) {
        // Another preview (a new input of another size) replaces the old one.
        removeOverlay(previewOverlay);
        previewOverlay = nullptr;
        emit renderUpdateNeeded();
    }
    if (ds) {
        addOverlay(ds, r, g, b, 0.6);
        previewOverlay = ds;
    }
}

#include "moc_ThresholdToolView.cpp"
