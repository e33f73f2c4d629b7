/*
 * Swaps the buttons of the standard 3D style by replacing its press and release handlers without
 * calling them. The turn started here is carried on by the inherited mouse move.
 */
#include "views/View3DWindowingInteractorStyle.h"

namespace krv {

View3DWindowingInteractorStyle* View3DWindowingInteractorStyle::New()
{
    auto* style = new View3DWindowingInteractorStyle;
    style->InitializeObjectBase();
    return style;
}

View3DWindowingInteractorStyle::View3DWindowingInteractorStyle() = default;
View3DWindowingInteractorStyle::~View3DWindowingInteractorStyle() = default;

void View3DWindowingInteractorStyle::OnLeftButtonDown()
{
    if (!pressSetUp()) {
        return;
    }
    // Ctrl with Shift starts nothing: it fails this test and then returns below.
    if (ctrl() && !shift()) {
        StartDolly();
    }
    if (shift() || ctrl()) {
        return;
    }
    startWindowLevel();
}

void View3DWindowingInteractorStyle::OnLeftButtonUp()
{
    // Both endings run whatever the modifiers are now, since Ctrl may have been let go during the
    // drag.
    finishWindowLevel();
    EndDolly();
}

void View3DWindowingInteractorStyle::OnRightButtonDown()
{
    if (!pressSetUp()) {
        return;
    }
    if (ctrl() && !shift()) {
        StartPan();
    }
    if (ctrl() || shift()) {
        return;
    }
    startRotating();
}

void View3DWindowingInteractorStyle::OnRightButtonUp()
{
    EndPan();
    finishRotating();
}

}  // namespace krv

#include "moc_View3DWindowingInteractorStyle.cpp"
