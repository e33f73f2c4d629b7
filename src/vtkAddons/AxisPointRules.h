#pragma once

namespace krv {

// The rules by which the planar shape sources move one of their four axis end
// points (0-1 the first axis, 2-3 the second; the centre is their common
// middle).
struct AxisPointRules {
    bool slideAlongAxes = false;
    bool projectPointsToPlane = false;
    bool moveAllPoints = false;
    bool keepAxesPerpendicular = false;
    bool equalAxes = false;
    const double* center = nullptr;
    const double* normal = nullptr;
};

// Moves end point `index` (0-3) towards p as the rules say; other indices
// change nothing.
void moveAxisPoint(double (&points)[4][3], int index, const double p[3], const AxisPointRules& rules);

}  // namespace krv
