/*
 * Draws lines through an ordered list of points, one kind in the overlay pass, the other as 3D
 * geometry. Each actor keeps its own point set, and the methods that change it go through rebuild,
 * which makes one polyline cell over all points for an inner line actor that does the drawing. The
 * render methods note their viewport and picking measures display distances in it, so a pick
 * refers to the view drawn last.
 */
#include <cfloat>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyLine.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkViewport.h>

#include "actors/View2DPathActor.h"
#include "actors/View2DPolyDataClippingActor.h"
#include "actors/ViewportMath.h"

namespace {

// The shared rules of both kinds over their point set.
void boundsOf(vtkPoints* points, double b[6])
{
    // Starts inverted so that the first point replaces both ends. With no points it stays
    // inverted, minimum above maximum.
    b[0] = b[2] = b[4] = DBL_MAX;
    b[1] = b[3] = b[5] = -DBL_MAX;
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        const double* p = points->GetPoint(i);
        for (int k = 0; k < 3; ++k) {
            b[2 * k] = std::min(b[2 * k], p[k]);
            b[2 * k + 1] = std::max(b[2 * k + 1], p[k]);
        }
    }
}

vtkSmartPointer<vtkPoints> pointsOf(const double* xyz, std::size_t n)
{
    // The coordinates are copied, so the caller's array is not needed afterwards. vtkPoints stores
    // single precision by default, so a point read back may differ slightly from the one given.
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetNumberOfPoints(vtkIdType(n));
    for (std::size_t i = 0; i < n; ++i)
        points->SetPoint(vtkIdType(i), xyz + 3 * i);
    return points;
}

// The polyline through all points, ids 0 ... n - 1.
void rebuildLine(vtkPoints* points, vtkPolyLine* polyLine, vtkPolyData* polyData)
{
    const vtkIdType n = points->GetNumberOfPoints();
    polyLine->GetPointIds()->SetNumberOfIds(n);
    for (vtkIdType i = 0; i < n; ++i)
        polyLine->GetPointIds()->SetId(i, i);
    // InsertNextCell copies the ids, so polyLine only carries them this far. A new cell array each
    // time makes SetLines see a different object and mark the data as changed.
    vtkNew<vtkCellArray> cells;
    cells->InsertNextCell(polyLine);
    polyData->SetPoints(points);
    polyData->SetLines(cells);
}

vtkSmartPointer<vtkPoints> without(vtkPoints* points, int index)
{
    // Later points move down by one: without index 1, the old points 2 and 3 become 1 and 2.
    auto kept = vtkSmartPointer<vtkPoints>::New();
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
        if (i != index)
            kept->InsertNextPoint(points->GetPoint(i));
    return kept;
}

int nearestWithin(vtkViewport* vp, vtkPoints* points, const double q[3], double tolerance)
{
    if (!vp)
        return -1;
    double dq[3];
    krv::worldToDisplay(vp, q, dq);
    int best = -1;
    double bestDistance = 0;
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        double d[3];
        krv::worldToDisplay(vp, points->GetPoint(i), d);
        const double r = std::sqrt(vtkMath::Distance2BetweenPoints(d, dq));
        // A distance equal to the tolerance still counts, and of equal distances the lower index
        // wins: with tolerance 10 and distances 12, 8 and 8 the result is 1.
        if (r <= tolerance && (best < 0 || r < bestDistance)) {
            best = int(i);
            bestDistance = r;
        }
    }
    return best;
}

}  // namespace

vtkStandardNewMacro(View2DPathActor);

View2DPathActor::View2DPathActor()
    : polyLine(vtkSmartPointer<vtkPolyLine>::New()),
      polyData(vtkSmartPointer<vtkPolyData>::New()),
      line(vtkSmartPointer<krv::View2DPolyDataClippingActor>::New()),
      points(vtkSmartPointer<vtkPoints>::New())
{
    line->setWholeVisible(false);
    line->setInsideVisible(true);
    line->setFrontVisible(true);
    line->setBehindVisible(true);
    line->setOutsideOpacity(0.2);
    line->setOutsideStipplePattern(0xFFFF);
    rebuild();
}

View2DPathActor::~View2DPathActor() = default;

krv::View2DPolyDataClippingActor* View2DPathActor::lineActor() const
{
    return line;
}

void View2DPathActor::rebuild()
{
    rebuildLine(points, polyLine, polyData);
    line->setInputData(polyData);
    Modified();
}

int View2DPathActor::addPoint(double x, double y, double z)
{
    points->InsertNextPoint(x, y, z);
    rebuild();
    // The new number of points, so the index of the added point is one less.
    return int(points->GetNumberOfPoints());
}

void View2DPathActor::setPoints(const double* xyz, std::size_t n)
{
    points = pointsOf(xyz, n);
    rebuild();
}

void View2DPathActor::setColor(double r, double g, double b)
{
    line->setInsideColor(r, g, b);
    line->setOutsideColor(r, g, b);
}

void View2DPathActor::setLineWidth(unsigned int width)
{
    line->setLineWidth(float(width));
}

int View2DPathActor::getPointCount()
{
    return int(points->GetNumberOfPoints());
}

void View2DPathActor::setPointAt(int index, const double p[3])
{
    if (index < 0 || index >= points->GetNumberOfPoints())
        return;
    points->SetPoint(index, p);
    // SetPoint leaves the modification time alone, and polyData already holds this same point set,
    // so nothing else would mark the set itself as changed.
    points->Modified();
    rebuild();
}

void View2DPathActor::removePointAt(int index)
{
    if (index < 0 || index >= points->GetNumberOfPoints())
        return;
    // A new set replaces the old one, and polyData holds the old points until rebuild.
    points = without(points, index);
    rebuild();
}

int View2DPathActor::pickPointIndex(const double q[3])
{
    return nearestWithin(lastViewport, points, q, tolerance);
}

double* View2DPathActor::GetBounds()
{
    boundsOf(points, Bounds);
    return Bounds;
}

int View2DPathActor::RenderOverlay(vtkViewport* vp)
{
    // Noted before the early returns, so a path of one point, which draws nothing, can still be
    // picked.
    lastViewport = vp;
    // Brings Bounds up to date for the corners read below.
    GetBounds();
    if (points->GetNumberOfPoints() < 2)
        return 0;
    const double lo[3] = {Bounds[0], Bounds[2], Bounds[4]}, hi[3] = {Bounds[1], Bounds[3], Bounds[5]};
    double vlo[3], vhi[3];
    krv::worldToView(vp, lo, vlo);
    krv::worldToView(vp, hi, vhi);
    const double depths[2] = {vlo[2], vhi[2]};
    // The depths of the lowest and highest corner of the box decide whether the path is skipped in
    // this view.
    if (krv::allOffOnOneSide(depths, 2))
        return 0;
    return line->RenderOverlay(vp);
}

void View2DPathActor::ReleaseGraphicsResources(vtkWindow* window)
{
    line->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

vtkStandardNewMacro(View3DPathActor);

View3DPathActor::View3DPathActor()
    : polyLine(vtkSmartPointer<vtkPolyLine>::New()),
      polyData(vtkSmartPointer<vtkPolyData>::New()),
      line(vtkSmartPointer<vtkActor>::New()),
      points(vtkSmartPointer<vtkPoints>::New())
{
    vtkNew<vtkPolyDataMapper> mapper;
    // The mapper keeps this polyData for good: rebuild changes its contents and does not swap the
    // object.
    mapper->SetInputData(polyData);
    line->SetMapper(mapper);
    rebuild();
}

View3DPathActor::~View3DPathActor() = default;

void View3DPathActor::rebuild()
{
    rebuildLine(points, polyLine, polyData);
    polyLine->Modified();
    polyData->Modified();
}

int View3DPathActor::addPoint(double x, double y, double z)
{
    points->InsertNextPoint(x, y, z);
    // InsertNextPoint does not mark the set as changed either, and it is still the same object.
    points->Modified();
    rebuild();
    return int(points->GetNumberOfPoints());
}

void View3DPathActor::setPoints(const double* xyz, std::size_t n)
{
    points = pointsOf(xyz, n);
    rebuild();
}

void View3DPathActor::setColor(double r, double g, double b)
{
    line->GetProperty()->SetColor(r, g, b);
}

void View3DPathActor::setOpacity(double opacity)
{
    line->GetProperty()->SetOpacity(opacity);
}

void View3DPathActor::setLineWidth(unsigned int width)
{
    line->GetProperty()->SetLineWidth(float(width));
}

int View3DPathActor::getPointCount()
{
    return int(points->GetNumberOfPoints());
}

const double* View3DPathActor::getPoint(int index)
{
    if (index < 0 || index >= points->GetNumberOfPoints())
        return nullptr;
    // Points into a buffer of the point set that its next GetPoint overwrites, including those
    // made by GetBounds and picking, so the caller has to copy the values before going on.
    return points->GetPoint(index);
}

void View3DPathActor::setPointAt(int index, const double p[3])
{
    if (index < 0 || index >= points->GetNumberOfPoints())
        return;
    points->SetPoint(index, p);
    points->Modified();
    rebuild();
}

void View3DPathActor::removePointAt(int index)
{
    if (index < 0 || index >= points->GetNumberOfPoints())
        return;
    points = without(points, index);
    rebuild();
}

int View3DPathActor::pickPointIndex(const double q[3])
{
    return nearestWithin(lastViewport, points, q, tolerance);
}

double* View3DPathActor::GetBounds()
{
    boundsOf(points, Bounds);
    return Bounds;
}

int View3DPathActor::RenderOpaqueGeometry(vtkViewport* vp)
{
    lastViewport = vp;
    return line->RenderOpaqueGeometry(vp);
}

int View3DPathActor::RenderTranslucentPolygonalGeometry(vtkViewport* vp)
{
    // Noted in this pass as well as the opaque one, so picking does not depend on which of them
    // draws the line.
    lastViewport = vp;
    return line->RenderTranslucentPolygonalGeometry(vp);
}

vtkTypeBool View3DPathActor::HasTranslucentPolygonalGeometry()
{
    // Passing the question on lets an opacity below 1 bring the line into the translucent pass.
    return line->HasTranslucentPolygonalGeometry();
}

void View3DPathActor::ReleaseGraphicsResources(vtkWindow* window)
{
    // The line is drawn from here and not by the renderer directly, so its graphics resources have
    // to be released from here too.
    line->ReleaseGraphicsResources(window);
}
