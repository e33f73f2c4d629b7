#pragma once

#include <vtkSmartPointer.h>

class vtkLineSource;
class vtkPlane;
class vtkPlaneSource;

namespace krv {

// Projects p onto the plane through `center` with normal `normal` (the
// segment p -/+ (d + 1) normal cut with the plane).
void projectPointToPlane(const double center[3], const double normal[3], const double p[3], double out[3]);

// The segment where `plane` cuts the rectangle of `source`, or null when the
// two are parallel or nearly so (either orientation) or the plane misses the
// rectangle's diagonal from Point1 to Point2.
vtkSmartPointer<vtkLineSource> intersectPlaneSourceWithPlane(vtkPlaneSource* source, vtkPlane* plane);

}  // namespace krv
