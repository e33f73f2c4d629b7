#include "vtkAddons/vtkRectanglePlaneSource.h"

#include <algorithm>
#include <cmath>

#include <vtkCellArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkLine.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "vtkAddons/PlaneSourceIntersection.h"

vtkStandardNewMacro(vtkRectanglePlaneSource);

vtkRectanglePlaneSource::vtkRectanglePlaneSource()
{
    SetNumberOfInputPorts(0);
}

vtkRectanglePlaneSource::~vtkRectanglePlaneSource() = default;

void vtkRectanglePlaneSource::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    auto line = [&](const char* name, const double* p) {
        os << indent << name << "(" << p[0] << ", " << p[1] << ", " << p[2] << ")\n";
    };
    for (int i = 0; i < 4; ++i) {
        os << indent << "PlanePoint " << i << ": (" << PlanePoint[i][0] << ", " << PlanePoint[i][1] << ", "
           << PlanePoint[i][2] << ")\n";
    }
    line("Normal: ", Normal);
    line("Center: ", Center);
}

double* vtkRectanglePlaneSource::GetPlanePoint(int index)
{
    return unsigned(index) > 3u ? nullptr : PlanePoint[index];
}

double vtkRectanglePlaneSource::GetFirstAxisLength()
{
    return std::sqrt(vtkMath::Distance2BetweenPoints(PlanePoint[0], PlanePoint[1]));
}

double vtkRectanglePlaneSource::GetSecondAxisLength()
{
    return std::sqrt(vtkMath::Distance2BetweenPoints(PlanePoint[2], PlanePoint[3]));
}

void vtkRectanglePlaneSource::GetRectangleBounds(double bounds[6])
{
    double half[3];
    for (int k = 0; k < 3; ++k)
        half[k] = (PlanePoint[3][k] - PlanePoint[2][k]) / 2;
    for (int c = 0; c < 4; ++c) {
        const double* base = PlanePoint[c / 2];
        const double sign = (c % 2 == 0) ? 1.0 : -1.0;
        for (int k = 0; k < 3; ++k) {
            const double v = base[k] + sign * half[k];
            if (c == 0 || v < bounds[2 * k])
                bounds[2 * k] = v;
            if (c == 0 || v > bounds[2 * k + 1])
                bounds[2 * k + 1] = v;
        }
    }
}

void vtkRectanglePlaneSource::SetPlanePoint(int index, const double p[3])
{
    if (unsigned(index) > 3u)
        return;
    if (SlideAlongAxes) {
        double c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = (PlanePoint[0][k] + PlanePoint[1][k]) / 2;
        const bool first = index < 2;
        double* a0 = PlanePoint[first ? 0 : 2];
        double* a1 = PlanePoint[first ? 1 : 3];
        const double* o0 = PlanePoint[first ? 2 : 0];
        const double* o1 = PlanePoint[first ? 3 : 1];
        double l0[3] = {a0[0], a0[1], a0[2]}, l1[3] = {a1[0], a1[1], a1[2]};
        double m0[3] = {p[0], p[1], p[2]}, m1[3];
        for (int k = 0; k < 3; ++k)
            m1[k] = p[k] + (o1[k] - o0[k]);
        double onAxis[3], onLine[3], t1 = 0, t2 = 0;
        vtkLine::DistanceBetweenLines(l0, l1, m0, m1, onAxis, onLine, t1, t2);
        double* moved = PlanePoint[index];
        double* partner = PlanePoint[index ^ 1];
        for (int k = 0; k < 3; ++k) {
            moved[k] = onAxis[k];
            partner[k] = 2 * c[k] - onAxis[k];
        }
        return;
    }
    double q[3] = {p[0], p[1], p[2]};
    if (ProjectPointsToPlane)
        krv::projectPointToPlane(Center, Normal, p, q);
    if (MoveAllPoints) {
        const double d[3] = {q[0] - PlanePoint[index][0], q[1] - PlanePoint[index][1], q[2] - PlanePoint[index][2]};
        for (auto& point : PlanePoint)
            for (int k = 0; k < 3; ++k)
                point[k] += d[k];
        return;
    }
    for (int k = 0; k < 3; ++k)
        PlanePoint[index][k] = q[k];
    if (KeepAxesPerpendicular)
        rebuildAxis(index);
}

void vtkRectanglePlaneSource::rebuildAxis(int moved)
{
    const int a = moved < 2 ? 0 : 2;  // the moved axis
    const int b = moved < 2 ? 2 : 0;  // the axis rebuilt
    const double hMoved = std::sqrt(vtkMath::Distance2BetweenPoints(PlanePoint[a], PlanePoint[a + 1])) / 2;
    if (hMoved == 0.0) {
        for (int k = 0; k < 3; ++k)
            PlanePoint[b][k] = PlanePoint[b + 1][k] = PlanePoint[moved][k];
        return;
    }
    double u[3];
    for (int k = 0; k < 3; ++k)
        u[k] = PlanePoint[a][k] - PlanePoint[a + 1][k];
    vtkMath::Normalize(u);
    double d[3];
    vtkMath::Cross(Normal, u, d);
    vtkMath::Normalize(d);
    const double hOther =
        EqualAxes ? hMoved : std::sqrt(vtkMath::Distance2BetweenPoints(PlanePoint[b], PlanePoint[b + 1])) / 2;
    double m[3];
    for (int k = 0; k < 3; ++k)
        m[k] = (PlanePoint[a][k] + PlanePoint[a + 1][k]) / 2;
    for (int k = 0; k < 3; ++k) {
        PlanePoint[b][k] = m[k] + hOther * d[k];
        PlanePoint[b + 1][k] = m[k] - hOther * d[k];
    }
}

int vtkRectanglePlaneSource::RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector* output)
{
    vtkPolyData* out = vtkPolyData::GetData(output);
    if (!out)
        return 0;
    // Each half axis as unit vector times half its length: a zero axis stays zero.
    auto halfAxis = [](const double* from, const double* to, double h[3]) {
        double v[3] = {from[0] - to[0], from[1] - to[1], from[2] - to[2]};
        const double length = vtkMath::Normalize(v);
        for (int k = 0; k < 3; ++k)
            h[k] = v[k] * length / 2;
    };
    double a[3], b[3], m[3];
    halfAxis(PlanePoint[0], PlanePoint[1], a);
    halfAxis(PlanePoint[2], PlanePoint[3], b);
    for (int k = 0; k < 3; ++k)
        m[k] = (PlanePoint[0][k] + PlanePoint[1][k]) / 2;
    vtkNew<vtkPoints> points;
    points->Allocate(4, 1000);
    const double signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (const auto& s : signs)
        points->InsertNextPoint(m[0] + s[0] * a[0] + s[1] * b[0], m[1] + s[0] * a[1] + s[1] * b[1],
                                m[2] + s[0] * a[2] + s[1] * b[2]);
    vtkNew<vtkCellArray> cells;
    const vtkIdType ids[5] = {0, 1, 2, 3, 0};
    cells->InsertNextCell(5, ids);
    out->SetPoints(points);
    if (GenerateLines)
        out->SetLines(cells);
    if (GeneratePolygon)
        out->SetPolys(cells);
    return 1;
}
