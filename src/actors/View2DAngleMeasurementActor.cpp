/*
 * Draws an angle out of two distance actors for the legs, a disc, a text and the outline of a ring
 * sector. The point setters store each point, pass it to the legs that touch it and call update(),
 * which checks the points, computes the angle and sets the arc's sweep and the label text.
 * RenderOverlay() first calls layout() to place label and ring, then draws the parts in an order
 * that depends on which of them lie on the slice.
 */
#include "actors/View2DAngleMeasurementActor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <vtkActor2D.h>
#include <vtkCoordinate.h>
#include <vtkFeatureEdges.h>
#include <vtkGlyphSource2D.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkSectorSource.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkViewport.h>

#include "actors/AngleMath.h"
#include "actors/MeasurementLabels.h"
#include "actors/ScreenGlyph.h"
#include "actors/View2DDistanceMeasurementActor.h"
#include "actors/View2DPolyDataClippingActor.h"
#include "actors/ViewportMath.h"
#include "vtkAddons/vtkKrvTextActor.h"

namespace krv {

vtkStandardNewMacro(View2DAngleMeasurementActor);

View2DAngleMeasurementActor::View2DAngleMeasurementActor()
    : anchor(vtkSmartPointer<vtkCoordinate>::New()),
      firstLeg(vtkSmartPointer<View2DDistanceMeasurementActor>::New()),
      secondLeg(vtkSmartPointer<View2DDistanceMeasurementActor>::New()),
      labelText_(vtkSmartPointer<vtkKrvTextActor>::New()),
      arc(vtkSmartPointer<vtkSectorSource>::New()),
      vertexGlyph(vtkSmartPointer<vtkGlyphSource2D>::New()),
      outline(vtkSmartPointer<View2DPolyDataClippingActor>::New()),
      marker(vtkSmartPointer<vtkActor2D>::New()),
      markerGlyph(std::make_unique<ScreenGlyph>()),
      arcTransform(vtkSmartPointer<vtkTransform>::New()),
      arcFilter(vtkSmartPointer<vtkTransformPolyDataFilter>::New()),
      arcEdges(vtkSmartPointer<vtkFeatureEdges>::New())
{
    anchor->SetCoordinateSystemToWorld();
    vtkTextProperty* tp = labelText_->GetTextProperty();
    tp->SetFontFamilyToArial();
    tp->SetFontSize(fontSize);
    tp->SetJustificationToLeft();
    tp->SetVerticalJustificationToCentered();
    tp->SetColor(0, 1, 0);
    labelText_->GetProperty()->SetColor(0, 1, 0);
    labelText_->GetPositionCoordinate()->SetReferenceCoordinate(anchor);
    labelText_->GetPositionCoordinate()->SetCoordinateSystemToViewport();
    labelText_->GetPositionCoordinate()->SetValue(0, 0);

    // The sector starts at 180 degrees, local minus x, because layout() maps local x to the
    // direction from A to the vertex; minus x then points back at A. update() replaces the end
    // angle.
    arc->SetStartAngle(180);
    arc->SetEndAngle(225);
    arc->SetOuterRadius(0.3);
    arc->SetInnerRadius(0.1);
    arc->SetRadialResolution(64);
    arcFilter->SetInputConnection(arc->GetOutputPort());
    arcFilter->SetTransform(arcTransform);
    // The ring sector's border is what the outline draws.
    arcEdges->SetInputConnection(arcFilter->GetOutputPort());
    // Boundary edges belong to a single cell, so edges shared inside the sector drop out.
    // Colouring is off so that no edge scalars compete with the outline's colours.
    arcEdges->BoundaryEdgesOn();
    arcEdges->FeatureEdgesOff();
    arcEdges->NonManifoldEdgesOff();
    arcEdges->ManifoldEdgesOff();
    arcEdges->ColoringOff();

    vertexGlyph->SetGlyphTypeToCircle();
    vertexGlyph->SetScale(10);
    vertexGlyph->FilledOn();
    vertexGlyph->CrossOff();
    vtkNew<vtkPolyDataMapper2D> mapper;
    mapper->SetInputData(markerGlyph->output());
    marker->SetMapper(mapper);
    marker->GetProperty()->SetColor(0, 1, 0);

    outline->setInsideVisible(true);
    outline->setWholeVisible(false);
    outline->setFrontVisible(true);
    outline->setBehindVisible(true);
    outline->setInsideColor(0, 1, 0);
    outline->setOutsideColor(0, 1, 0);
    outline->setOutsideOpacity(0.2);
    outline->setOutsideStipplePattern(0xFFFF);

    // Both legs meet at the vertex, so their markers there are hidden and this actor's own disc
    // takes their place.
    firstLeg->setUpperLabelVisible(false);
    firstLeg->setSecondMarkerVisible(false);
    secondLeg->setUpperLabelVisible(false);
    secondLeg->setFirstMarkerVisible(false);
    update();
}

View2DAngleMeasurementActor::~View2DAngleMeasurementActor() = default;

vtkSectorSource* View2DAngleMeasurementActor::arcSource() const
{
    return arc;
}

View2DDistanceMeasurementActor* View2DAngleMeasurementActor::leg(int i) const
{
    return i == 0 ? firstLeg : secondLeg;
}

View2DPolyDataClippingActor* View2DAngleMeasurementActor::arcOutline() const
{
    return outline;
}

vtkActor2D* View2DAngleMeasurementActor::vertexMarker() const
{
    return marker;
}

vtkKrvTextActor* View2DAngleMeasurementActor::labelActor() const
{
    return labelText_;
}

void View2DAngleMeasurementActor::setStartPoint(double x, double y, double z)
{
    a[0] = x;
    a[1] = y;
    a[2] = z;
    firstLeg->setStartPoint(x, y, z);
    update();
}

void View2DAngleMeasurementActor::setEndPoint(double x, double y, double z)
{
    b[0] = x;
    b[1] = y;
    b[2] = z;
    secondLeg->setEndPoint(x, y, z);
    update();
}

// The vertex is held three times: here, as the end of the first leg and as the start of the
// second. All must move together, or the legs part from the ring. p must point to three values.
void View2DAngleMeasurementActor::setAnglePoint(const double* p)
{
    std::copy(p, p + 3, v);
    firstLeg->setEndPoint(p[0], p[1], p[2]);
    secondLeg->setStartPoint(p[0], p[1], p[2]);
    update();
}

void View2DAngleMeasurementActor::setText(std::string text)
{
    // An emptied text shows the angle again rather than an empty label.
    customText = std::move(text);
    customTextSet = !customText.empty();
    update();
}

void View2DAngleMeasurementActor::setColor(double r, double g, double b_)
{
    labelText_->GetTextProperty()->SetColor(r, g, b_);
    labelText_->GetProperty()->SetColor(r, g, b_);
    for (View2DDistanceMeasurementActor* l : {firstLeg.Get(), secondLeg.Get()}) {
        l->setEndMarkerColor(r, g, b_);
        l->setLineInsideColor(r, g, b_);
        l->setLineOutsideColor(r, g, b_);
    }
    outline->setInsideColor(r, g, b_);
    outline->setOutsideColor(r, g, b_);
    marker->GetProperty()->SetColor(r, g, b_);
}

void View2DAngleMeasurementActor::setLineWidth(unsigned int width)
{
    firstLeg->setLineWidth(width);
    secondLeg->setLineWidth(width);
    outline->setLineWidth(float(width));
    vertexGlyph->SetScale(2.0 * width);
}

void View2DAngleMeasurementActor::setPickTolerance(double tolerance)
{
    if (tolerance == pickTolerance)
        return;
    pickTolerance = tolerance;
    Modified();
}

// The vertex disc is not set here: RenderOverlay() reads the opacity back from the first leg.
void View2DAngleMeasurementActor::setOffSliceOpacity(double opacity)
{
    firstLeg->setLineOutsideOpacity(opacity);
    secondLeg->setLineOutsideOpacity(opacity);
    outline->setOutsideOpacity(opacity);
}

// Infinite coordinates could pass the length checks in update(), so they are ruled out here along
// with NaN.
bool View2DAngleMeasurementActor::pointsFinite() const
{
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(a[k]) || !std::isfinite(v[k]) || !std::isfinite(b[k]))
            return false;
    return true;
}

void View2DAngleMeasurementActor::update()
{
    const double u[3] = {a[0] - v[0], a[1] - v[1], a[2] - v[2]};
    const double w[3] = {b[0] - v[0], b[1] - v[1], b[2] - v[2]};
    // The last test uses a squared distance, so its 1e-10 is the same 1e-5 limit as for the legs.
    // A and B on one spot make the angle invalid even with the vertex elsewhere.
    valid = pointsFinite() && vtkMath::Norm(u) >= 1e-5 && vtkMath::Norm(w) >= 1e-5 &&
            vtkMath::Distance2BetweenPoints(a, b) >= 1e-10;
    const double angle = valid ? angleBetween(u, w) : 0.0;
    // For 90 degrees the sector runs from 180 to 270; an invalid angle gives 180 to 180, an empty
    // sweep.
    arc->SetEndAngle(angle + 180);
    if (customTextSet) {
        label = customText;
    } else {
        label = angleLabel(angle);
    }
    labelText_->SetInput(drawnLabel(label).c_str());
    if (pointsFinite())
        anchor->SetValue(v[0], v[1], v[2]);
    Modified();
}

void View2DAngleMeasurementActor::layout(vtkViewport* viewport)
{
    // Unit vectors from A and from B to the vertex, so they point past it, out of the angle.
    // vtkMath::Normalize leaves a zero vector alone, so coincident points cause no division by
    // zero.
    double da[3] = {v[0] - a[0], v[1] - a[1], v[2] - a[2]};
    double db[3] = {v[0] - b[0], v[1] - b[1], v[2] - b[2]};
    vtkMath::Normalize(da);
    vtkMath::Normalize(db);
    double n[3];
    vtkMath::Cross(da, db, n);
    vtkMath::Normalize(n);
    // The label sits about 1.6 font heights from the vertex, outside the angle.
    const double x[3] = {v[0] + (da[0] + db[0]) / 2, v[1] + (da[1] + db[1]) / 2, v[2] + (da[2] + db[2]) / 2};
    double dx[3], dv[3];
    worldToDisplay(viewport, x, dx);
    worldToDisplay(viewport, v, dv);
    double d[2] = {dv[0] - dx[0], dv[1] - dx[1]};
    const double dl = std::hypot(d[0], d[1]);
    if (dl > 0) {
        d[0] /= dl;
        d[1] /= dl;
    }
    // d points on the screen from the outside point x to the vertex, and a negative reach turns it
    // round: line width 2 and font size 14 give 2 - 22.4 = -20.4 pixels. If both fall on one spot,
    // d stays zero and the label sits on the vertex.
    const double reach = firstLeg->getLineWidth() - 1.6 * fontSize;
    labelText_->GetPositionCoordinate()->SetValue(reach * d[0], reach * d[1]);

    // The ring between 10 % and 30 % of the shorter leg, from the leg
    // towards A sweeping the angle towards B.
    double na[3];
    // na lies in the plane of the angle, square to da and on the side of db, which makes the sweep
    // end on the leg towards B.
    vtkMath::Cross(n, da, na);
    // Legs of 50 and 80 give s = 50 and a ring from 5 to 15.
    const double s = std::min(std::sqrt(vtkMath::Distance2BetweenPoints(v, b)),
                              std::sqrt(vtkMath::Distance2BetweenPoints(v, a)));
    vtkNew<vtkMatrix4x4> rotation;
    for (int k = 0; k < 3; ++k) {
        rotation->SetElement(k, 0, da[k]);
        rotation->SetElement(k, 1, na[k]);
        rotation->SetElement(k, 2, n[k]);
    }
    // PostMultiply applies the steps in the order written: scale about the origin, turn into the
    // plane, move to the vertex. Identity() clears the previous layout, which would otherwise pile
    // up.
    arcTransform->Identity();
    arcTransform->PostMultiply();
    arcTransform->Scale(s, s, 1);
    arcTransform->Concatenate(rotation);
    arcTransform->Translate(v);
    // The outline is handed plain data, not a pipeline connection, so the filters must be run
    // here.
    arcEdges->Update();
    outline->setInputData(arcEdges->GetOutput());
}

int View2DAngleMeasurementActor::RenderOverlay(vtkViewport* viewport)
{
    if (!viewport || !pointsFinite())
        return 0;
    layout(viewport);
    double view[3];
    worldToView(viewport, v, view);

    double dv[3];
    worldToDisplay(viewport, v, dv);
    viewport->DisplayToNormalizedDisplay(dv[0], dv[1]);
    viewport->NormalizedDisplayToViewport(dv[0], dv[1]);
    const double unturned[2] = {0, 0};
    vertexGlyph->Update();
    markerGlyph->place(vertexGlyph->GetOutput(), dv, unturned);

    int count = 0;
    marker->GetProperty()->SetOpacity(firstLeg->getLineOutsideOpacity());
    bool markerDrawn = false;
    // On the slice the disc is drawn opaque before the legs; otherwise it waits until a leg has
    // proved visible and keeps the off-slice opacity set above.
    if (depthOnSlice(view[2])) {
        marker->GetProperty()->SetOpacity(1);
        count += marker->RenderOverlay(viewport);
        markerDrawn = true;
    }
    // As soon as one leg lies in the slab both legs are shown.
    const int first = firstLeg->RenderOverlay(viewport);
    count += first;
    // If the first leg drew something by its own depth test, the second is forced on. The flag is
    // reset at once, as the next frame relies on that test again.
    if (first > 0) {
        secondLeg->setIgnoreDepth(true);
        count += secondLeg->RenderOverlay(viewport);
        secondLeg->setIgnoreDepth(false);
    } else {
        // Now the second leg decides, and the first is drawn again with its depth ignored. If
        // neither shows, label and ring are skipped and count holds at most the disc.
        const int second = secondLeg->RenderOverlay(viewport);
        if (second == 0)
            return count;
        count += second;
        firstLeg->setIgnoreDepth(true);
        count += firstLeg->RenderOverlay(viewport);
        firstLeg->setIgnoreDepth(false);
    }
    count += labelText_->RenderOpaqueGeometry(viewport);
    count += labelText_->RenderOverlay(viewport);
    if (valid)
        count += outline->RenderOverlay(viewport);
    if (!markerDrawn)
        count += marker->RenderOverlay(viewport);
    return count;
}

// Works on squared pixel distances: a point 3 and 4 pixels away gives 25, held against 100 for the
// default tolerance of 10.
int View2DAngleMeasurementActor::pickPoint(vtkViewport* viewport, const double* p)
{
    if (!viewport || !p)
        return 0;
    double dp[3], d1[3], d2[3], d3[3];
    worldToDisplay(viewport, p, dp);
    worldToDisplay(viewport, a, d1);
    worldToDisplay(viewport, v, d2);
    worldToDisplay(viewport, b, d3);
    auto sq = [&](const double* q) { return (q[0] - dp[0]) * (q[0] - dp[0]) + (q[1] - dp[1]) * (q[1] - dp[1]); };
    return pickAnglePoint(sq(d1), sq(d2), sq(d3), pickTolerance * pickTolerance);
}

double* View2DAngleMeasurementActor::GetBounds()
{
    for (int k = 0; k < 3; ++k) {
        Bounds[2 * k] = std::min({a[k], v[k], b[k]});
        Bounds[2 * k + 1] = std::max({a[k], v[k], b[k]});
    }
    return Bounds;
}

void View2DAngleMeasurementActor::ReleaseGraphicsResources(vtkWindow* window)
{
    // The parts are drawn from here, so their window resources must be released from here too.
    firstLeg->ReleaseGraphicsResources(window);
    secondLeg->ReleaseGraphicsResources(window);
    outline->ReleaseGraphicsResources(window);
    marker->ReleaseGraphicsResources(window);
    labelText_->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

}  // namespace krv
