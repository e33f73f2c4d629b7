#pragma once

class vtkMatrix4x4;
class vtkProp3D;

namespace krv::billboard {

// The prop's own matrix as vtkProp3D builds it (origin, scale, orientation,
// position, then the user matrix).
void propMatrix(vtkProp3D* prop, vtkMatrix4x4* out);
// A vector or point of world space in the prop's frame through the inverse.
void toLocalVector(vtkMatrix4x4* inverse, const double in[3], double out[3]);
void toLocalPoint(vtkMatrix4x4* inverse, const double in[3], double out[3]);
// out := T · R, R the rotation with the given columns.
void withRotation(const vtkMatrix4x4* t, const double x[3], const double y[3], const double z[3], vtkMatrix4x4* out);

}  // namespace krv::billboard
