/*
 * Moves the crosshair's slice from mouse gestures. A drag is measured from an anchor, the slice
 * and mouse height noted by startSlicing, so startSlicing has to come before slicingMove. Without
 * a crosshair, or while disabled, the slots do nothing.
 */
#include "views/CrosshairSlicingInteraction.h"

#include "views/Crosshair.h"

namespace krv {

CrosshairSlicingInteraction::CrosshairSlicingInteraction(QObject* parent) : QObject(parent) {}

void CrosshairSlicingInteraction::setAxis(int a)
{
    if (a == axis)
        return;
    axis = a;
    if (crosshair) {
        anchorY = lastY;
        anchorSlice = crosshair->position(axis);
    }
}

void CrosshairSlicingInteraction::startSlicing(int x, int y)
{
    if (!crosshair || !enabled)
        return;
    anchorX = x;
    anchorY = y;
    lastY = y;
    anchorSlice = crosshair->position(axis);
}

void CrosshairSlicingInteraction::slicingMove(int x, int y)
{
    if (!crosshair || !enabled)
        return;
    lastY = y;
    // Counting from the anchor keeps movements below 4 pixels from getting lost: anchorSlice 10,
    // anchorY 100 and y 109 give 10 - (-9 / 4) = 12, as the division truncates towards zero.
    int s = anchorSlice - (anchorY - y) / 4;
    const int e = crosshair->extent(axis);
    // Past either end the anchor moves along, so dragging back acts at once.
    if (s < 0) {
        s = 0;
        anchorX = x;
        anchorY = y;
        anchorSlice = 0;
    } else if (s > e) {
        s = e;
        anchorX = x;
        anchorY = y;
        anchorSlice = e;
    }
    crosshair->setPosition(axis, s);
}

void CrosshairSlicingInteraction::singleSliceStep(bool positive)
{
    if (!crosshair || !enabled)
        return;
    crosshair->setPosition(axis, crosshair->position(axis) + (positive ? 1 : -1));
}

}  // namespace krv

#include "moc_CrosshairSlicingInteraction.cpp"
