/*
 * Cuts world-space segments at two planes and draws the pieces through four 2D actors, one for the
 * uncut lines and one each for inside, front and behind. RenderOverlay takes the planes from the
 * camera when it has changed, calls split when the planes, the input or this actor are newer than
 * the last split, and then draws the visible parts. split fills the polydata in pieces, which the
 * mappers of parts read. Two time stamps, planesTime and splitTime, decide what is redone, so
 * setters that affect the geometry must call Modified.
 */
#include "actors/View2DPolyDataClippingActor.h"

#include <algorithm>
#include <vector>

#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>

namespace krv {

vtkStandardNewMacro(View2DPolyDataClippingActor);

namespace {
vtkSmartPointer<vtkPlane> plane(double nx, double ny, double nz, double ox, double oy, double oz)
{
    auto p = vtkSmartPointer<vtkPlane>::New();
    p->SetNormal(nx, ny, nz);
    p->SetOrigin(ox, oy, oz);
    return p;
}

// A plane a x + b y + c z + d = 0 as a vtkPlane through a point on an axis.
vtkSmartPointer<vtkPlane> planeOf(const double* f)
{
    // The coefficients are not normalised: the plane evaluates to a x + b y + c z + d, of which
    // split uses only signs and ratios. For (0, 0, 2, -6) the origin becomes (0, 0, 3). If a, b
    // and c are all zero the origin stays at 0 and every point evaluates to 0.
    double o[3] = {0, 0, 0};
    if (f[0] != 0)
        o[0] = -f[3] / f[0];
    else if (f[1] != 0)
        o[1] = -f[3] / f[1];
    else if (f[2] != 0)
        o[2] = -f[3] / f[2];
    return plane(f[0], f[1], f[2], o[0], o[1], o[2]);
}

void lerp(const double a[3], const double b[3], double t, double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] + t * (b[i] - a[i]);
}
}  // namespace

View2DPolyDataClippingActor::View2DPolyDataClippingActor()
{
    // In force until a render with a camera replaces them; planesTime starts at zero, so the first
    // such render does.
    nearClip = plane(0, 0, 1, 0, 0, 1);
    farClip = plane(0, 0, -1, 0, 0, -1);
    vtkNew<vtkCoordinate> world;
    world->SetCoordinateSystemToWorld();
    for (int i = 0; i < 4; ++i) {
        pieces[i] = vtkSmartPointer<vtkPolyData>::New();
        vtkNew<vtkPoints> points;
        vtkNew<vtkCellArray> lines;
        pieces[i]->SetPoints(points);
        pieces[i]->SetLines(lines);
        vtkNew<vtkPolyDataMapper2D> mapper;
        mapper->SetInputData(pieces[i]);
        // The pieces keep world coordinates and the mapper projects them when it draws.
        mapper->SetTransformCoordinate(world);
        mapper->ScalarVisibilityOff();
        parts[i] = vtkSmartPointer<vtkActor2D>::New();
        parts[i]->SetMapper(mapper);
    }
    vtkNew<vtkProperty2D> wholeProperty;
    wholeProperty->SetColor(0, 1, 0);
    wholeProperty->SetOpacity(1);
    parts[Whole]->SetProperty(wholeProperty);
    for (int i : {Inside, Front, Behind}) {
        parts[i]->GetProperty()->SetColor(1, 1, 1);
        parts[i]->GetProperty()->SetOpacity(1);
    }
    parts[Front]->GetProperty()->SetLineStipplePattern(0x9999);
    parts[Behind]->GetProperty()->SetLineStipplePattern(0x9999);
}

View2DPolyDataClippingActor::~View2DPolyDataClippingActor() = default;

vtkPlane* View2DPolyDataClippingActor::nearPlane() const
{
    return nearClip;
}

vtkPlane* View2DPolyDataClippingActor::farPlane() const
{
    return farClip;
}

void View2DPolyDataClippingActor::setInputData(vtkPolyData* data)
{
    // The data is shared, not copied. Modified forces a new split even if the new data is older
    // than the last one, or null.
    input = data;
    edges = false;
    Modified();
}

void View2DPolyDataClippingActor::setInputEdges(vtkPolyData* data)
{
    input = data;
    edges = true;
    Modified();
}

void View2DPolyDataClippingActor::setInsideColor(double r, double g, double b)
{
    // Style lives in the properties of the parts, so changing it causes no new split.
    parts[Inside]->GetProperty()->SetColor(r, g, b);
}

void View2DPolyDataClippingActor::setOutsideColor(double r, double g, double b)
{
    parts[Front]->GetProperty()->SetColor(r, g, b);
    parts[Behind]->GetProperty()->SetColor(r, g, b);
}

void View2DPolyDataClippingActor::setOutsideStipplePattern(int pattern)
{
    parts[Front]->GetProperty()->SetLineStipplePattern(pattern);
    parts[Behind]->GetProperty()->SetLineStipplePattern(pattern);
}

void View2DPolyDataClippingActor::setOutsideOpacity(double opacity)
{
    parts[Front]->GetProperty()->SetOpacity(opacity);
    parts[Behind]->GetProperty()->SetOpacity(opacity);
}

double View2DPolyDataClippingActor::getOutsideOpacity()
{
    // Front answers for both outside parts, since setOutsideOpacity gives them the same value.
    return parts[Front]->GetProperty()->GetOpacity();
}

void View2DPolyDataClippingActor::setLineWidth(float width)
{
    for (auto& a : parts)
        a->GetProperty()->SetLineWidth(width);
}

float View2DPolyDataClippingActor::getLineWidth()
{
    return parts[Whole]->GetProperty()->GetLineWidth();
}

// Collects the end points of all pieces per part first and touches the polydata only afterwards,
// so that a part that came out the same can be left alone.
void View2DPolyDataClippingActor::split()
{
    std::vector<double> coords[4];
    auto emit = [&](int part, const double a[3], const double b[3]) {
        // Six doubles per piece, a then b; the loop that fills the polydata relies on this layout.
        coords[part].insert(coords[part].end(), a, a + 3);
        coords[part].insert(coords[part].end(), b, b + 3);
    };
    // Splits one segment where it meets the planes; each piece goes to the
    // part its middle lies in.
    auto segment = [&](const double a[3], const double b[3]) {
        if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2])
            return;  // the degenerate edges of a (p, q, q) cell
        // Whole takes the segment uncut, so it overlaps the other three parts.
        emit(Whole, a, b);
        const double na = nearClip->EvaluateFunction(const_cast<double*>(a));
        const double nb = nearClip->EvaluateFunction(const_cast<double*>(b));
        const double fa = farClip->EvaluateFunction(const_cast<double*>(a));
        const double fb = farClip->EvaluateFunction(const_cast<double*>(b));
        // Parameters along the segment: both ends plus at most one crossing per plane. With na =
        // -2, nb = 6 the near cut is 0.25, with fa = 3, fb = -5 the far cut is 0.375; the pieces 0
        // to 0.25, 0.25 to 0.375 and 0.375 to 1 go to Front, Inside and Behind.
        double cuts[4] = {0, 1, 0, 0};
        int n = 2;
        // Zero counts as the inner side. From na = 0 to nb = 5 there is no cut; from 0 to -5 there
        // is one at 0, whose empty interval is dropped below.
        if ((na < 0) != (nb < 0) && na != nb)
            cuts[n++] = na / (na - nb);
        if ((fa < 0) != (fb < 0) && fa != fb)
            cuts[n++] = fa / (fa - fb);
        // Either plane may be met first, depending on the segment's direction.
        std::sort(cuts, cuts + n);
        for (int i = 0; i + 1 < n; ++i) {
            if (cuts[i + 1] <= cuts[i])
                continue;
            // The plane values are linear along the segment, so the middle of a piece shows its
            // side clearly, whereas its ends may lie on a plane and suffer from rounding. Front is
            // tested before Behind, and a piece lying in a plane is Inside.
            const double mid = (cuts[i] + cuts[i + 1]) / 2;
            const double nm = na + mid * (nb - na), fm = fa + mid * (fb - fa);
            const int part = nm < 0 ? Front : (fm < 0 ? Behind : Inside);
            double p[3], q[3];
            lerp(a, b, cuts[i], p);
            lerp(a, b, cuts[i + 1], q);
            emit(part, p, q);
        }
    };
    // Without input or points nothing is collected, and the comparison below then empties whatever
    // was drawn before.
    vtkPoints* points = input ? input->GetPoints() : nullptr;
    if (points) {
        vtkNew<vtkIdList> ids;
        auto walk = [&](vtkCellArray* array, bool closed) {
            if (!array)
                return;
            for (array->InitTraversal(); array->GetNextCell(ids);) {
                const vtkIdType n = ids->GetNumberOfIds();
                // GetPoint's answer is a shared buffer: copies.
                double a[3], b[3];
                for (vtkIdType i = 0; i + 1 < n; ++i) {
                    points->GetPoint(ids->GetId(i), a);
                    points->GetPoint(ids->GetId(i + 1), b);
                    segment(a, b);
                }
                // The edge from the last point back to the first. A cell of two points has none,
                // as it would repeat its only edge.
                if (closed && n > 2) {
                    points->GetPoint(ids->GetId(n - 1), a);
                    points->GetPoint(ids->GetId(0), b);
                    segment(a, b);
                }
            }
        };
        walk(input->GetLines(), false);
        if (edges)
            walk(input->GetPolys(), true);
    }
    // Unchanged pieces (a slice step that leaves a line on the slab) keep
    // their buffers on the graphics card.
    for (int i = 0; i < 4; ++i) {
        // An exact comparison; skipping leaves the time stamps of the piece alone, which is what
        // keeps its mapper from uploading again.
        if (coords[i] == lastCoords[i])
            continue;
        lastCoords[i] = coords[i];
        vtkPoints* out = pieces[i]->GetPoints();
        vtkCellArray* cells = pieces[i]->GetLines();
        // Reset empties the arrays but keeps their memory for the refill.
        out->Reset();
        cells->Reset();
        for (std::size_t k = 0; k + 5 < coords[i].size(); k += 6) {
            const vtkIdType first = out->InsertNextPoint(&coords[i][k]);
            out->InsertNextPoint(&coords[i][k + 3]);
            const vtkIdType pair[2] = {first, first + 1};
            cells->InsertNextCell(2, pair);
        }
        // Inserting points and cells does not raise their time stamps; without these calls the
        // mapper could go on drawing the old lines.
        out->Modified();
        cells->Modified();
        pieces[i]->Modified();
    }
    // Stamped even if no part changed, or every later render would split again.
    splitTime.Modified();
}

int View2DPolyDataClippingActor::RenderOverlay(vtkViewport* viewport)
{
    if (auto* renderer = vtkRenderer::SafeDownCast(viewport)) {
        vtkCamera* camera = renderer->GetActiveCamera();
        if (camera && camera->GetMTime() > planesTime.GetMTime()) {
            // Six planes of four coefficients each; only the last two are used, near from index 16
            // and far from index 20.
            double planes[24];
            camera->GetFrustumPlanes(renderer->GetTiledAspectRatio(), planes);
            // Frustum normals point inwards: positive values lie towards the
            // slab.
            nearClip = planeOf(planes + 16);
            farClip = planeOf(planes + 20);
            planesTime.Modified();
        }
    }
    // The input's time covers its points and cells, so whoever edits coordinates in place has to
    // call Modified on them to be noticed here.
    const vtkMTimeType inputTime = input ? input->GetMTime() : 0;
    if (splitTime.GetMTime() < std::max({planesTime.GetMTime(), inputTime, GetMTime()}))
        split();
    const int* size = viewport->GetSize();
    if (size[0] < 1 || size[1] < 1)
        return 0;
    int count = 0;
    // Listed in the order of the Part enum, as it is indexed by part. The drawing order below
    // differs: Whole comes first, so that the cut pieces are drawn after it.
    const bool shown[4] = {showWhole, showInside, showFront, showBehind};
    for (int i : {Whole, Behind, Inside, Front})
        if (shown[i] && pieces[i]->GetNumberOfPoints() > 0)
            count += parts[i]->RenderOverlay(viewport);
    return count;
}

void View2DPolyDataClippingActor::ReleaseGraphicsResources(vtkWindow* window)
{
    for (auto& a : parts)
        a->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

}  // namespace krv
