/*
 * Shared matrix steps of the billboard classes: propMatrix() builds a prop's local-to-world
 * matrix, callers invert it to bring camera vectors into the local frame, and withRotation() puts
 * the turn found there back under the prop matrix.
 */
#include "actors/BillboardMath.h"

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkProp3D.h>
#include <vtkTransform.h>

namespace krv::billboard {

void propMatrix(vtkProp3D* prop, vtkMatrix4x4* out)
{
    const double* origin = prop->GetOrigin();
    const double* position = prop->GetPosition();
    const double* orientation = prop->GetOrientation();
    vtkNew<vtkTransform> t;
    t->Identity();
    // Makes each call act after the ones before it, so the steps apply in the order written. With
    // origin (1, 0, 0), scale 2 and position (5, 0, 0), the point (2, 0, 0) goes to 1, then 2,
    // then 8 on x.
    t->PostMultiply();
    t->Translate(-origin[0], -origin[1], -origin[2]);
    t->Scale(prop->GetScale());
    t->RotateY(orientation[1]);
    t->RotateX(orientation[0]);
    t->RotateZ(orientation[2]);
    t->Translate(position[0] + origin[0], position[1] + origin[1], position[2] + origin[2]);
    if (vtkMatrix4x4* user = prop->GetUserMatrix())
        t->Concatenate(user);
    t->GetMatrix(out);
}

void toLocalVector(vtkMatrix4x4* m, const double in[3], double out[3])
{
    // A fourth component of 0 keeps translation out of a direction.
    double h[4] = {in[0], in[1], in[2], 0.0}, r[4];
    m->MultiplyPoint(h, r);
    for (int i = 0; i < 3; ++i)
        out[i] = r[i];
}

void toLocalPoint(vtkMatrix4x4* m, const double in[3], double out[3])
{
    double h[4] = {in[0], in[1], in[2], 1.0}, r[4];
    m->MultiplyPoint(h, r);
    // A projective user matrix can make w differ from 1; a w of 0 is replaced to avoid the
    // division.
    const double w = r[3] != 0.0 ? r[3] : 1.0;
    for (int i = 0; i < 3; ++i)
        out[i] = r[i] / w;
}

void withRotation(const vtkMatrix4x4* t, const double x[3], const double y[3], const double z[3], vtkMatrix4x4* out)
{
    vtkNew<vtkMatrix4x4> r;
    for (int i = 0; i < 3; ++i) {
        r->SetElement(i, 0, x[i]);
        r->SetElement(i, 1, y[i]);
        r->SetElement(i, 2, z[i]);
    }
    vtkMatrix4x4::Multiply4x4(t, r, out);
}

}  // namespace krv::billboard
