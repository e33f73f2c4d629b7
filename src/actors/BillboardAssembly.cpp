/*
 * Keeps its parts in an inner assembly and, before each draw, gives that assembly a matrix that
 * turns them about the local x axis towards the viewer. ComputeMatrix() also decides whether the
 * view sees them upside down, and render() then gives the flip parts a half turn for the length of
 * that draw. The last view vectors are kept, so GetBounds() can work without a camera. Both render
 * passes go through render().
 */
#include "actors/BillboardAssembly.h"

#include <algorithm>
#include <cmath>

#include <vtkAssembly.h>
#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkProp3DCollection.h>
#include <vtkRenderer.h>

#include "actors/BillboardMath.h"

namespace krv {

vtkStandardNewMacro(BillboardAssembly);

BillboardAssembly::BillboardAssembly()
{
    inner = vtkSmartPointer<vtkAssembly>::New();
    flipParts = vtkSmartPointer<vtkProp3DCollection>::New();
}

BillboardAssembly::~BillboardAssembly()
{
}

void BillboardAssembly::GetFirstAxis(double out[3])
{
    std::copy(firstAxis, firstAxis + 3, out);
}

void BillboardAssembly::GetFirstAxis(double& x, double& y, double& z)
{
    x = firstAxis[0];
    y = firstAxis[1];
    z = firstAxis[2];
}

void BillboardAssembly::SetFirstAxis(double x, double y, double z)
{
    if (firstAxis[0] == x && firstAxis[1] == y && firstAxis[2] == z)
        return;
    firstAxis[0] = x;
    firstAxis[1] = y;
    firstAxis[2] = z;
    Modified();
}

void BillboardAssembly::GetSecondAxis(double out[3])
{
    std::copy(secondAxis, secondAxis + 3, out);
}

void BillboardAssembly::GetSecondAxis(double& x, double& y, double& z)
{
    x = secondAxis[0];
    y = secondAxis[1];
    z = secondAxis[2];
}

void BillboardAssembly::SetSecondAxis(double x, double y, double z)
{
    if (secondAxis[0] == x && secondAxis[1] == y && secondAxis[2] == z)
        return;
    secondAxis[0] = x;
    secondAxis[1] = y;
    secondAxis[2] = z;
    Modified();
}

void BillboardAssembly::SetAlignmentMode(int mode)
{
    if (alignmentMode == mode)
        return;
    alignmentMode = mode;
    Modified();
}

void BillboardAssembly::ComputeMatrix(vtkMatrix4x4* out, vtkCamera* camera)
{
    vtkNew<vtkMatrix4x4> t, inverse;
    billboard::propMatrix(this, t);
    vtkMatrix4x4::Invert(t, inverse);
    double v[3];
    if (camera) {
        if (camera->GetParallelProjection()) {
            billboard::toLocalVector(inverse, camera->GetDirectionOfProjection(), v);
        } else {
            double eye[3];
            billboard::toLocalPoint(inverse, camera->GetPosition(), eye);
            const double* origin = GetOrigin();
            for (int i = 0; i < 3; ++i)
                v[i] = origin[i] - eye[i];
        }
        // Kept in the prop's local frame, not in world space: without a camera a moved prop reuses
        // these numbers as they are.
        std::copy(v, v + 3, lastViewDirection);
    } else {
        std::copy(lastViewDirection, lastViewDirection + 3, v);
    }
    // Normalized in place and without Modified(), so computing a matrix does not count as a
    // change. The setters compare with the unit vector: after (0, 2, 0) has become (0, 1, 0),
    // setting (0, 2, 0) again does count as one.
    vtkMath::Normalize(firstAxis);
    vtkMath::Normalize(secondAxis);
    const double* A = firstAxis;
    const double* B = secondAxis;
    const double a = vtkMath::Dot(v, A), b = vtkMath::Dot(v, B);
    double x[3] = {1, 0, 0}, y[3] = {0, 0, 0};
    auto setY = [&y](const double* w, double s) {
        for (int i = 0; i < 3; ++i)
            y[i] = s * w[i];
    };
    switch (alignmentMode) {
    case 0:
        // For v = (0, 0, -1) this gives y = (0, 1, 0), and x × y = (0, 0, 1) looks back at the
        // viewer.
        vtkMath::Cross(x, v, y);
        break;
    case 1:
        setY(A, 1);
        break;
    case 2:
        // The signs make z = x × y face the viewer. With the default axes and v = (0, 0, -1), a =
        // 0 and b = -1, so y becomes the first axis; with v = (0, 1, 0), a = 1 makes y the second
        // axis. A tie goes to the second axis.
        if (std::fabs(b) > std::fabs(a))
            setY(A, b < 0 ? 1 : -1);
        else
            setY(B, a >= 0 ? 1 : -1);
        break;
    case 3: {
        const double L = std::sqrt(a * a + b * b);
        if (L != 0) {
            // A share of 0.4 or less gets no weight, so near either axis the result equals mode 2.
            // The larger share is at least 0.707, so S cannot be 0 here. Equal shares give weights
            // of one half each; the factor 0.7 cancels out in the division by S.
            const double alpha = 0.7 * std::max(std::fabs(a) / L - 0.4, 0.0);
            const double beta = 0.7 * std::max(std::fabs(b) / L - 0.4, 0.0);
            const double S = alpha * alpha * alpha + beta * beta * beta;
            const double wa = (a < 0 ? -1 : 1) * alpha * alpha * alpha / S;
            const double wb = (b < 0 ? -1 : 1) * beta * beta * beta / S;
            for (int i = 0; i < 3; ++i)
                y[i] = wa * B[i] - wb * A[i];
        }
        break;
    }
    default:
        break;
    }
    double u[3];
    if (camera) {
        billboard::toLocalVector(inverse, camera->GetViewUp(), u);
        std::copy(u, u + 3, lastViewUp);
    } else {
        std::copy(lastViewUp, lastViewUp + 3, u);
    }
    // Only the sign matters, so y need not have unit length yet. GetBounds() comes through here
    // too and renews the flag from the stored vectors.
    flipped = vtkMath::Dot(u, y) < 0;
    double z[3];
    vtkMath::Cross(x, y, z);
    vtkMath::Normalize(y);
    vtkMath::Normalize(z);
    billboard::withRotation(t, x, y, z, out);
}

void BillboardAssembly::AddPart(vtkProp3D* part)
{
    inner->AddPart(part);
}

void BillboardAssembly::AddFlipPart(vtkProp3D* part)
{
    // The inner assembly draws the part; the second list only says what to turn. Add a part once,
    // as that list keeps duplicates and two half turns would cancel out.
    inner->AddPart(part);
    flipParts->AddItem(part);
}

int BillboardAssembly::render(vtkViewport* viewport, bool translucent)
{
    if (auto* renderer = vtkRenderer::SafeDownCast(viewport)) {
        vtkNew<vtkMatrix4x4> m;
        ComputeMatrix(m, renderer->GetActiveCamera());
        inner->SetUserMatrix(m);
    }
    // Copied so that the turn and its undoing follow the same decision, even if the matrix is
    // computed again in between.
    const bool turn = flipped;
    auto turnParts = [this](double angle) {
        flipParts->InitTraversal();
        while (vtkProp3D* p = flipParts->GetNextProp3D())
            p->RotateZ(angle);
    };
    if (turn)
        turnParts(180);
    // The parts carry the render pass's marks given to this prop.
    inner->SetPropertyKeys(GetPropertyKeys());
    const int n = translucent ? inner->RenderTranslucentPolygonalGeometry(viewport)
                              : inner->RenderOpaqueGeometry(viewport);
    // The half turn must be undone after every draw, or the next pass would start from parts
    // already turned.
    if (turn)
        turnParts(-180);
    return n;
}

int BillboardAssembly::RenderOpaqueGeometry(vtkViewport* viewport)
{
    return render(viewport, false);
}

int BillboardAssembly::RenderTranslucentPolygonalGeometry(vtkViewport* viewport)
{
    return render(viewport, true);
}

vtkTypeBool BillboardAssembly::HasTranslucentPolygonalGeometry()
{
    return inner->HasTranslucentPolygonalGeometry();
}

void BillboardAssembly::ReleaseGraphicsResources(vtkWindow* window)
{
    inner->ReleaseGraphicsResources(window);
}

double* BillboardAssembly::GetBounds()
{
    vtkNew<vtkMatrix4x4> m;
    ComputeMatrix(m, nullptr);
    inner->SetUserMatrix(m);
    const double* b = inner->GetBounds();
    // Without bounds from the inner assembly the previous values stay.
    if (b)
        std::copy(b, b + 6, Bounds);
    return Bounds;
}

void BillboardAssembly::drawnParts(std::vector<vtkProp*>& parts)
{
    parts.push_back(inner);
}

vtkMTimeType BillboardAssembly::GetMTime()
{
    // The parts belong to the inner assembly, so changes to them show only in its time.
    return std::max(Superclass::GetMTime(), inner->GetMTime());
}

}  // namespace krv
