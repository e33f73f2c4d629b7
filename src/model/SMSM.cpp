/*
 * Keeps the element lists of a mass-spring model consistent: identifiers, insertion, deletion,
 * lookup, references and repair. Elements know each other by pointer in both directions, so
 * inserting and deleting also maintains the back lists held by masses and springs. Elements that
 * carry mass identifiers only get their pointers from buildReferencesFromTempIDLists(), and
 * makeValid() works on those pointers, so it comes afterwards. Adding or deleting masses or
 * springs, and handing springs out, drops the packed simulation copy, which holds raw pointers and
 * copied spring values. The elements' marks serve as scratch space for bulk deletion.
 */
#include "model/SMSM.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_set>
#include <vector>

#include "core/Mathematics.h"
#include "model/DataCollection.h"
#include "model/SMSM2D.h"
#include "model/SMSM3D.h"
#include "model/SMSMElementVisit.h"

namespace vorl {

namespace {

template <typename T>
T* firstOf(const std::list<T*>& list, const std::set<std::string>& groups, bool activeOnly)
{
    for (T* e : list)
        if (e->hasGroup(groups) && (!activeOnly || e->isActiveInSimulation()))
            return e;
    return nullptr;
}

// A linear scan in list order. While identifiers are still duplicated, the element nearest the
// front is found.
template <typename T>
T* withID(const std::list<T*>& list, int id)
{
    for (T* e : list)
        if (e->id == id)
            return e;
    return nullptr;
}

// Frees the elements without unregistering them from their neighbours, so it suits only the
// teardown of the whole model. Single elements go through the delete methods, which clean the back
// lists.
template <typename T>
void deleteAllFromBack(std::list<T*>& list)
{
    while (!list.empty()) {
        delete list.back();
        list.pop_back();
    }
}

template <typename T>
void removeFrom(std::list<T*>& list, const T* element)
{
    // Removes every occurrence: a spring whose two ends are the same mass was registered there
    // twice, and both entries have to go before the spring is freed. The cast only matches the
    // list's value type; the element is not changed.
    list.remove(const_cast<T*>(element));
}

}  // namespace

SMSM::SMSM(int dim)
    : dimensionality(dim),
      tempBufferCounter(0),
      sensorsDataCollection(nullptr),
      nextIDCandidate(0)
{
    // The qualified call states what happens in a constructor anyway: the base version runs, since
    // no derived part exists yet. A derived class has to set its own values in its own
    // constructor.
    SMSM::initializeValues();
}

SMSM::~SMSM()
{
    SMSM::finalize();
}

SMSM* SMSM::create(int dim)
{
    if (dim == 3)
        return new SMSM3D();
    return new SMSM2D();
}

void SMSM::clear()
{
    // Must come before initializeValues(), which sets the data collection pointer to null; in the
    // other order finalize() could no longer reach the collection.
    finalize();
    initializeValues();
}

// Sets the defaults of the values only. Elements and dimensionality stay as they are, so emptying
// a model takes clear().
void SMSM::initializeValues()
{
    name.clear();
    SpringForcesActive = true;
    TorsionForcesActive = true;
    SensorForcesActive = true;
    MassesRotatable = true;
    MassesIndependentlyRotatable = false;
    TimeStepDuration = 0.1;
    TimeStepDampingFactor = 0.75;
    LastPositionsCount = 10;
    BalanceMovementTolerance = 0.1;
    SpringForceFactor = 1.0;
    TorsionForceFactor = 1.0;
    SensorForceFactor = 1.0;
    DataSliceNumber = 0;
    DataTimePoint = 0;
    resetQualityOfFit();
    dynamicSMSMStateSystem.counters[0] = 0;
    tempBufferCounter = 0;
    resetWriteFlags();
    sensorsDataCollection = nullptr;
}

void SMSM::initializeValuesFrom(SMSM* source)
{
    // The copy is dispatched on the source, so the source's class decides which values are handed
    // over. A null source and the model itself are ignored.
    if (source && source != this)
        source->cloneValuesTo(this);
}

// Hands over values, not elements: the target keeps its own lists, its dimensionality and its data
// collection pointer. The two quality-of-fit maps are copied by content, so later learning in one
// model does not show in the other.
void SMSM::cloneValuesTo(SMSM* target)
{
    if (!target || target == this)
        return;
    target->name = name;
    target->SpringForcesActive = SpringForcesActive;
    target->TorsionForcesActive = TorsionForcesActive;
    target->SensorForcesActive = SensorForcesActive;
    target->MassesRotatable = MassesRotatable;
    target->MassesIndependentlyRotatable = MassesIndependentlyRotatable;
    target->TimeStepDuration = TimeStepDuration;
    target->TimeStepDampingFactor = TimeStepDampingFactor;
    target->BalanceMovementTolerance = BalanceMovementTolerance;
    target->SpringForceFactor = SpringForceFactor;
    target->TorsionForceFactor = TorsionForceFactor;
    target->SensorForceFactor = SensorForceFactor;
    target->DataSliceNumber = DataSliceNumber;
    target->DataTimePoint = DataTimePoint;
    target->QualityOfFitLearnedSamplesCount = QualityOfFitLearnedSamplesCount;
    target->QualityOfFitTorsionForceMinimum = QualityOfFitTorsionForceMinimum;
    target->QualityOfFitTorsionForceMaximum = QualityOfFitTorsionForceMaximum;
    target->QualityOfFitSpringForceMinimum = QualityOfFitSpringForceMinimum;
    target->QualityOfFitSpringForceMaximum = QualityOfFitSpringForceMaximum;
    target->QualityOfFitSensorGroupValueMinimumMap = QualityOfFitSensorGroupValueMinimumMap;
    target->QualityOfFitSensorGroupValueMaximumMap = QualityOfFitSensorGroupValueMaximumMap;
    target->dynamicSMSMStateSystem = dynamicSMSMStateSystem;
    target->tempBufferCounter = tempBufferCounter;
    target->writeSimulationStates = writeSimulationStates;
    target->writeStateSystemBuffer = writeStateSystemBuffer;
}

void SMSM::resetWriteFlags()
{
    writeSimulationStates = false;
    writeStateSystemBuffer = false;
}

void SMSM::finalize()
{
    resetSensorsDataCollection(true);
    // The packed copy holds raw pointers to masses and springs that are freed below; the next step
    // has to bind again instead of reusing them.
    invalidatePackedSimulation();
    // Element destructors leave their references alone, so the order only
    // matters for sensors, which unbind from nothing by now.
    deleteAllFromBack(massList);
    deleteAllFromBack(springList);
    deleteAllFromBack(faceList);
    deleteAllFromBack(sensorList);
    bufferIDs.clear();
}

// --- Identifiers ---------------------------------------------------------

void SMSM::initializeIDGeneration()
{
    // Rebuilt from the elements present now, because the delete methods here do not give
    // identifiers back. With elements 0, 1 and 3 the candidate ends at 2.
    usedIDs.clear();
    forEachElement(true, true, true, true, [&](ModelElement* e) { usedIDs.insert(e->id); });
    nextIDCandidate = 0;
    while (usedIDs.count(nextIDCandidate))
        ++nextIDCandidate;
}

// A wanted identifier is granted when it is not negative and unused; otherwise the search moves up
// from the candidate. With 0, 1 and 3 used and candidate 2, a call with -1 gives 2 and the next
// one skips 3 and gives 4. The result is reserved at once, so two calls in a row never give the
// same number. Relies on usedIDs matching the model.
int SMSM::getNextFreeID(int wanted)
{
    int result = wanted;
    if (wanted < 0 || usedIDs.count(wanted)) {
        while (usedIDs.count(nextIDCandidate))
            ++nextIDCandidate;
        result = nextIDCandidate++;
    }
    usedIDs.insert(result);
    return result;
}

void SMSM::compressElementIDs()
{
    int next = 0;
    // One counter runs through all four kinds, since they share one identifier space. References
    // between elements are pointers, so renumbering breaks none of them, but identifiers a caller
    // has stored become stale.
    forEachElement(true, true, true, true, [&](ModelElement* e) { e->id = next++; });
}

// --- Adding and deleting -------------------------------------------------

void SMSM::addMass(Mass* mass)
{
    insertMass(mass, massList.end());
}

void SMSM::addSpring(Spring* spring)
{
    insertSpring(spring, springList.end());
}

void SMSM::addFace(Face* face)
{
    insertFace(face, faceList.end());
}

void SMSM::addSensor(Sensor* sensor)
{
    insertSensor(sensor, sensorList.end());
}

// The mass goes in front of the position; the end iterator appends. The model owns it from here on
// and deletes it in finalize().
void SMSM::insertMass(Mass* mass, std::list<Mass*>::iterator position)
{
    invalidatePackedSimulation();
    massList.insert(position, mass);
}

void SMSM::insertSpring(Spring* spring, std::list<Spring*>::iterator position)
{
    invalidatePackedSimulation();
    // The ends must be set before insertion, because this is where the spring enters the masses'
    // back lists. A missing end is tolerated and simply gets no entry.
    if (spring->mass1)
        spring->mass1->springList.push_back(spring);
    if (spring->mass2)
        spring->mass2->springList.push_back(spring);
    springList.insert(position, spring);
}

void SMSM::insertFace(Face* face, std::list<Face*>::iterator position)
{
    // Corners and springs must be filled in beforehand, as the face registers with both here. The
    // packed copy holds no faces, so it stays valid.
    for (Mass* m : face->faceMasses)
        if (m)
            m->faceList.push_back(face);
    for (Spring* s : face->faceSprings)
        if (s)
            s->faceList.push_back(face);
    faceList.insert(position, face);
}

void SMSM::insertSensor(Sensor* sensor, std::list<Sensor*>::iterator position)
{
    if (sensor->mass)
        sensor->mass->sensorList.push_back(sensor);
    sensorList.insert(position, sensor);
}

void SMSM::deleteSensor(Sensor* sensor)
{
    // A pointer that is not in this model's list is ignored, so an element of another model is
    // never freed here. The search is linear; loops use the iterator overload.
    const auto it = std::find(sensorList.begin(), sensorList.end(), sensor);
    if (it != sensorList.end())
        deleteSensor(it);
}

void SMSM::deleteFace(Face* face)
{
    const auto it = std::find(faceList.begin(), faceList.end(), face);
    if (it != faceList.end())
        deleteFace(it);
}

void SMSM::deleteSpring(Spring* spring)
{
    const auto it = std::find(springList.begin(), springList.end(), spring);
    if (it != springList.end())
        deleteSpring(it);
}

void SMSM::deleteMass(Mass* mass)
{
    const auto it = std::find(massList.begin(), massList.end(), mass);
    if (it != massList.end())
        deleteMass(it);
}

// Unregisters from the mass first, so that no list keeps a pointer to the freed sensor. The
// returned iterator is the one after the erased entry, which lets a loop delete while it walks the
// list.
std::list<Sensor*>::iterator SMSM::deleteSensor(std::list<Sensor*>::iterator position)
{
    Sensor* sensor = *position;
    if (sensor->mass)
        removeFrom(sensor->mass->sensorList, sensor);
    const auto next = sensorList.erase(position);
    delete sensor;
    return next;
}

std::list<Face*>::iterator SMSM::deleteFace(std::list<Face*>::iterator position)
{
    Face* face = *position;
    // Both corner masses and edge springs list the face, so both sides are cleaned while the face
    // can still be read.
    for (Mass* m : face->faceMasses)
        if (m)
            removeFrom(m->faceList, face);
    for (Spring* s : face->faceSprings)
        if (s)
            removeFrom(s->faceList, face);
    const auto next = faceList.erase(position);
    delete face;
    return next;
}

std::list<Spring*>::iterator SMSM::deleteSpring(std::list<Spring*>::iterator position)
{
    invalidatePackedSimulation();
    Spring* spring = *position;
    // Only the end masses are cleaned. A face that still names this spring among its faceSprings
    // is not updated, so such faces have to be deleted or rebuilt by the caller.
    if (spring->mass1)
        removeFrom(spring->mass1->springList, spring);
    if (spring->mass2)
        removeFrom(spring->mass2->springList, spring);
    const auto next = springList.erase(position);
    delete spring;
    return next;
}

// Frees the mass alone. Springs, faces and sensors that point to it are not touched, so they must
// be gone or redirected before this call; deleting them later would reach through a dangling
// pointer.
std::list<Mass*>::iterator SMSM::deleteMass(std::list<Mass*>::iterator position)
{
    invalidatePackedSimulation();
    Mass* mass = *position;
    const auto next = massList.erase(position);
    delete mass;
    return next;
}

void SMSM::deleteElement(int id)
{
    ModelElement* e = getElement(id);
    if (!e)
        return;
    // Earlier marks are cleared first, otherwise the bulk deletion would take the user's current
    // selection along with this element. That selection is lost.
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
    e->marked = true;
    deleteMarkedElements();
}

// --- Lookup --------------------------------------------------------------

ModelElement* SMSM::getElement(int id)
{
    if (Mass* m = getMass(id))
        return m;
    if (Spring* s = getSpring(id))
        return s;
    if (Face* f = getFace(id))
        return f;
    return getSensor(id);
}

Mass* SMSM::getMass(int id)
{
    return withID(massList, id);
}

// Handing out a spring lets the caller change it.
Spring* SMSM::getSpring(int id)
{
    // Invalidation covers changes made before the next step binds the copy again. A caller that
    // keeps the pointer and changes the spring after that step has to call
    // invalidatePackedSimulation() itself.
    invalidatePackedSimulation();
    return withID(springList, id);
}

Face* SMSM::getFace(int id)
{
    return withID(faceList, id);
}

Sensor* SMSM::getSensor(int id)
{
    return withID(sensorList, id);
}

Spring* SMSM::getSpring(int massID1, int massID2)
{
    invalidatePackedSimulation();
    // Both masses are looked up first and an unknown identifier ends the search with null. The
    // springs are then scanned linearly, which is costly when called for many pairs.
    Mass* a = getMass(massID1);
    Mass* b = getMass(massID2);
    if (!a || !b)
        return nullptr;
    for (Spring* s : springList)
        if (s->connectsMasses(a, b))
            return s;
    return nullptr;
}

Mass* SMSM::getMassAtPosition(Vector position, bool withTolerance)
{
    for (Mass* m : massList) {
        // Compares with state 0 of the mass. Without tolerance the coordinates must be exactly
        // equal, which computed positions rarely are; with it, differences of about 1e-7 are
        // accepted. The first match in list order wins.
        const Vector& c = m->dynamicStateSystem[0].coordinates;
        if (withTolerance ? Coordinates<double>::areSimilarWithTolerance(c, position, 1e-7)
                          : c == position)
            return m;
    }
    return nullptr;
}

Mass* SMSM::getFirstMass(Groups groups, bool activeOnly)
{
    return firstOf(massList, groups, activeOnly);
}

Spring* SMSM::getFirstSpring(Groups groups, bool activeOnly)
{
    invalidatePackedSimulation();
    return firstOf(springList, groups, activeOnly);
}

Face* SMSM::getFirstFace(Groups groups, bool activeOnly)
{
    return firstOf(faceList, groups, activeOnly);
}

Sensor* SMSM::getFirstSensor(Groups groups, bool activeOnly)
{
    return firstOf(sensorList, groups, activeOnly);
}

std::list<Mass*> SMSM::getMassList(Groups groups)
{
    return elementsOfGroups(massList, groups);
}

std::list<Spring*> SMSM::getSpringList(Groups groups)
{
    invalidatePackedSimulation();
    return elementsOfGroups(springList, groups);
}

std::list<Face*> SMSM::getFaceList(Groups groups)
{
    return elementsOfGroups(faceList, groups);
}

std::list<Sensor*> SMSM::getSensorList(Groups groups)
{
    return elementsOfGroups(sensorList, groups);
}

std::list<Sensor*> SMSM::getSensorListByType(std::set<std::string> types, Groups groups)
{
    std::list<Sensor*> result;
    for (Sensor* s : sensorList)
        if (s->hasGroup(groups) && s->hasSensorTypes(types))
            result.push_back(s);
    return result;
}

int SMSM::getObjectCount(Groups groups, bool masses, bool springs, bool faces, bool sensors)
{
    int count = 0;
    forEachElementOfGroups(groups, masses, springs, faces, sensors, [&](ModelElement*) { ++count; });
    return count;
}

bool SMSM::isTopologicallyEqualSpringExistant(Spring* spring)
{
    return std::any_of(springList.begin(), springList.end(),
                       [&](Spring* s) { return s->isTopologicallyEqual(spring); });
}

bool SMSM::isTopologicallyEqualFaceExistant(Face* face)
{
    return std::any_of(faceList.begin(), faceList.end(),
                       [&](Face* f) { return f->isTopologicallyEqual(face); });
}

// --- References and repair -----------------------------------------------

void SMSM::buildReferencesFromTempIDLists()
{
    invalidatePackedSimulation();
    // A map replaces a linear getMass() per reference. When two masses share an identifier, the
    // later one in the list takes all references to it.
    std::map<int, Mass*> byID;
    for (Mass* m : massList)
        byID[m->id] = m;
    const auto find = [&](int id) -> Mass* {
        const auto it = byID.find(id);
        return it == byID.end() ? nullptr : it->second;
    };
    for (Spring* s : springList) {
        s->mass1 = find(s->tempMass1ID);
        s->mass2 = find(s->tempMass2ID);
        // The identifiers are used up here. A second call without refilling them would look up -1
        // and so lose the ends just set.
        s->tempMass1ID = -1;
        s->tempMass2ID = -1;
    }
    for (Face* f : faceList) {
        f->faceMasses.clear();
        // An unknown identifier leaves a null corner in its place rather than shortening the face,
        // so the corner count and order survive until makeValid() judges the face.
        for (int id : f->tempMassIDList)
            f->faceMasses.push_back(find(id));
        f->tempMassIDList.clear();
    }
    for (Sensor* s : sensorList) {
        s->mass = find(s->tempMassID);
        s->tempMassID = -1;
    }
    // All back lists are emptied before any is filled, so entries from an earlier state can
    // neither remain nor double up. The masses' spring lists must be complete before the faces
    // look for their springs at the end.
    for (Mass* m : massList) {
        m->springList.clear();
        m->faceList.clear();
        m->sensorList.clear();
    }
    for (Spring* s : springList)
        s->faceList.clear();
    for (Spring* s : springList) {
        if (s->mass1)
            s->mass1->springList.push_back(s);
        if (s->mass2)
            s->mass2->springList.push_back(s);
    }
    for (Face* f : faceList)
        for (Mass* m : f->faceMasses)
            if (m)
                m->faceList.push_back(f);
    for (Sensor* s : sensorList)
        if (s->mass)
            s->mass->sensorList.push_back(s);
    // Springs are found from the masses and register themselves at the face.
    for (Face* f : faceList)
        f->updateSprings(true);
}

void SMSM::updateFaceSprings()
{
    invalidatePackedSimulation();
    for (Face* f : faceList)
        f->updateSprings(true);
}

// Repairs in a fixed order: dimensionality, broken elements, each element's own values,
// duplicates, unconnected elements, identifiers, parameters. Later steps rely on earlier ones, for
// instance the face keys on corners that are present and distinct. Leaves nothing marked, so a
// selection does not survive, and returns whether anything was repaired or deleted.
bool SMSM::makeValid()
{
    bool changed = false;
    const auto clearMarks = [&] { setElementMarking(false, ModelElement::anyGroup(), true, true, true, true); };
    const auto deleteMarked = [&] {
        bool any = false;
        // Looks for a mark first, so that the result becomes true only when something is really
        // deleted.
        forEachElement(true, true, true, true, [&](ModelElement* e) { any = any || e->marked; });
        if (any) {
            deleteMarkedElements();
            changed = true;
        }
    };

    forEachElement(true, true, true, true, [&](ModelElement* e) {
        if (e->dimensionality != dimensionality) {
            e->dimensionality = dimensionality;
            e->makeDimensionalityValid();
            changed = true;
        }
    });

    clearMarks();
    for (Spring* s : springList)
        s->marked = s->isDegenerated();
    for (Face* f : faceList)
        f->marked = f->isDegenerated();
    deleteMarked();

    // A pass of its own, so that only faces which survived the degeneration test are asked whether
    // they are simplices.
    clearMarks();
    for (Face* f : faceList)
        f->marked = !f->isSimplex();
    deleteMarked();

    // The call stands on the left of the or: with the operands swapped, the first change would
    // short-circuit the expression and leave the remaining elements unrepaired.
    forEachElement(true, true, true, true, [&](ModelElement* e) { changed = e->makeValid() || changed; });

    // The first of topologically equal elements stays. A key per element
    // finds an earlier equal one in one lookup: pairwise comparison made
    // reading a model of 20k springs take seconds.
    clearMarks();
    {
        // Springs are equal when they join the same two mass identifiers in
        // either direction; one missing a mass equals none.
        std::unordered_set<std::uint64_t> seen;
        seen.reserve(springList.size());
        for (Spring* s : springList) {
            if (!s->mass1 || !s->mass2)
                continue;
            const int low = std::min(s->mass1->id, s->mass2->id);
            const int high = std::max(s->mass1->id, s->mass2->id);
            // The smaller identifier fills the upper 32 bits and the larger the lower ones, so
            // springs 7-3 and 3-7 both give 3 above and 7 below. The cast to 32 unsigned bits
            // keeps the sign of a negative identifier from spilling into the upper half.
            const std::uint64_t key =
                std::uint64_t(std::uint32_t(low)) << 32 | std::uint64_t(std::uint32_t(high));
            // The insertion fails for a key already seen, so the first spring of a pair stays
            // unmarked and each later one is marked.
            s->marked = !seen.insert(key).second;
        }
    }
    {
        // Faces are equal when they run through the same corner cycle from
        // any start (a reversed cycle is another face). The steps above left
        // only distinct, present corners, so starting the cycle at its
        // smallest corner gives one key per class.
        std::set<std::vector<std::uintptr_t>> seen;
        std::vector<std::uintptr_t> cycle;
        for (Face* f : faceList) {
            const std::size_t n = f->faceMasses.size();
            cycle.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                cycle[i] = reinterpret_cast<std::uintptr_t>(f->faceMasses[i]);
            // With corners A < B < C, the cycles C, A, B and B, C, A both become A, B, C, while
            // the reversed C, B, A becomes A, C, B and counts as another face. The rotation acts
            // on the copy; the face keeps its own corner order.
            std::rotate(cycle.begin(), std::min_element(cycle.begin(), cycle.end()), cycle.end());
            f->marked = !seen.insert(cycle).second;
        }
    }
    deleteMarked();

    clearMarks();
    // Masses are left out, so an isolated mass stays in the model. Runs after the deletions above,
    // which may have taken away what an element was connected to.
    forEachElement(false, true, true, true, [&](ModelElement* e) { e->marked = !e->isConnected(); });
    deleteMarked();

    clearMarks();
    usedIDs.clear();
    // From here a mark means "needs a new identifier". All identifiers are collected before any is
    // replaced, so a new one cannot collide with an element further on: 0, 2, 2, 1 becomes 0, 2,
    // 3, 1. The first holder keeps its number.
    forEachElement(true, true, true, true, [&](ModelElement* e) {
        if (!usedIDs.insert(e->id).second)
            e->marked = true;
    });
    nextIDCandidate = 0;
    forEachElement(true, true, true, true, [&](ModelElement* e) {
        if (e->marked) {
            e->id = getNextFreeID(-1);
            changed = true;
        }
    });
    clearMarks();

    // The value and its replacement are generic because both integers and doubles pass through;
    // the condition is evaluated by the caller beforehand.
    const auto repair = [&](auto& value, bool bad, auto replacement) {
        if (bad) {
            value = replacement;
            changed = true;
        }
    };
    // The conditions are written as negated valid ranges because every comparison with NaN is
    // false: !(x > 0.0) catches a NaN, x <= 0.0 would let it through.
    repair(TimeStepDuration, !(TimeStepDuration > 0.0), 0.1);
    repair(TimeStepDampingFactor, !(TimeStepDampingFactor >= 0.0 && TimeStepDampingFactor <= 1.0),
           0.75);
    repair(LastPositionsCount, LastPositionsCount < 0, 10);
    repair(BalanceMovementTolerance, !(BalanceMovementTolerance >= 0.0), 0.1);
    repair(SpringForceFactor, !(SpringForceFactor >= 0.0), 1.0);
    repair(TorsionForceFactor, !(TorsionForceFactor >= 0.0), 1.0);
    repair(SensorForceFactor, !(SensorForceFactor >= 0.0), 1.0);
    return changed;
}

}  // namespace vorl
