#pragma once

#include <QRect>
#include <QSize>
#include <QVector>

namespace krv {

// Where a window opens, given what the settings stored (-1 for a value not
// stored) and the available geometry of each screen, screen 0 first.
struct WindowPlacement {
    QRect geometry;  // the window's size at its position
    int screen = 0;  // the screen it opens on
};

struct StoredWindowGeometry {
    int width = -1;
    int height = -1;
    int x = -1;
    int y = -1;
};

// The stored window on the screen that holds its top-left corner (else
// screen 0), shrunk to the room the screens give it, or the default size
// centred when less than the minimum remains. The result always lies inside
// the chosen screen's available area.
WindowPlacement placeWindow(const StoredWindowGeometry& stored, QSize defaultSize, QSize minimumSize,
                            const QVector<QRect>& screens);

// Side-bar widths fitted to a window: excess is how many pixels the two
// bars give up together, each in proportion to its width above its least
// width and never below that least width.
struct SideBarWidths {
    int left = 0;
    int right = 0;
};
SideBarWidths fitSideBars(SideBarWidths current, SideBarWidths least, int excess);

}  // namespace krv
