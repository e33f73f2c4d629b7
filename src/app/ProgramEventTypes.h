#pragma once

// The program's own Qt event types, taken from Qt's registry while the
// program loads. Compare with these variables, never with fixed numbers.
extern const int RenderRequestEventType;
extern const int SceneMousePressEventType;
extern const int SceneMouseReleaseEventType;
extern const int SceneMouseMoveEventType;
extern const int SceneMouseDoubleClickEventType;
extern const int SceneSliceEventType;
