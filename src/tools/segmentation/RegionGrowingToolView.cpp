/*
 * Turns mouse gestures into seed and threshold changes on the tool and shows its mask as an
 * overlay. Shift with the left button places or picks a seed and drags it, adding Ctrl removes
 * one, and Shift with the right button shifts the thresholds. The press decides which drag begins,
 * moves carry it out and the release ends it. The tool owns the seeds; selectedSeed only borrows
 * one and is dropped when seedPointRemoved names it.
 */
#include "tools/segmentation/RegionGrowingToolView.h"

#include <vtkActor.h>

#include "app/services/ColorManager.h"
#include "dataset/ImageDataset.h"
#include "tools/framework/SceneEvents.h"
#include "tools/segmentation/RegionGrowingTool.h"
#include "viewport/KRVViewport.h"
#include "viewport/SceneHandle.h"

namespace {

// Shift without Ctrl; other modifiers, such as Alt, make no difference.
bool shiftAlone(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier) && !(m & Qt::ControlModifier);
}

}  // namespace

RegionGrowingToolView::RegionGrowingToolView(RegionGrowingTool* tool) : SegmentationToolView(tool), growingTool(tool)
{
    if (!tool)
        return;
    connect(this, &RegionGrowingToolView::navigateThreshold, tool, &RegionGrowingTool::navigateThreshold);
    connect(tool, &SegmentationTool::previewMaskChanged, this, &RegionGrowingToolView::changePreviewMask);
    connect(tool, &RegionGrowingTool::seedPointRemoved, this, &RegionGrowingToolView::removeSeedPoint);
    connect(tool, &RegionGrowingTool::renderUpdateNeeded, this, &ToolView::renderUpdateNeeded);
    connect(tool, &RegionGrowingTool::taskRunning, this, &RegionGrowingToolView::setDisabled);
}

RegionGrowingToolView::~RegionGrowingToolView()
{
    if (previewOverlay)
        removeOverlay(previewOverlay);
}

bool RegionGrowingToolView::is2D() const
{
    // A view without a viewport counts as 2D.
    return !viewport() || viewport()->viewType() == 1;
}

void RegionGrowingToolView::removeSeedPoint(krv::SceneHandle* seedPoint)
{
    if (!seedPoint)
        return;
    // The handle still exists here, since the tool deletes it only after the signal. The actor may
    // already be gone from this view, as after a Ctrl+Shift click, hence the check.
    vtkProp* actor = seedPoint->actor();
    if (hasActor(actor))
        removeActor(actor);
    if (selectedSeed == seedPoint)
        selectedSeed = nullptr;
    updateView();
    emit renderUpdateNeeded();
}

void RegionGrowingToolView::changePreviewMask(vorl::ImageDataset* mask, double r, double g, double b)
{
    // A finished filling changes the same mask in place, so the overlay only needs a refresh.
    if (mask && mask == previewOverlay) {
        updateOverlay(mask);
        emit renderUpdateNeeded();
        return;
    }
    if (previewOverlay)
        removeOverlay(previewOverlay);
    previewOverlay = mask;
    if (mask)
        addOverlay(mask, r, g, b, 0.6);
}

bool RegionGrowingToolView::voxelPositionOf(krv::SceneMouseEvent* e, double out[3])
{
    const vorl::ImageDataset* input = growingTool->getInputDataset();
    const double* w = e->resolveWorldPosition();
    if (!input || e->worldPositionState() != 1 || !w)
        return false;
    // The result stays unrounded, in the continuous voxel space in which the tool keeps its seeds;
    // out is not written when false is returned.
    const vorl::WorldCoordinates v = input->worldEmbedding.worldToExactVoxel(vorl::WorldCoordinates(w[0], w[1], w[2], 0));
    for (int a = 0; a < 3; ++a)
        out[a] = v[a];
    return true;
}

void RegionGrowingToolView::scenePressEvent(krv::SceneMouseEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    // A threshold drag also starts outside 2D views, and there even while the view is disabled.
    if (e->button() == Qt::RightButton && shiftAlone(m) && (!is2D() || !disabledFlag)) {
        lastMousePosition = e->pos();
        draggingThreshold = true;
        e->accept();
        return;
    }
    if (!is2D() || disabledFlag || e->button() != Qt::LeftButton || !(m & Qt::ShiftModifier))
        return;
    double p[3];
    const bool hasPosition = voxelPositionOf(e, p);
    const vorl::WorldCoordinates pt(p[0], p[1], p[2], 0);
    if (m & Qt::ControlModifier) {
        krv::SceneHandle* hit = hasPosition ? growingTool->getHitSeedPoint(pt) : nullptr;
        if (hit) {
            // The actor has to go first: removeSeedPoint() deletes the handle, and hit must not be
            // used after it.
            removeActor(hit->actor());
            growingTool->removeSeedPoint(hit);
        }
        e->accept();
        emit renderUpdateNeeded();
        return;
    }
    if (hasPosition) {
        krv::SceneHandle* hit = growingTool->getHitSeedPoint(pt);
        // A click on an existing seed picks it instead of placing another on top. Outside the
        // input addSeedPoint() returns null, so nothing is selected.
        if (!hit && (hit = growingTool->addSeedPoint(pt))) {
            const QColor c = ColorManager::getAnnotationColor();
            hit->setColor(c.redF(), c.greenF(), c.blueF(), 1.0);
            if (auto* port = dynamic_cast<krv::KRVViewport*>(viewport()))
                hit->updateInViewport(port);
            addActor(hit->actor(), 1);
        }
        selectedSeed = hit;
    }
    lastMousePosition = e->pos();
    // Set even without a selected seed; the moves that follow then end in the seed branch and
    // change nothing.
    draggingSeed = true;
    e->accept();
    emit renderUpdateNeeded();
}

void RegionGrowingToolView::sceneMoveEvent(krv::SceneMouseEvent* e)
{
    if (is2D() && disabledFlag) {
        e->ignore();
        return;
    }
    const bool shift = shiftAlone(e->modifiers());
    if (is2D() && draggingSeed && shift) {
        double p[3];
        // A position outside the input is refused by the tool, so the seed stays at its last
        // accepted place while the drag goes on.
        if (selectedSeed && voxelPositionOf(e, p) &&
            growingTool->moveSeedPoint(selectedSeed, vorl::WorldCoordinates(p[0], p[1], p[2], 0)))
            emit renderUpdateNeeded();
        return;
    }
    if (draggingThreshold && shift) {
        emit navigateThreshold(e->pos() - lastMousePosition);
        // The tool adds each delta to thresholds already shifted, so only the distance since the
        // last move may be sent. Moves to x = 3 and then x = 5 send 3 and 2.
        lastMousePosition = e->pos();
        e->accept();
        return;
    }
    e->ignore();
}

void RegionGrowingToolView::sceneReleaseEvent(krv::SceneMouseEvent* e)
{
    if (!shiftAlone(e->modifiers()) || (is2D() && disabledFlag))
        return;
    if (e->button() == Qt::LeftButton && is2D()) {
        draggingSeed = false;
        // Ends only this view's reference; the seed itself stays with the tool.
        selectedSeed = nullptr;
        e->accept();
        emit renderUpdateNeeded();
    } else if (e->button() == Qt::RightButton) {
        draggingThreshold = false;
        e->accept();
    }
}

#include "moc_RegionGrowingToolView.cpp"
