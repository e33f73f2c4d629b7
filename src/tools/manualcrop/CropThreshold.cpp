/*
 * Checks and derives intensity ranges without storing them; a refused range comes back as nullopt,
 * so the caller keeps its current one.
 */
#include "tools/manualcrop/CropThreshold.h"

#include <cmath>

namespace krv::manualcrop {

bool thresholdDiffers(const krv::crop::Threshold& a, const krv::crop::Threshold& b)
{
    // Negated so that a NaN difference counts as a change.
    return !(std::fabs(a.lower - b.lower) < 1e-7 && std::fabs(a.upper - b.upper) < 1e-7);
}

bool isUsableThreshold(const krv::crop::Threshold& t)
{
    return std::isfinite(t.lower) && std::isfinite(t.upper) && t.lower <= t.upper;
}

std::optional<krv::crop::Threshold> thresholdFromWindowLevel(double window, double level, double minimum,
                                                             double maximum, bool inverseDisplay)
{
    if (!std::isfinite(window) || !std::isfinite(level) || window < 0.0)
        return std::nullopt;
    // Window 200 at level 300 gives {200, maximum}, or {minimum, 400} for the inverse display.
    const krv::crop::Threshold t = inverseDisplay ? krv::crop::Threshold{minimum, level + window / 2.0}
                                                  : krv::crop::Threshold{level - window / 2.0, maximum};
    // Catches a bound beyond the data, such as a lower bound of 200 with a maximum of 150.
    if (!isUsableThreshold(t))
        return std::nullopt;
    return t;
}

std::optional<krv::crop::Threshold> innerRangeUpdate(const krv::crop::Threshold& current,
                                                     const krv::crop::Threshold& estimate, double minimum,
                                                     double maximum)
{
    // The usability test comes first, because thresholdDiffers() would report a NaN estimate as
    // new.
    if (!isUsableThreshold(estimate) || !thresholdDiffers(estimate, {minimum, maximum}) ||
        !thresholdDiffers(estimate, current))
        return std::nullopt;
    return estimate;
}

}  // namespace krv::manualcrop
