/*
 * Turns mouse events of one viewport into calls on the growing tool, and draws what the tool's
 * signals report back. Seeds and preview masks arrive through the connections made in the
 * constructor; clicks go the other way as direct calls, threshold drags as a signal. A click in a
 * 2D view acts on press, while in the 3D view it waits for the release so that it can be told from
 * a drag. The view must be attached before seeds arrive, because a seed signalled without a
 * viewport is dropped.
 */
#include "tools/irg/ui/InteractiveRegionGrowingToolView.h"

#include <vtkCellPicker.h>
#include <vtkSmartPointer.h>

#include "app/services/ColorManager.h"
#include "core/WorldCoordinates.h"
#include "tools/framework/SceneEvents.h"
#include "tools/irg/ui/InteractiveRegionGrowingTool.h"
#include "viewport/KRVViewport.h"
#include "viewport/SceneHandle.h"
#include "views/View3DInteractorStyle.h"
#include "views/ViewWidgetBase.h"

InteractiveRegionGrowingToolView::InteractiveRegionGrowingToolView(InteractiveRegionGrowingTool* tool, QObject* parent)
    : SegmentationToolView(tool, parent), growingTool(tool)
{
    if (!tool)
        return;
    using T = InteractiveRegionGrowingTool;
    using V = InteractiveRegionGrowingToolView;
    connect(this, &V::navigateThreshold, tool, &T::navigateThreshold);
    connect(tool, &SegmentationTool::previewMaskChanged, this, &V::changePreviewMask);
    connect(tool, &T::sceneHandleRemoved, this, &V::removeSeedPoint);
    connect(tool, &T::newSceneHandle, this, &V::addSceneHandle);
}

InteractiveRegionGrowingToolView::~InteractiveRegionGrowingToolView()
{
    switchShiftInteraction(true);
    for (auto& pair : seedHandles)
        delete pair.second;
    seedHandles.clear();
    // The mask is taken off the display but not deleted, since this view does not own it.
    if (previewMask)
        removeOverlay(previewMask);
}

bool InteractiveRegionGrowingToolView::is3D() const
{
    // Without a viewport this is false, so the event handlers then take their 2D branch.
    return viewport() && viewport()->viewType() == 2;
}

void InteractiveRegionGrowingToolView::attachToView(krv::ToolViewport* port)
{
    ToolView::attachToView(port);
    // Shift + left belongs to the tool in the 3D view, not to turning.
    switchShiftInteraction(false);
}

void InteractiveRegionGrowingToolView::switchShiftInteraction(bool on)
{
    krv::ViewWidgetBase* view = viewport() && is3D() ? viewport()->view() : nullptr;
    // A 2D view, or an interactor style of another type, gives null here and is left alone.
    if (auto* style = view ? dynamic_cast<krv::View3DInteractorStyle*>(view->getInteractorStyle()) : nullptr)
        style->enableShiftInteraction(on && style->isShiftInteraction());
}

void InteractiveRegionGrowingToolView::addSceneHandle(krv::SceneHandle* handle)
{
    if (!handle || !viewport() || is3D())
        return;
    auto* copy = new krv::SceneHandle;
    double p[3];
    handle->position(p);
    copy->setPosition(p[0], p[1], p[2]);
    const QColor c = ColorManager::getAnnotationColor();
    copy->setColor(c.redF(), c.greenF(), c.blueF(), 1.0);
    if (auto* port = dynamic_cast<krv::KRVViewport*>(viewport()))
        copy->updateInViewport(port);
    addActor(copy->actor(), 1);
    // The tool's handle is kept as a key: removal compares its address and does not read through
    // it. The copy belongs to this view.
    seedHandles.append(qMakePair(handle, copy));
    emit renderUpdateNeeded();
}

void InteractiveRegionGrowingToolView::removeSeedPoint(krv::SceneHandle* seedHandle)
{
    for (int i = 0; i < seedHandles.size(); ++i) {
        if (seedHandles[i].first != seedHandle)
            continue;
        krv::SceneHandle* copy = seedHandles[i].second;
        // The actor is fetched from the copy, so it has to leave the view before the copy is
        // deleted.
        removeActor(copy->actor());
        delete copy;
        seedHandles.removeAt(i);
        updateView();
        emit renderUpdateNeeded();
        return;
    }
}

void InteractiveRegionGrowingToolView::changePreviewMask(vorl::ImageDataset* mask, double colR, double colG,
                                                         double colB)
{
    // The old overlay is removed even when the same mask comes again, so a changed colour takes
    // effect. A null mask just clears the display. The pointer is used again on the next call, so
    // the mask must live until then.
    if (previewMask)
        removeOverlay(previewMask);
    previewMask = mask;
    if (mask)
        addOverlay(mask, colR, colG, colB, 0.6);
}

// Drops the seed copies but leaves the preview mask, which changes through changePreviewMask.
void InteractiveRegionGrowingToolView::reset()
{
    for (auto& pair : seedHandles) {
        removeActor(pair.second->actor());
        delete pair.second;
    }
    seedHandles.clear();
    updateView();
    emit renderUpdateNeeded();
}

void InteractiveRegionGrowingToolView::scenePressEvent(krv::SceneMouseEvent* event)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    const bool shift = m & Qt::ShiftModifier;
    if (!is3D()) {
        if (shift && event->button() == Qt::LeftButton) {
            const double* w = event->resolveWorldPosition();
            if (w && event->worldPositionState() == 1)
                growingTool->handleClick(vorl::WorldCoordinates(w[0], w[1], w[2], 0), true,
                                         m & Qt::ControlModifier);
        }
        return;
    }
    if (!shift)
        return;
    pressPosition = lastMousePosition = event->pos();
    // With Ctrl held no drag starts, but the press position is already stored, so a Ctrl + Shift +
    // left click can still be picked on release.
    if (!(m & Qt::ControlModifier)) {
        if (event->button() == Qt::LeftButton)
            leftDragActive = true;
        else if (event->button() == Qt::RightButton)
            rightDragActive = true;
    }
    event->accept();
}

void InteractiveRegionGrowingToolView::sceneMoveEvent(krv::SceneMouseEvent* event)
{
    if (!is3D() || !rightDragActive) {
        event->ignore();
        return;
    }
    // The step is measured from the previous move, not from the press: a press at (100, 100)
    // followed by moves to (103, 98) and (105, 98) emits (3, -2), then (2, 0).
    emit navigateThreshold(event->pos() - lastMousePosition);
    lastMousePosition = event->pos();
    emit renderUpdateNeeded();
    event->accept();
}

void InteractiveRegionGrowingToolView::sceneReleaseEvent(krv::SceneMouseEvent* event)
{
    // The drag flags are cleared before the view type and modifiers are looked at, so a drag ends
    // even if Shift was let go first.
    if (event->button() == Qt::RightButton)
        rightDragActive = false;
    else if (event->button() == Qt::LeftButton)
        leftDragActive = false;
    if (!is3D()) {
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers m = event->modifiers();
    // The positions must match exactly: pressed at (200, 150) and released at (201, 150) is not a
    // click.
    if (event->button() == Qt::LeftButton && (m & Qt::ShiftModifier) && event->pos() == pressPosition) {
        vtkRenderer* renderer = viewport()->mainRenderer();
        if (renderer) {
            double display[2];
            event->displayPosition(display);
            auto picker = vtkSmartPointer<vtkCellPicker>::New();
            picker->SetTolerance(0.05);
            // On a volume the pick lands where the opacity along the ray reaches 0.5, so more
            // transparent material in front is passed through.
            picker->SetVolumeOpacityIsovalue(0.5);
            picker->Pick(display[0], display[1], 0, renderer);
            // A cell id of -1 means nothing was hit, so a click on the empty background does not
            // reach the tool.
            if (picker->GetCellId() != -1) {
                double p[3];
                picker->GetPickPosition(p);
                growingTool->handleClick3D(vorl::WorldCoordinates(p[0], p[1], p[2], 0), true,
                                           m & Qt::ControlModifier);
            }
        }
    }
    pressPosition = event->pos();
}

#include "moc_InteractiveRegionGrowingToolView.cpp"
