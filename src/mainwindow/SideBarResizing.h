#pragma once

#include "mainwindow/SidePanelOverlays.h"

class MainWindow;

namespace krv {

// Least widths of the window's side bars while they are dragged.
constexpr int leftSideBarMinimumWidth = 290;
constexpr int rightSideBarMinimumWidth = 280;

// Lets the user drag the inner edges of the window's two side bars: the
// filter (owned by the window) is installed on the application, inert while
// a menu is open; the overlay shows a still of the area between the bars.
OverlayResize::ActivationFilter* installSideBarResizing(MainWindow* window);

}  // namespace krv
