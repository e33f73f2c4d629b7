/*
 * Declares the tool for straight distances and the part of it that works in a viewport. The tool
 * holds the distance being drawn as two points and a length, apart from the list of measurements
 * already kept. The viewport part has its own gesture state but only a pointer to the tool, so
 * several viewports can work on one measurement. Changes are announced by distanceChanged and
 * measuringCompleted, which the length panel listens to.
 */
#pragma once

#include <memory>
#include <vector>

#include "tools/bases/AnalysisTool.h"
#include "tools/bases/AnalysisToolView.h"
#include "tools/measure/MeasuringGesture.h"
#include "tools/measure/MeasuringTools.h"

class DistanceMeasuringToolInfo : public MeasuringToolInfo {
public:
    // A fixed literal, so it stays the same whatever language the program runs in.
    QString identifier() const override { return QStringLiteral("laenge"); }
    QString displayName() const override;
};

// Straight distances between two points placed with Shift and the left
// button, chained and closed on request; "Apply" keeps each as a distance
// annotation.
class DistanceMeasuringTool : public AnalysisTool, public measuring::PointPlacing {
    Q_OBJECT
public:
    using Point = measuring::Point;
    struct Measurement {
        Point startPoint{{0, 0, 0}};
        Point endPoint{{0, 0, 0}};
        double distance = 0;
    };
    // The length panel compares the tool's state with Complete before it counts a length or
    // enables Apply.
    enum State : int { Idle = 0, Placing = 1, Complete = 2 };

    explicit DistanceMeasuringTool(QObject* parent = nullptr);
    ~DistanceMeasuringTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    QList<int> helpLineItems() override { return {27}; }
    QList<ToolResult> results() override;

    // The handles: 0 start, 1 end.
    bool placePoint(const double* point, int handle) override;
    bool movePoint(const double* point, bool leftButtonHeld) override;
    bool releasePoint(const double* point, bool unmoved) override;

    double getDistance() const { return distance; }
    // Refers to the tool's own list: don't hold it beyond the tool's life, nor iterators across a
    // change to the list.
    const std::vector<Measurement>& storedMeasurements() const { return measurements; }

signals:
    void distanceChanged(double distance);
    void measuringCompleted();

public slots:
    void changeDistanceMeasuring(uint id, const double* startPoint, const double* endPoint);
    void removeDistanceMeasuring(uint id);
    void deleteCurrentDistanceMeasuring();
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;
    void setInputAnnotation(kernel::CRAnnotation* inputAnnotation) override;
    // True joins the new measurement to the last one, false starts a separate one.
    void increaseDistanceMeasurment(bool isContinuity);
    void increaseDistanceMeasurment() { increaseDistanceMeasurment(false); }
    // A caller with a running total must add the current length before this call.
    void closeDistanceMeasurement();

private:
    void completeMeasurement(const double* point, int which);
    void storeAndRestart();
    void emitPosition();

    Point startPoint{{0, 0, 0}};
    Point endPoint{{0, 0, 0}};
    double distance = 0;
    std::vector<Measurement> measurements;
    // Numbered like the handles of placePoint, so it starts with the end point.
    int movingPoint = 1;
    bool endCarried = false;  // the floating end was moved with the left button held
};

// The tool's part in one viewport, 2D and 3D alike.
class DistanceMeasuringToolView : public AnalysisToolView {
    Q_OBJECT
public:
    explicit DistanceMeasuringToolView(DistanceMeasuringTool* tool, QObject* parent = nullptr);

protected:
    void scenePressEvent(krv::SceneMouseEvent* event) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* event) override;
    void sceneMoveEvent(krv::SceneMouseEvent* event) override;
    void sceneSliceEvent(krv::SceneSliceEvent* event) override;

private:
    int handleUnderMouse(krv::SceneMouseEvent* event, const double* world);

    DistanceMeasuringTool* measuring;
    // Lookup before :: skips the member of the same name above and finds the namespace.
    measuring::PointGesture gesture;
};
