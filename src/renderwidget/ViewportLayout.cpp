/*
 * Computes where four viewports lie in an area for layout modes 0 to 5, and the key frames that
 * lead from one mode to another. Four families of dividing lines, V, H, L and R, can each show one
 * viewport at full size, and some of them also share the grid or the side-by-side picture.
 * targetRect picks the family for the end of a change, and keyValues adds the start and, where two
 * families are involved, a switch at a moment when both show the same picture. Nothing is stored
 * between calls.
 */
#include "renderwidget/ViewportLayout.h"

#include <cmath>

namespace krv {
namespace layout {

namespace {
// Candidate positions of the dividing lines; r and b are the last pixel column and row. An area of
// 600 x 400 gives r = 599, b = 399, x2 = 300, x3 = 400, y2 = 200, t = 134 and t2 = 268.
struct Lines {
    int r, b, x2, x3, y2, t, t2;
    explicit Lines(QSize s)
        : r(s.width() - 1)
        , b(s.height() - 1)
        , x2(int(std::ceil(s.width() * 0.5)))
        , x3(int(std::ceil(s.width() / 1.5)))
        , y2(int(std::ceil(s.height() * 0.5)))
        , t(int(std::ceil(s.height() / 3.0)))
        , t2(2 * t)
    {
    }
};

// Inclusive (left, top, right, bottom), shrunk by one pixel; an empty side
// leaves an invalid rectangle.
QRect shrunk(int left, int top, int right, int bottom)
{
    // Neighbours that share a line at 300 end at 299 and begin at 301, so one pixel column stays
    // free between them.
    return QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom - 1));
}

bool focusFirst(int focus)
{
    // A focus of -1 is treated like viewport 0.
    return focus == 0 || focus == -1;
}
}  // namespace

// One vertical line x crosses the whole height, and each column has its own horizontal line, yL on
// the left and yR on the right. Mode 1 pushes these to the edges, so viewports 0 and 3 stand side
// by side while 1 and 2 are empty. Modes other than 0 and 1 give the grid.
QRect familyV(int index, QSize area, int mode, int focus, bool side)
{
    const Lines g(area);
    int x = g.x2, yL = g.y2, yR = g.y2;
    if (mode == 1) {
        yL = g.b;
        yR = 0;
    } else if (mode == 0) {
        if (focusFirst(focus)) {
            // With side set, yR already has its mode 1 value, so a change between full size and
            // side by side moves x alone.
            x = g.r, yL = g.b, yR = side ? 0 : g.b;
        } else if (focus == 1) {
            x = 0, yL = g.b, yR = g.b;
        } else if (focus == 2) {
            x = g.r, yL = 0, yR = 0;
        } else {
            x = 0, yL = side ? g.b : 0, yR = 0;
        }
    }
    switch (index) {
    case 0:
        return shrunk(0, 0, x, yL);
    case 1:
        return shrunk(x, 0, g.r, yR);
    case 2:
        return shrunk(0, yL, x, g.b);
    default:
        return shrunk(x, yR, g.r, g.b);
    }
}

// The counterpart of familyV with rows and columns exchanged: y crosses the whole width, and xT
// and xB divide the upper and the lower row. Mode 2 puts viewport 0 above viewport 3.
QRect familyH(int index, QSize area, int mode, int focus, bool side)
{
    const Lines g(area);
    int y = g.y2, xT = g.x2, xB = g.x2;
    if (mode == 2) {
        xT = g.r;
        xB = 0;
    } else if (mode == 0) {
        if (focusFirst(focus)) {
            y = g.b, xT = g.r, xB = side ? 0 : g.r;
        } else if (focus == 1) {
            y = g.b, xT = 0, xB = 0;
        } else if (focus == 2) {
            y = 0, xT = g.r, xB = g.r;
        } else {
            y = 0, xT = side ? g.r : 0, xB = 0;
        }
    }
    switch (index) {
    case 0:
        return shrunk(0, 0, xT, y);
    case 1:
        return shrunk(xT, 0, g.r, y);
    case 2:
        return shrunk(0, y, xB, g.b);
    default:
        return shrunk(xB, y, g.r, g.b);
    }
}

// Viewport 0 takes the left two thirds, and 1, 2 and 3 are stacked on the right, divided at y1 and
// y3.
QRect familyL(int index, QSize area, int mode, int focus)
{
    const Lines g(area);
    int x = g.x3, y1 = g.t, y3 = g.t2;
    if (mode == 1) {
        // The side-by-side picture of familyV in this family's lines: viewport 3 fills the right
        // half, 1 and 2 are empty.
        x = g.x2, y1 = 0, y3 = 0;
    } else if (mode == 0) {
        if (focusFirst(focus)) {
            x = g.r, y1 = g.t, y3 = g.t2;
        } else if (focus == 1) {
            x = 0, y1 = g.b, y3 = g.b;
        } else if (focus == 2) {
            x = 0, y1 = 0, y3 = g.b;
        } else {
            x = 0, y1 = 0, y3 = 0;
        }
    }
    switch (index) {
    case 0:
        return shrunk(0, 0, x, g.b);
    case 1:
        return shrunk(x, 0, g.r, y1);
    case 2:
        return shrunk(x, y1, g.r, y3);
    default:
        return shrunk(x, y3, g.r, g.b);
    }
}

// Viewport 3 takes the large left part, and 0, 1 and 2 are stacked on the right. Every mode but 0
// gives this picture.
QRect familyR(int index, QSize area, int mode, int focus)
{
    const Lines g(area);
    int x = g.x3, y1 = g.t, y3 = g.t2;
    if (mode == 0) {
        if (focusFirst(focus)) {
            x = 0, y1 = g.b, y3 = g.b;
        } else if (focus == 1) {
            x = 0, y1 = 0, y3 = g.b;
        } else if (focus == 2) {
            x = 0, y1 = 0, y3 = 0;
        } else {
            x = g.r, y1 = g.t, y3 = g.t2;
        }
    }
    switch (index) {
    case 0:
        return shrunk(x, 0, g.r, y1);
    case 1:
        return shrunk(x, y1, g.r, y3);
    case 2:
        return shrunk(x, y3, g.r, g.b);
    default:
        return shrunk(0, 0, x, g.b);
    }
}

QRect targetRect(int i, QSize a, int from, int to, int f)
{
    switch (to) {
    case 0:
        // A full-size view looks alike in each family, so the one that fits the mode being left is
        // used; the lines then glide without a jump.
        if (from == 5)
            return familyR(i, a, 0, f);
        if (from == 4)
            return familyL(i, a, 0, f);
        if (from == 2)
            return familyH(i, a, 0, f, true);
        return familyV(i, a, 0, f, from == 1);
    case 1:
        return familyV(i, a, 1, f, from == 1);
    case 2:
        return familyH(i, a, 2, f, from == 2);
    case 3:
        return familyV(i, a, 3, f, from == 1);
    case 4:
        return familyL(i, a, 4, f);
    default:
        return familyR(i, a, 5, f);
    }
}

// Here c and fc are the mode and focus being left, t and f those being entered. The current
// rectangle is the start unless the old picture can be written in the target's family.
QVariantAnimation::KeyValues keyValues(int i, QSize a, int c, int fc, int t, int f, QRect current)
{
    QVariantAnimation::KeyValues keys;
    QRect start = current;
    const bool fromFullOrGrid = c == 0 || c == 3;
    if ((t == 0 || t == 1 || t == 3) && fromFullOrGrid)
        start = familyV(i, a, c, fc, t == 1);
    else if (t == 2 && fromFullOrGrid)
        start = familyH(i, a, c, fc, true);
    else if (t == 4 && c == 0)
        start = familyL(i, a, 0, fc);
    else if (t == 5 && c == 0)
        start = familyR(i, a, 0, fc);
    keys.append({0.0, start});

    // Pairs showing one picture in two families: the jump between them is
    // invisible while the collapsed viewports change edges.
    auto pair = [&](QRect before, QRect after) {
        // Two keys 0.0001 apart make the change of family practically instant. The first half runs
        // from the start to the shared picture, the second from there to the target.
        keys.append({0.4999, before});
        keys.append({0.5, after});
    };
    // The tens digit is the old mode and the units digit the new one: 42 leads from mode 4 to mode
    // 2. The shared picture is the grid, or viewport 0 or 3 at full size.
    switch (c * 10 + t) {
    case 12:
        pair(familyV(i, a, 3, -1, false), familyH(i, a, 3, -1, false));
        break;
    case 15:
        pair(familyV(i, a, 0, 3, true), familyR(i, a, 0, 3));
        break;
    case 21:
        pair(familyH(i, a, 3, -1, false), familyV(i, a, 3, -1, false));
        break;
    case 24:
        pair(familyH(i, a, 0, 0, true), familyL(i, a, 0, 0));
        break;
    case 25:
        pair(familyH(i, a, 0, 3, true), familyR(i, a, 0, 3));
        break;
    case 34:
        pair(familyV(i, a, 0, 0, false), familyL(i, a, 0, 0));
        break;
    case 35:
        pair(familyV(i, a, 0, 3, false), familyR(i, a, 0, 3));
        break;
    case 42:
        pair(familyL(i, a, 0, 0), familyH(i, a, 0, 0, true));
        break;
    case 43:
        pair(familyL(i, a, 0, 0), familyV(i, a, 0, 0, false));
        break;
    case 45:
        pair(familyL(i, a, 0, 3), familyR(i, a, 0, 3));
        break;
    case 51:
        pair(familyR(i, a, 0, 3), familyV(i, a, 0, 3, true));
        break;
    case 52:
        pair(familyR(i, a, 0, 3), familyH(i, a, 0, 3, true));
        break;
    case 53:
        pair(familyR(i, a, 0, 3), familyV(i, a, 0, 3, false));
        break;
    case 54:
        pair(familyR(i, a, 0, 3), familyL(i, a, 0, 3));
        break;
    case 14:
        // familyL can show side by side itself, so the switch comes right at the start and the
        // rest is one smooth move. Case 41 does the reverse, switching just before the end.
        keys.append({0.0001, familyL(i, a, 1, 3)});
        break;
    case 41:
        keys.append({0.9999, familyL(i, a, 1, 3)});
        break;
    default:
        break;
    }
    keys.append({1.0, targetRect(i, a, c, t, f)});
    return keys;
}

}  // namespace layout
}  // namespace krv
