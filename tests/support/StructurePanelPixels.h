#pragma once

// Reading a structure tree's cells off a picture of it: the colour swatch's
// middle and which square of the transparency strip carries the ring of the
// chosen level. Header-only (Qt Gui).

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>

namespace vorl::test {

// Darkest grey value in a box of the radius around a point.
inline int darkestGrey(const QImage& image, QPoint at, int radius)
{
    int dark = 255;
    for (int y = at.y() - radius; y <= at.y() + radius; ++y)
        for (int x = at.x() - radius; x <= at.x() + radius; ++x)
            if (image.rect().contains(x, y))
                dark = std::min(dark, qGray(image.pixel(x, y)));
    return dark;
}

// The colour in the middle of the swatch cell (its rectangle in the picture).
inline QColor swatchColour(const QImage& image, const QRect& cell)
{
    return QColor(image.pixel(cell.center()));
}

// The ringed square (1 to 3) of the transparency strip drawn in the cell, 0
// for none and -1 for more than one: the ring around square k runs 4.8 units
// left of its centre, which lies 10 + 12 (k - 1) units into the cell.
inline int ringedLevel(const QImage& image, const QRect& cell)
{
    int ringed = 0;
    for (int square = 1; square <= 3; ++square) {
        const QPoint ring(cell.x() + 10 + 12 * (square - 1) - 5, cell.y() + cell.height() / 2);
        if (darkestGrey(image, ring, 0) < 140)
            ringed = ringed == 0 ? square : -1;
    }
    return ringed;
}

}  // namespace vorl::test
