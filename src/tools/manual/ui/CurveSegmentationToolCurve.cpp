#include "tools/manual/ui/CurveSegmentationToolCurve.h"

#include <QColor>

#include "actors/View2DCurveActor.h"

CurveSegmentationToolCurve::CurveSegmentationToolCurve(QObject* parent)
    : QObject(parent), curveActor(vtkSmartPointer<View2DCurveActor>::New())
{
    curveActor->setCurvePoints(&points);
    curveActor->setColor(1, 1, 1);
    curveActor->setLineWidth(1.0f);
}

CurveSegmentationToolCurve::~CurveSegmentationToolCurve()
{
    curveActor->setCurvePoints(nullptr);
}

void CurveSegmentationToolCurve::refreshActor()
{
    curveActor->setCurvePoints(&points);
}

void CurveSegmentationToolCurve::addPoint(double x, double y, double z, bool update)
{
    points.addPoint(vorl::WorldCoordinates(x, y, z, 0));
    if (update) {
        points.setMode(orv::Curve::Straight);
        refreshActor();
    }
}

void CurveSegmentationToolCurve::close()
{
    points.close();
    points.setMode(orv::Curve::Straight);
    refreshActor();
}

void CurveSegmentationToolCurve::open()
{
    points.open();
    points.setMode(orv::Curve::Straight);
    refreshActor();
}

void CurveSegmentationToolCurve::clear()
{
    points.clear();
    refreshActor();
}

void CurveSegmentationToolCurve::setColor(const QColor& color)
{
    curveActor->setColor(color.redF(), color.greenF(), color.blueF());
}

#include "moc_CurveSegmentationToolCurve.cpp"
