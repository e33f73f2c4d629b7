#include <algorithm>
#include <cmath>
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
    if (collect || !(SpringForcesActive || TorsionForcesActive) || !applyStructuralForcesFlat()) {
        if (SpringForcesActive)
            applySpringForces(collect);
        if (TorsionForcesActive)
            applyTorsionForces(collect);
    }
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

// A plain force calculation works on flat copies of the positions with the
// arithmetic of the Vector operations below, so that a step reads each spring
// once and makes no temporaries. Recording, and a model whose vectors do not
// all have its dimensionality (read but not repaired), take the Vector
// operations.

namespace {

// Mathematics::areSimilarWithTolerance with 1e-7, inline for the step.
bool withinTolerance(double a, double b, double tolerance)
{
    return tolerance >= std::fabs(b - a);
}

bool hasCount(const Vector& v, int n)
{
    return v.getComponentCount() == n;
}

bool springActive(const Spring* s)
{
    return s->active && s->mass1 && s->mass2 && s->mass1->active && s->mass2->active;
}

// The torsion force of one spring seen from one of its masses m, added to the
// force of the other end: u is the spring vector from the first to the
// second mass, sign 1 seen from the first mass and -1 from the second.
void addTorsionForce(const Mass* m, const Vector& r, double springFactor, const double* u,
                     double length, double sign, double* otherForce, int n, double modelFactor)
{
    double d[Vector::maxComponentCount];
    if (std::fabs(length) <= 1e-7) {
        for (int i = 0; i < n; ++i)
            d[i] = i == 0 ? 1.0 : 0.0;
    } else {
        for (int i = 0; i < n; ++i)
            d[i] = sign * u[i] / length;
    }
    double cosine = 0.0;
    for (int i = 0; i < n; ++i)
        cosine += r[i] * d[i];
    const double angle = std::acos(std::min(1.0, std::max(-1.0, cosine)));
    if (withinTolerance(angle, 0.0, 1e-7) ||
        withinTolerance(angle, pi, 1e-7))
        return;
    double b = angle * m->torsionConstant * springFactor;
    if (!m->angleForce)
        b /= length;
    double along = 0.0;
    for (int i = 0; i < n; ++i)
        along += d[i] * r[i];
    double p[Vector::maxComponentCount];
    double pSquared = 0.0;
    for (int i = 0; i < n; ++i) {
        p[i] = r[i] - along * d[i];
        pSquared += p[i] * p[i];
    }
    const double pLength = std::sqrt(pSquared);
    const double scale = b * modelFactor;
    for (int i = 0; i < n; ++i) {
        const double unit = std::fabs(pLength) <= 1e-7 ? (i == 0 ? 1.0 : 0.0) : p[i] / pLength;
        otherForce[i] += unit * scale;
    }
}

}  // namespace

void SMSM::applySpringForces(bool record)
{
    for (Spring* s : springList) {
        if (!springActive(s))
            continue;
        Mass* a = s->mass1;
        Mass* b = s->mass2;
        Vector u = b->dynamicStateSystem[0].coordinates - a->dynamicStateSystem[0].coordinates;
        const double length = u.getLength();
        if (Mathematics::areSimilarWithTolerance(length, 0.0, 1e-7))
            continue;
        const double rest = s->dynamicStateSystem[0].restLength;
        const double extension = s->relativeExpansion ? (length - rest) / rest : length - rest;
        u.normalize();
        const Vector force = u * (extension * s->expansionConstant) * SpringForceFactor;
        a->force += force;
        b->force -= force;
        if (record) {
            a->springForceList.push_back(force);
            b->springForceList.push_back(force * -1.0);
        }
    }
}

void SMSM::applyTorsionForces(bool record)
{
    for (Mass* m : massList) {
        if (!m->active)
            continue;
        for (Spring* s : m->springList) {
            if (!springActive(s))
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

bool SMSM::applyStructuralForcesFlat()
{
    const int n = dimensionality;
    StepScratch& w = scratch;
    const std::size_t massCount = massList.size();
    w.masses.assign(massList.begin(), massList.end());
    w.positions.resize(massCount * n);
    w.forces.assign(massCount * n, 0.0);
    w.massActive.resize(massCount);
    for (std::size_t k = 0; k < massCount; ++k) {
        Mass* m = w.masses[k];
        const Vector& c = m->dynamicStateSystem[0].coordinates;
        if (!hasCount(c, n) || !hasCount(m->force, n))
            return false;
        m->simulationIndex = static_cast<int>(k);
        w.massActive[k] = m->active;
        for (int i = 0; i < n; ++i)
            w.positions[k * n + i] = c[i];
    }
    const auto indexOf = [&](const Mass* m) {
        const int k = m->simulationIndex;
        return k >= 0 && std::size_t(k) < massCount && w.masses[k] == m ? k : -1;
    };

    // Springs in list order: the spring force, then the torsion seen from
    // each end. Taking the torsion pairs spring by spring reads every spring
    // once; the forces equal those of the walk over each mass's springs up to
    // the rounding of their sums.
    for (Spring* s : springList) {
        if (!springActive(s))
            continue;
        const int a = indexOf(s->mass1), b = indexOf(s->mass2);
        if (a < 0 || b < 0)
            return false;
        const DynamicSpringState& state = s->dynamicStateSystem[0];
        if (!hasCount(state.restDirectionNormalizedVector1, n) ||
            !hasCount(state.restDirectionNormalizedVector2, n))
            return false;
        double u[Vector::maxComponentCount];
        double squared = 0.0;
        for (int i = 0; i < n; ++i) {
            u[i] = w.positions[b * n + i] - w.positions[a * n + i];
            squared += u[i] * u[i];
        }
        const double length = std::sqrt(squared);
        if (SpringForcesActive && !withinTolerance(length, 0.0, 1e-7)) {
            const double rest = state.restLength;
            const double extension = s->relativeExpansion ? (length - rest) / rest : length - rest;
            const double scale = extension * s->expansionConstant;
            for (int i = 0; i < n; ++i) {
                const double f = (u[i] / length) * scale * SpringForceFactor;
                w.forces[a * n + i] += f;
                w.forces[b * n + i] -= f;
            }
        }
        if (TorsionForcesActive) {
            addTorsionForce(s->mass1, state.restDirectionNormalizedVector1, s->torsionFactor1, u,
                            length, 1.0, &w.forces[b * n], n, TorsionForceFactor);
            addTorsionForce(s->mass2, state.restDirectionNormalizedVector2, s->torsionFactor2, u,
                            length, -1.0, &w.forces[a * n], n, TorsionForceFactor);
        }
    }

    for (std::size_t k = 0; k < massCount; ++k)
        if (w.massActive[k])
            for (int i = 0; i < n; ++i)
                w.masses[k]->force[i] = w.forces[k * n + i];
    return true;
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
        DynamicMassState& state = m->dynamicStateSystem[0];
        const int n = dimensionality;
        if (!m->fixedPosition && hasCount(state.coordinates, n) && hasCount(state.velocityVector, n) &&
            hasCount(m->force, n) && hasCount(m->movementProjectionVector, n)) {
            for (int i = 0; i < n; ++i) {
                const double acceleration = m->force[i] / m->weight;
                double v = state.velocityVector[i] * TimeStepDampingFactor;
                v += acceleration * TimeStepDuration;
                v *= m->movementProjectionVector[i];
                state.velocityVector[i] = v;
                state.coordinates[i] += v * TimeStepDuration;
            }
        } else if (!m->fixedPosition) {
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
    // Faces and sensors keep no dynamic state: only masses and springs copy.
    for (Mass* m : massList)
        m->dynamicStateSystem[3] = m->dynamicStateSystem[0];
    for (Spring* s : springList)
        s->dynamicStateSystem[3] = s->dynamicStateSystem[0];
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
