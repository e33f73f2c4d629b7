/*
 * Turns presses, moves and releases in the viewport into marker edits on the tool, and draws one
 * scene handle per marker it placed. Each event is first converted to a continuous voxel position
 * of the input dataset, and the handles are searched at that position. Beside each handle the view
 * stores its own copy of the marker's coordinates and passes that copy to the tool to name the
 * marker in a move or a removal. The copy therefore has to change together with the tool's list. A
 * drag runs from an accepted left press to the release, with the grabbed handle as shared state.
 */
#include "tools/masking/ui/AdaptiveIntensityToolView.h"

#include <QColor>

#include <vtkActor.h>

#include "app/services/ColorManager.h"
#include "dataset/ImageDataset.h"
#include "tools/framework/SceneEvents.h"
#include "tools/masking/ui/AdaptiveIntensityTool.h"
#include "viewport/KRVViewport.h"
#include "viewport/SceneHandle.h"

AdaptiveIntensityToolView::AdaptiveIntensityToolView(AdaptiveIntensityTool* tool, QObject* parent)
    : ToolView(tool, parent), adaptiveTool(tool)
{
    // Mouse input starts disabled, so the view ignores events until the tool emits
    // enableMouseEvents(true).
    if (tool) {
        connect(tool, &AdaptiveIntensityTool::removedSeedPoints, this, &AdaptiveIntensityToolView::removeSeedPoints);
        connect(tool, &AdaptiveIntensityTool::enableMouseEvents, this, &AdaptiveIntensityToolView::enableMouseEvents);
    }
}

AdaptiveIntensityToolView::~AdaptiveIntensityToolView()
{
    // The view owns the handles; grabbedHandle merely points at one of them.
    for (Handle& h : handles)
        delete h.handle;
}

std::vector<AdaptiveIntensityToolView::Handle>::iterator
AdaptiveIntensityToolView::findHandle(const vorl::WorldCoordinates& voxel)
{
    if (!adaptiveTool || !adaptiveTool->getInputDataset())
        return handles.end();
    // Where handles overlap, the one placed first wins.
    for (auto it = handles.begin(); it != handles.end(); ++it)
        if (it->handle->contains(voxel[0], voxel[1], voxel[2]))
            return it;
    return handles.end();
}

krv::SceneHandle* AdaptiveIntensityToolView::handleAt(const vorl::WorldCoordinates& voxel) const
{
    // findHandle is not const because it returns a mutable iterator, but it only searches, so the
    // cast changes nothing.
    auto it = const_cast<AdaptiveIntensityToolView*>(this)->findHandle(voxel);
    return it == handles.end() ? nullptr : it->handle;
}

bool AdaptiveIntensityToolView::eventVoxel(krv::SceneMouseEvent* event, vorl::WorldCoordinates& voxel) const
{
    if (!event || !viewport() || viewport()->viewType() != 1 || mouseEventsDisabled || !adaptiveTool
        || !adaptiveTool->getInputDataset())
        return false;
    // The state is read after the position has been resolved, and a position without a valid state
    // leaves voxel untouched.
    const double* world = event->resolveWorldPosition();
    if (event->worldPositionState() != 1 || !world)
        return false;
    voxel = adaptiveTool->getInputDataset()->worldEmbedding.worldToExactVoxel(vorl::WorldCoordinates(world, 3));
    return true;
}

void AdaptiveIntensityToolView::handleMousePress(krv::SceneMouseEvent* event)
{
    // The event starts out ignored, so a press that matches no branch below stays unconsumed and
    // can be handled elsewhere.
    if (event)
        event->ignore();
    vorl::WorldCoordinates p;
    if (!eventVoxel(event, p) || !(event->modifiers() & Qt::ShiftModifier))
        return;
    if (event->button() == Qt::LeftButton) {
        auto it = findHandle(p);
        if (it != handles.end()) {
            // A null marker means that the tool refused the position: no handle is made, and the
            // moves that follow return early because nothing is grabbed.
            grabbedHandle = it->handle;
        } else if (vorl::WorldCoordinates* marker = adaptiveTool->addSeedPoint(p)) {
            auto* handle = new krv::SceneHandle;
            handle->setPosition((*marker)[0], (*marker)[1], (*marker)[2]);
            const QColor c = ColorManager::getAnnotationColor();
            handle->setColor(c.redF(), c.greenF(), c.blueF(), 1.0);
            if (auto* port = dynamic_cast<krv::KRVViewport*>(viewport()))
                handle->updateInViewport(port);
            addActor(static_cast<vtkProp*>(handle->actor()), 1);
            grabbedHandle = handle;
            handles.push_back({handle, *marker});
        }
        dragging = true;
        event->accept();
        emit renderUpdateNeeded();
    } else if (event->button() == Qt::RightButton) {
        auto it = findHandle(p);
        if (it != handles.end()) {
            removeActor(static_cast<vtkProp*>(it->handle->actor()));
            // The tool gets the address of a local copy, not of the entry that is erased below.
            vorl::WorldCoordinates marker = it->voxel;
            adaptiveTool->removeSeedPoint(&marker);
            // The grab has to go before the delete, or grabbedHandle would point at freed memory.
            if (grabbedHandle == it->handle)
                grabbedHandle = nullptr;
            delete it->handle;
            handles.erase(it);
            emit renderUpdateNeeded();
        }
        event->accept();
    }
}

void AdaptiveIntensityToolView::handleMouseMove(krv::SceneMouseEvent* event)
{
    if (event)
        event->ignore();
    vorl::WorldCoordinates p;
    if (!dragging || !grabbedHandle || !eventVoxel(event, p))
        return;
    for (Handle& h : handles) {
        if (h.handle != grabbedHandle)
            continue;
        // Handle and stored copy follow only after the tool has accepted the move, so a refused
        // move leaves both at the marker's last valid place.
        if (adaptiveTool->moveSeedPoint(&h.voxel, p)) {
            h.voxel = p;
            h.handle->setPosition(p[0], p[1], p[2]);
            emit renderUpdateNeeded();
        }
        break;
    }
    // Left unaccepted: the viewport's own interaction still sees the move.
}

void AdaptiveIntensityToolView::handleMouseRelease(krv::SceneMouseEvent* event)
{
    if (!event)
        return;
    event->ignore();
    if (!dragging)
        return;
    dragging = false;
    grabbedHandle = nullptr;
    event->accept();
    emit renderUpdateNeeded();
}

void AdaptiveIntensityToolView::removeSeedPoints()
{
    for (Handle& h : handles) {
        removeActor(static_cast<vtkProp*>(h.handle->actor()));
        delete h.handle;
    }
    handles.clear();
    // The handles are gone, so a drag still in progress must lose its target too.
    grabbedHandle = nullptr;
    updateView();
    emit renderUpdateNeeded();
}

#include "moc_AdaptiveIntensityToolView.cpp"
