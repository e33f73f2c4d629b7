#include "vtkAddons/AxisPointRules.h"

#include <cmath>

#include <vtkLine.h>
#include <vtkMath.h>

#include "vtkAddons/PlaneSourceIntersection.h"

namespace krv {

namespace {

// The axis that was not moved, rebuilt perpendicular to the moved one through
// its middle, at its own half length or, with equal axes, the moved one's.
void rebuildOtherAxis(double (&points)[4][3], int moved, const AxisPointRules& rules)
{
    const int a = moved < 2 ? 0 : 2;  // the moved axis
    const int b = moved < 2 ? 2 : 0;  // the axis rebuilt
    const double hMoved = std::sqrt(vtkMath::Distance2BetweenPoints(points[a], points[a + 1])) / 2;
    if (hMoved == 0.0) {
        for (int k = 0; k < 3; ++k)
            points[b][k] = points[b + 1][k] = points[moved][k];
        return;
    }
    double u[3];
    for (int k = 0; k < 3; ++k)
        u[k] = points[a][k] - points[a + 1][k];
    vtkMath::Normalize(u);
    double d[3];
    vtkMath::Cross(rules.normal, u, d);
    vtkMath::Normalize(d);
    const double hOther =
        rules.equalAxes ? hMoved : std::sqrt(vtkMath::Distance2BetweenPoints(points[b], points[b + 1])) / 2;
    double m[3];
    for (int k = 0; k < 3; ++k)
        m[k] = (points[a][k] + points[a + 1][k]) / 2;
    for (int k = 0; k < 3; ++k) {
        points[b][k] = m[k] + hOther * d[k];
        points[b + 1][k] = m[k] - hOther * d[k];
    }
}

}  // namespace

void moveAxisPoint(double (&points)[4][3], int index, const double p[3], const AxisPointRules& rules)
{
    if (unsigned(index) > 3u)
        return;
    if (rules.slideAlongAxes) {
        // Along its own axis only: the point goes where the line through p
        // parallel to the other axis comes closest, its partner mirrored.
        double c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = (points[0][k] + points[1][k]) / 2;
        const bool first = index < 2;
        const double* a0 = points[first ? 0 : 2];
        const double* a1 = points[first ? 1 : 3];
        const double* o0 = points[first ? 2 : 0];
        const double* o1 = points[first ? 3 : 1];
        double l0[3] = {a0[0], a0[1], a0[2]}, l1[3] = {a1[0], a1[1], a1[2]};
        double m0[3] = {p[0], p[1], p[2]}, m1[3];
        for (int k = 0; k < 3; ++k)
            m1[k] = p[k] + (o1[k] - o0[k]);
        double onAxis[3], onLine[3], t1 = 0, t2 = 0;
        vtkLine::DistanceBetweenLines(l0, l1, m0, m1, onAxis, onLine, t1, t2);
        double* moved = points[index];
        double* partner = points[index ^ 1];
        for (int k = 0; k < 3; ++k) {
            moved[k] = onAxis[k];
            partner[k] = 2 * c[k] - onAxis[k];
        }
        return;
    }
    double q[3] = {p[0], p[1], p[2]};
    if (rules.projectPointsToPlane)
        projectPointToPlane(rules.center, rules.normal, p, q);
    if (rules.moveAllPoints) {
        const double d[3] = {q[0] - points[index][0], q[1] - points[index][1], q[2] - points[index][2]};
        for (auto& point : points)
            for (int k = 0; k < 3; ++k)
                point[k] += d[k];
        return;
    }
    for (int k = 0; k < 3; ++k)
        points[index][k] = q[k];
    if (rules.keepAxesPerpendicular)
        rebuildOtherAxis(points, index, rules);
}

}  // namespace krv
