#pragma once

namespace krv {

// The angle between two directions in degrees, 0 ... 180. The cosine is
// clamped, so rounding never turns a straight angle into "not a number";
// a zero direction gives 0.
double angleBetween(const double u[3], const double w[3]);

// Which of the angle's points a click picks: 1 the start point, 2 the vertex,
// 3 the end point, 0 none within the tolerance or a tie between the two
// nearest. Squared distances are given.
int pickAnglePoint(double toStart, double toVertex, double toEnd, double toleranceSquared);

}  // namespace krv
