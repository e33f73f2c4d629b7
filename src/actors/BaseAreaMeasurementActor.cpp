/*
 * Keeps three parallel views of one area shape in step: the control points in points, reached
 * through pointIds, the handles the user drags, and up to two shape sources. New or moved points
 * go through synchronize, which hands the point to the sources and then reads the first source's
 * points back, so the source has the last word on where control points lie. controlPointsChanged
 * then moves the label's anchor and marks the actor modified. Placement runs from addPoint, with
 * spanRectangle for a dragged rectangle, to finishPlacement. The render methods draw the handles
 * and the label.
 */
#include "actors/BaseAreaMeasurementActor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <vtkCoordinate.h>
#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkPolyDataMapper.h>
#include <vtkTextProperty.h>
#include <vtkViewport.h>

#include "actors/MeasurementLabels.h"
#include "actors/ViewportMath.h"
#include "actors/vtkMovePoint.h"
#include "vtkAddons/vtkEllipsePlaneSource.h"
#include "vtkAddons/vtkKrvTextActor.h"
#include "vtkAddons/vtkPolygonPlaneSource.h"
#include "vtkAddons/vtkRectanglePlaneSource.h"

namespace krv {

// The handle size starts at the largest double, so handles have no limit until setMaxHandleSize
// gives one.
BaseAreaMeasurementActor::BaseAreaMeasurementActor()
    : points(vtkSmartPointer<vtkPoints>::New()),
      maximumHandleSize(std::numeric_limits<double>::max()),
      shapeMapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      outlineMapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      anchor(vtkSmartPointer<vtkCoordinate>::New()),
      labelActor(vtkSmartPointer<vtkKrvTextActor>::New())
{
    // vtkPoints stores floats by default; doubles keep a coordinate unchanged when it is copied
    // between points, handles and sources.
    points->SetDataTypeToDouble();
    anchor->SetCoordinateSystemToWorld();
    vtkTextProperty* tp = labelActor->GetTextProperty();
    tp->SetFontFamilyToArial();
    tp->SetFontSize(10);
    tp->SetJustificationToCentered();
    tp->SetVerticalJustificationToBottom();
    tp->SetLineOffset(4);
    // The label's position is an offset in viewport units from the anchor's world position. With
    // the offset at 0, 0 the text follows the shape through camera changes, and moving it takes no
    // more than a new anchor value.
    labelActor->GetPositionCoordinate()->SetReferenceCoordinate(anchor);
    labelActor->GetPositionCoordinate()->SetCoordinateSystemToViewport();
    labelActor->GetPositionCoordinate()->SetValue(0, 0);
}

BaseAreaMeasurementActor::~BaseAreaMeasurementActor() = default;

int BaseAreaMeasurementActor::annotationType()
{
    switch (type) {
    case Ellipse:
        return EllipseArea;
    case Rectangle:
        return RectangleArea;
    case Polygon:
        return PolygonArea;
    default:
        return NoAnnotation;
    }
}

// The label is fed from the member, as the parameter's content is unspecified once it has been
// moved from.
void BaseAreaMeasurementActor::setText(std::string text)
{
    caption = std::move(text);
    labelActor->SetInput(drawnLabel(caption).c_str());
}

std::string BaseAreaMeasurementActor::text()
{
    return caption;
}

// Hidden handles are kept and still take part in pickControlPoint; the flag just skips them when
// drawing.
void BaseAreaMeasurementActor::setHandlesVisible(int visible)
{
    if (visible == showHandles)
        return;
    showHandles = visible;
    Modified();
}

// A change of type discards the points through rebuild(), while setting the current type again
// leaves the shape untouched.
void BaseAreaMeasurementActor::setAreaType(int t)
{
    if (t == type)
        return;
    type = t;
    rebuild();
}

// For an ellipse or rectangle the count jumps from 0 to 4 with the first point if a source exists,
// because the source supplies the other axis ends. 4 < 2 then refuses a second point, and later
// changes go through setPoint or spanRectangle.
bool BaseAreaMeasurementActor::canAddPoint() const
{
    switch (type) {
    case Ellipse:
        return numberOfPoints() < maxEllipsePoints;
    case Rectangle:
        return numberOfPoints() < maxRectanglePoints;
    case Polygon:
        return !finished;
    default:
        return false;
    }
}

// An ellipse with a source goes from 2 to 2 - 4 = -2 after its first point, so callers should test
// for values above 0 and not for equality with 0. A polygon has no fixed total, hence the -1.
int BaseAreaMeasurementActor::remainingPoints() const
{
    switch (type) {
    case Ellipse:
        return maxEllipsePoints - numberOfPoints();
    case Rectangle:
        return maxRectanglePoints - numberOfPoints();
    case Polygon:
        return finished ? 0 : -1;
    default:
        return 0;
    }
}

// The pointer leads into storage owned by the points object. Read or copy the values before the
// next point lookup or change.
const double* BaseAreaMeasurementActor::point(int index)
{
    if (index < 0 || index >= numberOfPoints())
        return nullptr;
    return points->GetPoint(pointIds[std::size_t(index)]);
}

vtkMovePoint* BaseAreaMeasurementActor::handle(int index) const
{
    return index >= 0 && index < int(handles.size()) ? handles[std::size_t(index)].Get() : nullptr;
}

// The colour is passed on only when one has been set; a default QColor is invalid, and the handle
// then keeps the colour createHandle gave it.
void BaseAreaMeasurementActor::addHandle(const double p[3])
{
    vtkSmartPointer<vtkMovePoint> h = createHandle();
    if (handleColor.isValid())
        h->setColor(handleColor);
    h->setPosition(p);
    h->maxRadius = maximumHandleSize;
    handles.push_back(h);
}

// The point and its handle are both appended before synchronize, which reads the last point and
// writes to handles by the same index. The first id of a fresh shape is 0 as well, so
// canAddPoint() is what tells a refusal apart.
int BaseAreaMeasurementActor::addPoint(double x, double y, double z)
{
    if (!canAddPoint())
        return 0;
    const double p[3] = {x, y, z};
    // Kept separately because the shape source soon replaces control point 0 with the end of an
    // axis; spanRectangle still needs the corner the user set.
    if (pointIds.empty())
        std::copy(p, p + 3, firstCorner);
    const vtkIdType id = points->InsertNextPoint(p);
    pointIds.push_back(id);
    addHandle(p);
    synchronize(0, true);
    return int(id);
}

// The value given is a request: after synchronize the stored point is what the source made of it,
// and other control points may have moved too.
bool BaseAreaMeasurementActor::setPoint(int index, const double* p)
{
    if (index < 0 || index >= numberOfPoints())
        return false;
    points->SetPoint(pointIds[std::size_t(index)], p);
    points->Modified();
    if (std::size_t(index) < handles.size())
        handles[std::size_t(index)]->setPosition(p);
    synchronize(index, false);
    return true;
}

// Brings sources, points and handles into agreement after one point changed. With useLast the last
// point counts as the changed one, and index merely has to pass the range check, which is why
// callers give 0. An empty shape returns at once.
void BaseAreaMeasurementActor::synchronize(int index, bool useLast)
{
    const int count = numberOfPoints();
    if (index >= count || count == 0)
        return;
    const int changed = useLast ? count - 1 : index;
    double p[3];
    points->GetPoint(pointIds[std::size_t(changed)], p);

    // The first source must exist since adoptShapePoints reads from it; the second is optional.
    // Without a first source the points stay as they were given.
    if ((type == Ellipse && ellipse[0]) || (type == Rectangle && rectangle[0])) {
        for (int s = 0; s < 2; ++s) {
            if (type == Ellipse && ellipse[s]) {
                // The first placement gives a circle.
                if (count < 2)
                    ellipse[s]->SetEqualAxes(1);
                ellipse[s]->SetAxisPoint(changed, p);
            } else if (type == Rectangle && rectangle[s]) {
                if (count < 2)
                    rectangle[s]->SetEqualAxes(1);
                rectangle[s]->SetPlanePoint(changed, p);
            }
        }
        adoptShapePoints();
        return;
    }
    if (type == Polygon && polygon[0]) {
        for (int s = 0; s < 2; ++s) {
            if (!polygon[s])
                continue;
            // A source that is behind gets one point per call, so it must never lag by more than
            // one. When the counts match and useLast is set, nothing is written and the call just
            // refreshes the control points, as finishPlacement needs.
            if (polygon[s]->GetNumberOfPoints() < count)
                polygon[s]->AddPoint(p);
            else if (!useLast)
                polygon[s]->SetPoint(changed, p);
        }
        // Copied back because the source may hold a point elsewhere than where it was given, for
        // instance when it projects points onto its plane.
        for (int i = 0; i < polygon[0]->GetNumberOfPoints(); ++i)
            setControlPoint(i, polygon[0]->GetPoint(i));
        for (auto& source : polygon)
            if (source) {
                source->Modified();
                source->Update();
            }
    }
    controlPointsChanged();
}

// Missing entries are first filled with points at the origin, each with a handle, so that pointIds
// and handles grow together. This is how one placed point becomes four.
void BaseAreaMeasurementActor::setControlPoint(int i, const double* q)
{
    while (numberOfPoints() < i + 1) {
        const double zero[3] = {0, 0, 0};
        pointIds.push_back(points->InsertNextPoint(zero));
        addHandle(zero);
    }
    points->SetPoint(pointIds[std::size_t(i)], q);
    handles[std::size_t(i)]->setPosition(q);
}

// Call it only for an ellipse or rectangle whose first source exists: any type but Ellipse is read
// as a rectangle, and the first source is used unchecked.
void BaseAreaMeasurementActor::adoptShapePoints()
{
    for (int i = 0; i < 4; ++i)
        setControlPoint(i, type == Ellipse ? ellipse[0]->GetAxisPoint(i) : rectangle[0]->GetPlanePoint(i));
    for (int s = 0; s < 2; ++s) {
        vtkPolyDataAlgorithm* source = type == Ellipse ? static_cast<vtkPolyDataAlgorithm*>(ellipse[s])
                                                       : static_cast<vtkPolyDataAlgorithm*>(rectangle[s]);
        if (source) {
            // Modified() makes the following Update() run the source again even if none of its
            // setters registered a change.
            source->Modified();
            source->Update();
        }
    }
    controlPointsChanged();
}

// The anchor is the mean of the handle positions. For side middles (0,1), (4,1), (2,2) and (2,0)
// that is (2,1), the rectangle's centre.
void BaseAreaMeasurementActor::controlPointsChanged()
{
    points->Modified();
    updateHandleSize();
    double mean[3] = {0, 0, 0};
    for (const auto& h : handles) {
        const double* q = h->getPosition();
        for (int k = 0; k < 3; ++k)
            mean[k] += q[k];
    }
    // At least 1, so that an actor without handles puts the anchor at the origin instead of
    // dividing by zero.
    const double n = double(std::max<std::size_t>(handles.size(), 1));
    anchor->SetValue(mean[0] / n, mean[1] / n, mean[2] / n);
    Modified();
}

// Builds the rectangle from two opposite corners, expressed as the middles of its four sides. With
// normal (0,0,1), first corner (0,0,0) and corner (4,2,0), u is x and v is y, du = 4 and dv = 2,
// the middle is (2,1,0), and the sides' middles are (0,1,0), (4,1,0), (2,2,0) and (2,0,0).
void BaseAreaMeasurementActor::spanRectangle(const double* corner)
{
    if (type != Rectangle || finished || pointIds.empty() || !rectangle[0] || !corner)
        return;
    double n[3];
    // The range is made from two calls, so GetNormal has to return the same array each time.
    std::copy(rectangle[0]->GetNormal(), rectangle[0]->GetNormal() + 3, n);
    // A zero normal has no direction to work with, so the xy plane is taken.
    if (vtkMath::Normalize(n) == 0.0)
        n[0] = n[1] = 0.0, n[2] = 1.0;
    // The world axis furthest from the normal, laid into the plane, is the
    // first side's direction; the second is perpendicular to it in the plane.
    int axis = 0;
    // The strict comparison lets the lower axis win a tie: a normal along z gives x.
    for (int k = 1; k < 3; ++k)
        if (std::fabs(n[k]) < std::fabs(n[axis]))
            axis = k;
    double u[3] = {0, 0, 0}, v[3];
    u[axis] = 1.0;
    // Taking the normal's part out of u cannot leave a zero vector: the smallest component of a
    // unit normal is at most about 0.58, so u keeps a length of at least about 0.82 before it is
    // normalized.
    const double along = vtkMath::Dot(u, n);
    for (int k = 0; k < 3; ++k)
        u[k] -= along * n[k];
    vtkMath::Normalize(u);
    vtkMath::Cross(n, u, v);
    // Both corners as they lie on the plane.
    const double* centre = rectangle[0]->GetCenter();
    double c0[3], d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = firstCorner[k] - centre[k];
    // The first corner's signed distance from the plane through the centre; subtracting it along n
    // drops the corner onto the plane.
    const double off = vtkMath::Dot(d, n);
    for (int k = 0; k < 3; ++k) {
        c0[k] = firstCorner[k] - off * n[k];
        d[k] = corner[k] - c0[k];
    }
    // The opposite corner needs no projection of its own, since the products with u and v ignore
    // whatever part of d lies along n. Either value may be negative when the drag goes the other
    // way.
    const double du = vtkMath::Dot(d, u), dv = vtkMath::Dot(d, v);
    double m[3], side[4][3];
    for (int k = 0; k < 3; ++k)
        m[k] = c0[k] + (du * u[k] + dv * v[k]) / 2;
    // Entries 0 and 1 are the ends of the axis along u, 2 and 3 those along v. pickControlPoint
    // relies on this pairing.
    for (int k = 0; k < 3; ++k) {
        side[0][k] = m[k] - du * u[k] / 2;
        side[1][k] = m[k] + du * u[k] / 2;
        side[2][k] = m[k] + dv * v[k] / 2;
        side[3][k] = m[k] - dv * v[k] / 2;
    }
    for (auto& source : rectangle)
        if (source)
            source->SetPlanePoints(side);
    adoptShapePoints();
}

// The mask keeps the index at 0 or 1, so 2 gives the first source again. The result is null when
// that slot is empty.
vtkEllipsePlaneSource* BaseAreaMeasurementActor::ellipseSource(int which) const
{
    return ellipse[which & 1];
}

vtkRectanglePlaneSource* BaseAreaMeasurementActor::rectangleSource(int which) const
{
    return rectangle[which & 1];
}

vtkPolygonPlaneSource* BaseAreaMeasurementActor::polygonSource(int which) const
{
    return polygon[which & 1];
}

const double* BaseAreaMeasurementActor::labelAnchor()
{
    return anchor->GetValue();
}

// Ends placement. An ellipse or rectangle may now have unequal axes; a polygon loses the point
// that trailed the mouse, so clicks A, B, C with a trailing D leave A, B, C. Projection onto the
// plane is switched on in either case.
void BaseAreaMeasurementActor::finishPlacement()
{
    if (type == Ellipse || type == Rectangle) {
        for (int s = 0; s < 2; ++s) {
            if (ellipse[s]) {
                ellipse[s]->SetEqualAxes(0);
                ellipse[s]->SetProjectPointsToPlane(1);
            }
            if (rectangle[s]) {
                rectangle[s]->SetEqualAxes(0);
                rectangle[s]->SetProjectPointsToPlane(1);
            }
        }
    } else if (type == Polygon && polygon[0]) {
        // Taken before the loop, so both sources drop the same index whatever the first removal
        // does to the count.
        const int last = polygon[0]->GetNumberOfPoints() - 1;
        for (auto& source : polygon)
            if (source) {
                source->SetProjectPointsToPlane(1);
                if (last >= 0)
                    source->RemovePoint(last);
            }
        // The point that followed the mouse goes with its handle.
        if (!pointIds.empty()) {
            handles.pop_back();
            pointIds.pop_back();
            // The remaining points are copied into a new object and renumbered from 0, because
            // lowering the id count alone would leave the dropped point stored in points.
            vtkNew<vtkPoints> kept;
            kept->SetDataTypeToDouble();
            for (std::size_t i = 0; i < pointIds.size(); ++i) {
                kept->InsertNextPoint(points->GetPoint(pointIds[i]));
                pointIds[i] = vtkIdType(i);
            }
            points = kept.Get();
        }
        // Sources and ids have equal counts again, so this adds nothing and reads the sources'
        // points back, now that projection is on.
        synchronize(0, true);
        // Needed when no point is left: synchronize then returns before it updates anything.
        for (auto& source : polygon)
            if (source)
                source->Update();
    }
    // From here canAddPoint refuses polygon points and spanRectangle does nothing.
    finished = true;
    Modified();
}

// The source slots are only emptied here; filling them is left to an override. The points object
// is replaced, so a holder of the earlier one no longer sees this actor's points.
void BaseAreaMeasurementActor::rebuild()
{
    pointIds.clear();
    points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToDouble();
    for (int s = 0; s < 2; ++s) {
        ellipse[s] = nullptr;
        rectangle[s] = nullptr;
        polygon[s] = nullptr;
    }
    Modified();
}

// The flag goes straight to the sources that exist and is not stored, so it is lost when rebuild()
// drops them. The same holds for the three setters below. Polygons have no axes and are left out.
void BaseAreaMeasurementActor::setKeepAxesPerpendicular(bool on)
{
    for (int s = 0; s < 2; ++s) {
        if (ellipse[s])
            ellipse[s]->SetKeepAxesPerpendicular(on);
        if (rectangle[s])
            rectangle[s]->SetKeepAxesPerpendicular(on);
    }
}

void BaseAreaMeasurementActor::setFixedShape(bool on)
{
    for (int s = 0; s < 2; ++s) {
        if (ellipse[s])
            ellipse[s]->SetMoveAllPoints(on);
        if (rectangle[s])
            rectangle[s]->SetMoveAllPoints(on);
        if (polygon[s])
            polygon[s]->SetMoveAllPoints(on);
    }
}

void BaseAreaMeasurementActor::setLinePlacement(bool on)
{
    for (int s = 0; s < 2; ++s) {
        if (ellipse[s])
            ellipse[s]->SetSlideAlongAxes(on);
        if (rectangle[s])
            rectangle[s]->SetSlideAlongAxes(on);
    }
}

// finishPlacement turns projection on regardless, so switching it off lasts past placement only if
// done afterwards.
void BaseAreaMeasurementActor::setProjectToPlane(bool on)
{
    for (int s = 0; s < 2; ++s) {
        if (ellipse[s])
            ellipse[s]->SetProjectPointsToPlane(on);
        if (rectangle[s])
            rectangle[s]->SetProjectPointsToPlane(on);
        if (polygon[s])
            polygon[s]->SetProjectPointsToPlane(on);
    }
}

// Normal and origin are stored before rebuild(), so an override can read them. Without a rebuild
// the existing sources receive the normal alone and keep their control points' handles until the
// next synchronize.
void BaseAreaMeasurementActor::setPlane(const double* normal, const double* origin, bool rebuildShape)
{
    std::copy(normal, normal + 3, planeNormal);
    std::copy(origin, origin + 3, planeOrigin);
    if (rebuildShape) {
        rebuild();
        return;
    }
    for (int s = 0; s < 2; ++s) {
        if (ellipse[s])
            ellipse[s]->SetNormal(planeNormal);
        if (rectangle[s])
            rectangle[s]->SetNormal(planeNormal);
        if (polygon[s])
            polygon[s]->SetNormal(planeNormal);
    }
}

void BaseAreaMeasurementActor::setHandleColor(const QColor& color)
{
    handleColor = color;
    for (auto& h : handles)
        h->setColor(color);
}

void BaseAreaMeasurementActor::setMaxHandleSize(double size)
{
    // Written as a negation so that NaN is turned away along with 0 and negative sizes.
    if (!(size > 0))
        return;
    maximumHandleSize = size;
    for (auto& h : handles)
        h->maxRadius = size;
    updateHandleSize();
}

// With contrast, a mean of 0.5 or more is darkened and a lower one lightened, each channel clamped
// to 0..1: (0.9, 0.9, 0.1) has a mean of about 0.63 and becomes (0.6, 0.6, 0).
void BaseAreaMeasurementActor::setLabelColor(double r, double g, double b, bool contrast)
{
    double c[3] = {r, g, b};
    if (contrast) {
        const double shift = (r + g + b) / 3 >= 0.5 ? -0.3 : 0.3;
        for (double& v : c)
            v = std::clamp(v + shift, 0.0, 1.0);
    }
    labelActor->GetTextProperty()->SetColor(c);
}

void BaseAreaMeasurementActor::setFontSize(double size)
{
    labelActor->GetTextProperty()->SetFontSize(int(size));
}

// An ellipse or rectangle is measured once it takes no more points, a polygon from three points
// on, even during placement. Before that the defaults come back: zeros and a point count of -1.
AreaGeometryParameters BaseAreaMeasurementActor::geometryParameters()
{
    if (type == Ellipse && ellipse[0] && !canAddPoint())
        return ellipseGeometry(ellipse[0]->GetFirstAxisLength(), ellipse[0]->GetSecondAxisLength(),
                               ellipse[0]->GetCenter());
    if (type == Rectangle && rectangle[0] && !canAddPoint())
        return rectangleGeometry(rectangle[0]->GetFirstAxisLength(), rectangle[0]->GetSecondAxisLength(),
                                 rectangle[0]->GetCenter());
    if (type == Polygon && polygon[0] && numberOfPoints() >= 3) {
        std::vector<double> xyz;
        xyz.reserve(pointIds.size() * 3);
        for (vtkIdType id : pointIds) {
            const double* p = points->GetPoint(id);
            xyz.insert(xyz.end(), p, p + 3);
        }
        return polygonGeometry(xyz.data(), pointIds.size(), polygon[0]->GetCenter());
    }
    return AreaGeometryParameters();
}

// Everything is compared in display coordinates, so the tolerance means pixels at any zoom.
// onOutline is cleared first and is therefore valid on every return.
int BaseAreaMeasurementActor::pickControlPoint(vtkViewport* viewport, const double* worldPoint, bool& onOutline)
{
    onOutline = false;
    if (!viewport || !worldPoint)
        return -1;
    double click[3];
    worldToDisplay(viewport, worldPoint, click);
    const std::size_t n = handles.size();
    if (type == Ellipse || type == Rectangle) {
        // The arrays below hold exactly four handles, so any other number counts as a miss.
        if (n != 4)
            return -1;
        double d[4][3];
        for (std::size_t i = 0; i < 4; ++i)
            worldToDisplay(viewport, handles[i]->getPosition(), d[i]);
        if (type == Ellipse)
            return pickEllipseOutline(d, click, pickTolerance, onOutline);
        const double* c0 = handles[0]->getPosition();
        const double* c1 = handles[1]->getPosition();
        const double* c2 = handles[2]->getPosition();
        const double* c3 = handles[3]->getPosition();
        // Corners come from the ends of the second axis shifted by half the first axis, h. For
        // handles (0,1), (4,1), (2,2), (2,0), h is (2,0) and the corners are (0,2), (0,0), (4,0),
        // (4,2), which runs around the outline as pickRectangleOutline requires.
        double h[3], world[4][3], corners[4][3];
        for (int k = 0; k < 3; ++k) {
            h[k] = (c1[k] - c0[k]) / 2;
            world[0][k] = c2[k] - h[k];
            world[1][k] = c3[k] - h[k];
            world[2][k] = c3[k] + h[k];
            world[3][k] = c2[k] + h[k];
        }
        for (int i = 0; i < 4; ++i)
            worldToDisplay(viewport, world[i], corners[i]);
        return pickRectangleOutline(corners, d, click, pickTolerance, onOutline);
    }
    if (type == Polygon && n > 0) {
        std::vector<double> d(3 * n);
        for (std::size_t i = 0; i < n; ++i)
            worldToDisplay(viewport, handles[i]->getPosition(), d.data() + 3 * i);
        return pickPolygonOutline(d.data(), n, click, pickTolerance, onOutline);
    }
    return -1;
}

// On false the array is left unwritten, so the caller must not read it.
bool BaseAreaMeasurementActor::shapeBounds(double bounds[6])
{
    if (type == Ellipse && ellipse[0])
        ellipse[0]->GetEllipseBounds(bounds);
    else if (type == Rectangle && rectangle[0])
        rectangle[0]->GetRectangleBounds(bounds);
    else if (type == Polygon && polygon[0])
        polygon[0]->GetPolygonBounds(bounds);
    else
        return false;
    return true;
}

// Checked at the start of each render method, so one NaN or infinite coordinate suppresses handles
// and label together.
bool BaseAreaMeasurementActor::pointsFinite()
{
    for (vtkIdType id : pointIds) {
        const double* p = points->GetPoint(id);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return false;
    }
    return true;
}

// Null tells the renderer that there is nothing to include when it computes the visible bounds.
double* BaseAreaMeasurementActor::GetBounds()
{
    if (!shapeBounds(Bounds))
        return nullptr;
    return Bounds;
}

void BaseAreaMeasurementActor::passKeys(vtkProp* part)
{
    // A render pass marks the props it draws; parts drawn through this one
    // must carry the same marks, or a pass such as the translucent one
    // draws them wrongly.
    part->SetPropertyKeys(GetPropertyKeys());
}

int BaseAreaMeasurementActor::RenderOpaqueGeometry(vtkViewport* viewport)
{
    if (!pointsFinite())
        return 0;
    for (auto& h : handles)
        passKeys(h);
    passKeys(labelActor);
    int count = 0;
    if (showHandles)
        for (auto& h : handles)
            count += h->RenderOpaqueGeometry(viewport);
    // A lone first polygon point gets no label; an ellipse or rectangle with a source has four
    // handles from the start.
    if (handles.size() >= 2)
        count += labelActor->RenderOpaqueGeometry(viewport);
    return count;
}

int BaseAreaMeasurementActor::RenderTranslucentPolygonalGeometry(vtkViewport* viewport)
{
    if (!pointsFinite())
        return 0;
    for (auto& h : handles)
        passKeys(h);
    passKeys(labelActor);
    int count = 0;
    if (showHandles)
        for (auto& h : handles)
            count += h->RenderTranslucentPolygonalGeometry(viewport);
    if (handles.size() >= 2)
        count += labelActor->RenderTranslucentPolygonalGeometry(viewport);
    return count;
}

int BaseAreaMeasurementActor::RenderOverlay(vtkViewport* viewport)
{
    if (!pointsFinite())
        return 0;
    int count = 0;
    if (showHandles)
        for (auto& h : handles)
            count += h->RenderOverlay(viewport);
    if (handles.size() >= 2)
        count += labelActor->RenderOverlay(viewport);
    return count;
}

vtkTypeBool BaseAreaMeasurementActor::HasTranslucentPolygonalGeometry()
{
    return labelActor->HasTranslucentPolygonalGeometry();
}

// Handles and label are drawn through this actor, so the window's release has to be forwarded to
// them. Hidden handles are included, as they may have been drawn earlier.
void BaseAreaMeasurementActor::ReleaseGraphicsResources(vtkWindow* window)
{
    for (auto& h : handles)
        h->ReleaseGraphicsResources(window);
    labelActor->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

}  // namespace krv
