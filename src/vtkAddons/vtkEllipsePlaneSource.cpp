#include "vtkAddons/vtkEllipsePlaneSource.h"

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

vtkStandardNewMacro(vtkEllipsePlaneSource);

vtkEllipsePlaneSource::vtkEllipsePlaneSource()
{
    SetNumberOfInputPorts(0);
}

vtkEllipsePlaneSource::~vtkEllipsePlaneSource() = default;

void vtkEllipsePlaneSource::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    auto triple = [&](const double* p) { os << "(" << p[0] << ", " << p[1] << ", " << p[2] << ")\n"; };
    os << indent << "Resolution: " << Resolution << "\n";
    for (int i = 0; i < 4; ++i) {
        os << indent << "Axis Point " << i << ": ";
        triple(AxisPoint[i]);
    }
    os << indent << "Normal: ";
    triple(Normal);
    os << indent << "Center: ";
    triple(Center);
}

void vtkEllipsePlaneSource::SetResolution(int resolution)
{
    if (resolution < 2 || resolution == Resolution)
        return;
    Resolution = resolution;
    Modified();
}

void vtkEllipsePlaneSource::SetCenter(const double c[3])
{
    if (c[0] == Center[0] && c[1] == Center[1] && c[2] == Center[2])
        return;
    for (int k = 0; k < 3; ++k)
        Center[k] = c[k];
    Modified();
}

void vtkEllipsePlaneSource::SetNormal(const double n[3])
{
    if (n[0] == Normal[0] && n[1] == Normal[1] && n[2] == Normal[2])
        return;
    for (int k = 0; k < 3; ++k)
        Normal[k] = n[k];
    Modified();
}

double* vtkEllipsePlaneSource::GetAxisPoint(int index)
{
    return unsigned(index) > 3u ? nullptr : AxisPoint[index];
}

double vtkEllipsePlaneSource::GetFirstAxisLength()
{
    return std::sqrt(vtkMath::Distance2BetweenPoints(AxisPoint[0], AxisPoint[1]));
}

double vtkEllipsePlaneSource::GetSecondAxisLength()
{
    return std::sqrt(vtkMath::Distance2BetweenPoints(AxisPoint[2], AxisPoint[3]));
}

void vtkEllipsePlaneSource::SetAxisPoint(int index, const double p[3])
{
    if (unsigned(index) > 3u)
        return;
    if (SlideAlongAxes) {
        double c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = (AxisPoint[0][k] + AxisPoint[1][k]) / 2;
        const bool first = index < 2;
        const double* a0 = AxisPoint[first ? 0 : 2];
        const double* a1 = AxisPoint[first ? 1 : 3];
        const double* o0 = AxisPoint[first ? 2 : 0];
        const double* o1 = AxisPoint[first ? 3 : 1];
        double l0[3] = {a0[0], a0[1], a0[2]}, l1[3] = {a1[0], a1[1], a1[2]};
        double m0[3] = {p[0], p[1], p[2]}, m1[3];
        for (int k = 0; k < 3; ++k)
            m1[k] = p[k] + (o1[k] - o0[k]);
        double onAxis[3], onLine[3], t1 = 0, t2 = 0;
        vtkLine::DistanceBetweenLines(l0, l1, m0, m1, onAxis, onLine, t1, t2);
        double* moved = AxisPoint[index];
        double* partner = AxisPoint[index ^ 1];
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
        const double d[3] = {q[0] - AxisPoint[index][0], q[1] - AxisPoint[index][1], q[2] - AxisPoint[index][2]};
        for (auto& point : AxisPoint)
            for (int k = 0; k < 3; ++k)
                point[k] += d[k];
        return;
    }
    for (int k = 0; k < 3; ++k)
        AxisPoint[index][k] = q[k];
    if (KeepAxesPerpendicular)
        rebuildAxis(index);
}

void vtkEllipsePlaneSource::rebuildAxis(int moved)
{
    const int a = moved < 2 ? 0 : 2;  // the moved axis
    const int b = moved < 2 ? 2 : 0;  // the axis rebuilt
    const double hMoved = std::sqrt(vtkMath::Distance2BetweenPoints(AxisPoint[a], AxisPoint[a + 1])) / 2;
    if (hMoved == 0.0) {
        for (int k = 0; k < 3; ++k)
            AxisPoint[b][k] = AxisPoint[b + 1][k] = AxisPoint[moved][k];
        return;
    }
    double u[3];
    for (int k = 0; k < 3; ++k)
        u[k] = AxisPoint[a][k] - AxisPoint[a + 1][k];
    vtkMath::Normalize(u);
    double d[3];
    vtkMath::Cross(Normal, u, d);
    vtkMath::Normalize(d);
    const double hOther =
        EqualAxes ? hMoved : std::sqrt(vtkMath::Distance2BetweenPoints(AxisPoint[b], AxisPoint[b + 1])) / 2;
    double m[3];
    for (int k = 0; k < 3; ++k)
        m[k] = (AxisPoint[a][k] + AxisPoint[a + 1][k]) / 2;
    for (int k = 0; k < 3; ++k) {
        AxisPoint[b][k] = m[k] + hOther * d[k];
        AxisPoint[b + 1][k] = m[k] - hOther * d[k];
    }
}

void vtkEllipsePlaneSource::frame(double m[3], double u0[3], double& l0, double u1[3], double& l1) const
{
    for (int k = 0; k < 3; ++k) {
        u0[k] = AxisPoint[0][k] - AxisPoint[1][k];
        u1[k] = AxisPoint[2][k] - AxisPoint[3][k];
        m[k] = (AxisPoint[0][k] + AxisPoint[1][k]) / 2;
    }
    // A zero axis stays a zero vector, so a collapsed ellipse is its centre.
    l0 = vtkMath::Normalize(u0);
    l1 = vtkMath::Normalize(u1);
}

void vtkEllipsePlaneSource::GetEllipseBounds(double bounds[6])
{
    double m[3], u0[3], u1[3], l0 = 0, l1 = 0;
    frame(m, u0, l0, u1, l1);
    for (int i = 0; i < 100; ++i) {
        // The first point lies on the first axis; the others follow the sine
        // on the first axis and the cosine on the second.
        const double a = 2.0 * vtkMath::Pi() * i / 100.0;
        const double s = (i == 0) ? 1.0 : std::sin(a);
        const double c = (i == 0) ? 0.0 : std::cos(a);
        for (int k = 0; k < 3; ++k) {
            const double v = m[k] + l0 / 2 * s * u0[k] + l1 / 2 * c * u1[k];
            if (i == 0 || v < bounds[2 * k])
                bounds[2 * k] = v;
            if (i == 0 || v > bounds[2 * k + 1])
                bounds[2 * k + 1] = v;
        }
    }
}

int vtkEllipsePlaneSource::RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector* output)
{
    vtkPolyData* out = vtkPolyData::GetData(output);
    if (!out || Resolution < 2)
        return 0;
    double m[3], u0[3], u1[3], l0 = 0, l1 = 0;
    frame(m, u0, l0, u1, l1);
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    points->SetNumberOfPoints(Resolution);
    vtkNew<vtkCellArray> cells;
    cells->InsertNextCell(Resolution + 1);
    for (int i = 0; i < Resolution; ++i) {
        const double a = i * 2.0 * vtkMath::Pi() / (Resolution - 1);
        const double c = std::cos(a), s = std::sin(a);
        points->SetPoint(i, m[0] + l0 / 2 * c * u0[0] + l1 / 2 * s * u1[0],
                         m[1] + l0 / 2 * c * u0[1] + l1 / 2 * s * u1[1], m[2] + l0 / 2 * c * u0[2] + l1 / 2 * s * u1[2]);
        cells->InsertCellPoint(i);
    }
    cells->InsertCellPoint(0);
    out->SetPoints(points);
    if (GenerateLines)
        out->SetLines(cells);
    if (GeneratePolygon)
        out->SetPolys(cells);
    return 1;
}
