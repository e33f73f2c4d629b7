#pragma once

#include <vtkCommand.h>

namespace krv {

// A widget's wish for a mouse cursor, sent as VTK event 1004 on its view
// with this record as call data; the viewport turns it into a request to
// the cursor manager.
struct CursorRequest {
    static constexpr unsigned long VtkEvent = vtkCommand::UserEvent + 4;
    // Cursor kinds: the 3D-camera marker, the crosshair, a free plane's line.
    enum { KindCamera3d = 2, KindCrosshair = 3, KindFreePlane = 4 };
    // States: rotate or turn, move (both crosshair lines), one crosshair
    // line, and 9 withdrawing the request.
    enum { StateRotate = 2, StateMove = 3, StateBothLines = 3, StateVerticalLine = 4, StateHorizontalLine = 5,
           StateNone = 9 };
    int kind = 0;
    int state = 0;
    void* requester = nullptr;
};

}  // namespace krv
