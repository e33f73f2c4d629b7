/*
 * Declares the two halves of marker handling: a collection owning ids and positions, and a
 * per-view collection owning the actors drawn for them. The marker id is what ties them together.
 * On a user's gesture the actor side changes nothing by itself; it emits a request, and its slots
 * carry out changes when called.
 */
#pragma once

#include <array>
#include <functional>

#include <QColor>
#include <QMap>
#include <QObject>
#include <QString>

#include <vtkSmartPointer.h>

class MarkerActor;
class vtkProp;
class vtkRenderer;

// The markers a tool places, by id: positions only (text and colour live in
// the actors). Requests come in, changes go out as signals.
class ToolMarkerCollection : public QObject {
    Q_OBJECT
public:
    using MarkerID = unsigned int;
    explicit ToolMarkerCollection(QObject* parent = nullptr) : QObject(parent) {}

    // Applies to later additions only: markers already beyond a lowered maximum stay. With limited
    // false, maximum is ignored.
    void setMarkerCountLimit(bool limited, int maximum);
    int count() const { return markers.size(); }
    bool contains(MarkerID id) const { return markers.contains(id); }
    // An unknown id yields {0, 0, 0}, the same as a marker at the origin; ask contains() to tell
    // them apart.
    std::array<double, 3> position(MarkerID id) const { return markers.value(id); }

public slots:
    void addMarker(const double* position);
    void deleteMarker(MarkerID id);
    void setMarkerPosition(MarkerID id, const double* newPosition);
    void setMarkerText(MarkerID id, QString newText);
    void setMarkerColor(MarkerID id, QColor newColor);

signals:
    // The pointer refers to three doubles that need not outlive the marker, so receivers must copy
    // them and be connected directly, not queued.
    void markerCreationTriggered(MarkerID id, const double* markerPosition);
    void markerRemovalTriggered(MarkerID id);
    void markerPositionChangeTriggered(MarkerID id, const double* newPosition);
    void markerTextChangeTriggered(MarkerID id, QString text);
    void markerColorChangeTriggered(MarkerID id, QColor newColor);
    void newMarkerAvailable(MarkerID id);
    void markerRemoved(MarkerID id);
    void markerPositionChanged(MarkerID id, const double* newPosition);

private:
    QMap<MarkerID, std::array<double, 3>> markers;
    // Counts up and is not turned back on removal: after deleting marker 2 the next is still 3, so
    // a late request for 2 does not hit a new marker.
    MarkerID nextId = 0;
    bool limited = false;
    int maximum = 0;
};

// One view's marker actors: the 2D kind for slice views, the 3D kind for the
// 3D view. Markers are asked in ascending id order when picking.
class ToolMarkerActorCollection : public QObject {
    Q_OBJECT
public:
    using MarkerID = ToolMarkerCollection::MarkerID;
    static void setAnnotationColorSource(std::function<QColor()> source);

    explicit ToolMarkerActorCollection(QObject* parent = nullptr) : QObject(parent) {}
    ~ToolMarkerActorCollection() override;

    // Decides the kind of actor addMarker creates; actors already present keep theirs, so set it
    // before markers arrive.
    void setThreeDimensional(bool v) { threeDimensional = v; }
    void setPickable(bool v) { pickable = v; }
    void setInteractionFlags(bool placementOn, bool editingOn)
    {
        placement = placementOn;
        editing = editingOn;
    }
    bool isThreeDimensional() const { return threeDimensional; }
    int lineWidth() const { return width; }
    int count() const { return actors.size(); }
    MarkerActor* actor(MarkerID id) const;

    bool pickMarker(const double* position, vtkRenderer* renderer, MarkerID& id);
    void requestMarkerCreation(const double* position);
    void requestMarkerMove(const MarkerID& id, const double* position);
    void requestMarkerRemoval(const MarkerID& id);

public slots:
    virtual void addMarker(MarkerID id, const double* position);
    virtual void removeMarker(MarkerID id);
    virtual void setMarkerPosition(MarkerID id, const double* newPosition);
    virtual void setMarkerText(MarkerID id, QString newText);
    virtual void setMarkerColor(MarkerID id, QColor newColor);
    virtual void setMarkerLineWidth(int lineWidth);

signals:
    void markerCreationRequested(const double* position);
    void markerPositionChangeRequested(MarkerID id, const double* position);
    void markerRemovalRequested(MarkerID id);
    void actorCreated(vtkProp* newActor);
    // The actor is still alive during this signal; the collection gives up its own reference along
    // with it.
    void actorAboutToBeDeleted(vtkProp* actor);

private:
    QMap<MarkerID, vtkSmartPointer<MarkerActor>> actors;
    bool threeDimensional = false;
    bool pickable = true;
    // Both flags start off, so a view sends no requests until setInteractionFlags(true, true).
    bool placement = false;
    bool editing = false;
    int width = 2;
};
