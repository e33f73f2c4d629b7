/*
 * Projects points onto planes and cuts a plane source's rectangle with another plane. Both
 * functions build a suitable line and leave the intersection to VTK, working on normalised copies
 * of the normals.
 */
#include "vtkAddons/PlaneSourceIntersection.h"

#include <cmath>
#include <limits>

#include <vtkLine.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkPlane.h>
#include <vtkPlaneSource.h>

namespace krv {

void projectPointToPlane(const double center[3], const double normal[3], const double p[3], double out[3])
{
    double n[3] = {normal[0], normal[1], normal[2]};
    if (vtkMath::Normalize(n) == 0.0) {
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        return;
    }
    // The segment reaches one unit past the plane whichever side p is on, and keeps a length when
    // p lies in it. With the plane at z = 0 and p at z = 5, d is 5 and the segment runs from z =
    // -1 to z = 11.
    const double d = std::fabs(vtkPlane::DistanceToPlane(const_cast<double*>(p), n, const_cast<double*>(center)));
    double a[3], b[3], t = 0;
    for (int i = 0; i < 3; ++i) {
        a[i] = p[i] - (d + 1) * n[i];
        b[i] = p[i] + (d + 1) * n[i];
    }
    if (!vtkPlane::IntersectWithLine(a, b, n, const_cast<double*>(center), t, out)) {
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
    }
}

vtkSmartPointer<vtkLineSource> intersectPlaneSourceWithPlane(vtkPlaneSource* source, vtkPlane* plane)
{
    if (!source || !plane)
        return nullptr;
    double ns[3], np[3];
    source->GetNormal(ns);
    plane->GetNormal(np);
    if (vtkMath::Normalize(ns) == 0.0 || vtkMath::Normalize(np) == 0.0)
        return nullptr;
    // Opposite or nearly parallel normals leave no usable direction: a
    // normalised tiny cross product would give NaN ends.
    if (std::fabs(vtkMath::Dot(ns, np)) > 1.0 - 1e-9)
        return nullptr;
    double dir[3];
    vtkMath::Cross(ns, np, dir);
    vtkMath::Normalize(dir);

    // The corners run around the rectangle, so k and k + 1 form a side, and 0 and 2 the diagonal.
    double corners[4][3];
    source->GetPoint1(corners[0]);
    source->GetOrigin(corners[1]);
    source->GetPoint2(corners[2]);
    for (int i = 0; i < 3; ++i)
        corners[3][i] = corners[0][i] + corners[2][i] - corners[1][i];

    double origin[3], t = 0, x[3];
    plane->GetOrigin(origin);
    if (!vtkPlane::IntersectWithLine(corners[0], corners[2], np, origin, t, x))
        return nullptr;

    double y[3];
    // The second point lies against dir, so positive parameters below mean the -dir side of x.
    for (int i = 0; i < 3; ++i)
        y[i] = x[i] - 100.0 * dir[i];
    int positive = 0, negative = 0;
    double bestPositive = std::numeric_limits<double>::max();
    double bestNegative = -std::numeric_limits<double>::max();
    double closest[4][3];
    // The cut line is met with the four side lines, taken as endless. As x lies on the diagonal,
    // inside the rectangle, the nearest crossing on either side of it is where the cut leaves the
    // rectangle; farther ones lie on extensions of sides.
    for (int k = 0; k < 4; ++k) {
        double onSide[3], tk = 0, sk = 0;
        vtkLine::DistanceBetweenLines(x, y, corners[k], corners[(k + 1) % 4], closest[k], onSide, tk, sk);
        if (tk > 0 && tk < bestPositive) {
            bestPositive = tk;
            positive = k;
        }
        if (tk < 0 && tk > bestNegative) {
            bestNegative = tk;
            negative = k;
        }
    }
    auto line = vtkSmartPointer<vtkLineSource>::New();
    line->SetPoint1(closest[positive]);
    line->SetPoint2(closest[negative]);
    return line;
}

}  // namespace krv
