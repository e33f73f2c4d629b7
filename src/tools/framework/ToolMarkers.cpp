/*
 * Keeps a tool's marker positions in one collection and the matching actors in another for each
 * view. A gesture in a view becomes a request signal, sent only if the interaction flags allow it.
 * The position collection checks id, limit and pointer, stores the change and announces it; the
 * actor collections have slots to create, move, restyle or drop their actors accordingly. Both
 * sides use the same ids.
 */
#include "tools/framework/ToolMarkers.h"

#include <vtkRenderer.h>

#include "actors/View2DMarkerActor.h"
#include "actors/View3DMarkerActor.h"

namespace {
// One source for all views, held in a function so that it exists whenever the setter is first
// called.
std::function<QColor()>& colorSource()
{
    static std::function<QColor()> f;
    return f;
}
}  // namespace

void ToolMarkerCollection::setMarkerCountLimit(bool limit, int max)
{
    limited = limit;
    if (limit)
        maximum = max;
}

void ToolMarkerCollection::addMarker(const double* position)
{
    // With a limit of 2 the third marker is ignored and uses up no id; a limit of 0 blocks every
    // marker.
    if (!position || (limited && markers.size() >= maximum))
        return;
    const MarkerID id = nextId++;
    auto it = markers.insert(id, {position[0], position[1], position[2]});
    emit markerCreationTriggered(id, it->data());
    emit newMarkerAvailable(id);
}

void ToolMarkerCollection::deleteMarker(MarkerID id)
{
    if (!markers.contains(id))
        return;
    // Sent while the marker is still stored, so receivers can read its position; markerRemoved
    // follows once count() has dropped.
    emit markerRemovalTriggered(id);
    markers.remove(id);
    emit markerRemoved(id);
}

void ToolMarkerCollection::setMarkerPosition(MarkerID id, const double* p)
{
    auto it = markers.find(id);
    if (it == markers.end() || !p)
        return;
    *it = {p[0], p[1], p[2]};
    // A copy: a receiver may move or delete the marker while the signal runs.
    const std::array<double, 3> stored = *it;
    emit markerPositionChangeTriggered(id, stored.data());
    emit markerPositionChanged(id, stored.data());
}

void ToolMarkerCollection::setMarkerText(MarkerID id, QString text)
{
    if (markers.contains(id))
        emit markerTextChangeTriggered(id, text);
}

void ToolMarkerCollection::setMarkerColor(MarkerID id, QColor color)
{
    if (markers.contains(id))
        emit markerColorChangeTriggered(id, color);
}

void ToolMarkerActorCollection::setAnnotationColorSource(std::function<QColor()> source)
{
    colorSource() = std::move(source);
}

ToolMarkerActorCollection::~ToolMarkerActorCollection()
{
    // Each actor leaves the map before it is announced and the local pointer keeps it alive
    // meanwhile, so a slot may call back in without upsetting the loop.
    while (!actors.isEmpty()) {
        auto it = actors.begin();
        const vtkSmartPointer<MarkerActor> a = it.value();
        actors.erase(it);
        emit actorAboutToBeDeleted(a);
    }
}

MarkerActor* ToolMarkerActorCollection::actor(MarkerID id) const
{
    return actors.value(id);
}

void ToolMarkerActorCollection::addMarker(MarkerID id, const double* p)
{
    if (!p)
        return;
    vtkSmartPointer<MarkerActor> a;
    if (threeDimensional)
        a = vtkSmartPointer<krv::View3DMarkerActor>::New();
    else
        a = vtkSmartPointer<krv::View2DMarkerActor>::New();
    a->addPoint(p[0], p[1], p[2]);
    a->setText(std::string());
    const QColor c = colorSource() ? colorSource()() : QColor(Qt::yellow);
    a->setColor(c.redF(), c.greenF(), c.blueF());
    a->setLineWidth(unsigned(width));
    // An id that already has an actor gets a new one; the old one is announced first so that its
    // view can let go of it.
    if (const vtkSmartPointer<MarkerActor> old = actors.value(id)) {
        actors.remove(id);
        emit actorAboutToBeDeleted(old);
    }
    actors.insert(id, a);
    emit actorCreated(a);
}

void ToolMarkerActorCollection::removeMarker(MarkerID id)
{
    const vtkSmartPointer<MarkerActor> a = actors.value(id);
    if (!a)
        return;
    emit actorAboutToBeDeleted(a);
    actors.remove(id);
}

void ToolMarkerActorCollection::setMarkerPosition(MarkerID id, const double* p)
{
    if (MarkerActor* a = actors.value(id); a && p)
        a->addPoint(p[0], p[1], p[2]);
}

void ToolMarkerActorCollection::setMarkerText(MarkerID id, QString text)
{
    if (MarkerActor* a = actors.value(id))
        a->setText(text.toUtf8().toStdString());
}

void ToolMarkerActorCollection::setMarkerColor(MarkerID id, QColor c)
{
    if (MarkerActor* a = actors.value(id))
        a->setColor(c.redF(), c.greenF(), c.blueF());
}

void ToolMarkerActorCollection::setMarkerLineWidth(int lineWidth)
{
    // A width of 1 is drawn as 2, while 3 stays 3. A 3D collection only remembers the width for
    // actors added later.
    width = lineWidth == 1 ? 2 : lineWidth;
    if (threeDimensional)
        return;
    for (const vtkSmartPointer<MarkerActor>& a : actors)
        a->setLineWidth(unsigned(width));
}

bool ToolMarkerActorCollection::pickMarker(const double* position, vtkRenderer* renderer, MarkerID& id)
{
    if (!pickable || !position)
        return false;
    // Where markers overlap the lowest id wins; id stays untouched without a hit.
    for (auto it = actors.constBegin(); it != actors.constEnd(); ++it)
        if (it.value()->hitTest(position, renderer)) {
            id = it.key();
            return true;
        }
    return false;
}

void ToolMarkerActorCollection::requestMarkerCreation(const double* position)
{
    if (placement && editing)
        emit markerCreationRequested(position);
}

void ToolMarkerActorCollection::requestMarkerMove(const MarkerID& id, const double* position)
{
    // Moves need more than creation and removal do: the collection must also be pickable and must
    // not be three-dimensional.
    if (placement && editing && pickable && !threeDimensional)
        emit markerPositionChangeRequested(id, position);
}

void ToolMarkerActorCollection::requestMarkerRemoval(const MarkerID& id)
{
    if (placement && editing)
        emit markerRemovalRequested(id);
}

#include "moc_ToolMarkers.cpp"
