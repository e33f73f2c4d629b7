/*
 * Angles between directions and the choice of an angle's point under a click, both on plain
 * numbers without any state.
 */
#include "actors/AngleMath.h"

#include <algorithm>
#include <cmath>

namespace krv {

double angleBetween(const double u[3], const double w[3])
{
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double lw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    // The negated form also turns a "not a number" length into 0.
    if (!(lu > 0) || !(lw > 0))
        return 0;
    const double c = (u[0] * w[0] + u[1] * w[1] + u[2] * w[2]) / (lu * lw);
    const double a = std::acos(std::clamp(c, -1.0, 1.0)) * 57.29577951308232;
    return std::isfinite(a) && a > 0 ? a : 0.0;
}

int pickAnglePoint(double d1, double dv, double d3, double t)
{
    if (!(d1 < t) && !(dv < t) && !(d3 < t))
        return 0;
    if (d1 < dv && d1 < d3)
        return 1;
    if (d3 < d1 && d3 < dv)
        return 3;
    if (dv < d1 && dv < d3)
        return 2;
    // Ties end here: 1, 1 and 5 with a tolerance of 4 pick nothing.
    return 0;
}

}  // namespace krv
