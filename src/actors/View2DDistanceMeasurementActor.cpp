/*
 * Draws a distance measurement on a 2D slice view: a clipped line with a halo, two end markers,
 * text labels and, in display mode 1, a picture with a caption at the start point. Most setters
 * store a value and call refresh, which redoes the texts and the line's ends. RenderOverlay first
 * runs layout, which remembers the viewport in lastViewport, then places the markers and picks
 * opacity and drawing order from the depth of each end. Pixel-based placement and picking depend
 * on that remembered viewport, so pickPart finds nothing without one.
 */
#include "actors/View2DDistanceMeasurementActor.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkGlyphSource2D.h>
#include <vtkImageData.h>
#include <vtkImageMapper.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkUnsignedCharArray.h>
#include <vtkViewport.h>

#include "actors/MeasurementLabels.h"
#include "actors/PictureImport.h"
#include "actors/ScreenGlyph.h"
#include "actors/View2DPolyDataClippingActor.h"
#include "actors/ViewportMath.h"

namespace krv {

vtkStandardNewMacro(View2DDistanceMeasurementActor);

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// Ties a text actor to a world anchor. A positive `vertical` hangs the text below the anchor and
// otherwise it stands above it, which lets the upper and lower labels share one anchor.
void setUpText(vtkTextActor* t, vtkCoordinate* anchor, int fontSize, bool left, int vertical, int lineOffset)
{
    vtkTextProperty* p = t->GetTextProperty();
    p->SetFontFamilyToArial();
    p->SetFontSize(fontSize);
    if (left)
        p->SetJustificationToLeft();
    else
        p->SetJustificationToCentered();
    if (vertical > 0)
        p->SetVerticalJustificationToTop();
    else
        p->SetVerticalJustificationToBottom();
    p->SetLineOffset(lineOffset);
    p->SetColor(0, 1, 0);
    // Its shadow, dark under a bright text, keeps the label legible over a
    // mask overlay.
    p->ShadowOn();
    // The text's own position is a zero viewport offset from the anchor, so moving the anchor is
    // enough to move the text.
    t->GetPositionCoordinate()->SetReferenceCoordinate(anchor);
    t->GetPositionCoordinate()->SetCoordinateSystemToViewport();
    t->GetPositionCoordinate()->SetValue(0, 0);
}

// Intersection of segments a->b and c->d: true with the point when both
// parameters lie in [0, 1]. Parallel overlapping segments answer `parallel`.
bool intersect(const double a[2], const double b[2], const double c[2], const double d[2], double hit[2],
               bool& parallel)
{
    // Cleared first because the caller reads it after a true answer to tell a crossing from an
    // overlap.
    parallel = false;
    const double rx = b[0] - a[0], ry = b[1] - a[1], sx = d[0] - c[0], sy = d[1] - c[1];
    // Cross product of the two directions. It is zero when they are parallel or when one segment
    // has no length, and dividing by it is then impossible.
    const double den = rx * sy - ry * sx;
    const double qx = c[0] - a[0], qy = c[1] - a[1];
    if (den == 0) {
        // Collinear and overlapping?
        if (qx * ry - qy * rx != 0)
            return false;
        const double rr = rx * rx + ry * ry;
        // A first segment without length has no direction to project on, so it counts as no hit.
        if (rr == 0)
            return false;
        // The second segment's ends as parameters along the first. With a = (0,0), b = (10,0), c =
        // (4,0), d = (14,0) they are 0.4 and 1.4, which overlaps [0, 1]. `hit` is not written on
        // this path.
        const double t0 = (qx * rx + qy * ry) / rr;
        const double t1 = t0 + (sx * rx + sy * ry) / rr;
        parallel = std::max(t0, t1) >= 0 && std::min(t0, t1) <= 1;
        return parallel;
    }
    // Solves a + t*r = c + u*s. For (0,0)->(10,0) and (5,-5)->(5,5), den is 100 and both t and u
    // are 0.5, so the hit is (5, 0).
    const double t = (qx * sy - qy * sx) / den;
    const double u = (qx * ry - qy * rx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    hit[0] = a[0] + t * rx;
    hit[1] = a[1] + t * ry;
    return true;
}

void setInputIfChanged(vtkTextActor* t, const std::string& text)
{
    const char* now = t->GetInput();
    // The null test has to come first, since comparing a std::string with a null pointer is
    // undefined.
    if (!now || text != now)
        t->SetInput(text.c_str());
}

// True when the point set holds a (and b, for two points) up to rounding.
bool geometrySame(vtkPoints* points, const double a[3], const double b[3])
{
    // Compares addresses, not coordinates: passing the same array twice asks for a one-point set.
    const bool two = a != b;
    // The count is checked before any point is read, so an empty set, as on the first call, is
    // simply different.
    if (points->GetNumberOfPoints() != (two ? 2 : 1))
        return false;
    auto near = [](const double* p, const double* q) {
        // The allowed difference grows with the coordinate, about 1e-6 at 1000 and 1e-9 near zero.
        // The negated comparison makes NaN count as different.
        for (int i = 0; i < 3; ++i)
            if (!(std::fabs(p[i] - q[i]) <= 1e-9 * (1 + std::fabs(q[i]))))
                return false;
        return true;
    };
    return near(points->GetPoint(0), a) && (!two || near(points->GetPoint(1), b));
}

}  // namespace

View2DDistanceMeasurementActor::View2DDistanceMeasurementActor()
{
    // lineData keeps these two objects for good; placeLine refills them in place.
    lineData->SetPoints(linePoints);
    lineData->SetPolys(lineCells);

    source->SetGlyphTypeToEdgeArrow();
    source->SetScale(10);
    source->CrossOff();
    source->FilledOn();

    // World anchors keep the labels and the picture attached to the anatomy's coordinates while
    // the camera moves.
    for (vtkCoordinate* c : {labelAnchor.Get(), captionAnchor.Get(), imageAnchor.Get()})
        c->SetCoordinateSystemToWorld();

    line->setInputEdges(lineData);
    line->setWholeVisible(false);
    line->setInsideVisible(true);
    line->setFrontVisible(true);
    line->setBehindVisible(true);
    line->setInsideColor(0, 1, 0);
    line->setOutsideColor(0, 1, 0);
    line->setOutsideOpacity(0.2);
    line->setOutsideStipplePattern(0xFFFF);
    // A rim of the opposite brightness under the line keeps it apart from
    // a mask overlay of a colour near its own.
    halo->setInputEdges(lineData);
    halo->setWholeVisible(false);
    halo->setInsideVisible(true);
    halo->setFrontVisible(true);
    halo->setBehindVisible(true);
    halo->setOutsideOpacity(0.2);
    halo->setOutsideStipplePattern(0xFFFF);
    // Two pixels wider than the line leaves a rim of one pixel on each side. setLineWidth keeps
    // the same difference.
    halo->setLineWidth(line->getLineWidth() + 2);
    setHaloFor(0, 1, 0);

    setUpText(upper, labelAnchor, fontSize, false, 0, 4);
    setUpText(lower, labelAnchor, fontSize, false, 1, -4);
    setUpText(captionText, captionAnchor, fontSize, true, 0, 4);

    glyph1 = std::make_unique<ScreenGlyph>();
    glyph2 = std::make_unique<ScreenGlyph>();
    for (auto [glyph, actor] : {std::pair{glyph1.get(), marker1.Get()}, {glyph2.get(), marker2.Get()}}) {
        vtkNew<vtkPolyDataMapper2D> mapper;
        mapper->SetInputData(glyph->output());
        // With scalars off, the marker takes its colour from the actor's property, which
        // setEndMarkerColor changes.
        mapper->ScalarVisibilityOff();
        actor->SetMapper(mapper);
        actor->GetProperty()->SetColor(0, 1, 0);
    }

    // This window and level map the values 0 to 255 onto themselves, so the picture's colours are
    // not altered.
    pictureMapper->SetColorWindow(255);
    pictureMapper->SetColorLevel(127.5);
    picture->SetMapper(pictureMapper);
    picture->GetPositionCoordinate()->SetReferenceCoordinate(imageAnchor);
    picture->GetPositionCoordinate()->SetCoordinateSystemToViewport();
    picture->GetPositionCoordinate()->SetValue(0, 0);
    // Comes last because it writes to the texts, anchors and line that were wired up above.
    refresh();
}

View2DDistanceMeasurementActor::~View2DDistanceMeasurementActor() = default;

std::string View2DDistanceMeasurementActor::lengthText() const
{
    // Measured between the world points, not between the shortened line ends, so marker size and
    // zoom do not change the value.
    double length = std::sqrt(vtkMath::Distance2BetweenPoints(p1, p2));
    if (invertedValue)
        length = -length;
    return lengthLabel(length);
}

double View2DDistanceMeasurementActor::markerLineWidth() const
{
    return marker1->GetProperty()->GetLineWidth();
}

void View2DDistanceMeasurementActor::refresh()
{
    // The two halves are separate because layout repeats only placeLine for each render.
    refreshText();
    placeLine();
}

void View2DDistanceMeasurementActor::refreshText()
{
    // labelText keeps the plain text, which RenderOverlay tests for emptiness, while the actors
    // get the form made by drawnLabel.
    labelText = customText.empty() ? lengthText() : customText;
    // A text actor draws its text anew after every SetInput, same or not.
    const std::string drawn = drawnLabel(labelText);
    setInputIfChanged(upper, drawn);
    setInputIfChanged(lower, drawnLabel(lowerText));
    setInputIfChanged(captionText, drawn);
}

// The line's ends and the label's anchor, which follow the camera.
void View2DDistanceMeasurementActor::placeLine()
{
    const double lw = line->getLineWidth();
    double anchor[3];
    if (vtkViewport* vp = lastViewport) {
        double d1[3], d2[3], u[3];
        worldToDisplay(vp, p1, d1);
        worldToDisplay(vp, p2, d2);
        for (int i = 0; i < 3; ++i)
            u[i] = d2[i] - d1[i];
        // Ends that coincide on screen, or do not project to finite values, give a zero direction.
        // The ends then stay where they are and no division by zero occurs.
        const double n = vtkMath::Norm(u);
        for (double& c : u)
            c = (n > 0 && std::isfinite(n)) ? c / n : 0.0;
        source->Update();
        // The glyph's leftmost x, negative when the shape reaches left of its origin, so the signs
        // below pull both ends inward. With b = -5, ends at x = 100 and 200 become 104.5 and
        // 195.5, leaving the line to end within the marker.
        const double b = source->GetOutput()->GetBounds()[0];
        double m1[3], m2[3];
        for (int i = 0; i < 3; ++i) {
            m1[i] = d1[i] - 0.9 * b * u[i];
            m2[i] = d2[i] + 0.9 * b * u[i];
        }
        if (displayMode == 1) {
            // The picture is positioned by its lower left corner. The anchor goes to the start
            // point first, the opposite corner is found from there, and half the diagonal is then
            // subtracted. Along one axis, corners at 10 and 14 move the anchor to 8, so the
            // picture runs from 8 to 12 around 10.
            imageAnchor->SetValue(p1);
            double w0[3];
            // Copied because the coordinate object returns a pointer to its own storage, which a
            // later query may overwrite.
            std::copy_n(picture->GetPositionCoordinate()->GetComputedWorldValue(vp), 3, w0);
            const int* dp = picture->GetPositionCoordinate()->GetComputedDisplayValue(vp);
            const double corner[3] = {double(dp[0] + imageWidth), double(dp[1] + imageHeight), d1[2]};
            double w1[3];
            displayToWorld(vp, corner, w1);
            double centred[3];
            for (int i = 0; i < 3; ++i)
                centred[i] = w0[i] - (w1[i] - w0[i]) / 2;
            imageAnchor->SetValue(centred);
            if (imageData) {
                // Integer halves: a picture 101 pixels wide is treated as reaching 50 pixels to
                // either side.
                const int W = imageWidth / 2, H = imageHeight / 2;
                const double x0 = d1[0] - W, x1 = d1[0] + W, y0 = d1[1] - H, y1 = d1[1] + H;
                const double edges[4][2][2] = {{{x0, y0}, {x1, y0}},   // bottom
                                               {{x1, y0}, {x1, y1}},   // right
                                               {{x1, y1}, {x0, y1}},   // top
                                               {{x0, y1}, {x0, y0}}};  // left
                // The line should start at the picture's frame instead of its centre, so the first
                // edge it crosses becomes its start. If the end point lies inside the picture no
                // edge is hit and the marker inset from above stays.
                for (const auto& e : edges) {
                    double hit[2];
                    bool parallel = false;
                    if (intersect(d1, d2, e[0], e[1], hit, parallel)) {
                        // `hit` holds no value after a parallel answer, so the other end's
                        // position is used in that case.
                        m1[0] = parallel ? m2[0] : hit[0];
                        m1[1] = parallel ? m2[1] : hit[1];
                        m1[2] = d1[2];
                        break;
                    }
                }
            }
        }
        // In picture mode the start is moved even with its marker hidden, because the line has to
        // stop at the frame.
        if (firstMarkerVisible || displayMode == 1)
            displayToWorld(vp, m1, lineEnd1);
        else
            std::copy_n(p1, 3, lineEnd1);
        if (secondMarkerVisible)
            displayToWorld(vp, m2, lineEnd2);
        else
            std::copy_n(p2, 3, lineEnd2);

        // A unit normal of the line that never points down.
        const double nx = u[0] < 0 ? u[1] : -u[1];
        // For u = (-0.6, 0.8) the normal is (0.8, 0.6): perpendicular to the line, with y at or
        // above zero for either drawing direction.
        const double ny = std::fabs(u[0]);
        double a[3];
        // Half the line width along the normal puts the anchor on the line's upper edge instead of
        // its middle, at the midpoint or at the start point.
        if (labelAlongLine) {
            a[0] = (m1[0] + m2[0]) / 2 + 0.5 * lw * nx;
            a[1] = (m1[1] + m2[1]) / 2 + 0.5 * lw * ny;
            a[2] = (m1[2] + m2[2]) / 2;
        } else {
            a[0] = d1[0] + 0.5 * lw * nx;
            a[1] = d1[1] + 0.5 * lw * ny;
            a[2] = d1[2];
        }
        displayToWorld(vp, a, anchor);
    } else {
        // Without a viewport there are no pixels to inset by, so the plain world points serve
        // until a render supplies one.
        std::copy_n(p1, 3, lineEnd1);
        std::copy_n(p2, 3, lineEnd2);
        for (int i = 0; i < 3; ++i)
            anchor[i] = labelAlongLine ? (p1[i] + p2[i]) / 2 : p1[i];
    }

    // Unchanged geometry (a slice step in a parallel view) keeps the
    // pipelines behind it from running again.
    if (!geometrySame(linePoints, lineEnd1, lineEnd2)) {
        linePoints->Reset();
        lineCells->Reset();
        linePoints->InsertNextPoint(lineEnd1);
        linePoints->InsertNextPoint(lineEnd2);
        // Three ids: the edge extraction turns the cell into the one segment.
        const vtkIdType ids[3] = {0, 1, 1};
        lineCells->InsertNextCell(3, ids);
        linePoints->Squeeze();
        // Inserting points or cells does not raise their modification time, so without these calls
        // the filters behind would keep the old segment.
        linePoints->Modified();
        lineCells->Squeeze();
        lineCells->Modified();
        lineData->Modified();
    }

    // A label at the start point is left-justified because layout shifts it sideways by its
    // measured width.
    vtkTextProperty* tp = upper->GetTextProperty();
    if (labelAlongLine) {
        tp->SetJustificationToCentered();
        tp->SetVerticalJustificationToBottom();
    } else {
        tp->SetJustificationToLeft();
        tp->SetVerticalJustificationToCentered();
    }
    labelAnchor->SetValue(anchor);
}

void View2DDistanceMeasurementActor::layout(vtkViewport* vp)
{
    // Has to be set before placeLine, which projects through it.
    lastViewport = vp;
    // The label's text changes only with the points or the settings, which
    // refresh it themselves.
    placeLine();
    double d1[3], d2[3];
    worldToDisplay(vp, p1, d1);
    worldToDisplay(vp, p2, d2);
    const double ax = d2[0] - d1[0], ay = d2[1] - d1[1];

    double angle = 0;
    if (labelAlongLine) {
        angle = std::atan2(ay, ax) * kDegreesPerRadian;
        // Half a turn keeps the text upright when the line runs to the left: a direction of 135
        // degrees becomes 315, which reads like -45.
        if (ax < 0)
            angle += 180;
    }
    // Only a changed angle is passed on, which spares the text actors needless work. Both labels
    // get the same angle, so checking one is enough.
    if (upper->GetOrientation() != angle) {
        upper->SetOrientation(angle);
        lower->SetOrientation(angle);
    }

    const double lw = line->getLineWidth();
    // Moves the label to the side of the start point that faces away from the line. With a text 60
    // pixels wide and a line width of 2, a line going right shifts it 64 pixels left, leaving a
    // gap of 4. placeLine has just reset the anchor, so the shift does not add up over renders.
    if (!labelAlongLine) {
        double a[3], d[3], bbox[4] = {0, 0, 0, 0};
        labelAnchor->GetValue(a);
        worldToDisplay(vp, a, d);
        upper->GetBoundingBox(vp, bbox);
        const double width = bbox[1] - bbox[0];
        if (ax > 0)
            d[0] -= width + 2 * lw;
        else
            d[0] += 2 * lw;
        displayToWorld(vp, d, a);
        labelAnchor->SetValue(a);
    }
    if (displayMode == 1) {
        double bbox[4] = {0, 0, 0, 0};
        // The upper label is measured in place of the caption, as refreshText gives both the same
        // string and setFontSize the same size.
        upper->GetBoundingBox(vp, bbox);
        const double tw = bbox[1] - bbox[0], th = bbox[3] - bbox[2];
        const int* dp = picture->GetPositionCoordinate()->GetComputedDisplayValue(vp);
        // Centres the caption on the picture: a picture 200 wide at x = 100 with a text 60 wide
        // gives x = 170.
        const double x = dp[0] + imageWidth / 2.0 - tw / 2;
        const double y = captionBelow ? dp[1] - th : dp[1] + imageHeight;
        const double d[3] = {x, y, d1[2]};
        double a[3];
        displayToWorld(vp, d, a);
        captionAnchor->SetValue(a);
    }
}

// The end markers sit at the measured points in viewport pixels, pointing
// outward along the line. They change only when an end moves on the screen,
// so a slice step leaves their buffers alone.
void View2DDistanceMeasurementActor::placeMarkers(vtkViewport* vp)
{
    double d1[3], d2[3];
    worldToDisplay(vp, p1, d1);
    worldToDisplay(vp, p2, d2);
    const double out2[2] = {d2[0] - d1[0], d2[1] - d1[1]};
    const double out1[2] = {-out2[0], -out2[1]};
    // 2D mappers take viewport pixels, which differ from display pixels when the viewport does not
    // start at the window's corner. Both calls change the coordinates in place.
    for (double* d : {d1, d2}) {
        vp->DisplayToNormalizedDisplay(d[0], d[1]);
        vp->NormalizedDisplayToViewport(d[0], d[1]);
    }
    source->Update();
    glyph1->place(source->GetOutput(), d1, out1);
    glyph2->place(source->GetOutput(), d2, out2);
}

int View2DDistanceMeasurementActor::RenderOverlay(vtkViewport* vp)
{
    drawOrder.clear();
    // Runs before the depths are read, because it recomputes lineEnd1 and lineEnd2 for this
    // viewport.
    layout(vp);
    placeMarkers(vp);

    double v[3];
    worldToView(vp, p1, v);
    const double z1 = v[2];
    worldToView(vp, p2, v);
    const double z2 = v[2];
    worldToView(vp, lineEnd1, v);
    const double zm1 = v[2];
    worldToView(vp, lineEnd2, v);
    const double zm2 = v[2];
    const double ends[2] = {z1, z2};
    // Tested separately since NaN fails every comparison, so a range test could not be relied on
    // to reject it.
    if (std::isnan(z1) || std::isnan(z2))
        return 0;
    if (!ignoreDepth && allOffOnOneSide(ends, 2))
        return 0;

    const double o = line->getOutsideOpacity();
    // An end is on the slice when the stretch from the measured point to the line's end overlaps
    // view depth 0 to 1. Depths -0.2 and 0.1 count as on, 1.4 and 1.3 as off, and the marker then
    // gets the line's outside opacity.
    const bool on1 = (zm1 >= 0 && z1 <= 1) || (z1 >= 0 && zm1 <= 1);
    const bool on2 = (zm2 >= 0 && z2 <= 1) || (z2 >= 0 && zm2 <= 1);
    marker1->GetProperty()->SetOpacity(on1 ? 1 : o);
    // imageOpacity is kept on a scale of 0 to 255, hence the division. This replaces the value
    // setOpacity put on the property.
    picture->GetProperty()->SetOpacity(on1 ? imageOpacity / 255 : o);
    marker2->GetProperty()->SetOpacity(on2 ? 1 : o);

    int count = 0;
    auto drawMarker1 = [&] {
        if (firstMarkerVisible) {
            count += marker1->RenderOverlay(vp);
            drawOrder += 'a';
        }
    };
    auto drawMarker2 = [&] {
        if (secondMarkerVisible) {
            count += marker2->RenderOverlay(vp);
            drawOrder += 'b';
        }
    };
    auto drawLine = [&] {
        // Marker type 2 shows the ends without a line. The halo goes first so that the line covers
        // its middle.
        if (endMarkerType != 2) {
            count += halo->RenderOverlay(vp);
            count += line->RenderOverlay(vp);
            drawOrder += 'l';
        }
    };
    // Markers on the slice are drawn before the line and those off it after the line. drawOrder
    // records the sequence, such as "abl" when both are on.
    if (on1 && on2) {
        drawMarker1();
        drawMarker2();
        drawLine();
    } else if (on1) {
        drawMarker1();
        drawLine();
        drawMarker2();
    } else if (on2) {
        drawMarker2();
        drawLine();
        drawMarker1();
    } else {
        drawLine();
        drawMarker1();
        drawMarker2();
    }

    const int* size = vp->GetSize();
    if (displayMode != 1) {
        if (size[0] >= 2 && size[1] >= 2) {
            if (upperLabelVisible && !labelText.empty()) {
                // A text actor prepares its text in the opaque call and draws it in the overlay
                // call, so both are made here.
                count += upper->RenderOpaqueGeometry(vp);
                count += upper->RenderOverlay(vp);
                drawOrder += 't';
            }
            if (lowerLabelVisible && !lowerText.empty()) {
                count += lower->RenderOpaqueGeometry(vp);
                count += lower->RenderOverlay(vp);
            }
        }
    } else {
        if (imageData) {
            count += picture->RenderOpaqueGeometry(vp);
            count += picture->RenderOverlay(vp);
            drawOrder += 'i';
        }
        // The caption does not depend on the picture and appears in this mode even when no image
        // is set.
        if (upperLabelVisible && !labelText.empty()) {
            count += captionText->RenderOpaqueGeometry(vp);
            count += captionText->RenderOverlay(vp);
            drawOrder += 'c';
        }
    }
    return count;
}

void View2DDistanceMeasurementActor::setColor(double r, double g, double b)
{
    for (vtkTextActor* t : {upper.Get(), lower.Get(), captionText.Get()})
        t->GetTextProperty()->SetColor(r, g, b);
    // Also overwrites a marker colour that was set separately, so setEndMarkerColor has to follow
    // this call to have an effect.
    setEndMarkerColor(r, g, b);
    line->setInsideColor(r, g, b);
    line->setOutsideColor(r, g, b);
    setHaloFor(r, g, b);
}

void View2DDistanceMeasurementActor::setHaloFor(double r, double g, double b)
{
    // Weighted brightness of the line's colour. Pure green gives 0.587 and a black rim; pure red
    // gives 0.299 and a white one.
    const double rim = 0.299 * r + 0.587 * g + 0.114 * b >= 0.4 ? 0.0 : 1.0;
    halo->setInsideColor(rim, rim, rim);
    halo->setOutsideColor(rim, rim, rim);
}

void View2DDistanceMeasurementActor::setText(std::string text)
{
    // An empty text brings back the measured length, as refreshText falls back to it.
    customText = std::move(text);
    refresh();
}

void View2DDistanceMeasurementActor::setOpacity(double x)
{
    captionText->GetTextProperty()->SetOpacity(x);
    picture->GetProperty()->SetOpacity(x);
    if (imageData && originalAlpha) {
        auto* scalars = vtkUnsignedCharArray::SafeDownCast(imageData->GetPointData()->GetScalars());
        // The saved alpha is used only while it still matches the image in size, because the loop
        // indexes both by the same tuple.
        if (scalars && scalars->GetNumberOfComponents() == 4 &&
            scalars->GetNumberOfTuples() == originalAlpha->GetNumberOfTuples()) {
            const double f = std::clamp(x, 0.0, 1.0);
            // Scales from the saved alpha and not from the current one, so repeated calls do not
            // compound: 200 becomes 100 at 0.5 and is 200 again at 1.
            for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
                scalars->SetComponent(i, 3, double(int(originalAlpha->GetValue(i) * f)));
            scalars->Modified();
            imageData->Modified();
        }
    }
    // Kept for RenderOverlay, which sets the picture's opacity anew on each draw.
    imageOpacity = 255 * x;
}

void View2DDistanceMeasurementActor::setStartPoint(double x, double y, double z)
{
    p1[0] = x;
    p1[1] = y;
    p1[2] = z;
    refresh();
}

void View2DDistanceMeasurementActor::setEndPoint(double x, double y, double z)
{
    p2[0] = x;
    p2[1] = y;
    p2[2] = z;
    refresh();
}

void View2DDistanceMeasurementActor::setLineWidth(unsigned int w)
{
    line->setLineWidth(float(w));
    halo->setLineWidth(float(w) + 2);
    marker1->GetProperty()->SetLineWidth(float(w));
    marker2->GetProperty()->SetLineWidth(float(w));
    const bool circles = endMarkerType == 1 || endMarkerType == 2;
    // The glyph grows with the line: a width of 4 gives 19 for arrows and 14 for circles.
    source->SetScale(3.0 * w + (circles ? 2 : 7));
    source->Update();
    // Needed after the scale change because placeLine reads the glyph's bounds and the line width
    // to inset the ends.
    refresh();
}

void View2DDistanceMeasurementActor::setPickTolerance(double t)
{
    if (t == tolerance)
        return;
    tolerance = t;
    // Raised only for a real change, so setting the same tolerance again does not mark the actor
    // as modified.
    Modified();
}

void View2DDistanceMeasurementActor::setEndMarkerType(int type)
{
    endMarkerType = type;
    const double w = line->getLineWidth();
    // Types 1 and 2 share the circle, and any other value gives the arrow. The two circle types
    // differ in RenderOverlay, where 2 leaves out the line.
    if (type == 1 || type == 2) {
        source->SetGlyphTypeToCircle();
        source->SetScale((w - 1) * 2.5 + 5);
    } else {
        source->SetGlyphTypeToEdgeArrow();
        source->SetScale((w - 1) * 2.5 + 10);
    }
    refresh();
}

void View2DDistanceMeasurementActor::setDisplayMode(int mode)
{
    displayMode = mode;
    refresh();
}

void View2DDistanceMeasurementActor::setLabelAlongLine(bool on)
{
    labelAlongLine = on;
    refresh();
}

void View2DDistanceMeasurementActor::setInvertedValue(bool on)
{
    invertedValue = on;
    refresh();
}

void View2DDistanceMeasurementActor::setFontSize(int size)
{
    // Sizes below 1 are ignored and the previous one stays in use.
    if (size < 1)
        return;
    fontSize = size;
    for (vtkTextActor* t : {upper.Get(), lower.Get(), captionText.Get()})
        t->GetTextProperty()->SetFontSize(size);
}

void View2DDistanceMeasurementActor::setEndMarkerColor(double r, double g, double b)
{
    marker1->GetProperty()->SetColor(r, g, b);
    marker2->GetProperty()->SetColor(r, g, b);
}

void View2DDistanceMeasurementActor::setLineInsideColor(double r, double g, double b)
{
    line->setInsideColor(r, g, b);
    // The rim follows the inside colour; setLineOutsideColor leaves it as it is.
    setHaloFor(r, g, b);
}

void View2DDistanceMeasurementActor::setLineOutsideColor(double r, double g, double b)
{
    line->setOutsideColor(r, g, b);
}

void View2DDistanceMeasurementActor::setLineOutsideOpacity(double opacity)
{
    line->setOutsideOpacity(opacity);
    // Line and halo fade together off the slice. RenderOverlay reads the line's value for the
    // markers too.
    halo->setOutsideOpacity(opacity);
}

double View2DDistanceMeasurementActor::getLineOutsideOpacity()
{
    return line->getOutsideOpacity();
}

double View2DDistanceMeasurementActor::getLineWidth()
{
    // Reports the markers' width, which setLineWidth sets to the same value as the line's.
    return markerLineWidth();
}

// Answers 1 for the start point, 2 for the end point and 0 for neither. Distances are taken in
// display pixels, so the tolerance covers the same screen area at any zoom.
int View2DDistanceMeasurementActor::pickPart(const double p[3])
{
    vtkViewport* vp = lastViewport;
    if (!vp)
        return 0;
    double d1[3], d2[3], q[3];
    worldToDisplay(vp, p1, d1);
    worldToDisplay(vp, p2, d2);
    worldToDisplay(vp, p, q);
    const double r1 = std::hypot(q[0] - d1[0], q[1] - d1[1]);
    const double r2 = std::hypot(q[0] - d2[0], q[1] - d2[1]);
    // With both ends in reach the nearer one wins, and a tie goes to the end point.
    if (r1 < tolerance && r2 < tolerance)
        return r1 < r2 ? 1 : 2;
    if (r1 < tolerance)
        return 1;
    if (r2 < tolerance)
        return 2;
    // The picture is centred on the start point, so a hit inside its frame picks that point.
    if (displayMode == 1) {
        const int W = imageWidth / 2, H = imageHeight / 2;
        if (q[0] >= d1[0] - W && q[0] <= d1[0] + W && q[1] >= d1[1] - H && q[1] <= d1[1] + H &&
            q[2] - d1[2] < tolerance)
            return 1;
    }
    return 0;
}

void View2DDistanceMeasurementActor::setImage(const QImage* image)
{
    setImageData(imageDataFromPicture(image));
}

vtkImageData* View2DDistanceMeasurementActor::image() const
{
    return imageData;
}

void View2DDistanceMeasurementActor::setImageData(vtkImageData* image)
{
    // The old picture's alpha is dropped first, since a new picture without an alpha channel must
    // not be scaled by it.
    originalAlpha = nullptr;
    imageData = image;
    // Without an image the size stays zero, so the frame used for picking and caption placement
    // shrinks to a point.
    imageWidth = imageHeight = 0;
    if (image) {
        pictureMapper->SetInputData(image);
        int dims[3];
        image->GetDimensions(dims);
        imageWidth = dims[0];
        imageHeight = dims[1];
        // Opacity scales the picture's own alpha, which is kept here; pictures
        // without an alpha channel fade through the actor's opacity alone.
        auto* scalars = vtkUnsignedCharArray::SafeDownCast(image->GetPointData()->GetScalars());
        if (scalars && scalars->GetNumberOfComponents() == 4) {
            originalAlpha = vtkSmartPointer<vtkUnsignedCharArray>::New();
            // One value per pixel, taken from the fourth component: for the first two pixels these
            // are values 3 and 7 of the array.
            originalAlpha->SetNumberOfValues(scalars->GetNumberOfTuples());
            for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
                originalAlpha->SetValue(i, scalars->GetValue(i * 4 + 3));
        }
    } else {
        // An empty image replaces the old one, so the mapper no longer refers to the previous
        // picture.
        vtkNew<vtkImageData> empty;
        pictureMapper->SetInputData(empty);
    }
    // A new picture starts fully opaque; an earlier setOpacity does not carry over to it.
    imageOpacity = 255;
}

void View2DDistanceMeasurementActor::lineEnds(double end1[3], double end2[3]) const
{
    // World positions from the latest placeLine, which may be pulled in from the measured points
    // by markers or the picture.
    std::copy_n(lineEnd1, 3, end1);
    std::copy_n(lineEnd2, 3, end2);
}

double* View2DDistanceMeasurementActor::GetBounds()
{
    // Covers the measured points alone; labels, markers and picture have pixel sizes and are left
    // out. The caller gets a pointer to the member array, which the next call rewrites.
    for (int i = 0; i < 3; ++i) {
        Bounds[2 * i] = std::min(p1[i], p2[i]);
        Bounds[2 * i + 1] = std::max(p1[i], p2[i]);
    }
    return Bounds;
}

void View2DDistanceMeasurementActor::ReleaseGraphicsResources(vtkWindow* window)
{
    line->ReleaseGraphicsResources(window);
    halo->ReleaseGraphicsResources(window);
    marker1->ReleaseGraphicsResources(window);
    marker2->ReleaseGraphicsResources(window);
    for (vtkTextActor* t : {upper.Get(), lower.Get(), captionText.Get()})
        t->ReleaseGraphicsResources(window);
    picture->ReleaseGraphicsResources(window);
    pictureMapper->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

}  // namespace krv
