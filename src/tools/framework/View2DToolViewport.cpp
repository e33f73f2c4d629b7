/*
 * Lets tools reach a 2D view and pick world positions on its current slice.
 */
#include "tools/framework/View2DToolViewport.h"

#include "views/View2D.h"

namespace krv {

ViewWidgetBase* View2DToolViewport::view() const
{
    return view2D;
}

bool View2DToolViewport::worldPositionAt(const double display[2], double world[3])
{
    // Without a view the result is false and world stays unwritten.
    return view2D && view2D->pickWorld(display, view2D->currentSlice(), world, nullptr);
}

}  // namespace krv
