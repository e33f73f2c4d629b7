/*
 * Shows the angle at v between the points a and b in the 3D view: two legs, a ball at the vertex,
 * a flat arc and a number facing the viewer. Each point setter stores its point, moves the legs
 * concerned and calls update, which derives the sizes, the angle and the label from the three
 * points and then has placeArc orient the arc. Both render passes go through render, which centres
 * the label for the current camera only while drawing. The stored camera position matters to the
 * arc only when the legs are nearly opposite.
 */
#include "actors/View3DAngleMeasurementActor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <vtkCamera.h>
#include <vtkFeatureEdges.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkRotationalExtrusionFilter.h>
#include <vtkSphereSource.h>
#include <vtkVectorText.h>

#include "actors/AngleMath.h"
#include "actors/BillboardActor.h"
#include "actors/DistanceActor.h"
#include "actors/ViewportMath.h"

namespace krv {

vtkStandardNewMacro(View3DAngleMeasurementActor);

View3DAngleMeasurementActor::View3DAngleMeasurementActor()
    : firstLeg(vtkSmartPointer<DistanceActor>::New()),
      secondLeg(vtkSmartPointer<DistanceActor>::New()),
      sphereSource(vtkSmartPointer<vtkSphereSource>::New()),
      sphereMapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      sphere(vtkSmartPointer<vtkActor>::New()),
      arcLine(vtkSmartPointer<vtkLineSource>::New()),
      arcExtrusion(vtkSmartPointer<vtkRotationalExtrusionFilter>::New()),
      arcMapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      arc(vtkSmartPointer<vtkActor>::New()),
      arcMatrix(vtkSmartPointer<vtkMatrix4x4>::New()),
      text(vtkSmartPointer<vtkVectorText>::New()),
      labelMapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      label(vtkSmartPointer<BillboardActor>::New()),
      outlineEdges(vtkSmartPointer<vtkFeatureEdges>::New()),
      outlineMapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      labelOutline(vtkSmartPointer<BillboardActor>::New())
{
    // Both legs start at the vertex, where the ball sits, so their start tips are off; the number
    // is drawn by this actor's own label.
    for (DistanceActor* l : {firstLeg.Get(), secondLeg.Get()}) {
        l->labelOff();
        l->startTipOff();
    }
    sphereMapper->SetInputConnection(sphereSource->GetOutputPort());
    sphere->SetMapper(sphereMapper);
    vtkProperty* sp = sphere->GetProperty();
    sp->SetColor(0, 1, 0);
    sp->SetAmbient(0);
    sp->SetDiffuse(1);
    sp->SetSpecular(0);

    // A stretch of the local x axis that the extrusion sweeps about z into a flat ring sector.
    // arcMatrix scales it by the shorter leg: for a leg of 50 the ring reaches from 5 to 15.
    arcLine->SetPoint1(0.1, 0, 0);
    arcLine->SetPoint2(0.3, 0, 0);
    arcExtrusion->SetInputConnection(arcLine->GetOutputPort());
    arcExtrusion->SetResolution(32);
    arcMapper->SetInputConnection(arcExtrusion->GetOutputPort());
    arc->SetMapper(arcMapper);
    // A copy, not a shared property: later changes must be made to both, as setColor and
    // setOpacity do.
    arc->GetProperty()->DeepCopy(sp);
    // The actor keeps this matrix, so placeArc only rewrites its elements.
    arc->SetUserMatrix(arcMatrix);

    text->SetText("0");
    labelMapper->SetInputConnection(text->GetOutputPort());
    label->SetMapper(labelMapper);
    vtkProperty* lp = label->GetProperty();
    lp->SetColor(0, 1, 0);
    lp->SetAmbient(1);
    lp->SetDiffuse(0);
    lp->SetSpecular(0);
    outlineEdges->SetInputConnection(text->GetOutputPort());
    // The characters are filled with triangles; an edge used by just one of them lies on the rim,
    // so boundary edges alone give the outline.
    outlineEdges->BoundaryEdgesOn();
    outlineEdges->FeatureEdgesOff();
    outlineEdges->NonManifoldEdgesOff();
    outlineEdges->ManifoldEdgesOff();
    outlineEdges->ColoringOff();
    outlineMapper->SetInputConnection(outlineEdges->GetOutputPort());
    labelOutline->SetMapper(outlineMapper);
    // Black only until setColor, which gives the outline the label's colour.
    labelOutline->GetProperty()->SetColor(0, 0, 0);
    update();
}

View3DAngleMeasurementActor::~View3DAngleMeasurementActor() = default;

std::string View3DAngleMeasurementActor::labelText() const
{
    const char* t = text->GetText();
    return t ? t : "";
}

DistanceActor* View3DAngleMeasurementActor::leg(int i) const
{
    // Any index but 0 gives the second leg.
    return i == 0 ? firstLeg : secondLeg;
}

BillboardActor* View3DAngleMeasurementActor::labelActor() const
{
    return label;
}

void View3DAngleMeasurementActor::setStartPoint(double x, double y, double z)
{
    a[0] = x;
    a[1] = y;
    a[2] = z;
    firstLeg->setEndPoint(x, y, z);
    update();
}

void View3DAngleMeasurementActor::setEndPoint(double x, double y, double z)
{
    b[0] = x;
    b[1] = y;
    b[2] = z;
    secondLeg->setEndPoint(x, y, z);
    update();
}

// The vertex is shared: both legs and the ball have to move with it before the angle is worked out
// anew.
void View3DAngleMeasurementActor::setAnglePoint(double x, double y, double z)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
    firstLeg->setStartPoint(x, y, z);
    secondLeg->setStartPoint(x, y, z);
    sphere->SetPosition(v);
    update();
}

// b_ is the blue part; plain b is the end point of the second leg.
void View3DAngleMeasurementActor::setColor(double r, double g, double b_)
{
    label->GetProperty()->SetColor(r, g, b_);
    labelOutline->GetProperty()->SetColor(r, g, b_);
    firstLeg->setColor(r, g, b_);
    secondLeg->setColor(r, g, b_);
    sphere->GetProperty()->SetColor(r, g, b_);
    arc->GetProperty()->SetColor(r, g, b_);
}

void View3DAngleMeasurementActor::setOpacity(double opacity)
{
    label->GetProperty()->SetOpacity(opacity);
    labelOutline->GetProperty()->SetOpacity(opacity);
    firstLeg->setOpacity(opacity);
    secondLeg->setOpacity(opacity);
    sphere->GetProperty()->SetOpacity(opacity);
    arc->GetProperty()->SetOpacity(opacity);
}

void View3DAngleMeasurementActor::setPickTolerance(double tolerance)
{
    if (tolerance == pickTolerance)
        return;
    pickTolerance = tolerance;
    Modified();
}

// Gives placeArc a view direction before any render; render replaces it by the active camera's
// position.
void View3DAngleMeasurementActor::setCameraPosition(const double p[3])
{
    std::copy(p, p + 3, cameraPosition);
    placeArc();
}

bool View3DAngleMeasurementActor::pointsFinite() const
{
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(a[k]) || !std::isfinite(v[k]) || !std::isfinite(b[k]))
            return false;
    return true;
}

void View3DAngleMeasurementActor::update()
{
    // With a NaN or infinite coordinate the last good sizes, text and arc are kept, and render
    // draws nothing until all three points are finite again.
    if (!pointsFinite()) {
        Modified();
        return;
    }
    double u[3] = {a[0] - v[0], a[1] - v[1], a[2] - v[2]};
    double w[3] = {b[0] - v[0], b[1] - v[1], b[2] - v[2]};
    const double lu = vtkMath::Norm(u), lw = vtkMath::Norm(w);
    // The decorations scale with the measurement. Legs of 30 and 60 give a mean of 45, a ball of
    // radius 1 and, below, a text scale of 3.
    meanLegLength = (lu + lw) / 2;
    sphereSource->SetRadius((lu + lw) / 90);
    degrees = angleBetween(u, w);
    char buffer[32];
    // Only the text is rounded: 89.6 reads 90 while the arc still sweeps 89.6 degrees.
    std::snprintf(buffer, sizeof buffer, "%.0f", degrees);
    text->SetText(buffer);

    vtkMath::Normalize(u);
    vtkMath::Normalize(w);
    const double e = meanLegLength / 15;
    double position[3];
    // Puts the label beyond the vertex, away from the opening. For legs along x and y with e = 3
    // it lies at v + (-3, -3, 0); for opposite legs the directions cancel and it lies on the
    // vertex. A leg of length zero stays a zero vector and adds nothing.
    for (int k = 0; k < 3; ++k)
        position[k] = v[k] - (u[k] + w[k]) * e;
    for (BillboardActor* l : {label.Get(), labelOutline.Get()}) {
        l->SetScale(e);
        l->SetPosition(position);
    }
    placeArc();
    Modified();
}

// Builds the arc's frame from the points and the camera position. It relies on degrees being
// current, so update sets that before calling here.
void View3DAngleMeasurementActor::placeArc()
{
    double u[3] = {a[0] - v[0], a[1] - v[1], a[2] - v[2]};
    double w[3] = {b[0] - v[0], b[1] - v[1], b[2] - v[2]};
    // Measured by the shorter leg, so the ring does not reach past the end of either.
    const double m = std::min(vtkMath::Norm(u), vtkMath::Norm(w));
    vtkMath::Normalize(u);
    vtkMath::Normalize(w);
    double n[3];
    // The cross product of unit vectors has the sine of the angle as its length, so it fades out
    // near 0 and 180 degrees.
    vtkMath::Cross(u, w, n);
    if (std::fabs(degrees - 180) <= 5) {
        // The legs nearly opposite fix no plane: blend in the direction to
        // the viewer, made perpendicular to the first leg.
        double c[3] = {cameraPosition[0] - v[0], cameraPosition[1] - v[1], cameraPosition[2] - v[2]};
        vtkMath::Normalize(c);
        // Taking away the share along u leaves the part of the view direction at right angles to
        // the first leg.
        const double along = vtkMath::Dot(c, u);
        for (int k = 0; k < 3; ++k)
            c[k] -= along * u[k];
        vtkMath::Normalize(c);
        vtkMath::Normalize(n);
        // s runs from 1 at 5 degrees off straight to 0 at straight, so the arc does not jump at
        // the limit. At 177 degrees s is 0.6: 0.4 of the view direction plus 0.6 of the legs' own
        // normal.
        const double s = std::fabs(180 - degrees) / 5;
        for (int k = 0; k < 3; ++k)
            n[k] = (1 - s) * c[k] + s * n[k];
    }
    // Also reached when both legs point the same way or one has no length.
    if (vtkMath::Normalize(n) == 0.0) {
        // Legs on one line with no usable view direction: any plane through
        // the first leg keeps the arc drawable.
        double p[3] = {0, 0, 0};
        // The x axis, unless u runs mostly along it, then y; p is thus never parallel to a unit u.
        // If u itself is zero, the z axis serves as normal.
        p[std::fabs(u[0]) < 0.9 ? 0 : 1] = 1;
        vtkMath::Cross(u, p, n);
        if (vtkMath::Normalize(n) == 0.0)
            n[2] = 1;
    }
    std::copy(n, n + 3, normal);
    double nu[3];
    // n x u lies in the arc's plane on the side of the second leg, so the sweep starts at the
    // first leg and turns towards the second.
    vtkMath::Cross(n, u, nu);
    arcMatrix->Identity();
    // Columns of the matrix: local x along the first leg, local y across it, both scaled by m,
    // then the unscaled normal and the vertex as origin.
    for (int k = 0; k < 3; ++k) {
        arcMatrix->SetElement(k, 0, u[k] * m);
        arcMatrix->SetElement(k, 1, nu[k] * m);
        arcMatrix->SetElement(k, 2, n[k]);
        arcMatrix->SetElement(k, 3, v[k]);
    }
    arcMatrix->Modified();
    arcExtrusion->SetAngle(degrees);
}

int View3DAngleMeasurementActor::render(vtkViewport* viewport, bool translucent)
{
    if (!pointsFinite())
        return 0;
    auto* renderer = vtkRenderer::SafeDownCast(viewport);
    vtkCamera* camera = renderer ? renderer->GetActiveCamera() : nullptr;
    double shift[3] = {0, 0, 0};
    if (camera) {
        const double* p = camera->GetPosition();
        if (p[0] != cameraPosition[0] || p[1] != cameraPosition[1] || p[2] != cameraPosition[2]) {
            std::copy(p, p + 3, cameraPosition);
            // At other angles the arc does not depend on the viewer and can stay as it is.
            if (std::fabs(degrees - 180) <= 5)
                placeArc();
        }
        // Kept so that the shift for this camera can be undone after drawing; several views may
        // look from different sides.
        label->GetPosition(savedLabelPosition);
        double up[3], dop[3], left[3];
        camera->GetViewUp(up);
        camera->GetDirectionOfProjection(dop);
        // View-up crossed with the viewing direction points to the viewer's left: (0, 1, 0) x (0,
        // 0, -1) = (-1, 0, 0).
        vtkMath::Cross(up, dop, left);
        vtkMath::Normalize(left);
        vtkMath::Normalize(up);
        // Centre the text on its position as the viewer sees it.
        text->Update();
        double tb[6];
        text->GetOutput()->GetBounds(tb);
        const double e = label->GetScale()[0];
        // Half extents in world units. Text bounds of 0 to 2 by 0 to 1 at scale 3 give 3 and 1.5,
        // so the label moves 3 to the left and 1.5 down.
        const double cx = (tb[0] + tb[1]) / 2 * e, cy = (tb[2] + tb[3]) / 2 * e;
        for (int k = 0; k < 3; ++k)
            shift[k] = left[k] * cx - up[k] * cy;
        double moved[3] = {savedLabelPosition[0] + shift[0], savedLabelPosition[1] + shift[1],
                                 savedLabelPosition[2] + shift[2]};
        label->SetPosition(moved);
        labelOutline->SetPosition(moved);
    }
    int n = 0;
    for (vtkProp* p : std::initializer_list<vtkProp*>{firstLeg, secondLeg, sphere, arc, label, labelOutline}) {
        // Parts drawn through this actor carry the render pass's marks.
        p->SetPropertyKeys(GetPropertyKeys());
        n += translucent ? p->RenderTranslucentPolygonalGeometry(viewport) : p->RenderOpaqueGeometry(viewport);
    }
    if (camera) {
        // Without this the next render would start from the shifted position and the label would
        // wander off.
        label->SetPosition(savedLabelPosition);
        labelOutline->SetPosition(savedLabelPosition);
    }
    return n;
}

int View3DAngleMeasurementActor::RenderOpaqueGeometry(vtkViewport* viewport)
{
    return render(viewport, false);
}

int View3DAngleMeasurementActor::RenderTranslucentPolygonalGeometry(vtkViewport* viewport)
{
    return render(viewport, true);
}

vtkTypeBool View3DAngleMeasurementActor::HasTranslucentPolygonalGeometry()
{
    // The arc answers for all parts, which works because setOpacity gives them one common value; a
    // part with an opacity of its own would go unnoticed.
    return arc->HasTranslucentPolygonalGeometry();
}

int View3DAngleMeasurementActor::pickPoint(vtkViewport* viewport, const double* p)
{
    if (!viewport || !p)
        return 0;
    double dp[3], d1[3], d2[3], d3[3];
    worldToDisplay(viewport, p, dp);
    worldToDisplay(viewport, a, d1);
    worldToDisplay(viewport, v, d2);
    worldToDisplay(viewport, b, d3);
    // Distances are passed squared, hence the squared tolerance: 10 becomes 100. They include the
    // third display coordinate, and the order is first end, vertex, second end.
    return pickAnglePoint(vtkMath::Distance2BetweenPoints(dp, d1), vtkMath::Distance2BetweenPoints(dp, d2),
                          vtkMath::Distance2BetweenPoints(dp, d3), pickTolerance * pickTolerance);
}

double* View3DAngleMeasurementActor::GetBounds()
{
    // Worked out afresh from the three points at each call, so no setter has to keep Bounds
    // current.
    for (int k = 0; k < 3; ++k) {
        Bounds[2 * k] = std::min({a[k], v[k], b[k]});
        Bounds[2 * k + 1] = std::max({a[k], v[k], b[k]});
    }
    return Bounds;
}

void View3DAngleMeasurementActor::ReleaseGraphicsResources(vtkWindow* window)
{
    firstLeg->ReleaseGraphicsResources(window);
    secondLeg->ReleaseGraphicsResources(window);
    sphere->ReleaseGraphicsResources(window);
    arc->ReleaseGraphicsResources(window);
    label->ReleaseGraphicsResources(window);
    labelOutline->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

}  // namespace krv
