#pragma once

#include <algorithm>
#include <cmath>

namespace materials {

// Equality of two doubles as the editors use it: relative to the smaller
// magnitude, so that a value echoed through a spin box does not count as an
// edit.
inline bool nearlyEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

// The same on 1 + a and 1 + b, for positions in [0, 1] where 0 must equal 0.
inline bool nearlyEqualShifted(double a, double b)
{
    return nearlyEqual(1.0 + a, 1.0 + b);
}

// The integer nearest to x, halves upwards (qRound's rule), saturated so
// that huge or NaN inputs cannot overflow.
inline int nearestInt(double x)
{
    if (!(x == x))
        return 0;
    const double r = std::floor(x + 0.5);
    if (r >= 2147483647.0)
        return 2147483647;
    if (r <= -2147483648.0)
        return -2147483647 - 1;
    return int(r);
}

}  // namespace materials
