#include <algorithm>
#include <random>
#include <vector>

#include "core/Mathematics.h"
#include "model/DataCollection.h"
#include "model/SMSMElementVisit.h"
#include "model/VoxelBasedSensor.h"

namespace vorl {

namespace {

constexpr double pi = 3.141592653589793;

}  // namespace

// --- Forces and steps ----------------------------------------------------

void SMSM::calculateForces(bool record, bool structuralOnly, bool resultants)
{
    const bool collect = record || structuralOnly;
    if (collect)
        resetQualityOfFitForceInformation();
    resetMassForces();
    if (MassesRotatable)
        rotateMassesIntoBalance(MassesIndependentlyRotatable, true);
    if (SpringForcesActive)
        applySpringForces(collect);
    if (TorsionForcesActive)
        applyTorsionForces(collect);
    if (SensorForcesActive && !structuralOnly)
        applySensorForces();
    if (collect)
        calculateQualityOfFitForceInformation(resultants);
}

void SMSM::resetMassForces()
{
    for (Mass* m : massList)
        if (m->active)
            m->force = Vector(dimensionality, 0.0);
}

void SMSM::applySpringForces(bool record)
{
    for (Spring* s : springList) {
        if (!s->isActiveInSimulation())
            continue;
        Vector u = s->mass2->dynamicStateSystem[0].coordinates -
                   s->mass1->dynamicStateSystem[0].coordinates;
        const double length = u.getLength();
        if (Mathematics::areSimilarWithTolerance(length, 0.0, 1e-7))
            continue;
        const double rest = s->dynamicStateSystem[0].restLength;
        const double extension = s->relativeExpansion ? (length - rest) / rest : length - rest;
        u.normalize();
        const Vector force = u * (extension * s->expansionConstant) * SpringForceFactor;
        s->mass1->force += force;
        s->mass2->force -= force;
        if (record) {
            s->mass1->springForceList.push_back(force);
            s->mass2->springForceList.push_back(force * -1.0);
        }
    }
}

void SMSM::applyTorsionForces(bool record)
{
    for (Mass* m : massList) {
        if (!m->active)
            continue;
        for (Spring* s : m->springList) {
            if (!s->isActiveInSimulation())
                continue;
            Mass* other = s->getOppositeMass(m);
            if (!other)
                continue;
            const Vector r = s->getRestDirectionNormalizedVectorFromMass(m, 0);
            Vector d = other->dynamicStateSystem[0].coordinates - m->dynamicStateSystem[0].coordinates;
            const double length = d.getLength();
            d.normalize();
            const double angle = Vector::angleBetweenNormalizedVectors(r, d);
            if (Mathematics::areSimilarWithTolerance(angle, 0.0, 1e-7) ||
                Mathematics::areSimilarWithTolerance(angle, pi, 1e-7))
                continue;
            double b = angle * m->torsionConstant *
                       (s->getMassIndex(m) == 0 ? s->torsionFactor1 : s->torsionFactor2);
            if (!m->angleForce)
                b /= length;
            const Vector p = Vector::perpendicularNormalizedVectorFromNormalizedVectorToNormalizedVector(d, r);
            const Vector force = p * (b * TorsionForceFactor);
            other->force += force;
            if (record)
                other->torsionForceList.push_back(force);
        }
    }
}

void SMSM::applySensorForces()
{
    for (Mass* m : massList) {
        if (!m->active)
            continue;
        for (Sensor* s : m->sensorList)
            if (s->active)
                m->force += s->getForceVector(DataSliceNumber, DataTimePoint) * SensorForceFactor;
    }
}

void SMSM::moveMassesByForces()
{
    for (Mass* m : massList) {
        if (!m->active)
            continue;
        if (!m->fixedPosition) {
            DynamicMassState& state = m->dynamicStateSystem[0];
            const Vector acceleration = m->force / m->weight;
            state.velocityVector *= TimeStepDampingFactor;
            state.velocityVector += acceleration * TimeStepDuration;
            state.velocityVector *= m->movementProjectionVector;
            state.coordinates += state.velocityVector * TimeStepDuration;
        }
        m->addCurrentPosition(LastPositionsCount);
    }
}

void SMSM::simulateStep(bool record)
{
    copyDynamicStateToDynamicState(0, 3);
    calculateForces(record, false, false);
    moveMassesByForces();
    ++dynamicSMSMStateSystem.counters[0];
}

void SMSM::initializeSimulation(bool resetVelocityToo)
{
    copyDynamicStateToDynamicState(0, 2);
    copyDynamicStateToDynamicState(0, 3);
    for (Mass* m : massList)
        m->resetLastPostions();
    if (resetVelocityToo)
        resetVelocity();
    dynamicSMSMStateSystem.counters[0] = 0;
}

bool SMSM::isBalanced()
{
    for (Mass* m : massList)
        if (m->active && !m->movedInTolerance(LastPositionsCount, BalanceMovementTolerance))
            return false;
    return true;
}

void SMSM::deform(bool activeOnly)
{
    std::vector<Mass*> chosen;
    for (Mass* m : massList)
        if (!activeOnly || m->active)
            chosen.push_back(m);
    std::vector<Vector> positions;
    positions.reserve(chosen.size());
    for (Mass* m : chosen)
        positions.push_back(m->dynamicStateSystem[0].coordinates);
    std::random_device device;
    std::mt19937 generator(device());
    std::shuffle(positions.begin(), positions.end(), generator);
    for (std::size_t i = 0; i < chosen.size(); ++i)
        chosen[i]->dynamicStateSystem[0].coordinates = positions[i];
}

void SMSM::pertubateMasses(Groups groups, double amplitude)
{
    const Vector low(dimensionality, -amplitude), high(dimensionality, amplitude);
    for (Mass* m : massList)
        if (m->hasGroup(groups))
            m->dynamicStateSystem[0].coordinates += Mathematics::randomVector(low, high);
}

void SMSM::setMovementProjection(Vector projection, Groups groups)
{
    for (int i = 0; i < projection.getComponentCount(); ++i)
        if (projection[i] != 0.0 && projection[i] != 1.0)
            projection[i] = 1.0;
    for (Mass* m : massList)
        if (m->hasGroup(groups))
            m->movementProjectionVector = projection;
}

void SMSM::resetVelocity()
{
    for (Mass* m : massList)
        m->dynamicStateSystem[0].velocityVector = Vector(dimensionality, 0.0);
}

void SMSM::resetMovementHistory()
{
    for (Mass* m : massList)
        m->resetLastPostions();
}

void SMSM::resetCompletely()
{
    copyDynamicStateToDynamicState(1, 0);
}

void SMSM::copyDynamicStateToDynamicState(int from, int to)
{
    forEachElement(true, true, true, true,
                   [&](ModelElement* e) { e->copyDynamicStateToDynamicState(from, to); });
}

void SMSM::rotateMassesIntoBalance(bool, bool) {}

void SMSM::resetQualityOfFitForceInformation()
{
    for (Mass* m : massList) {
        m->torsionForceList.clear();
        m->springForceList.clear();
    }
    std::fill(std::begin(qualityOfFitForceInformation), std::end(qualityOfFitForceInformation), 0.0);
}

void SMSM::calculateQualityOfFitForceInformation(bool) {}

// --- Sensors data collection -----------------------------------------------

void SMSM::setSensorsDataCollection(DataCollection* collection, bool, bool deleteOld)
{
    if (!collection) {
        resetSensorsDataCollection(deleteOld);
        return;
    }
    collection->refer();
    for (Mass* m : massList)
        for (Sensor* s : m->sensorList)
            s->setDataCollection(collection, true);
    DataCollection* previous = sensorsDataCollection;
    if (previous && previous != collection) {
        // Sensors without a mass are not rebound; they must not keep the old
        // collection when it goes.
        for (Sensor* s : sensorList)
            if (s->dataCollection == previous)
                s->resetDataCollection();
    }
    if (previous) {
        previous->unrefer();
        if (deleteOld && !previous->isRefered())
            delete previous;
    }
    sensorsDataCollection = collection;
}

void SMSM::resetSensorsDataCollection(bool deleteWhenUnreferred)
{
    DataCollection* collection = sensorsDataCollection;
    if (!collection)
        return;
    for (Sensor* s : sensorList)
        if (s->dataCollection == collection)
            s->resetDataCollection();
    collection->unrefer();
    if (deleteWhenUnreferred && !collection->isRefered())
        delete collection;
    sensorsDataCollection = nullptr;
}

void SMSM::resetSensorsDataCollectionDatasetCaches()
{
    if (sensorsDataCollection)
        sensorsDataCollection->resetDatasetCaches(false);
}

void SMSM::resetSensorCaches(bool individualOnly, Groups groups)
{
    for (Sensor* s : getSensorList(groups)) {
        if (!s->voxelBased)
            continue;
        auto* v = dynamic_cast<VoxelBasedSensor*>(s);
        if (!v)
            continue;
        if (individualOnly)
            v->resetIndividualCaches();
        else
            v->resetCaches();
    }
}

// --- Dynamic-state buffers ---------------------------------------------------

void SMSM::saveToDynamicStateSystemBuffer(int id)
{
    dynamicSMSMStateSystemBuffer[id] = dynamicSMSMStateSystem;
    forEachElement(true, true, false, false,
                   [&](ModelElement* e) { e->saveToDynamicStateSystemBuffer(id); });
    bufferIDs.insert(id);
}

void SMSM::loadFromDynamicStateSystemBuffer(int id)
{
    const auto it = dynamicSMSMStateSystemBuffer.find(id);
    if (it != dynamicSMSMStateSystemBuffer.end())
        dynamicSMSMStateSystem = it->second;
    forEachElement(true, true, false, false,
                   [&](ModelElement* e) { e->loadFromDynamicStateSystemBuffer(id); });
}

void SMSM::deleteInDynamicStateSystemBuffer(int id)
{
    dynamicSMSMStateSystemBuffer.erase(id);
    forEachElement(true, true, false, false,
                   [&](ModelElement* e) { e->deleteInDynamicStateSystemBuffer(id); });
    bufferIDs.erase(id);
}

void SMSM::clearDynamicStateSystemBuffer()
{
    dynamicSMSMStateSystemBuffer.clear();
    forEachElement(true, true, false, false,
                   [](ModelElement* e) { e->clearDynamicStateSystemBuffer(); });
    bufferIDs.clear();
}

void SMSM::pushToTempDynamicStateSystemBuffer()
{
    --tempBufferCounter;
    saveToDynamicStateSystemBuffer(tempBufferCounter);
}

void SMSM::popFromTempDynamicStateSystemBuffer()
{
    if (tempBufferCounter >= 0)
        return;
    loadFromDynamicStateSystemBuffer(tempBufferCounter);
    deleteInDynamicStateSystemBuffer(tempBufferCounter);
    ++tempBufferCounter;
}

void SMSM::restoreFromTempDynamicStateSystemBuffer()
{
    if (tempBufferCounter >= 0)
        return;
    loadFromDynamicStateSystemBuffer(-1);
    clearTempDynamicStateSystemBuffer();
}

void SMSM::clearTempDynamicStateSystemBuffer()
{
    while (tempBufferCounter < 0) {
        deleteInDynamicStateSystemBuffer(tempBufferCounter);
        ++tempBufferCounter;
    }
}

bool SMSM::getCalculatedDynamicStateSystemBufferExistance(int id, bool all)
{
    bool every = dynamicSMSMStateSystemBuffer.count(id) > 0;
    bool any = every;
    forEachElement(true, true, false, false, [&](ModelElement* e) {
        const bool held = e->isInDynamicStateSystemBufferExistant(id);
        every = every && held;
        any = any || held;
    });
    return all ? every : any;
}

void SMSM::updateDynamicStateSystemBufferIDSet(bool completeOnly)
{
    bufferIDs.clear();
    for (const auto& entry : dynamicSMSMStateSystemBuffer)
        bufferIDs.insert(entry.first);
    forEachElement(true, true, false, false, [&](ModelElement* e) {
        const std::set<int> ids = e->getDynamicStateSystemBufferIDSet();
        bufferIDs.insert(ids.begin(), ids.end());
    });
    if (!completeOnly)
        return;
    for (auto it = bufferIDs.begin(); it != bufferIDs.end();)
        it = getCalculatedDynamicStateSystemBufferExistance(*it, true) ? std::next(it)
                                                                       : bufferIDs.erase(it);
}

}  // namespace vorl
