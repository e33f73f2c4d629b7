#pragma once

#include <QImage>

namespace krv {

// The cursor pictures the program draws itself, 32 x 32 with transparency,
// meant to be shown with their centre on the mouse position: kind 1 the
// window/level disc (half dark, half light), 2 a turning arrow, 6 a
// magnifying glass. Each is drawn in black with a white rim so that it
// stays visible on dark and light images. Other kinds give a null image.
QImage cursorPicture(int kind);

}  // namespace krv
