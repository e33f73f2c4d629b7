#pragma once

#include <QList>

#include "actors/AreaGeometry.h"
#include "annotations/AnnotationsData.h"
#include "tools/framework/Tool.h"
#include "tools/measure/MeasuringTools.h"

class ManualAreaMeasurementToolInfo : public MeasuringToolInfo {
public:
    QString identifier() const override { return QStringLiteral("flaeche"); }
    QString displayName() const override;
};

// Ellipse, rectangle and polygon areas drawn on a slice or on a plane in the
// 3D view. The figures live in the views (one copy per viewport); the tool
// relays every step from the view under the mouse to all views, so that
// every viewport shows the same figure, and keeps the shape mode and the
// working plane.
class ManualAreaMeasurementTool : public Tool {
    Q_OBJECT
public:
    enum AreaMode : int { Ellipse = 0, Rectangle = 1, Polygon = 2 };
    Q_ENUM(AreaMode)
    // Bit 0: the figure's text shows the area, bit 1 its perimeter.
    using MeasurementTextFlags = int;

    explicit ManualAreaMeasurementTool(QObject* parent = nullptr);

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    QList<int> helpLineItems() override;
    QList<ToolResult> results() override;

    AreaMode areaMode() const { return mode; }
    // 0 none yet, 1 taken from a slice, 2 a free plane in the 3D view.
    int workingPlaneState() const { return planeState; }
    void setAreaMode(AreaMode newMode);
    // Only the first plane of a figure starts the figure afresh.
    void proposeWorkingPlane(const double* normal, const double* origin, int state);
    // The records "Apply" would store, in order.
    QList<AnnotationsData> annotationData();

signals:
    void areaGeometryParametersChanged(krv::AreaGeometryParameters parameters);
    void areaModeChanged(ManualAreaMeasurementTool::AreaMode mode);
    void mouseMoved(const double* position);
    void mousePressed(const double* position);
    void pointPicked(int index, const double* pickedDistance);
    void polygonPlacementFinished();
    void linePlacementForced(bool enabled);
    void fixedShapeForced(bool enabled);
    void resultReady(bool value);
    void resetCurrentMeasurementSignal();
    void newMeasurementRequested();
    void annotationTextChanged(ManualAreaMeasurementTool::MeasurementTextFlags text);
    void annotationDataRequested(QList<AnnotationsData>* list);
    void predefinedActorLoaded(QList<const double*> points);
    void workingPlaneChanged(const double* normal, const double* origin, bool resetActor);

public slots:
    void setAreaGeometryParameters(krv::AreaGeometryParameters parameters);
    void resetCurrentMeasurement();
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;
    void setInputAnnotation(kernel::CRAnnotation* inputAnnotation) override;

private:
    AreaMode mode = Ellipse;
    int planeState = 0;
};

// Whether stored area points can make a figure: four for an ellipse or a
// rectangle, three or more for a polygon, and the first three spanning a
// plane. The unit normal of that plane goes to `normal`.
bool usableAreaPoints(AnnotationType kind, const QVector<AnnotationsData::Point>& points, double normal[3]);
