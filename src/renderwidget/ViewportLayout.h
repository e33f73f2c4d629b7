#pragma once

#include <QRect>
#include <QSize>
#include <QVariantAnimation>

namespace krv {

// The six viewport layouts and the rectangles of the four viewports in them.
// Hidden viewports are squeezed to an empty rectangle along an edge, so that
// they can grow out of it into the next layout.
namespace layout {

enum Mode { Maximized = 0, VerticalSplit = 1, HorizontalSplit = 2, Grid = 3, Large2D = 4, Large3D = 5 };
constexpr int modeCount = 6;
constexpr int viewportCount = 4;

inline bool isValidMode(int mode)
{
    return mode >= 0 && mode < modeCount;
}
inline bool isValidFocus(int focus)
{
    return focus >= -1 && focus < viewportCount;
}

// The four families a viewport rectangle comes from (vertical divider,
// horizontal divider, large viewport 0 on the left, large viewport 3 on the
// left); each result is already shrunk by one pixel on every side.
QRect familyV(int index, QSize area, int mode, int focus, bool side);
QRect familyH(int index, QSize area, int mode, int focus, bool side);
QRect familyL(int index, QSize area, int mode, int focus);
QRect familyR(int index, QSize area, int mode, int focus);

// The key values (progress 0-1 and rectangle) of viewport `index` going from
// layout (from, fromFocus) to (to, toFocus); `current` is its present
// geometry, the start where no family fits.
QVariantAnimation::KeyValues keyValues(int index, QSize area, int from, int fromFocus, int to, int toFocus,
                                       QRect current);

// The rectangle viewport `index` ends in when `to` is reached from `from`.
QRect targetRect(int index, QSize area, int from, int to, int toFocus);

}  // namespace layout
}  // namespace krv
