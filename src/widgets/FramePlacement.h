#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace krv {

// The window's frame as the window system has it now. QWidget's own
// frameGeometry() keeps the frame it last saw until the window next moves
// or resizes: a window that the manager framed around its client, without
// moving the client, reads as unframed there for good.
QRect frameGeometryOf(const QWidget* window);

// Moves a top-level window so that the top-left corner of its frame lands
// on framePos, as a stored frame position asks. Before the window manager
// has framed a window its frame is unknown, and some managers then put the
// client area where the frame was asked for: the window would creep up and
// left by the frame's size at each start. The position is corrected once,
// as soon as the frame is known; a window that gets no frame, or that the
// user or the program moves or maximises first, is left where it is.
void moveFrameTo(QWidget* window, QPoint framePos);

}  // namespace krv
