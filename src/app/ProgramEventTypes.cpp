#include "app/ProgramEventTypes.h"

#include <QEvent>

// Defined in one unit so they are registered in this order.
const int RenderRequestEventType = QEvent::registerEventType();
const int SceneMousePressEventType = QEvent::registerEventType();
const int SceneMouseReleaseEventType = QEvent::registerEventType();
const int SceneMouseMoveEventType = QEvent::registerEventType();
const int SceneMouseDoubleClickEventType = QEvent::registerEventType();
const int SceneSliceEventType = QEvent::registerEventType();
