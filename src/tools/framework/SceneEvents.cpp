/*
 * Gives viewport mouse events their own event types and positions relative to the viewport. The
 * world position is looked up on first request and then kept, and display positions are flipped
 * from Qt's top-left origin to VTK's bottom-left one.
 */
#include "tools/framework/SceneEvents.h"

#include "views/InteractorStyleCommon.h"
#include "views/ViewWidgetBase.h"

namespace krv {

ToolViewport::~ToolViewport() = default;

int ToolViewport::perspective() const
{
    // 5 stands for a viewport without a view.
    ViewWidgetBase* v = view();
    return v ? v->viewPerspective() : 5;
}

vtkRenderer* ToolViewport::mainRenderer() const
{
    ViewWidgetBase* v = view();
    return v ? v->renderer() : nullptr;
}

namespace {
QEvent::Type registered(int index)
{
    // Registered together on first use and fixed for the rest of the run. The values are not
    // compile-time constants, so they cannot be case labels.
    static const QEvent::Type types[5] = {
        QEvent::Type(QEvent::registerEventType()), QEvent::Type(QEvent::registerEventType()),
        QEvent::Type(QEvent::registerEventType()), QEvent::Type(QEvent::registerEventType()),
        QEvent::Type(QEvent::registerEventType())};
    return types[index];
}
}  // namespace

QEvent::Type SceneMouseEvent::pressType() { return registered(0); }
QEvent::Type SceneMouseEvent::releaseType() { return registered(1); }
QEvent::Type SceneMouseEvent::doubleClickType() { return registered(2); }
QEvent::Type SceneMouseEvent::moveType() { return registered(3); }
QEvent::Type SceneSliceEvent::sliceType() { return registered(4); }

QEvent::Type SceneMouseEvent::sceneTypeOf(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress: return pressType();
    case QEvent::MouseButtonRelease: return releaseType();
    case QEvent::MouseButtonDblClick: return doubleClickType();
    case QEvent::MouseMove: return moveType();
    default: return QEvent::None;
    }
}

bool SceneMouseEvent::isSceneMouseType(QEvent::Type t)
{
    return t == pressType() || t == releaseType() || t == doubleClickType() || t == moveType();
}

SceneMouseEvent::SceneMouseEvent(QEvent::Type type, const QMouseEvent& e, ToolViewport* viewport)
    : QMouseEvent(type, e.localPos() - QPointF(viewport ? viewport->rect().topLeft() : QPoint()), e.windowPos(),
                  e.screenPos(), e.button(), e.buttons(), e.modifiers()),
      port(viewport)
{
}

const double* SceneMouseEvent::resolveWorldPosition()
{
    // A miss is remembered too, so the viewport is asked at most once. Without a viewport the
    // state stays 0 and the position zero.
    if (state == 0 && port) {
        double d[2];
        displayPosition(d);
        state = port->worldPositionAt(d, world) ? 1 : 2;
        if (state == 2)
            world[0] = world[1] = world[2] = 0;
    }
    return world;
}

void ToolViewport::displayPositionOf(QPointF local, double out[2]) const
{
    out[0] = local.x();
    // In a height of 400, y = 0 becomes 399 and y = 399 becomes 0.
    out[1] = rect().height() - 1 - local.y();
}

void SceneMouseEvent::displayPosition(double out[2]) const
{
    if (port) {
        port->displayPositionOf(localPos(), out);
        return;
    }
    out[0] = localPos().x();
    // The same flip with a height of 0: y = 10 gives -11.
    out[1] = -1 - localPos().y();
}

}  // namespace krv
