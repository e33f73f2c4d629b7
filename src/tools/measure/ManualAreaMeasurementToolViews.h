#pragma once

#include <QPoint>

#include <array>

#include <QList>

#include <vtkSmartPointer.h>

#include "actors/AreaGeometry.h"
#include "actors/BaseAreaMeasurementActor.h"
#include "annotations/AnnotationsData.h"
#include "tools/framework/ToolView.h"
#include "tools/measure/ManualAreaMeasurementTool.h"
#include "vtkAddons/vtkKrvTextActor.h"

// One viewport's copy of the area tool's figures. The view under the mouse
// only reports each step to the tool; the tool relays it to every view,
// and each view changes its own copy of the figure.
class ManualAreaMeasurementToolViewBase : public ToolView {
    Q_OBJECT
public:
    explicit ManualAreaMeasurementToolViewBase(ManualAreaMeasurementTool* tool, QObject* parent = nullptr);
    ~ManualAreaMeasurementToolViewBase() override;

    void setWorkingPlane(const double* normal, const double* origin, bool resetActor);

    krv::BaseAreaMeasurementActor* figure() const { return currentFigure; }
    int finishedFigureCount() const { return finishedFigures.size(); }
    bool isPlacing() const { return placing; }
    int grabbedPoint() const { return pickedIndex; }
    // An ellipse or rectangle with both placed points, or a closed polygon.
    bool figureComplete() const;

signals:
    void geometryParametersChanged(krv::AreaGeometryParameters parameters);
    void mousePressed(const double* position);
    void mouseMoved(const double* position);
    void pointPicked(int index, const double* clickedPosition);
    void polygonPlacementFinished();
    void linePlacementForced(bool enabled);
    void fixedShapeForced(bool enabled);
    void resultReady(bool value);

public slots:
    void previewPoint(const double* point);
    void setPoint(const double* point);
    void finishCurrentMeasurement();
    void setAreaMode(ManualAreaMeasurementTool::AreaMode mode);
    // Appends nothing when the list already holds another view's answer.
    void fillAnnotationDataList(QList<AnnotationsData>* dataList);
    void setPickedPoint(int index, const double* pickedDistance);
    void updateAreaColor();
    void finishPolygonPlacement();
    void forceLinePlacement(bool enabled);
    void forceFixedShape(bool enabled);
    void showActorText(ManualAreaMeasurementTool::MeasurementTextFlags text);
    void createActorFromPredefinedPoints(QList<const double*> points);
    virtual void resetCurrentFigure();

protected:
    virtual vtkSmartPointer<krv::BaseAreaMeasurementActor> createActor() = 0;
    // Proposes the working plane through a position to the tool; false when
    // this view can give none.
    virtual bool proposeWorkingPlane(const double* position) = 0;

    void scenePressEvent(krv::SceneMouseEvent* event) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* event) override;
    void sceneMoveEvent(krv::SceneMouseEvent* event) override;

    void ensureFigure();
    void placeSecondPoint(const double* p);
    void updateMeasurement();
    void updateText(const krv::AreaGeometryParameters& parameters);

    ManualAreaMeasurementTool* areaTool;
    vtkSmartPointer<krv::BaseAreaMeasurementActor> currentFigure;
    QList<vtkSmartPointer<krv::BaseAreaMeasurementActor>> finishedFigures;
    int clickCount = 0;
    bool placing = false;
    int pickedIndex = -1;
    std::array<double, 3> pickedOffset{{0, 0, 0}};
    // A new ellipse or rectangle whose first point the press placed: carried
    // with the button held, it ends where the button goes up.
    bool drawing = false;
    bool carried = false;
    QPoint drawnFrom;
    int areaMode = ManualAreaMeasurementTool::Ellipse;
    ManualAreaMeasurementTool::MeasurementTextFlags textFlags = 3;
};

class ManualAreaMeasurementToolView2D : public ManualAreaMeasurementToolViewBase {
    Q_OBJECT
public:
    using ManualAreaMeasurementToolViewBase::ManualAreaMeasurementToolViewBase;

protected:
    vtkSmartPointer<krv::BaseAreaMeasurementActor> createActor() override;
    bool proposeWorkingPlane(const double* position) override;
};

class ManualAreaMeasurementToolView3D : public ManualAreaMeasurementToolViewBase {
    Q_OBJECT
public:
    explicit ManualAreaMeasurementToolView3D(ManualAreaMeasurementTool* tool, QObject* parent = nullptr);

protected:
    vtkSmartPointer<krv::BaseAreaMeasurementActor> createActor() override;
    bool proposeWorkingPlane(const double* position) override;
};
