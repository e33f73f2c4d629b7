/*
 * Turns four axis end points into an ellipse outline for the VTK pipeline. SetAxisPoint passes an
 * edit, with the current switches, centre and normal, to krv::moveAxisPoint, which works on the
 * stored points. From those points frame derives the midpoint, directions and lengths that both
 * RequestData and GetEllipseBounds use. Center and Normal serve only these edits and the printout:
 * changing them neither moves the stored points nor the curve drawn from them.
 */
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

#include "vtkAddons/AxisPointRules.h"
#include "vtkAddons/PlaneSourceIntersection.h"

vtkStandardNewMacro(vtkEllipsePlaneSource);

vtkEllipsePlaneSource::vtkEllipsePlaneSource()
{
    // A source has no input; with the one port a vtkPolyDataAlgorithm has by default, the pipeline
    // would ask for a connection.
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
    // Setting the same centre again leaves the modification time alone, so the pipeline does not
    // run again for nothing.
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
    // The cast turns negative indices into huge numbers, so one comparison covers both ends of the
    // range. The pointer leads to the stored point itself: writing through it bypasses the rules
    // of SetAxisPoint.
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
    krv::AxisPointRules rules;
    rules.slideAlongAxes = SlideAlongAxes;
    rules.projectPointsToPlane = ProjectPointsToPlane;
    rules.moveAllPoints = MoveAllPoints;
    rules.keepAxesPerpendicular = KeepAxesPerpendicular;
    rules.equalAxes = EqualAxes;
    rules.center = Center;
    rules.normal = Normal;
    krv::moveAxisPoint(AxisPoint, index, p, rules);
}

// The centre is the midpoint of the first axis alone; points 2 and 3 give only a direction and a
// length. With points 0 and 1 at x = 4 and x = -2, m is 1, l0 is 6 and u0 points to +x, so the
// curve reaches 1 + 6 / 2 = 4, which is axis point 0 again.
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
            // The first point sets all six bounds, so the caller's array needs no starting values.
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
    // Double keeps the precision of the axis points, where vtkPoints would store floats by
    // default. The type is chosen before the points are allocated, because changing it replaces
    // the array.
    points->SetDataTypeToDouble();
    points->SetNumberOfPoints(Resolution);
    vtkNew<vtkCellArray> cells;
    // The count includes the repeated first point that closes the curve, and must match the number
    // of InsertCellPoint calls below.
    cells->InsertNextCell(Resolution + 1);
    for (int i = 0; i < Resolution; ++i) {
        // The last point falls on the first again: a resolution of 5 gives steps of 90 degrees, at
        // 0, 90, 180, 270 and 360.
        const double a = i * 2.0 * vtkMath::Pi() / (Resolution - 1);
        const double c = std::cos(a), s = std::sin(a);
        points->SetPoint(i, m[0] + l0 / 2 * c * u0[0] + l1 / 2 * s * u1[0],
                         m[1] + l0 / 2 * c * u0[1] + l1 / 2 * s * u1[1], m[2] + l0 / 2 * c * u0[2] + l1 / 2 * s * u1[2]);
        cells->InsertCellPoint(i);
    }
    cells->InsertCellPoint(0);
    out->SetPoints(points);
    // Lines and polygon share one cell array, since both list the same point ids. With both
    // switches off the output has points but no cells.
    if (GenerateLines)
        out->SetLines(cells);
    if (GeneratePolygon)
        out->SetPolys(cells);
    return 1;
}
