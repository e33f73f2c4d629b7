#pragma once

#include <optional>

#include "tools/crop/CropKernels.h"

// The intensity range of the manual crop tools: the decisions the engine
// makes before it stores a new range, kept free of the GUI so that every way
// of changing the range (spin boxes, drag, window/level, estimators) takes
// the same path and the range shown is always the range applied.
namespace krv::manualcrop {

// Bounds closer than 1e-7 count as the same range.
bool thresholdDiffers(const krv::crop::Threshold& a, const krv::crop::Threshold& b);

// Finite bounds with lower <= upper; anything else is refused, not stored.
bool isUsableThreshold(const krv::crop::Threshold& t);

// The 3D view's window/level as a range: for the inverse display {minimum,
// level + window / 2}, otherwise {level - window / 2, maximum}. Nothing for
// a non-finite or negative window, a non-finite level or a range that ends
// up empty.
std::optional<krv::crop::Threshold> thresholdFromWindowLevel(double window, double level, double minimum,
                                                             double maximum, bool inverseDisplay);

// "Inner Range": the estimator's first interval replaces the current range
// only when it is a real estimate (not the whole data range) and differs
// from the current one. The current range is never touched on the way.
std::optional<krv::crop::Threshold> innerRangeUpdate(const krv::crop::Threshold& current,
                                                     const krv::crop::Threshold& estimate, double minimum,
                                                     double maximum);

}  // namespace krv::manualcrop
