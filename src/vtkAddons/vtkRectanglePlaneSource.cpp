/*
 * Stores a rectangle as four axis end points and derives its corners whenever bounds or geometry
 * are needed. Edits of a single point pass through the shared axis rules, while SetPlanePoints
 * goes round them. Bounds and output both use the second axis only for its direction and length
 * and attach it to the first, so PlanePoint 0 and 1 alone fix where the rectangle lies.
 */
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

#include "vtkAddons/AxisPointRules.h"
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

// The cast turns a negative index into a large unsigned number, so one comparison rejects both
// sides: -1 becomes 4294967295 and gives null. The pointer leads into the source's own array, so
// later edits show through it.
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
    // A corner is one end of the first axis plus or minus half the second. With the default points
    // half is (0, -0.5, 0), so c = 0 gives (-0.5, -0.5, 0) and c = 1 gives (-0.5, 0.5, 0).
    double half[3];
    for (int k = 0; k < 3; ++k)
        half[k] = (PlanePoint[3][k] - PlanePoint[2][k]) / 2;
    for (int c = 0; c < 4; ++c) {
        const double* base = PlanePoint[c / 2];
        const double sign = (c % 2 == 0) ? 1.0 : -1.0;
        for (int k = 0; k < 3; ++k) {
            const double v = base[k] + sign * half[k];
            // The first corner fills both ends, so the caller's array needs no start values.
            if (c == 0 || v < bounds[2 * k])
                bounds[2 * k] = v;
            if (c == 0 || v > bounds[2 * k + 1])
                bounds[2 * k + 1] = v;
        }
    }
}

// The settings are gathered afresh for each edit, so changing one affects later edits and leaves
// the present points alone.
void vtkRectanglePlaneSource::SetPlanePoint(int index, const double p[3])
{
    krv::AxisPointRules rules;
    rules.slideAlongAxes = SlideAlongAxes;
    rules.projectPointsToPlane = ProjectPointsToPlane;
    rules.moveAllPoints = MoveAllPoints;
    rules.keepAxesPerpendicular = KeepAxesPerpendicular;
    rules.equalAxes = EqualAxes;
    rules.center = Center;
    rules.normal = Normal;
    krv::moveAxisPoint(PlanePoint, index, p, rules);
}

// Leaves the modification time alone, as SetPlanePoint does, so the caller has to call Modified
// before the pipeline will run again.
void vtkRectanglePlaneSource::SetPlanePoints(const double points[4][3])
{
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            PlanePoint[i][k] = points[i][k];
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
    // Half axes a and b point towards PlanePoint 0 and 2; m is the middle of the first axis.
    double a[3], b[3], m[3];
    halfAxis(PlanePoint[0], PlanePoint[1], a);
    halfAxis(PlanePoint[2], PlanePoint[3], b);
    for (int k = 0; k < 3; ++k)
        m[k] = (PlanePoint[0][k] + PlanePoint[1][k]) / 2;
    vtkNew<vtkPoints> points;
    points->Allocate(4, 1000);
    // The signs walk round the perimeter, changing one at a time; another order could make the
    // edges cross. The default points give (-0.5, 0.5), (-0.5, -0.5), (0.5, -0.5) and (0.5, 0.5).
    const double signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (const auto& s : signs)
        points->InsertNextPoint(m[0] + s[0] * a[0] + s[1] * b[0], m[1] + s[0] * a[1] + s[1] * b[1],
                                m[2] + s[0] * a[2] + s[1] * b[2]);
    vtkNew<vtkCellArray> cells;
    // The first id comes again at the end because a polyline does not close itself.
    const vtkIdType ids[5] = {0, 1, 2, 3, 0};
    cells->InsertNextCell(5, ids);
    out->SetPoints(points);
    if (GenerateLines)
        out->SetLines(cells);
    if (GeneratePolygon)
        out->SetPolys(cells);
    return 1;
}
