/*
 * Swaps the drags of the 2D slicing style: the left button changes window/level, or pans with
 * Ctrl, and the right button slices, or dollies with Ctrl.
 */
#include "views/View2DWindowingInteractorStyle.h"

namespace krv {

View2DWindowingInteractorStyle* View2DWindowingInteractorStyle::New()
{
    auto* style = new View2DWindowingInteractorStyle;
    style->InitializeObjectBase();
    return style;
}

View2DWindowingInteractorStyle::View2DWindowingInteractorStyle() = default;
View2DWindowingInteractorStyle::~View2DWindowingInteractorStyle() = default;

void View2DWindowingInteractorStyle::OnLeftButtonDown()
{
    if (!pressSetUp())
        return;
    if (!shiftBlocks() && ctrl())
        StartPan();
    if (!shiftBlocks() && !ctrl())
        startWindowLevel();
}

void View2DWindowingInteractorStyle::OnLeftButtonUp()
{
    finishWindowLevel();
    EndPan();
}

void View2DWindowingInteractorStyle::OnRightButtonDown()
{
    if (!pressSetUp())
        return;
    if (!shiftBlocks() && !ctrl())
        beginSlicing();
    if (shift())
        return;
    if (ctrl())
        StartDolly();
}

void View2DWindowingInteractorStyle::OnRightButtonUp()
{
    // finishSlicing does nothing outside StateSlicing and EndDolly nothing outside a dolly, so
    // calling both ends whichever drag the press began.
    finishSlicing();
    EndDolly();
}

}  // namespace krv

#include "moc_View2DWindowingInteractorStyle.cpp"
