/*
 * Turns one stored annotation into a ready-made VTK prop, for a 2D or a 3D view. The two create
 * functions switch on the annotation's type and pick the actor class; the templates above them
 * hold the steps both views share, and Point, Image and Arrow are set up inline because each view
 * needs different calls. Each builder applies color, opacity and visibility first, then geometry
 * and text. The resource manager is needed only to fetch the picture of an Image annotation. A
 * null result means the type has no actor or an area has too few points, so callers must check for
 * it.
 */
#include "annotations/AnnotationActorBuilders.h"

#include "annotations/AnnotationGeometry.h"
#include "annotations/AnnotationsData.h"
#include "caselayer/CaseEntries.h"

#include "actors/BaseAreaMeasurementActor.h"
#include "actors/DistanceActor.h"
#include "actors/View2DAngleMeasurementActor.h"
#include "actors/View2DAreaMeasurementActor.h"
#include "actors/View2DDistanceMeasurementActor.h"
#include "actors/View2DPathActor.h"
#include "actors/View2DPolyDataClippingActor.h"
#include "actors/View2DTextActor.h"
#include "actors/View3DAngleMeasurementActor.h"
#include "actors/View3DAreaMeasurementActor.h"
#include "actors/View3DTextActor.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "vtkAddons/vtkKrvTextActor.h"

#include <QImage>

#include <vtkNew.h>

#include <cmath>
#include <vector>

// The view actors live in krv; the path actors beside it.
using namespace krv;

namespace {

std::string label(const AnnotationsData& data)
{
    // The result is UTF-8, whatever the local encoding.
    return data.text.toStdString();
}

// A copy of the picture of an image annotation; null when there is none.
QImage pictureOf(KRV_ResourceManager* manager, const AnnotationsData& data)
{
    auto resource = krv::CaseEntries::resourceOfId(manager, data.imageResourceId);
    // The cast gives null both for a missing resource and for one that is not a thumbnail, so both
    // end as a null image.
    auto* thumbnail = dynamic_cast<KRV_ResourceThumbnail*>(resource.get());
    // The deep copy owns its pixels, so the picture stays valid after the resource reference is
    // dropped on return.
    return thumbnail ? thumbnail->image().copy() : QImage();
}

// Area outlines are display-only: the stored control points are placed
// exactly, with no constraint moving the others.
bool buildArea(BaseAreaMeasurementActor* area, const AnnotationsData& data)
{
    const int n = data.areaPoints.size();
    int kind = BaseAreaMeasurementActor::Polygon;
    if (data.type == EllipseArea)
        kind = BaseAreaMeasurementActor::Ellipse;
    else if (data.type == RectangleArea)
        kind = BaseAreaMeasurementActor::Rectangle;
    // A polygon needs three points, the other kinds one: a polygon with 2 points is refused, an
    // ellipse with 1 passes. This check also makes the access to areaPoints[0] below valid.
    if (kind == BaseAreaMeasurementActor::Polygon ? n < 3 : n < 1)
        return false;
    area->setAreaType(kind);
    area->setKeepAxesPerpendicular(false);
    area->setProjectToPlane(false);
    // Its caption follows its points, as a distance's or angle's does.
    area->setText(measurementText(data).toStdString());
    area->setFontSize(double(data.textSize));
    if (kind == BaseAreaMeasurementActor::Polygon) {
        for (const auto& p : data.areaPoints)
            area->addPoint(p.data());
    } else {
        // Only the first point is added; the others are written by index, so 4 stored points make
        // one addPoint and then setPoint for 1, 2 and 3.
        area->addPoint(data.areaPoints[0].data());
        for (int i = 1; i < n; ++i)
            area->setPoint(i, data.areaPoints[i].data());
    }
    area->setHandlesVisible(0);
    return true;
}

// A segment actor (distance, angle) with the annotation's look and its two ends.
template <class SegmentActor>
vtkSmartPointer<SegmentActor> buildSegment(const AnnotationsData& data)
{
    vtkNew<SegmentActor> actor;
    applyAnnotationActorAppearance(actor, data);
    actor->setStartPoint(data.startPoint.data());
    actor->setEndPoint(data.endPoint.data());
    // The returned smart pointer takes its own reference before vtkNew releases the first, so the
    // actor survives the return.
    return actor.GetPointer();
}

template <class AngleActor>
vtkSmartPointer<vtkProp> buildAngle(const AnnotationsData& data)
{
    // Held by its concrete type until the vertex is set, since vtkProp has no setAnglePoint; the
    // return then widens it.
    vtkSmartPointer<AngleActor> actor = buildSegment<AngleActor>(data);
    actor->setAnglePoint(data.angularPoint.data());
    return actor;
}

template <class LineActor>
void setPicture(LineActor* actor, KRV_ResourceManager* manager, const AnnotationsData& data)
{
    if (data.type != Image)
        return;
    const QImage picture = pictureOf(manager, data);
    // Without a usable picture the actor is still returned, just with no image set.
    if (!picture.isNull())
        actor->setImage(&picture);
}

template <class TextActor>
vtkSmartPointer<vtkProp> buildText(const AnnotationsData& data)
{
    vtkNew<TextActor> actor;
    applyAnnotationActorAppearance(actor, data);
    actor->setStartPoint(data.startPoint.data());
    actor->setText(label(data));
    actor->setFontSize(data.textSize);
    return actor.GetPointer();
}

template <class AreaActor>
vtkSmartPointer<vtkProp> buildAreaActor(const AnnotationsData& data)
{
    vtkNew<AreaActor> actor;
    applyAnnotationActorAppearance(actor, data);
    // On refusal vtkNew frees the half-built actor, and the null passes through the create
    // functions to the caller.
    if (!buildArea(actor, data))
        return nullptr;
    return actor.GetPointer();
}

template <class PathActor>
vtkSmartPointer<vtkProp> buildPath(const AnnotationsData& data)
{
    vtkNew<PathActor> path;
    applyAnnotationActorAppearance(path, data);
    std::vector<double> xyz;
    xyz.reserve(std::size_t(data.areaPoints.size()) * 3);
    for (const auto& p : data.areaPoints)
        xyz.insert(xyz.end(), p.begin(), p.end());
    // The coordinates are flattened to x, y, z triples, but the count is in points: 4 points pass
    // 12 doubles and a count of 4.
    path->setPoints(xyz.data(), std::size_t(data.areaPoints.size()));
    return path.GetPointer();
}

}  // namespace

// Touches only color, opacity and visibility, so it can also be applied again to an existing actor
// without disturbing its points or text.
void applyAnnotationActorAppearance(vtkProp* prop, const AnnotationsData& data)
{
    if (!prop)
        return;
    // Color and opacity need an AnnotationActor; a prop of another class gets only the visibility
    // below.
    if (auto* actor = AnnotationActor::SafeDownCast(prop)) {
        const QColor color = data.color.isValid() ? data.color : QColor(Qt::black);
        actor->setColor(color.redF(), color.greenF(), color.blueF());
        // Despite its name, the field is passed unchanged as the opacity, not as 1 minus it.
        actor->setOpacity(data.transparency);
    }
    prop->SetVisibility(data.visibility);
}

vtkSmartPointer<vtkProp> createAnnotationActor2D(KRV_ResourceManager* manager, const AnnotationsData& data)
{
    switch (data.type) {
    // Distance and Angle set no text here: the stored text is not passed to their actors.
    case Distance:
        return buildSegment<View2DDistanceMeasurementActor>(data);
    case Angle:
        return buildAngle<View2DAngleMeasurementActor>(data);
    case Point:
    case Image:
    case Arrow: {
        vtkNew<View2DDistanceMeasurementActor> actor;
        applyAnnotationActorAppearance(actor, data);
        actor->setStartPoint(data.startPoint.data());
        actor->setEndPoint(data.endPoint.data());
        actor->setFirstMarkerVisible(false);
        actor->setFontSize(data.textSize);
        if (data.type == Image)
            actor->setDisplayMode(1);
        // An arrow ignores the stored line type and keeps the actor's default end marker.
        if (data.type != Arrow)
            actor->setEndMarkerType(data.lineType);
        // Only an arrow honors the stored text position; points and images always have their text
        // at the end.
        actor->setTextPosition(data.type == Arrow ? data.textPosition : TextAtEnd);
        actor->setText(label(data));
        if (data.type == Image)
            actor->setCaptionBelowImage(data.imageTextPosition == TextBelowImage);
        // Empty text hides both labels, whichever position was chosen above.
        if (data.text.isEmpty()) {
            actor->setUpperLabelVisible(false);
            actor->setLowerLabelVisible(false);
        }
        setPicture(actor.GetPointer(), manager, data);
        return actor.GetPointer();
    }
    case Text:
        return buildText<View2DTextActor>(data);
    case EllipseArea:
    case RectangleArea:
    case PolygonArea:
        return buildAreaActor<View2DAreaMeasurementActor>(data);
    case Path:
        return buildPath<View2DPathActor>(data);
    // Types without a 2D actor give null.
    default:
        return nullptr;
    }
}

vtkSmartPointer<vtkProp> createAnnotationActor3D(KRV_ResourceManager* manager, const AnnotationsData& data)
{
    switch (data.type) {
    case Distance:
        return buildSegment<DistanceActor>(data);
    case Angle:
        return buildAngle<View3DAngleMeasurementActor>(data);
    case Point:
    case Image:
    case Arrow: {
        vtkNew<DistanceActor> actor;
        applyAnnotationActorAppearance(actor, data);
        if (data.type == Arrow)
            actor->setStartTip(false);
        actor->setStartPoint(data.startPoint.data());
        actor->setEndPoint(data.endPoint.data());
        // One switch covers the label here, where the 2D actor has an upper and a lower one.
        actor->setLabelVisible(!data.text.isEmpty());
        if (data.type == Image)
            actor->setDisplayMode(1);
        // Line type and text position are split as in 2D: points and images take their shape from
        // the line type with the text fixed at the end, while an arrow keeps the default shape and
        // its stored text position.
        if (data.type != Arrow) {
            // The line kinds: an arrow, a line ending in a ball, the ball alone.
            actor->setShapeMode(data.lineType == LinePoint ? 1 : data.lineType == LinePointOnly ? 2 : 0);
            actor->setTextPosition(TextAtEnd);
        } else {
            actor->setTextPosition(data.textPosition);
        }
        if (data.type == Image)
            actor->setCaptionBelowImage(data.imageTextPosition == TextBelowImage ? 1 : 0);
        actor->setText(label(data));
        setPicture(actor.GetPointer(), manager, data);
        return actor.GetPointer();
    }
    case Text:
        return buildText<View3DTextActor>(data);
    case EllipseArea:
    case RectangleArea:
    case PolygonArea:
        return buildAreaActor<View3DAreaMeasurementActor>(data);
    case Path:
        return buildPath<View3DPathActor>(data);
    default:
        return nullptr;
    }
}
