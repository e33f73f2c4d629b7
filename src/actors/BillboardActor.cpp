/*
 * Turns a follower to face the camera by building its axes from the camera's vectors, worked out
 * in the prop's own frame. Render() lends the follower a camera, the base class draws, and the
 * camera is taken away again. Outside a render the matrix is therefore the plain prop matrix.
 */
#include "actors/BillboardActor.h"

#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderer.h>

#include "actors/BillboardMath.h"

namespace krv {

vtkStandardNewMacro(BillboardActor);

void BillboardActor::ComputeMatrix()
{
    vtkNew<vtkMatrix4x4> t;
    billboard::propMatrix(this, t);
    vtkCamera* camera = GetCamera();
    if (!camera) {
        Matrix->DeepCopy(t);
        MatrixMTime.Modified();
        return;
    }
    vtkNew<vtkMatrix4x4> inverse;
    vtkMatrix4x4::Invert(t, inverse);
    double up[3], d[3];
    billboard::toLocalVector(inverse, camera->GetViewUp(), up);
    if (camera->GetParallelProjection()) {
        billboard::toLocalVector(inverse, camera->GetDirectionOfProjection(), d);
    } else {
        // With perspective the direction depends on where the prop stands, so it runs from the eye
        // to the prop's origin.
        double eye[3];
        billboard::toLocalPoint(inverse, camera->GetPosition(), eye);
        const double* origin = GetOrigin();
        for (int i = 0; i < 3; ++i)
            d[i] = origin[i] - eye[i];
    }
    double x[3], z[3];
    // Looking along -z with up +y gives x = (1, 0, 0) and z = (0, 0, 1), so the local z axis
    // points back at the viewer.
    vtkMath::Cross(d, up, x);
    vtkMath::Cross(x, up, z);
    vtkMath::Normalize(x);
    vtkMath::Normalize(up);
    vtkMath::Normalize(z);
    billboard::withRotation(t, x, up, z, Matrix);
    MatrixMTime.Modified();
}

void BillboardActor::GetMatrix(vtkMatrix4x4* out)
{
    ComputeMatrix();
    out->DeepCopy(Matrix);
}

void BillboardActor::Render(vtkRenderer* renderer)
{
    SetCamera(renderer->GetActiveCamera());
    vtkFollower::Render(renderer);
    SetCamera(nullptr);
}

}  // namespace krv
