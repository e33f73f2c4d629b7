#include "renderwidget/GestureHandler.h"

#include "renderwidget/InteractionEventFilterRoot.h"

#include <QEvent>

namespace krv {

GestureHandler::GestureHandler(InteractionEventFilterRoot* filter) : QObject(filter), root(filter) {}

bool GestureHandler::gestureEvent(QEvent* event)
{
    event->accept();
    return true;
}

bool GestureHandler::swallowRelease()
{
    --pending;
    if (pending > 0)
        return true;
    pending = 0;
    return false;
}

}  // namespace krv
