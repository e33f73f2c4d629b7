/*
 * Selects masses, springs, faces and sensors by mark, group, position or state, and edits or
 * deletes the selection. The mark is a flag on the element itself, so it lasts until something
 * overwrites it, and marking calls build on one another until a list is read or
 * deleteMarkedElements runs. Marks can spread to the elements that depend on a marked one, as
 * deletion requires, or to those a marked one needs. Many group methods pass a small action to a
 * shared visitor, with flags choosing the kinds of element. Returned lists are new, but they point
 * to the model's own elements.
 */
#include "core/Mathematics.h"
#include "model/SMSMElementVisit.h"

namespace vorl {

namespace {

// Copies pointers in list order, so the result stays as it is when marks change later. It is empty
// when nothing is marked.
template <typename T>
std::list<T*> markedOf(const std::list<T*>& list)
{
    std::list<T*> result;
    for (T* e : list)
        if (e->marked)
            result.push_back(e);
    return result;
}

// The group is checked first, so test runs only on elements that belong to the groups.
template <typename T, typename Test>
std::list<T*> filtered(const std::list<T*>& list, const std::set<std::string>& groups, Test test)
{
    std::list<T*> result;
    for (T* e : list)
        if (e->hasGroup(groups) && test(e))
            result.push_back(e);
    return result;
}

}  // namespace

// Writes the flag on the chosen elements alone: springs or faces attached to a marked mass are not
// marked along with it. Use markAllDependentElementsOfTheMarkedElements for that.
void SMSM::setElementMarking(bool marked, Groups groups, bool masses, bool springs, bool faces,
                             bool sensors)
{
    forEachElementOfGroups(groups, masses, springs, faces, sensors,
                           [&](ModelElement* e) { e->marked = marked; });
}

// Elements outside the box keep the mark they had, so marking with two boxes in turn selects what
// lies in either. Clear the marks first for a selection by one box only.
void SMSM::setElementMarkingByBoundingBox(const WorldBoundingBox& box, bool marked, bool masses,
                                          bool springs, bool faces, bool sensors)
{
    // isInsideBoundingBox is not virtual: each kind answers for itself.
    if (masses)
        for (Mass* m : massList)
            if (m->isInsideBoundingBox(box))
                m->marked = marked;
    if (springs)
        for (Spring* s : springList)
            if (s->isInsideBoundingBox(box))
                s->marked = marked;
    if (faces)
        for (Face* f : faceList)
            if (f->isInsideBoundingBox(box))
                f->marked = marked;
    if (sensors)
        for (Sensor* s : sensorList)
            if (s->isInsideBoundingBox(box))
                s->marked = marked;
}

// Tests one dimension per call and leaves elements out of range untouched. Marking by range in
// dimension 0 and then in dimension 1 therefore gives the elements that meet either range, not
// both.
void SMSM::setElementMarkingByRange(int dimension, double minimum, double maximum, bool marked,
                                    bool masses, bool springs, bool faces, bool sensors)
{
    forEachElement(masses, springs, faces, sensors, [&](ModelElement* e) {
        if (e->isInRange(dimension, minimum, maximum))
            e->marked = marked;
    });
}

// Flips each chosen element on its own, so a second call with the same arguments restores the
// marks. Elements outside the groups or of a kind not chosen keep theirs.
void SMSM::invertElementMarking(Groups groups, bool masses, bool springs, bool faces, bool sensors)
{
    forEachElementOfGroups(groups, masses, springs, faces, sensors,
                           [&](ModelElement* e) { e->marked = !e->marked; });
}

// Spreads marks from an element to those built on it: from a mass to its springs, faces and
// sensors, and from a spring to its faces. Marks are only added, so elements already marked stay
// so.
void SMSM::markAllDependentElementsOfTheMarkedElements()
{
    for (Mass* m : massList) {
        if (!m->marked)
            continue;
        for (Spring* s : m->springList)
            s->marked = true;
        for (Face* f : m->faceList)
            f->marked = true;
        for (Sensor* s : m->sensorList)
            s->marked = true;
    }
    // Runs after the mass loop so that springs marked there pass their mark on too. A marked mass
    // thus reaches a face through its spring even if the face is not in the mass's own list.
    for (Spring* s : springList)
        if (s->marked)
            for (Face* f : s->faceList)
                f->marked = true;
}

// The opposite direction to markAllDependentElementsOfTheMarkedElements: marks what a marked
// element refers to, so that the marked set is complete in itself. A marked face, for instance,
// brings in its masses, its springs and the end masses of those springs.
void SMSM::markAllNeededElementsOfTheMarkedElements()
{
    for (Sensor* s : sensorList)
        if (s->marked && s->mass)
            s->mass->marked = true;
    for (Face* f : faceList) {
        if (!f->marked)
            continue;
        for (Mass* m : f->faceMasses)
            if (m)
                m->marked = true;
        for (Spring* s : f->faceSprings)
            if (s)
                s->marked = true;
    }
    // Must follow the face loop, because springs marked there still have to mark their two end
    // masses. Missing ends are skipped.
    for (Spring* s : springList) {
        if (!s->marked)
            continue;
        if (s->mass1)
            s->mass1->marked = true;
        if (s->mass2)
            s->mass2->marked = true;
    }
}

std::list<Mass*> SMSM::getMarkedMassList()
{
    return markedOf(massList);
}

std::list<Spring*> SMSM::getMarkedSpringList()
{
    // The caller gets pointers through which springs can be changed, while simulation steps may go
    // on using packed copies of spring values. Invalidating makes the next step read the springs
    // again.
    invalidatePackedSimulation();
    return markedOf(springList);
}

std::list<Face*> SMSM::getMarkedFaceList()
{
    return markedOf(faceList);
}

std::list<Sensor*> SMSM::getMarkedSensorList()
{
    return markedOf(sensorList);
}

// Compares current positions and returns the first match in list order, so of several marked
// masses at one place only the first is found. Returns null when no marked mass matches.
Mass* SMSM::getMarkedMassAtPosition(Vector position, bool withTolerance)
{
    for (Mass* m : massList) {
        if (!m->marked)
            continue;
        const Vector& c = m->dynamicStateSystem[0].coordinates;
        // The tolerance absorbs rounding: coordinates of 1.0 and 1.00000001 differ by 1e-8 and
        // match here, but not in the exact comparison.
        if (withTolerance ? Coordinates<double>::areSimilarWithTolerance(c, position, 1e-7)
                          : c == position)
            return m;
    }
    return nullptr;
}

// Deletes the marked elements together with all that depend on them, so callers need to mark only
// the elements they want gone. Pointers to these elements held elsewhere, such as in a list from
// getMarkedMassList, must not be used afterwards.
void SMSM::deleteMarkedElements()
{
    // Without this a spring or face that was not marked itself would outlive a mass it refers to.
    markAllDependentElementsOfTheMarkedElements();
    // Dependents go before what they refer to: sensors, faces, springs, then masses. Each delete
    // call hands back the iterator to continue from, since the iterator of an erased list node can
    // no longer be advanced.
    for (auto it = sensorList.begin(); it != sensorList.end();)
        it = (*it)->marked ? deleteSensor(it) : std::next(it);
    for (auto it = faceList.begin(); it != faceList.end();)
        it = (*it)->marked ? deleteFace(it) : std::next(it);
    for (auto it = springList.begin(); it != springList.end();)
        it = (*it)->marked ? deleteSpring(it) : std::next(it);
    for (auto it = massList.begin(); it != massList.end();)
        it = (*it)->marked ? deleteMass(it) : std::next(it);
}

// Deactivating a mass also silences its springs in the force calculation, which requires both end
// masses to be active, although the springs' own flags stay as they were.
void SMSM::setActive(bool active, Groups groups, bool masses, bool springs, bool faces,
                     bool sensors)
{
    forEachElementOfGroups(groups, masses, springs, faces, sensors,
                           [&](ModelElement* e) { e->active = active; });
}

// The two flags select differently: with masses the mass's group decides for the sensors it
// carries, with sensors the sensor's own group does.
void SMSM::setOnline(bool online, Groups groups, bool masses, bool sensors)
{
    if (masses)
        for (Mass* m : massList)
            if (m->hasGroup(groups))
                m->setSensorsOnline(online);
    if (sensors)
        for (Sensor* s : sensorList)
            if (s->hasGroup(groups))
                s->active = online;
}

void SMSM::setOuter(Groups groups, bool outer)
{
    for (Face* f : faceList)
        if (f->hasGroup(groups))
            f->outer = outer;
}

void SMSM::setPositionFixed(bool fixed, Groups groups, bool masses, bool springs, bool faces,
                            bool sensors)
{
    forEachElementOfGroups(groups, masses, springs, faces, sensors,
                           [&](ModelElement* e) { e->setPositionFixed(fixed); });
}

void SMSM::setDirectionFixed(bool fixed, Groups groups, bool masses, bool sensors)
{
    if (masses)
        for (Mass* m : massList)
            if (m->hasGroup(groups))
                m->fixedDirection = fixed;
    if (sensors)
        for (Sensor* s : sensorList)
            if (s->hasGroup(groups))
                s->setDirectionFixed(fixed);
}

std::list<Mass*> SMSM::getActiveInSimulationMassList(Groups groups)
{
    return filtered(massList, groups, [](Mass* m) { return m->isActiveInSimulation(); });
}

std::list<Spring*> SMSM::getActiveInSimulationSpringList(Groups groups)
{
    // Invalidates for the same reason as getMarkedSpringList: the returned springs may be edited
    // before the next step.
    invalidatePackedSimulation();
    return filtered(springList, groups, [](Spring* s) { return s->isActiveInSimulation(); });
}

std::list<Face*> SMSM::getActiveInSimulationFaceList(Groups groups)
{
    return filtered(faceList, groups, [](Face* f) { return f->isActiveInSimulation(); });
}

std::list<Sensor*> SMSM::getActiveInSimulationSensorList(Groups groups)
{
    return filtered(sensorList, groups, [](Sensor* s) { return s->isActiveInSimulation(); });
}

std::list<Mass*> SMSM::getBoundaryMassList(Groups groups)
{
    return filtered(massList, groups, [](Mass* m) { return m->isBoundary(); });
}

std::list<Spring*> SMSM::getBoundarySpringList(Groups groups)
{
    invalidatePackedSimulation();
    return filtered(springList, groups, [](Spring* s) { return s->isBoundary(); });
}

// Each name appears once, however many elements share it. Kinds that are switched off contribute
// nothing, so a group made up only of such elements is missing from the result.
std::set<std::string> SMSM::getGroupNames(bool masses, bool springs, bool faces, bool sensors)
{
    std::set<std::string> names;
    forEachElement(masses, springs, faces, sensors, [&](ModelElement* e) { names.insert(e->group); });
    return names;
}

// Returns the names in use that are not in groups: with a, b and c in use and a given, the result
// is b and c. Given names that no element carries have no effect.
std::set<std::string> SMSM::invertGroupNames(Groups groups, bool masses, bool springs, bool faces,
                                             bool sensors)
{
    std::set<std::string> names;
    // An empty filter gives an empty result, where the loop below would return every name in use.
    if (groups.empty())
        return names;
    forEachElement(masses, springs, faces, sensors, [&](ModelElement* e) {
        if (!groups.count(e->group))
            names.insert(e->group);
    });
    return names;
}

// Takes no group filter: all elements of the chosen kinds end up in one group, and their former
// grouping is lost.
void SMSM::setGroupName(std::string newName, bool masses, bool springs, bool faces, bool sensors)
{
    forEachElement(masses, springs, faces, sensors, [&](ModelElement* e) { e->group = newName; });
}

void SMSM::setElementGroupName(int id, std::string newName)
{
    // An id that yields no element is ignored without notice to the caller.
    if (ModelElement* e = getElement(id))
        e->group = std::move(newName);
}

void SMSM::setGroupNamePrefix(Groups groups, std::string prefix, bool masses, bool springs,
                              bool faces, bool sensors)
{
    forEachElementOfGroups(groups, masses, springs, faces, sensors,
                           [&](ModelElement* e) { e->setGroupNamePrefix(prefix); });
}

void SMSM::changeGroupName(Groups groups, std::string newName, bool masses, bool springs,
                           bool faces, bool sensors)
{
    // The filter is tested per element before it is renamed, so an element
    // renamed into a filtered group is not visited twice.
    forEachElementOfGroups(groups, masses, springs, faces, sensors,
                           [&](ModelElement* e) { e->group = newName; });
}

// Draws separately for each element, so the share renamed is not exact: with 200 elements and a
// probability of 0.25, about 50 change, and a repeated call can pick others.
void SMSM::changeGroupNameByProbability(Groups groups, std::string newName, double probability,
                                        bool masses, bool springs, bool faces, bool sensors)
{
    forEachElementOfGroups(groups, masses, springs, faces, sensors, [&](ModelElement* e) {
        if (Mathematics::randomDecision(probability))
            e->group = newName;
    });
}

void SMSM::replaceGroupNamePart(Groups groups, std::string part, std::string replacement,
                                bool masses, bool springs, bool faces, bool sensors)
{
    forEachElementOfGroups(groups, masses, springs, faces, sensors,
                           [&](ModelElement* e) { e->replaceGroupNamePart(part, replacement); });
}

void SMSM::setSensorGroupNameByType(std::set<std::string> types, std::string newName,
                                    Groups groups)
{
    // A sensor must pass both the group and the type filter. The group is tested on the sensor
    // itself, not on the mass it belongs to.
    for (Sensor* s : sensorList)
        if (s->hasGroup(groups) && s->hasSensorTypes(types))
            s->group = newName;
}

void SMSM::setTextAttribute(Groups groups, std::string attribute, std::string value, bool masses,
                            bool springs, bool faces, bool sensors)
{
    forEachElementOfGroups(groups, masses, springs, faces, sensors,
                           [&](ModelElement* e) { e->setTextAttribute(attribute, value); });
}

void SMSM::deleteTextAttribute(Groups groups, std::string attribute, bool masses, bool springs,
                               bool faces, bool sensors)
{
    forEachElementOfGroups(groups, masses, springs, faces, sensors,
                           [&](ModelElement* e) { e->deleteTextAttribute(attribute); });
}

}  // namespace vorl
