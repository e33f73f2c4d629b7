/*
 * Declares the angle tool, its registry info and its viewport views. The tool holds the points and
 * the stored measurements, and after creating a view it reaches it only through signals.
 * AngleMeasuringToolView does the shared work of mapping ids to actors and forwarding mouse
 * events, while the 2D and 3D subclasses supply the actor type, its update and its handle picking.
 */
#pragma once

#include <vector>

#include <QMap>

#include <vtkSmartPointer.h>

#include "tools/framework/Tool.h"
#include "tools/framework/ToolView.h"
#include "tools/measure/MeasuringGesture.h"
#include "tools/measure/MeasuringTools.h"

#include "actors/AnnotationActor.h"

class AngleMeasuringToolInfo : public MeasuringToolInfo {
public:
    QString identifier() const override { return QStringLiteral("winkel"); }
    QString displayName() const override;
};

// The angle at a vertex between two arms, from three points placed with
// Shift and the left button: the first arm's end, the vertex, the second
// arm's end. "Apply" keeps each angle as an angle annotation.
class AngleMeasuringTool : public Tool, public measuring::PointPlacing {
    Q_OBJECT
public:
    using Point = measuring::Point;
    struct Measurement {
        Point startPoint{{0, 0, 0}};
        Point anglePoint{{0, 0, 0}};
        Point endPoint{{0, 0, 0}};
        double angle = 0;
    };
    // Three presses lead from Idle to Complete. Dragging a handle goes from Complete back to
    // VertexPlaced until release, so code must also check dragging to know whether the end point
    // is still open.
    enum State : int { Idle = 0, FirstPlaced = 1, VertexPlaced = 2, Complete = 3 };

    explicit AngleMeasuringTool(QObject* parent = nullptr);
    ~AngleMeasuringTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    QList<int> helpLineItems() override { return {27}; }
    QList<ToolResult> results() override;

    // The handles: 0 start, 1 vertex, 2 end.
    bool placePoint(const double* point, int handle) override;
    bool movePoint(const double* point, bool leftButtonHeld) override;
    bool releasePoint(const double* point, bool unmoved) override;

    double getAngle() const { return angle; }
    // Holds only angles closed by increaseAngleMeasurment(); a complete current one is missing
    // here but is included in results().
    const std::vector<Measurement>& storedMeasurements() const { return measurements; }

signals:
    void angleMeasuringAdded(int id, const double* startPoint, const double* anglePoint, const double* endPoint);
    // The pointers lead to the tool's own points or to the caller's mouse position, so receivers
    // must read them during the call and not keep them.
    void angleMeasuringChanged(int id, const double* startPoint, const double* anglePoint, const double* endPoint);
    void angleMeasuringRemoved(int id);
    void angleChanged(double angle);

public slots:
    void deleteCurrentAngleMeasuring();
    void increaseAngleMeasurment();
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;
    void setInputAnnotation(kernel::CRAnnotation* inputAnnotation) override;

private:
    void computeAngle();
    void completeAngle(const double* point, int which);
    Point& pointNumber(int which);
    void emitChanged();
    void clearCurrent();

    Point startPoint{{0, 0, 0}};
    Point anglePoint{{0, 0, 0}};
    Point endPoint{{0, 0, 0}};
    double angle = 0;
    std::vector<Measurement> measurements;
    // Index of the point that a drag or the completing press writes; it goes back to 2, the end
    // point, when a drag ends.
    int movingPoint = 2;
};

// One viewport's angles: an actor per id, made for the view's kind.
class AngleMeasuringToolView : public ToolView {
    Q_OBJECT
public:
    explicit AngleMeasuringToolView(AngleMeasuringTool* tool, QObject* parent = nullptr);
    ~AngleMeasuringToolView() override;

    // Null when this view has no actor for the id.
    AnnotationActor* actorOf(int id) const { return angleActors.value(id); }
    int actorCount() const { return angleActors.size(); }

public slots:
    void addAngleMeasuring(int id, const double* startPoint, const double* anglePoint, const double* endPoint);
    void changeAngleMeasuring(int id, const double* startPoint, const double* anglePoint, const double* endPoint);
    void removeAngleMeasuring(int id);
    void updateArrowColor();

protected:
    // Must return the type that the same subclass casts to in updateActor(); on null,
    // addAngleMeasuring() draws nothing for the id.
    virtual vtkSmartPointer<AnnotationActor> createActor() = 0;
    virtual void updateActor(AnnotationActor* actor, const double* start, const double* vertex, const double* end) = 0;
    // Returns 0, 1 or 2 for the handle at the world position, or -1 for none.
    virtual int handleAt(AnnotationActor* actor, vtkRenderer* renderer, const double* world) = 0;

    void scenePressEvent(krv::SceneMouseEvent* event) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* event) override;
    void sceneMoveEvent(krv::SceneMouseEvent* event) override;
    void sceneSliceEvent(krv::SceneSliceEvent* event) override;

    AngleMeasuringTool* measuring;
    // Holds a reference to each actor, for stored angles and the current one, under the tool's
    // ids.
    QMap<int, vtkSmartPointer<AnnotationActor>> angleActors;

private:
    measuring::PointGesture gesture;
};

// Adds the line width to what the base view follows.
class AngleMeasuringToolView2D : public AngleMeasuringToolView {
    Q_OBJECT
public:
    explicit AngleMeasuringToolView2D(AngleMeasuringTool* tool, QObject* parent = nullptr);

public slots:
    void setArrowWidth(int lineWidth);

protected:
    vtkSmartPointer<AnnotationActor> createActor() override;
    void updateActor(AnnotationActor* actor, const double* start, const double* vertex, const double* end) override;
    int handleAt(AnnotationActor* actor, vtkRenderer* renderer, const double* world) override;
};

class AngleMeasuringToolView3D : public AngleMeasuringToolView {
    Q_OBJECT
public:
    using AngleMeasuringToolView::AngleMeasuringToolView;

protected:
    vtkSmartPointer<AnnotationActor> createActor() override;
    void updateActor(AnnotationActor* actor, const double* start, const double* vertex, const double* end) override;
    int handleAt(AnnotationActor* actor, vtkRenderer* renderer, const double* world) override;
};
