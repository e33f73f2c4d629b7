#pragma once

#include <QApplication>
#include <QPoint>

#include "dataset/ImageDataset.h"
#include "tools/framework/SceneEvents.h"
#include "tools/measure/MeasuringResults.h"

class ToolView;

namespace measuring {

// What a measuring tool shows its views of placing its points.
class PointPlacing {
public:
    virtual ~PointPlacing() = default;

    // A press with the point under the mouse (-1 none); a move, with whether
    // the left button is held; a release, with whether the mouse stayed where
    // it was pressed. True when handled.
    virtual bool placePoint(const double* point, int handle) = 0;
    virtual bool movePoint(const double* point, bool leftButtonHeld) = 0;
    virtual bool releasePoint(const double* point, bool unmoved) = 0;

    bool isDragging() const { return dragging; }
    int getState() const { return state; }
    int getCurrentId() const { return currentId; }

protected:
    int state = 0;
    int currentId = 0;
    bool dragging = false;
};

// The mouse and slice handling every measuring view shares: Shift and the
// left button place a point or grab the one under the mouse, moves carry
// it, and a slice change while dragging moves it onto the new slice.
// MeasuringTool has placePoint, movePoint, releasePoint, isDragging and
// getInputDataset.
class PointGesture {
public:
    // handleAt(world) names the point under the mouse (-1 none).
    template <class MeasuringTool, class HandleAt>
    void press(ToolView* view, MeasuringTool* tool, krv::SceneMouseEvent* event, HandleAt handleAt)
    {
        moved = false;
        pressedAt = event->pos();
        if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ShiftModifier)) {
            event->ignore();
            return;
        }
        double world[3];
        if (!pickMeasuringPoint(view, event, world)) {
            event->ignore();
            return;
        }
        if (tool->placePoint(world, handleAt(world))) {
            if (tool->isDragging())
                dragStarted = true;
            event->accept();
        } else {
            event->ignore();
        }
    }

    template <class MeasuringTool>
    void move(ToolView* view, MeasuringTool* tool, krv::SceneMouseEvent* event)
    {
        event->ignore();
        const Qt::MouseButtons buttons = event->buttons();
        if (buttons != Qt::NoButton && buttons != Qt::LeftButton)
            return;
        double world[3];
        if (!pickMeasuringPoint(view, event, world))
            return;
        // A hand that shakes a pixel or two while clicking has not dragged.
        if (buttons == Qt::NoButton || (event->pos() - pressedAt).manhattanLength() >= QApplication::startDragDistance())
            moved = true;
        tool->movePoint(world, buttons == Qt::LeftButton);
    }

    template <class MeasuringTool>
    void release(ToolView* view, MeasuringTool* tool, krv::SceneMouseEvent* event)
    {
        double world[3];
        const bool picked = pickMeasuringPoint(view, event, world);
        if (event->button() == Qt::LeftButton && picked && tool->releasePoint(world, !moved)) {
            if (!tool->isDragging())
                dragStarted = false;
            event->accept();
        } else {
            if (event->button() == Qt::LeftButton && !tool->isDragging())
                dragStarted = false;
            event->ignore();
        }
        moved = false;
    }

    template <class MeasuringTool>
    void slice(MeasuringTool* tool, krv::SceneSliceEvent* event)
    {
        moved = true;
        const vorl::ImageDataset* dataset = tool->getInputDataset();
        if (!dataset)
            return;
        const vorl::WorldCoordinates w = dataset->worldEmbedding.voxelToWorld(event->coordinates());
        const double world[3] = {w[0], w[1], w[2]};
        if (tool->movePoint(world, dragStarted))
            event->accept();
    }

private:
    bool moved = false;
    bool dragStarted = false;
    QPoint pressedAt;
};

}  // namespace measuring
