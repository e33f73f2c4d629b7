/*
 * Extends VTK's box representation with a band along the edges of the grabbed face, a centre
 * marker and rotation about an edge direction. A drag starts in beginInteraction, which picks the
 * face, settles the state and records the box's size on screen; WidgetInteraction applies each
 * pointer move, and EndWidgetInteraction lets go of the face. edgeTest relies on an earlier
 * pickFace and leaves behind the axis and normal that RotateAboutEdge uses. The moves written here
 * change only corner points 0 to 7 and then call PositionHandles, which brings the face centres (8
 * to 13) and the box centre (14) up to date.
 */
#include "views/ClippingBoxRepresentation.h"

#include <algorithm>
#include <cmath>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCellPicker.h>
#include <vtkIdList.h>
#include <vtkInteractorObserver.h>
#include <vtkMapper.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>

vtkStandardNewMacro(ClippingBoxRepresentation);

namespace {

// Corner ids of the six faces, in the order of VTK's box cells.
constexpr int FaceIds[6][4] = {{3, 0, 4, 7}, {1, 2, 6, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 3, 2, 1}, {4, 5, 6, 7}};
constexpr double DegreesPerRadian = 57.29577951308232;

// Measures to the infinite line through a and b, not to the segment: with a at the origin and b at
// (10, 0, 0), the points (3, 4, 0) and (20, 4, 0) both give 4. With a unit direction d, the length
// of ap x d is the distance itself. If a and b coincide there is no direction, and the distance to
// a is returned.
double pointLineDistance(const double p[3], const double a[3], const double b[3])
{
    double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double len = vtkMath::Normalize(d);
    const double ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    if (len == 0) {
        return vtkMath::Norm(ap);
    }
    double c[3];
    vtkMath::Cross(ap, d, c);
    return vtkMath::Norm(c);
}

}  // namespace

ClippingBoxRepresentation::ClippingBoxRepresentation()
{
    HandlesOff();
    OutlineCursorWiresOff();
    bandLines = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> pts;
    pts->SetNumberOfPoints(8);
    for (int i = 0; i < 8; ++i) {
        pts->SetPoint(i, 0, 0, 0);
    }
    vtkNew<vtkCellArray> lines;
    // Points 2i and 2i + 1 form line i; refreshBandLines fills the points in this pairing. Until a
    // face is grabbed they all lie at the origin, while the actor is hidden.
    for (vtkIdType i = 0; i < 4; ++i) {
        const vtkIdType ids[2] = {2 * i, 2 * i + 1};
        lines->InsertNextCell(2, ids);
    }
    bandLines->SetPoints(pts);
    bandLines->SetLines(lines);
    vtkNew<vtkPolyDataMapper> bandMapper;
    bandMapper->SetInputData(bandLines);
    band = vtkSmartPointer<vtkActor>::New();
    band->SetMapper(bandMapper);
    band->PickableOff();
    band->VisibilityOff();
    centreSphere = vtkSmartPointer<vtkSphereSource>::New();
    centreSphere->SetRadius(1);
    vtkNew<vtkPolyDataMapper> sphereMapper;
    sphereMapper->SetInputConnection(centreSphere->GetOutputPort());
    centreMarker = vtkSmartPointer<vtkActor>::New();
    centreMarker->SetMapper(sphereMapper);
    centreMarker->VisibilityOff();
    // This setting is static in VTK, so it applies to all mappers of the process, not just the two
    // made here. It keeps lines that lie in the plane of a face, as the band's do, from flickering
    // against that face.
    vtkMapper::SetResolveCoincidentTopologyToPolygonOffset();
}

ClippingBoxRepresentation::~ClippingBoxRepresentation() = default;

// The band and the marker are not added to a renderer here; they are drawn because the
// representation passes its own render calls on to them.
int ClippingBoxRepresentation::RenderOpaqueGeometry(vtkViewport* viewport)
{
    int count = Superclass::RenderOpaqueGeometry(viewport);
    if (band->GetVisibility()) {
        count += band->RenderOpaqueGeometry(viewport);
    }
    if (centreMarker->GetVisibility()) {
        count += centreMarker->RenderOpaqueGeometry(viewport);
    }
    return count;
}

int ClippingBoxRepresentation::RenderTranslucentPolygonalGeometry(vtkViewport* viewport)
{
    int count = Superclass::RenderTranslucentPolygonalGeometry(viewport);
    if (band->GetVisibility()) {
        count += band->RenderTranslucentPolygonalGeometry(viewport);
    }
    return count;
}

void ClippingBoxRepresentation::ReleaseGraphicsResources(vtkWindow* window)
{
    Superclass::ReleaseGraphicsResources(window);
    band->ReleaseGraphicsResources(window);
    centreMarker->ReleaseGraphicsResources(window);
}

void ClippingBoxRepresentation::corners(double out[8][3]) const
{
    for (int i = 0; i < 8; ++i) {
        Points->GetPoint(i, out[i]);
    }
}

// The corners come in order around the face, so neighbours in p (and the last with the first)
// share an edge. Without a grabbed face the result is false and p is left unwritten.
bool ClippingBoxRepresentation::faceCorners(double p[4][3]) const
{
    if (grabbedFace < 0 || grabbedFace > 5) {
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        Points->GetPoint(FaceIds[grabbedFace][k], p[k]);
    }
    return true;
}

// Returns the picked cell id plus one, so that 1 to 6 match the face-moving interaction states and
// 0 means no hit. The old face is forgotten first, so a miss leaves grabbedFace at -1. The hit
// position is kept for edgeTest.
int ClippingBoxRepresentation::pickFace(double x, double y)
{
    grabbedFace = -1;
    if (!Renderer || !Renderer->IsInViewport(static_cast<int>(x), static_cast<int>(y))) {
        return 0;
    }
    if (!HexPicker->Pick(x, y, 0, Renderer)) {
        return 0;
    }
    LastPicker = HexPicker;
    ValidPick = 1;
    HexPicker->GetPickPosition(pickPosition);
    const vtkIdType cell = HexPicker->GetCellId();
    if (cell < 0 || cell > 5) {
        return 0;
    }
    grabbedFace = static_cast<int>(cell);
    return grabbedFace + 1;
}

// Returns 1 when the picked point is near one edge, 2 near a corner where two edges meet, and 0
// otherwise. Call it after pickFace, whose face and hit position it uses.
int ClippingBoxRepresentation::edgeTest()
{
    double p[4][3];
    if (!faceCorners(p)) {
        return 0;
    }
    const double e01[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double e12[3] = {p[2][0] - p[1][0], p[2][1] - p[1][1], p[2][2] - p[1][2]};
    vtkMath::Cross(e01, e12, faceNormal);
    vtkMath::Normalize(faceNormal);
    const double a = EdgeBand * std::sqrt(vtkMath::Distance2BetweenPoints(p[0], p[1]));
    const double b = EdgeBand * std::sqrt(vtkMath::Distance2BetweenPoints(p[1], p[2]));
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        const double* from = p[k];
        const double* to = p[(k + 1) % 4];
        // The band's width is a fraction of the side that runs across the edge. Were EdgeBand 0.1
        // on a face with p0-p1 100 long and p1-p2 40 long, the edges p0-p1 and p2-p3 would reach 4
        // inwards and the other two 10.
        const double threshold = (k % 2 == 0) ? b : a;
        if (threshold > pointLineDistance(pickPosition, from, to)) {
            ++count;
            for (int j = 0; j < 3; ++j) {
                // Near a corner both edges pass here and the later one in the loop stays as the
                // axis.
                edgeAxis[j] = to[j] - from[j];
            }
            vtkMath::Normalize(edgeAxis);
        }
    }
    return count == 1 ? 1 : count == 2 ? 2 : 0;
}

bool ClippingBoxRepresentation::beginInteraction(int state, const double e[2])
{
    double pos[2] = {e[0], e[1]};
    StartWidgetInteraction(pos);
    const int face = pickFace(e[0], e[1]);
    // A face-moving state passed in only says that some face is to be moved; the face under the
    // pointer decides which one. State 3 over cell 4 becomes 5, and over empty space it becomes 0.
    // The other states are kept but need a hit, and without one the previous InteractionState
    // stays.
    if (state >= 1 && state <= 6) {
        state = face;
    } else if (face == 0) {
        return false;
    }
    InteractionState = state;
    if (state <= 0) {
        band->VisibilityOff();
    } else if (state == Rotating || state == RotatingAboutEdge) {
        // The screen centre and extent are measured once, at the start of the drag, so that the
        // speed of Rotate does not change while the turning box changes its outline.
        band->VisibilityOn();
        double c[8][3];
        corners(c);
        const double* centre = Points->GetPoint(14);
        vtkInteractorObserver::ComputeWorldToDisplay(Renderer, centre[0], centre[1], centre[2], displayCentre);
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (auto& corner : c) {
            double d[3];
            vtkInteractorObserver::ComputeWorldToDisplay(Renderer, corner[0], corner[1], corner[2], d);
            lo[0] = std::min(lo[0], std::floor(d[0]));
            lo[1] = std::min(lo[1], std::floor(d[1]));
            hi[0] = std::max(hi[0], std::ceil(d[0]));
            hi[1] = std::max(hi[1], std::ceil(d[1]));
        }
        displayWidth = hi[0] - lo[0];
        displayHeight = hi[1] - lo[1];
        displaySize = std::sqrt(displayWidth * displayHeight);
        // Written as a negation so that NaN is caught too. Rotate divides by this size.
        if (!(displaySize > 0)) {
            displaySize = 1;
        }
    } else if (state == Translating || state == Scaling) {
        band->VisibilityOff();
    } else {
        band->VisibilityOn();
    }
    // Needs the face found by pickFace above; the band's points would otherwise still be those of
    // an earlier drag.
    if (grabbedFace >= 0) {
        refreshBandLines();
    }
    HighlightFace(-1);
    return face != 0;
}

void ClippingBoxRepresentation::StartWidgetInteraction(double e[2])
{
    StartEventPosition[0] = e[0];
    StartEventPosition[1] = e[1];
    StartEventPosition[2] = 0;
    LastEventPosition[0] = e[0];
    LastEventPosition[1] = e[1];
    LastEventPosition[2] = 0;
}

void ClippingBoxRepresentation::WidgetInteraction(double e[2])
{
    // RotatingAboutEdge is handled here and the remaining states by the base class. Both pointer
    // positions are taken back to the world at the display depth of the picked point, so they lie
    // on the same depth as the spot that was grabbed.
    if (InteractionState == RotatingAboutEdge && Renderer && Renderer->GetActiveCamera()) {
        double pos[3];
        HexPicker->GetPickPosition(pos);
        // prev and cur have four elements because ComputeDisplayToWorld also writes the
        // homogeneous coordinate.
        double focal[3], prev[4], cur[4], vpn[3];
        vtkInteractorObserver::ComputeWorldToDisplay(Renderer, pos[0], pos[1], pos[2], focal);
        vtkInteractorObserver::ComputeDisplayToWorld(Renderer, LastEventPosition[0], LastEventPosition[1], focal[2], prev);
        vtkInteractorObserver::ComputeDisplayToWorld(Renderer, e[0], e[1], focal[2], cur);
        Renderer->GetActiveCamera()->GetViewPlaneNormal(vpn);
        RotateAboutEdge(static_cast<int>(e[0]), static_cast<int>(e[1]), prev, cur, vpn);
        LastEventPosition[0] = e[0];
        LastEventPosition[1] = e[1];
    } else {
        Superclass::WidgetInteraction(e);
    }
    // In these states the grabbed face has moved or turned, so its band has to be laid out again
    // from the new corners.
    const int s = InteractionState;
    if ((s >= 1 && s <= 6) || s == Rotating || s == RotatingAboutEdge) {
        refreshBandLines();
    }
}

void ClippingBoxRepresentation::EndWidgetInteraction(double*)
{
    band->VisibilityOff();
    // From here on faceCorners fails, so edgeTest and refreshBandLines do nothing until the next
    // successful pick.
    grabbedFace = -1;
}

void ClippingBoxRepresentation::refreshBandLines()
{
    double p[4][3];
    if (!faceCorners(p)) {
        return;
    }
    band->GetProperty()->SetColor(GetOutlineProperty()->GetColor());
    double u[3], v[3];
    // u and v lead from corner B towards A and C by the band's share of each side. Opposite sides
    // of a face are parallel and equally long, so the same two vectors serve all four lines: v is
    // added at edge AB and subtracted at CD, u is added at BC and subtracted at AD. The lines thus
    // mark the limits edgeTest uses on a rectangular face.
    for (int k = 0; k < 3; ++k) {
        u[k] = EdgeBand * (p[0][k] - p[1][k]);
        v[k] = EdgeBand * (p[2][k] - p[1][k]);
    }
    const double* A = p[0];
    const double* B = p[1];
    const double* C = p[2];
    const double* D = p[3];
    double seg[8][3];
    for (int k = 0; k < 3; ++k) {
        seg[0][k] = B[k] + v[k];
        seg[1][k] = A[k] + v[k];
        seg[2][k] = D[k] - v[k];
        seg[3][k] = C[k] - v[k];
        seg[4][k] = B[k] + u[k];
        seg[5][k] = C[k] + u[k];
        seg[6][k] = A[k] - u[k];
        seg[7][k] = D[k] - u[k];
    }
    for (int i = 0; i < 8; ++i) {
        bandLines->GetPoints()->SetPoint(i, seg[i]);
    }
    // vtkPoints does not notice single SetPoint calls; without Modified the mapper would go on
    // drawing the old lines.
    bandLines->GetPoints()->Modified();
    bandLines->Modified();
}

void ClippingBoxRepresentation::PositionHandles()
{
    // The base class has to run first, because it computes the centre point read below from the
    // corners.
    Superclass::PositionHandles();
    if (GetOutlineProperty()) {
        centreMarker->GetProperty()->SetColor(GetOutlineProperty()->GetColor());
    }
    const double* c = Points->GetPoint(14);
    centreMarker->SetPosition(c[0], c[1], c[2]);
    double smallest = 1e300;
    for (int axis = 0; axis < 3; ++axis) {
        const double* a = Points->GetPoint(8 + 2 * axis);
        const double* b = Points->GetPoint(9 + 2 * axis);
        smallest = std::min(smallest, std::sqrt(vtkMath::Distance2BetweenPoints(a, b)));
    }
    const double r = 0.1 * smallest;
    // The source sphere has radius 1, so the scale is the marker's radius in world units.
    centreMarker->SetScale(r, r, r);
}

// The matrix is row by row, as VTK stores it. Only the eight corners are transformed;
// PositionHandles derives the other points.
void ClippingBoxRepresentation::transformCorners(const double matrix[16])
{
    vtkNew<vtkTransform> t;
    t->SetMatrix(matrix);
    vtkNew<vtkPoints> moved;
    moved->SetNumberOfPoints(8);
    for (vtkIdType i = 0; i < 8; ++i) {
        double p[3];
        t->TransformPoint(Points->GetPoint(i), p);
        moved->SetPoint(i, p);
    }
    for (vtkIdType i = 0; i < 8; ++i) {
        Points->SetPoint(i, moved->GetPoint(i));
    }
    Points->Modified();
    PositionHandles();
}

void ClippingBoxRepresentation::Translate(const double* p1, const double* p2)
{
    const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    // One sum is enough for the test, as a NaN or infinite component makes it non-finite. Such a
    // step is dropped whole, since it would ruin the corners for good.
    if (!std::isfinite(d[0] + d[1] + d[2])) {
        return;
    }
    for (vtkIdType i = 0; i < 8; ++i) {
        double p[3];
        Points->GetPoint(i, p);
        Points->SetPoint(i, p[0] + d[0], p[1] + d[1], p[2] + d[2]);
    }
    Points->Modified();
    PositionHandles();
}

void ClippingBoxRepresentation::Scale(const double*, const double*, int, int Y)
{
    // The two factors are reciprocal, so one step down and one step up restore the size. Display y
    // grows upwards: a lower pointer enlarges the box, an equal or higher one shrinks it.
    ScaleAboutCentre(Y < LastEventPosition[1] ? 1.0 / 0.97 : 0.97);
}

void ClippingBoxRepresentation::ScaleAboutCentre(double factor)
{
    if (!std::isfinite(factor) || factor <= 0) {
        return;
    }
    const double* c = Points->GetPoint(14);
    const double centre[3] = {c[0], c[1], c[2]};
    vtkNew<vtkTransform> t;
    // vtkTransform multiplies from the left-hand side by default, so the last call acts first: the
    // centre goes to the origin, the box is scaled, and the centre goes back.
    t->Translate(centre);
    t->Scale(factor, factor, factor);
    t->Translate(-centre[0], -centre[1], -centre[2]);
    transformCorners(*t->GetMatrix()->Element);
}

// Blends three turns by where the pointer is relative to the box's centre on screen. Near the
// centre a drag tilts the box about the view's up and right axes; towards the rim those parts fade
// and the turn about the view normal takes over.
void ClippingBoxRepresentation::Rotate(int X, int Y, const double*, const double*, const double* vpn)
{
    if (!Renderer || !Renderer->GetActiveCamera()) {
        return;
    }
    double up[3], n[3] = {vpn[0], vpn[1], vpn[2]}, right[3];
    Renderer->GetActiveCamera()->GetViewUp(up);
    vtkMath::Normalize(up);
    vtkMath::Normalize(n);
    vtkMath::Cross(up, n, right);
    vtkMath::Normalize(right);
    const double s = displaySize;
    const double m = std::max(-1.0, std::min(1.0, 2 * (Y - displayCentre[1]) / s));
    const double r = std::max(-1.0, std::min(1.0, 2 * (X - displayCentre[0]) / s));
    // Degrees per pixel, slower for a box that is larger on screen. At an extent of 200 pixels c
    // is -1: a drag 10 pixels to the right at centre height (m = 0) turns 10 degrees about up,
    // while at the top rim (m = 1) it turns -5 degrees about the normal and none about up.
    const double c = -50.0 / std::max(displayWidth, displayHeight) * 4;
    const double lx = LastEventPosition[0];
    const double ly = LastEventPosition[1];
    const double* centre = Points->GetPoint(14);
    const double cc[3] = {centre[0], centre[1], centre[2]};
    vtkNew<vtkTransform> t;
    // With PostMultiply the steps act in the order written, so the turns take place about the
    // box's centre.
    t->PostMultiply();
    t->Translate(-cc[0], -cc[1], -cc[2]);
    t->RotateWXYZ(-((1 - std::fabs(m)) * (X - lx) * c), up);
    t->RotateWXYZ((1 - std::fabs(r)) * (Y - ly) * c, right);
    t->RotateWXYZ((m * (X - lx) * c - r * (Y - ly) * c) * 0.5, n);
    t->Translate(cc);
    // An extent of zero in both directions makes c infinite, and the box is then left as it is.
    if (std::isfinite(c)) {
        transformCorners(*t->GetMatrix()->Element);
    }
}

// The axis runs through the box's centre, parallel to the edge found by edgeTest, not along the
// edge itself. Turning about it leaves edgeAxis valid for the whole drag, and faceNormal serves
// only as a fixed reference direction.
void ClippingBoxRepresentation::RotateAboutEdge(int, int, const double* p1, const double* p2, const double* vpn)
{
    const double* centre = Points->GetPoint(14);
    const double C[3] = {centre[0], centre[1], centre[2]};
    double angle = 0;
    const double denom = vtkMath::Dot(vpn, edgeAxis);
    // An edge lying across the line of sight has no crossing to divide by; the angle then stays 0
    // and nothing moves.
    if (std::fabs(denom) > 1e-12) {
        double x[2][3];
        const double* ps[2] = {p1, p2};
        for (int i = 0; i < 2; ++i) {
            // Slides each pointer position along the view normal onto the plane through the centre
            // perpendicular to the axis, so that both can be compared as directions around it.
            const double t = ((C[0] - ps[i][0]) * edgeAxis[0] + (C[1] - ps[i][1]) * edgeAxis[1] +
                              (C[2] - ps[i][2]) * edgeAxis[2]) / denom;
            for (int k = 0; k < 3; ++k) {
                x[i][k] = ps[i][k] + t * vpn[k] - C[k];
            }
        }
        double basis2[3];
        vtkMath::Cross(edgeAxis, faceNormal, basis2);
        const double a1[2] = {vtkMath::Dot(x[0], faceNormal), vtkMath::Dot(x[0], basis2)};
        const double a2[2] = {vtkMath::Dot(x[1], faceNormal), vtkMath::Dot(x[1], basis2)};
        // Signed angle from the first direction to the second, from their 2D cross and dot
        // products. The lengths cancel: (2, 0) to (0, 3) gives atan2(6, 0), a quarter turn.
        angle = std::atan2(a1[0] * a2[1] - a1[1] * a2[0], a1[0] * a2[0] + a1[1] * a2[1]);
    }
    if (!std::isfinite(angle) || angle == 0) {
        return;
    }
    vtkNew<vtkTransform> t;
    t->PostMultiply();
    t->Translate(-C[0], -C[1], -C[2]);
    t->RotateWXYZ(angle * DegreesPerRadian, edgeAxis);
    t->Translate(C);
    transformCorners(*t->GetMatrix()->Element);
}

void ClippingBoxRepresentation::TranslateInViewPlane(const double from[2], const double to[2])
{
    if (!Renderer) {
        return;
    }
    const double* c = Points->GetPoint(14);
    double d[3], a[4], b[4];
    // Both pointer positions are converted at the centre's own depth, so the box's centre keeps
    // pace with the pointer in a perspective view too.
    vtkInteractorObserver::ComputeWorldToDisplay(Renderer, c[0], c[1], c[2], d);
    vtkInteractorObserver::ComputeDisplayToWorld(Renderer, from[0], from[1], d[2], a);
    vtkInteractorObserver::ComputeDisplayToWorld(Renderer, to[0], to[1], d[2], b);
    Translate(a, b);
}

void ClippingBoxRepresentation::RotateAboutViewNormal(double angleDegrees)
{
    if (!Renderer || !Renderer->GetActiveCamera() || !std::isfinite(angleDegrees)) {
        return;
    }
    double n[3];
    Renderer->GetActiveCamera()->GetViewPlaneNormal(n);
    const double* c = Points->GetPoint(14);
    const double cc[3] = {c[0], c[1], c[2]};
    vtkNew<vtkTransform> t;
    t->PostMultiply();
    t->Translate(-cc[0], -cc[1], -cc[2]);
    // The normal points towards the viewer, so positive angles turn the box counterclockwise on
    // screen.
    t->RotateWXYZ(angleDegrees, n);
    t->Translate(cc);
    transformCorners(*t->GetMatrix()->Element);
}

void ClippingBoxRepresentation::SetCentreMarkerVisible(bool on)
{
    centreMarker->SetVisibility(on ? 1 : 0);
}

void ClippingBoxRepresentation::setOutlineLineWidth(double width)
{
    GetOutlineProperty()->SetLineWidth(static_cast<float>(width));
    // The selected outline has its own property and needs the same width, or the lines would
    // change thickness when the outline is highlighted.
    GetSelectedOutlineProperty()->SetLineWidth(static_cast<float>(width));
}

vtkActor* ClippingBoxRepresentation::bandActor() const
{
    return band;
}
