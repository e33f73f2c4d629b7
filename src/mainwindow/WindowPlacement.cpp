/*
 * Computes window and side-bar geometry from plain values, without touching a widget. placeWindow
 * picks a screen, fits the size, falls back to the centred default if too little remains, and
 * finally moves the rectangle into the screen. fitSideBars shares a loss of width between two
 * bars.
 */
#include "mainwindow/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace krv {

namespace {

bool onSomeScreen(const QPoint& point, const QVector<QRect>& screens)
{
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& s) { return s.contains(point); });
}

}  // namespace

WindowPlacement placeWindow(const StoredWindowGeometry& stored, QSize defaultSize, QSize minimumSize,
                            const QVector<QRect>& screens)
{
    WindowPlacement placement;
    if (screens.isEmpty()) {
        placement.geometry = QRect(QPoint(0, 0), defaultSize);
        return placement;
    }
    int w = stored.width > 0 ? stored.width : defaultSize.width();
    int h = stored.height > 0 ? stored.height : defaultSize.height();
    int x = stored.x;
    int y = stored.y;
    // Taken from the stored values, before centring replaces a missing x or y.
    const bool complete = stored.width != -1 && stored.height != -1 && x != -1 && y != -1;
    if (x >= 0 && y >= 0)
        for (int i = 0; i < screens.size(); ++i)
            if (screens[i].contains(x, y)) {
                placement.screen = i;
                break;
            }
    // Stays screen 0 when no screen holds the stored corner.
    const QRect area = screens[placement.screen];
    w = std::min(w, area.width());
    h = std::min(h, area.height());
    // Centred where no position was stored; offsets count from the screen's
    // corner, so a centred window stays on a screen that is not the first.
    if (x < 0)
        x = area.left() + (area.width() - w) / 2;
    if (y < 0)
        y = area.top() + (area.height() - h) / 2;
    // Negative when the position lies beyond the screen: x 3000 on a 1920 wide screen at 0 gives
    // -1080, which ends in the centred default below.
    const int roomRight = area.left() + area.width() - x;
    const int roomBelow = area.top() + area.height() - y;
    // A complete geometry keeps its size while its corners all lie on screens, even different
    // ones. At x 1500 on a 1920 wide screen, a width of 800 is kept if a neighbour holds the right
    // corners, else cut to 420.
    if (complete) {
        const QPoint corners[] = {{x, y}, {x + w - 1, y}, {x, y + h - 1}, {x + w - 1, y + h - 1}};
        for (const QPoint& corner : corners)
            if (!onSomeScreen(corner, screens)) {
                w = std::min(w, roomRight);
                h = std::min(h, roomBelow);
                break;
            }
    } else {
        h = std::min(h, roomBelow);
        w = std::min(w, roomRight);
    }
    if (w < minimumSize.width() || h < minimumSize.height()) {
        w = std::min(defaultSize.width(), area.width());
        h = std::min(defaultSize.height(), area.height());
        x = area.left() + (area.width() - w) / 2;
        y = area.top() + (area.height() - h) / 2;
    }
    // Whatever was stored, the window ends up inside its screen.
    QRect r(x, y, w, h);
    // The earlier limits keep w and h within the area, so the clamp bounds are in order. The 800
    // wide window at x 1500 moves left to 1120.
    r.moveLeft(std::clamp(r.left(), area.left(), area.left() + area.width() - w));
    r.moveTop(std::clamp(r.top(), area.top(), area.top() + area.height() - h));
    placement.geometry = r;
    return placement;
}

SideBarWidths fitSideBars(SideBarWidths current, SideBarWidths least, int excess)
{
    // What each bar has above its least width; a bar already below it has nothing to give.
    const int l = std::max(0, current.left - least.left);
    const int r = std::max(0, current.right - least.right);
    const int s = l + r;
    if (s <= 0)
        return least;
    const double share = double(excess);
    SideBarWidths fitted;
    // With widths 350 and 250, least widths 200 and 200 and an excess of 40, l is 150 and r is 50;
    // the bars give up 30 and 10 and end at 320 and 240. The outer max holds the least width when
    // the excess is more than the bars can give.
    fitted.left = std::max(least.left, l - int(std::trunc(share * (double(l) / s))) + least.left);
    fitted.right = std::max(least.right, r - int(std::trunc(share * (double(r) / s))) + least.right);
    return fitted;
}

}  // namespace krv
