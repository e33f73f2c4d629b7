/*
 * Holds an editable list of corner points and turns it into pipeline output when asked. The
 * editing methods change Points, first laying a given point onto the plane where projection is on;
 * RequestData hands that same vtkPoints to the output and describes surface and outline by point
 * indices alone. A later change of the plane or of the projection setting leaves stored points
 * where they are, so both must be set before the points they should apply to.
 */
#include "vtkAddons/vtkPolygonPlaneSource.h"

#include <algorithm>

#include <vtkCellArray.h>
#include <vtkContourTriangulator.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "vtkAddons/PlaneSourceIntersection.h"

vtkStandardNewMacro(vtkPolygonPlaneSource);

vtkPolygonPlaneSource::vtkPolygonPlaneSource()
{
    SetNumberOfInputPorts(0);
    // GetPoint casts the raw buffer to double*, so the list has to store doubles; RemovePoint sets
    // the same type on its replacement list.
    Points = vtkSmartPointer<vtkPoints>::New();
    Points->SetDataTypeToDouble();
}

vtkPolygonPlaneSource::~vtkPolygonPlaneSource() = default;

void vtkPolygonPlaneSource::AddPoint(const double point[3])
{
    double p[3] = {point[0], point[1], point[2]};
    if (ProjectPointsToPlane)
        krv::projectPointToPlane(Center, Normal, point, p);
    Points->InsertNextPoint(p);
    Modified();
}

void vtkPolygonPlaneSource::SetPoint(int index, const double point[3])
{
    if (index < 0 || index >= GetNumberOfPoints())
        return;
    double p[3] = {point[0], point[1], point[2]};
    if (ProjectPointsToPlane)
        krv::projectPointToPlane(Center, Normal, point, p);
    if (!MoveAllPoints) {
        Points->SetPoint(index, p);
        Points->Modified();
        Modified();
        return;
    }
    // Copied out before the loop, which overwrites this point too. Moving a point from (1, 0, 0)
    // to (3, 0, 0) gives d = (2, 0, 0), which is then added to every point.
    double old[3];
    Points->GetPoint(index, old);
    const double d[3] = {p[0] - old[0], p[1] - old[1], p[2] - old[2]};
    for (vtkIdType i = 0; i < Points->GetNumberOfPoints(); ++i) {
        double q[3];
        Points->GetPoint(i, q);
        Points->SetPoint(i, q[0] + d[0], q[1] + d[1], q[2] + d[2]);
    }
    Points->Modified();
}

void vtkPolygonPlaneSource::RemovePoint(int index)
{
    if (index < 0 || index >= GetNumberOfPoints())
        return;
    // Later points move down by one: without index 1, the old point 2 becomes point 1.
    vtkNew<vtkPoints> kept;
    kept->SetDataTypeToDouble();
    for (vtkIdType i = 0; i < Points->GetNumberOfPoints(); ++i)
        if (i != index)
            kept->InsertNextPoint(Points->GetPoint(i));
    Points = kept;
    Modified();
}

// Leads straight into the list's storage, three doubles per point, so index 2 starts at value 6.
// The pointer holds only until AddPoint or RemovePoint, which can replace that storage; an index
// out of range gives null.
double* vtkPolygonPlaneSource::GetPoint(int index)
{
    if (index < 0 || index >= GetNumberOfPoints())
        return nullptr;
    return static_cast<double*>(Points->GetVoidPointer(3 * index));
}

int vtkPolygonPlaneSource::GetNumberOfPoints()
{
    return int(Points->GetNumberOfPoints());
}

void vtkPolygonPlaneSource::GetPolygonBounds(double bounds[6])
{
    // An empty list reports six zeros; otherwise the first point overwrites them all.
    std::fill(bounds, bounds + 6, 0.0);
    for (vtkIdType i = 0; i < Points->GetNumberOfPoints(); ++i) {
        const double* p = Points->GetPoint(i);
        for (int k = 0; k < 3; ++k) {
            if (i == 0 || p[k] < bounds[2 * k])
                bounds[2 * k] = p[k];
            if (i == 0 || p[k] > bounds[2 * k + 1])
                bounds[2 * k + 1] = p[k];
        }
    }
}

int vtkPolygonPlaneSource::RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector* output)
{
    vtkPolyData* out = vtkPolyData::GetData(output);
    if (!out)
        return 0;
    const vtkIdType n = Points->GetNumberOfPoints();
    vtkNew<vtkIdList> ids;
    for (vtkIdType i = 0; i < n; ++i)
        ids->InsertNextId(i);
    out->SetPoints(Points);
    if (GeneratePolygon && n >= 3) {
        vtkNew<vtkCellArray> triangles;
        // When triangulation fails the output has no polygons, but the outline is still built.
        if (vtkContourTriangulator::TriangulatePolygon(ids, Points, triangles))
            out->SetPolys(triangles);
    }
    if (GenerateLines && n > 0) {
        // Appended only after the triangulation has read ids, because the repeated first index
        // closes the outline: four points give 0, 1, 2, 3, 0.
        ids->InsertNextId(0);
        vtkNew<vtkCellArray> lines;
        lines->InsertNextCell(ids);
        out->SetLines(lines);
    }
    return 1;
}
