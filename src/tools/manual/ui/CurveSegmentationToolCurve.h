#pragma once

#include <QObject>
#include <vtkSmartPointer.h>

#include "actors/Curve.h"
#include "actors/View2DCurveActor.h"

class QColor;

// A tool view's editable curve: the curve in world coordinates, the actor
// that draws it and whether its enclosed region is added (0) or removed (1).
// The actor is told to forget the curve before the curve goes, since a
// renderer may keep the actor alive longer.
class CurveSegmentationToolCurve : public QObject {
    Q_OBJECT
public:
    explicit CurveSegmentationToolCurve(QObject* parent = nullptr);
    ~CurveSegmentationToolCurve() override;

    // Appends (x, y, z, 0); with `update` samples straight and redraws.
    void addPoint(double x, double y, double z, bool update);
    void close();
    void open();
    // Empties the curve; mode and fill mode stay.
    void clear();
    void setColor(const QColor& color);
    void setFillMode(int mode) { fill = mode; }
    int fillMode() const { return fill; }
    orv::Curve& curve() { return points; }
    View2DCurveActor* actor() const { return curveActor; }
    // Hands the curve to the actor again after a direct change.
    void refreshActor();

private:
    orv::Curve points;
    vtkSmartPointer<View2DCurveActor> curveActor;
    int fill = 0;
};
