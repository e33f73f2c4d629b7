/*
 * Draws a measured distance as an arrow between two points with a text or a picture beside it, and
 * optionally a ball at the end point. The arrow, label and picture are laid out along a local x
 * axis; orientationMatrix turns that axis onto the measured direction, the billboard rolls the
 * parts about it towards the viewer, and placement moves the whole to the midpoint. Setters that
 * change the points or the text run update(), which renews length, text and frame and then,
 * through setShaftRadius(), the layout. The layout functions read radius and length back from the
 * arrow source, so these must be set first.
 */
#include "actors/DistanceActor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkImageData.h>
#include <vtkImageProperty.h>
#include <vtkImageSlice.h>
#include <vtkImageSliceMapper.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkVectorText.h>
#include <vtkViewport.h>

#include "actors/BillboardAssembly.h"
#include "actors/MeasurementArrowSource.h"
#include "actors/MeasurementLabels.h"
#include "actors/PictureImport.h"
#include "actors/ViewportMath.h"

namespace krv {

vtkStandardNewMacro(DistanceActor);

namespace {

// Ambient light only: the text keeps its exact colour whatever the lights and its angle to them.
void flatColour(vtkProperty* p, double r, double g, double b)
{
    p->SetColor(r, g, b);
    p->SetAmbient(1);
    p->SetDiffuse(0);
    p->SetSpecular(0);
}

// Diffuse light only, so that the shading shows the round shape.
void litColour(vtkProperty* p, double r, double g, double b)
{
    p->SetColor(r, g, b);
    p->SetAmbient(0);
    p->SetDiffuse(1);
    p->SetSpecular(0);
}

}  // namespace

DistanceActor::DistanceActor()
    : arrow(vtkSmartPointer<vtkActor>::New()),
      normals(vtkSmartPointer<vtkPolyDataNormals>::New()),
      arrowMapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      source(vtkSmartPointer<MeasurementArrowSource>::New()),
      sphere(vtkSmartPointer<vtkActor>::New()),
      sphereMapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      sphereSource(vtkSmartPointer<vtkSphereSource>::New()),
      text(vtkSmartPointer<vtkVectorText>::New()),
      labelMapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      label(vtkSmartPointer<vtkActor>::New()),
      labelParts(vtkSmartPointer<vtkAssembly>::New()),
      orientationMatrix(vtkSmartPointer<vtkMatrix4x4>::New()),
      billboard(vtkSmartPointer<BillboardAssembly>::New()),
      placement(vtkSmartPointer<vtkAssembly>::New()),
      pictureParts(vtkSmartPointer<vtkAssembly>::New()),
      picture(vtkSmartPointer<vtkImageSlice>::New()),
      pictureMapper(vtkSmartPointer<vtkImageSliceMapper>::New()),
      caption(vtkSmartPointer<vtkActor>::New())
{
    source->HighResolutionOn();
    normals->SetInputConnection(source->GetOutputPort());
    normals->SetFeatureAngle(360);
    normals->SplittingOn();
    normals->ConsistencyOff();
    normals->AutoOrientNormalsOff();
    normals->ComputePointNormalsOn();
    normals->ComputeCellNormalsOn();
    normals->FlipNormalsOff();
    normals->NonManifoldTraversalOn();
    arrowMapper->SetInputConnection(normals->GetOutputPort());
    arrow->SetMapper(arrowMapper);
    vtkProperty* ap = arrow->GetProperty();
    litColour(ap, 0, 1, 0);
    ap->SetEdgeColor(0, 0, 0);
    ap->EdgeVisibilityOff();
    ap->BackfaceCullingOn();

    sphereMapper->SetInputConnection(sphereSource->GetOutputPort());
    sphere->SetMapper(sphereMapper);
    litColour(sphere->GetProperty(), 0, 1, 0);

    // One text source and mapper serve both the label and the picture's caption. Each has its own
    // property, so colour and opacity must be set on both.
    labelMapper->SetInputConnection(text->GetOutputPort());
    label->SetMapper(labelMapper);
    flatColour(label->GetProperty(), 0, 1, 0);
    label->GetProperty()->SetEdgeColor(0, 0, 0);
    labelParts->AddPart(label);

    billboard->SetAlignmentMode(0);
    // The billboard holds this matrix object itself as its user matrix, so update() changes its
    // elements and never replaces it.
    billboard->SetUserMatrix(orientationMatrix);
    // The arrow is not a flip part: a half turn about z would swap its start and end.
    billboard->AddPart(arrow);
    billboard->AddFlipPart(labelParts);
    billboard->AddFlipPart(pictureParts);
    placement->AddPart(billboard);

    // An empty image gives the mapper an input until a picture is set.
    pictureMapper->SetInputData(vtkSmartPointer<vtkImageData>::New());
    picture->SetMapper(pictureMapper);
    // A window of 255 around the level 127.5 maps the values 0 to 255 onto the full brightness
    // range.
    picture->GetProperty()->SetColorWindow(255);
    picture->GetProperty()->SetColorLevel(127.5);
    picture->VisibilityOff();
    caption->SetMapper(labelMapper);
    flatColour(caption->GetProperty(), 0, 1, 0);
    caption->GetProperty()->SetEdgeColor(0, 0, 0);
    caption->VisibilityOff();
    pictureParts->AddPart(picture);
    pictureParts->AddPart(caption);
    pictureParts->VisibilityOff();

    // Needs the whole pipeline above, since it reads the text's bounds and places the parts.
    update();
    source->HighResolutionOn();
    setShapeMode(0);
}

DistanceActor::~DistanceActor() = default;

std::string DistanceActor::labelText() const
{
    // Gives the text as drawn, which is the measured value when no custom text is set.
    const char* t = text->GetText();
    return t ? t : "";
}

void DistanceActor::getStartPoint(double out[3])
{
    std::copy(start, start + 3, out);
}

void DistanceActor::getStartPoint(double& x, double& y, double& z)
{
    x = start[0];
    y = start[1];
    z = start[2];
}

void DistanceActor::getEndPoint(double out[3])
{
    std::copy(end, end + 3, out);
}

void DistanceActor::getEndPoint(double& x, double& y, double& z)
{
    x = end[0];
    y = end[1];
    z = end[2];
}

void DistanceActor::setStartPoint(double x, double y, double z)
{
    // Exact comparison: repeating the same point costs nothing, while a NaN never equals itself
    // and so always passes on to update().
    if (start[0] == x && start[1] == y && start[2] == z)
        return;
    start[0] = x;
    start[1] = y;
    start[2] = z;
    Modified();
    update();
}

void DistanceActor::setEndPoint(double x, double y, double z)
{
    if (end[0] == x && end[1] == y && end[2] == z)
        return;
    end[0] = x;
    end[1] = y;
    end[2] = z;
    Modified();
    update();
}

void DistanceActor::setText(std::string t)
{
    // An empty text brings the measured value back.
    customText = std::move(t);
    update();
    layout();
}

void DistanceActor::setColor(double r, double g, double b)
{
    label->GetProperty()->SetColor(r, g, b);
    caption->GetProperty()->SetColor(r, g, b);
    arrow->GetProperty()->SetColor(r, g, b);
    sphere->GetProperty()->SetColor(r, g, b);
}

void DistanceActor::setOpacity(double opacity)
{
    arrow->GetProperty()->SetOpacity(opacity);
    label->GetProperty()->SetOpacity(opacity);
    sphere->GetProperty()->SetOpacity(opacity);
    picture->GetProperty()->SetOpacity(opacity);
    caption->GetProperty()->SetOpacity(opacity);
}

void DistanceActor::setPickTolerance(double tolerance)
{
    if (tolerance == pickTolerance)
        return;
    pickTolerance = tolerance;
    Modified();
}

void DistanceActor::setStartTip(bool on)
{
    startTip = on;
    source->SetStartTip(on);
}

void DistanceActor::setEndTip(bool on)
{
    endTip = on;
    source->SetEndTip(on);
}

void DistanceActor::setLabelVisible(bool on)
{
    labelVisible = on;
    // In picture mode the caption takes the label's place, so the switch acts on one and hides the
    // other.
    if (displayMode == 1) {
        caption->SetVisibility(on);
        labelParts->VisibilityOff();
        label->VisibilityOff();
    } else {
        labelParts->SetVisibility(on);
        label->SetVisibility(on);
        caption->VisibilityOff();
    }
}

double DistanceActor::getShaftRadius()
{
    return source->GetShaftRadius();
}

double DistanceActor::getDefaultShaftRadius()
{
    return source->GetDefaultShaftRadius();
}

void DistanceActor::setShaftRadius(double r)
{
    // Tips and ball grow with the shaft by fixed factors, and layout() comes after because the
    // text size is taken from the source's radius. A radius set here lasts until the next
    // update(), which returns to the source's default.
    source->SetShaftRadius(r);
    source->SetTipRadius(tipRadiusFactor * r);
    source->SetTipLength(tipLengthFactor * r);
    sphereSource->SetRadius(sphereRadiusFactor * r);
    layout();
    Modified();
}

void DistanceActor::setTextPosition(const int& position)
{
    textPosition = position;
    layout();
}

void DistanceActor::setShapeMode(const int& mode)
{
    shapeMode = mode;
    // Mode 0 shows the arrow alone, 1 a shaft without tips plus the ball, 2 the ball without the
    // arrow. The tip wishes stay in startTip and endTip, so leaving mode 1 brings the tips back.
    sphere->SetVisibility(mode != 0);
    arrow->SetVisibility(mode != 2);
    source->SetStartTip(mode != 1 && startTip);
    source->SetEndTip(mode != 1 && endTip);
}

void DistanceActor::setArrowProperty(vtkProperty* property)
{
    // From here on setColor() and setOpacity() write into the given property, so other actors
    // sharing it change as well.
    arrow->SetProperty(property);
}

vtkProperty* DistanceActor::arrowProperty()
{
    return arrow->GetProperty();
}

void DistanceActor::setDisplayMode(int mode)
{
    displayMode = mode;
    // Picture mode without a picture falls back to the text label; layout() chooses by the same
    // condition.
    const bool shown = mode == 1 && image;
    pictureParts->SetVisibility(shown);
    picture->SetVisibility(shown);
    caption->SetVisibility(shown);
    labelParts->SetVisibility(!shown);
    label->SetVisibility(!shown);
    layout();
}

void DistanceActor::setCaptionBelowImage(int below)
{
    // The caption's place is worked out in pictureLayout(), which update() reaches through
    // setShaftRadius().
    captionBelow = below;
    update();
}

void DistanceActor::setInvertedValue(int inverted)
{
    invertedValue = inverted != 0;
    update();
}

void DistanceActor::setImage(const QImage* picture)
{
    setImageData(imageDataFromPicture(picture));
}

void DistanceActor::setImageData(vtkImageData* data)
{
    image = data;
    imageWidth = imageHeight = 0;
    if (data) {
        // The picture's first slice is the one shown.
        pictureMapper->SetInputData(data);
        int dims[3];
        data->GetDimensions(dims);
        imageWidth = dims[0];
        imageHeight = dims[1];
    }
    // The mapper keeps its last input when the picture goes; nothing shows it.
    const bool shown = displayMode == 1 && image;
    pictureParts->SetVisibility(shown);
    picture->SetVisibility(shown);
    caption->SetVisibility(shown && !customText.empty());
    labelParts->SetVisibility(!shown);
    label->SetVisibility(!shown);
    update();
}

double DistanceActor::length() const
{
    return std::sqrt(vtkMath::Distance2BetweenPoints(start, end));
}

bool DistanceActor::pointsFinite() const
{
    // A NaN or infinite coordinate would spread into the matrices and bounds. While there is one,
    // update() uses length 0 and leaves the placement alone, and the render methods draw nothing.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(start[k]) || !std::isfinite(end[k]))
            return false;
    return true;
}

void DistanceActor::update()
{
    const double l = pointsFinite() ? length() : 0.0;
    // Must come before setShaftRadius() below, whose layout reads the length back from the source;
    // the same goes for the text.
    source->SetLength(l);

    if (!customText.empty()) {
        text->SetText(drawnLabel(customText).c_str());
    } else if (l < 1) {
        text->SetText(invertedValue ? "< -1 mm" : "< 1 mm");
    } else {
        char buffer[64];
        // Rounds to whole numbers: 12.6 gives "13 mm", or "-13 mm" when inverted.
        std::snprintf(buffer, sizeof buffer, "%.0f mm", invertedValue ? -l : l);
        text->SetText(buffer);
    }

    // The arrow is built along x: x goes to the arrow's direction d, y and z
    // to two unit vectors perpendicular to it. A zero length keeps the
    // unturned frame, which stays invertible.
    double d[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
    orientationMatrix->Identity();
    if (l > 0 && vtkMath::Normalize(d) > 0) {
        // Swapping two components and negating one gives a vector perpendicular to d. Starting
        // from the largest component keeps it from being zero. For d = (0, 0, 1), j is 2, p is
        // (-1, 0, 0) and q = d × p is (0, -1, 0), a right-handed frame. The roll about d does not
        // matter, as the billboard turns about that axis anyway.
        int j = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(d[k]) > std::fabs(d[j]))
                j = k;
        double p[3] = {0, 0, 0};
        p[j] = d[(j + 1) % 3];
        p[(j + 1) % 3] = -d[j];
        vtkMath::Normalize(p);
        double q[3];
        vtkMath::Cross(d, p, q);
        vtkMath::Normalize(q);
        for (int k = 0; k < 3; ++k) {
            orientationMatrix->SetElement(k, 0, d[k]);
            orientationMatrix->SetElement(k, 1, p[k]);
            orientationMatrix->SetElement(k, 2, q[k]);
        }
    }
    orientationMatrix->Modified();
    if (pointsFinite())
        placement->SetPosition((start[0] + end[0]) / 2, (start[1] + end[1]) / 2, (start[2] + end[2]) / 2);
    // Also runs layout(), so the text and picture follow the new length.
    setShaftRadius(source->GetDefaultShaftRadius());
    // The ball is not part of the placement, so it takes the end point itself and no midpoint
    // offset.
    if (pointsFinite())
        sphere->SetPosition(end);
    Modified();
}

void DistanceActor::layout()
{
    if (displayMode == 1 && image)
        pictureLayout();
    else
        textLayout();
}

namespace {

// The label text's bounds, zero for an empty text.
void textBounds(vtkVectorText* text, double b[6])
{
    // The layout runs outside a render, so the text geometry has to be brought up to date here.
    text->Update();
    text->GetOutput()->GetBounds(b);
    // Empty geometry reports a minimum above its maximum; written with a negation, the test
    // catches NaN too.
    if (!(b[0] <= b[1]))
        std::fill(b, b + 6, 0.0);
}

}  // namespace

void DistanceActor::textLayout()
{
    const double r = source->GetShaftRadius();
    const double l = source->GetLength();
    double tb[6];
    textBounds(text, tb);
    const double w = tb[1] - tb[0];
    const double c[3] = {(tb[0] + tb[1]) / 2, (tb[2] + tb[3]) / 2, (tb[4] + tb[5]) / 2};
    // Width of the text at its normal size of 6 radii, with a factor of √2 as margin. A hidden
    // label counts as 0, which leaves no gap in the shaft.
    const double b = labelVisible ? r * 6 * w * std::sqrt(2.0) : 0.0;
    // A custom text is scaled down to fit the gap the length allows.
    const double gap = customText.empty() ? b : std::min(std::max(0.6 * l, 1.0), b);
    // For a custom text with r = 1, w = 5 and l = 50, b is 42.4 and the gap 30, so s = 0.707 and e
    // = 4.24: the text is 21.2 wide within the gap of 30. A measured value keeps s = 1 at every
    // length.
    const double s = b != 0 ? gap / b : 1.0;
    const double e = 6 * r * s;
    labelParts->SetScale(e);
    // Scaling and the billboard's half turn both act about this origin, so a flipped text stays in
    // its place.
    labelParts->SetOrigin(c);
    double x;
    if (textPosition == 1) {
        source->SetShaftGap(gap);
        x = -c[0];
    } else {
        source->SetShaftGap(0);
        // Puts the text before the start at -l / 2, one e away. With e = 6, a scaled width of 12
        // and l = 100, its centre lies at -62 and its right edge at -56.
        x = -c[0] - ((w * e + l) / 2 + e);
    }
    labelParts->SetPosition(x, -c[1], -c[2]);
}

void DistanceActor::pictureLayout()
{
    const double r = source->GetShaftRadius();
    const double l = source->GetLength();
    double sp = 1, b = 1;
    double pb[6];
    // Back to scale 1 before measuring, or the scale of the last layout would enter the width.
    picture->SetScale(1);
    picture->GetBounds(pb);
    const double p0 = pb[1] - pb[0];
    if (image) {
        const double p = r * 6 * p0 * std::sqrt(2.0);
        // The radius cancels out of the final scale: the picture becomes 0.9 * l / √2 wide. For l
        // = 100 and an unscaled width of 200 the scale is 0.318 and the width 63.6. A zero length
        // keeps the normal size.
        b = l > 0 ? 0.9 * l : p;
        sp = p != 0 ? b / p : 1.0;
    }
    double tb[6];
    textBounds(text, tb);
    const double w0 = tb[1] - tb[0];
    const double c[3] = {(tb[0] + tb[1]) / 2, (tb[2] + tb[3]) / 2, (tb[4] + tb[5]) / 2};
    const double t = labelVisible ? r * 6 * w0 * std::sqrt(2.0) : 0.0;
    // A custom caption shrinks to at most 0.9 of the length, but not below a width of 1 on its own
    // account; a measured value keeps its size.
    const double ct = customText.empty() ? t : std::min(std::max(b, 1.0), t);
    const double st = t != 0 ? ct / t : 1.0;
    const double f = 6 * r * st;
    caption->SetScale(f);
    caption->SetOrigin(c);
    picture->SetScale(6 * r * sp);
    double v = 0, u = 0, tz = 0, w = w0 * f, captionY = 0;
    if (image) {
        // Measured again, because the positions below need the scaled size.
        picture->GetBounds(pb);
        v = (pb[0] + pb[1]) / 2;
        u = (pb[2] + pb[3]) / 2;
        tz = (pb[4] + pb[5]) / 2;
        w = pb[1] - pb[0];
        const double h = pb[3] - pb[2];
        const double k = (tb[3] - tb[2]) * f / 2;
        // Counted from y = 0, with k as half the caption's height and f as the space between. For
        // h = 40, k = 5 and f = 3 the caption's centre is at -8 below the picture or at 48 above
        // it.
        captionY = captionBelow ? -(k + f) : h + k + f;
    }
    // The picture's centre is the pivot, so the half turn of a flip leaves the picture in place.
    pictureParts->SetOrigin(v, u, tz);
    source->SetShaftGap(0);
    caption->SetPosition(w / 2 - c[0], captionY - c[1], -c[2]);
    // The picture's right edge ends f before the arrow's start: with l = 100, w = 64 and f = 3 its
    // centre is at -85 and its edge at -53.
    pictureParts->SetPosition(-v - f - (w + l) / 2, -u, -tz);
}

int DistanceActor::pickPoint(vtkViewport* viewport, const double* p)
{
    if (!viewport || !p)
        return 0;
    double dp[3], ds[3], de[3];
    worldToDisplay(viewport, p, dp);
    worldToDisplay(viewport, start, ds);
    worldToDisplay(viewport, end, de);
    const double d1 = vtkMath::Distance2BetweenPoints(dp, ds);
    const double d2 = vtkMath::Distance2BetweenPoints(dp, de);
    const double t = pickTolerance * pickTolerance;
    // Returns 1 for the start, 2 for the end and 0 for neither, comparing squared display
    // distances. When both are within the tolerance the nearer one wins, and a tie goes to the
    // end. With a tolerance of 5, squared distances of 9 and 16 give 1.
    if (d1 < t)
        return (d2 >= t || d1 < d2) ? 1 : 2;
    return d2 < t ? 2 : 0;
}

double* DistanceActor::GetBounds()
{
    // The placement is no child of this actor in VTK's sense, so the actor's own transform has to
    // be handed on as its user matrix.
    placement->SetUserMatrix(GetMatrix());
    const double* b = placement->GetBounds();
    if (b)
        std::copy(b, b + 6, Bounds);
    // The ball lies outside the placement and is merged in by hand, only while it is shown.
    if (sphere->GetVisibility()) {
        const double* s = sphere->GetBounds();
        for (int k = 0; k < 3 && s; ++k) {
            Bounds[2 * k] = std::min(Bounds[2 * k], s[2 * k]);
            Bounds[2 * k + 1] = std::max(Bounds[2 * k + 1], s[2 * k + 1]);
        }
    }
    return Bounds;
}

int DistanceActor::RenderOpaqueGeometry(vtkViewport* viewport)
{
    if (!pointsFinite())
        return 0;
    // The opaque pass comes first in a frame, so the translucent and overlay passes use the matrix
    // set here.
    placement->SetUserMatrix(GetMatrix());
    // Parts drawn through this actor carry the render pass's marks.
    placement->SetPropertyKeys(GetPropertyKeys());
    sphere->SetPropertyKeys(GetPropertyKeys());
    int n = placement->RenderOpaqueGeometry(viewport);
    // Called directly, the ball's render method does not look at its visibility, so the shape mode
    // is tested instead.
    if (shapeMode != 0)
        n += sphere->RenderOpaqueGeometry(viewport);
    return n;
}

int DistanceActor::RenderTranslucentPolygonalGeometry(vtkViewport* viewport)
{
    if (!pointsFinite())
        return 0;
    placement->SetPropertyKeys(GetPropertyKeys());
    sphere->SetPropertyKeys(GetPropertyKeys());
    int n = placement->RenderTranslucentPolygonalGeometry(viewport);
    if (shapeMode != 0)
        n += sphere->RenderTranslucentPolygonalGeometry(viewport);
    return n;
}

int DistanceActor::RenderOverlay(vtkViewport* viewport)
{
    if (!pointsFinite())
        return 0;
    int n = placement->RenderOverlay(viewport);
    if (shapeMode != 0)
        n += sphere->RenderOverlay(viewport);
    return n;
}

vtkTypeBool DistanceActor::HasTranslucentPolygonalGeometry()
{
    return placement->HasTranslucentPolygonalGeometry();
}

void DistanceActor::ReleaseGraphicsResources(vtkWindow* window)
{
    placement->ReleaseGraphicsResources(window);
    sphere->ReleaseGraphicsResources(window);
    pictureParts->ReleaseGraphicsResources(window);
    pictureMapper->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

void DistanceActor::drawnParts(std::vector<vtkProp*>& parts)
{
    // The end ball draws exactly while it is visible (shape modes 1 and 2).
    parts.push_back(placement);
    parts.push_back(sphere);
}

MeasurementArrowSource* DistanceActor::arrowSource() const
{
    return source;
}

// Borrowed pointer to a live part: textLayout() rewrites its scale, origin and position, so
// changes made to these from outside last only until the next layout.
vtkAssembly* DistanceActor::labelAssembly() const
{
    return labelParts;
}

vtkSphereSource* DistanceActor::endSphereSource() const
{
    return sphereSource;
}

vtkImageSlice* DistanceActor::pictureSlice() const
{
    return picture;
}

vtkAssembly* DistanceActor::pictureAssembly() const
{
    return pictureParts;
}

// The same object for the actor's whole life, with its elements rewritten by each update().
vtkMatrix4x4* DistanceActor::orientation() const
{
    return orientationMatrix;
}
}  // namespace krv
