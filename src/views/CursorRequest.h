#pragma once

#include <vtkCommand.h>

namespace krv {

// A widget's wish for a mouse cursor, sent as VTK event 1004 on its view
// with this record as call data; the viewport turns it into a request to
// the cursor manager.
struct CursorRequest {
    static constexpr unsigned long VtkEvent = vtkCommand::UserEvent + 4;
    // Cursor kinds and states used by the crosshair.
    enum { KindCrosshair = 3 };
    enum { StateBothLines = 3, StateVerticalLine = 4, StateHorizontalLine = 5, StateNone = 9 };
    int kind = 0;
    int state = 0;
    void* requester = nullptr;
};

}  // namespace krv
