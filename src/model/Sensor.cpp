/*
 * Ties a sensor to the mass it sits on and the data collection it reads, and turns the kind's
 * basic force into the force that acts. Geometric questions are passed to the mass, with false, a
 * zero vector or -1.0 as the answer when there is none. Rebinding runs in a fixed order:
 * resetInput while the old collection is still set, then the pointer change, then getInput. Saving
 * and loading handle the mass as an ID in tempMassID, so buildTempIDListsFromReferences has to run
 * before the values are written.
 */
#include "model/Sensor.h"

#include "model/DataCollection.h"
#include "model/Mass.h"

namespace vorl {

Sensor::Sensor(int dimensionality)
    : ModelElement(dimensionality),
      type("no type"),
      voxelBased(false),
      mass(nullptr),
      dataCollection(nullptr),
      sensorConstant(1.0),
      forceInverting(false),
      normalForceProjection(false),
      sensorOffset(0.0),
      tempMassID(-1)
{
    Sensor::initializeValues();
}

Sensor::~Sensor()
{
    // The kinds unbind in their own destructors; a collection must never keep
    // a pointer to a destroyed sensor, so drop whatever is left.
    if (dataCollection)
        dataCollection->unregisterSensor(this);
}

// Meant for the destructor of a kind: once ~Sensor runs, virtual calls no longer reach the kind's
// resetInput. Clearing the pointer at the end keeps ~Sensor from unregistering a second time.
void Sensor::unbindForDestruction()
{
    if (!dataCollection)
        return;
    resetInput();
    dataCollection->unregisterSensor(this);
    dataCollection = nullptr;
}

void Sensor::initializeValues()
{
    ModelElement::initializeValues();
    mass = nullptr;
    // Forgets the collection without telling it, so a bound sensor has to go through
    // resetDataCollection first, as clear does.
    dataCollection = nullptr;
    sensorConstant = 1.0;
    forceInverting = false;
    normalForceProjection = false;
    sensorOffset = 0.0;
}

void Sensor::clear()
{
    resetDataCollection();
    ModelElement::clear();
}

bool Sensor::makeValid()
{
    bool changed = ModelElement::makeValid();
    // Zero is allowed and switches the force off. A negative constant such as -2 becomes 1, not 2;
    // the direction is turned with forceInverting instead.
    if (sensorConstant < 0.0) {
        sensorConstant = 1.0;
        changed = true;
    }
    return changed;
}

void Sensor::cloneValuesTo(ModelElement* target)
{
    ModelElement::cloneValuesTo(target);
    auto* s = dynamic_cast<Sensor*>(target);
    if (!s)
        return;
    // Mass and collection are left out, so a clone has to be connected and bound on its own.
    s->sensorConstant = sensorConstant;
    s->forceInverting = forceInverting;
    s->normalForceProjection = normalForceProjection;
    s->sensorOffset = sensorOffset;
}

bool Sensor::isPositionFixed()
{
    return mass && mass->isPositionFixed();
}

void Sensor::setPositionFixed(bool fixed)
{
    if (mass)
        mass->setPositionFixed(fixed);
}

void Sensor::setDirectionFixed(bool fixed)
{
    if (mass)
        mass->fixedDirection = fixed;
}

bool Sensor::isBoundary()
{
    return mass && mass->isBoundary();
}

bool Sensor::isOuterBoundary()
{
    return mass && mass->isOuterBoundary();
}

Vector Sensor::getCenter()
{
    return mass ? mass->getCenter() : Vector(dimensionality, 0.0);
}

double Sensor::getSquaredDistanceToPoint(const Vector& point)
{
    // -1.0 cannot be a squared distance and marks a sensor without a mass; test for it before
    // searching for a minimum.
    return mass ? mass->getSquaredDistanceToPoint(point) : -1.0;
}

Vector Sensor::getNormalizedNormal()
{
    return mass ? mass->getNormalizedNormal() : Vector(dimensionality, 0.0);
}

bool Sensor::hasSensorTypes(std::set<std::string> types)
{
    return types.count(type) > 0;
}

bool Sensor::isInRange(int axis, double minimum, double maximum)
{
    return mass && mass->isInRange(axis, minimum, maximum);
}

bool Sensor::isParallelToHyperPlane(int axis)
{
    return mass && mass->isParallelToHyperPlane(axis);
}

bool Sensor::isIntersectingHyperPlane(int axis, double value)
{
    return mass && mass->isIntersectingHyperPlane(axis, value);
}

bool Sensor::isInsideBoundingBox(const WorldBoundingBox& box)
{
    return mass && mass->isInsideBoundingBox(box);
}

bool Sensor::isActiveInSimulation() const
{
    return active && mass && mass->active;
}

Vector Sensor::getSensorPosition()
{
    if (!mass)
        return Vector(dimensionality, 0.0);
    const DynamicMassState& state = mass->dynamicStateSystem[0];
    if (!mass->isBoundary())
        return state.coordinates;
    // With coordinates (5, 5), normal (0, 1) and offset 2 the sensor sits at (5, 7); a negative
    // offset goes the other way.
    return state.coordinates + state.normalNormalizedVector * sensorOffset;
}

// A basic force (3, 4) with constant 2 and inverting becomes (-6, -8); projected on the normal (0,
// 1) it ends as (0, -8). The projection relies on a stored normal of unit length.
Vector Sensor::getForceVector(int sliceNumber, int timePoint)
{
    Vector force = getBasicForceVector(sliceNumber, timePoint) * sensorConstant;
    if (forceInverting)
        force *= -1.0;
    if (normalForceProjection && mass)
        force = Vector::projectionOnNormalizedVector(
            force, mass->dynamicStateSystem[0].normalNormalizedVector);
    return force;
}

void Sensor::setDataCollection(DataCollection* collection, bool force)
{
    if (collection == dataCollection && !force)
        return;
    resetInput();
    dataCollection = collection;
    getInput();
}

void Sensor::resetDataCollection()
{
    if (!dataCollection)
        return;
    resetInput();
    dataCollection = nullptr;
    getInput();
}

void Sensor::refreshInput()
{
    resetInput();
    getInput();
}

// Keys unknown here go to the kind, whose result tells whether the key was understood.
bool Sensor::readElementSpecificValue(std::string key, std::istream& in)
{
    if (key == "Type")
        type = readStringValue(in);
    else if (key == "MassID")
        tempMassID = readIntValue(in);
    else if (key == "SensorConstant")
        sensorConstant = readDoubleValue(in);
    else if (key == "ForceInverting")
        forceInverting = readBoolValue(in);
    else if (key == "NormalForceProjection")
        normalForceProjection = readBoolValue(in);
    else if (key == "SensorOffset")
        sensorOffset = readDoubleValue(in);
    else
        return readSensorTypeSpecificValue(key, in);
    return true;
}

void Sensor::writeElementSpecificValues(std::ostream& out)
{
    writeValue(out, "Type", type);
    writeValue(out, "MassID", tempMassID);
    writeValue(out, "SensorConstant", sensorConstant);
    writeValue(out, "ForceInverting", forceInverting);
    writeValue(out, "NormalForceProjection", normalForceProjection);
    writeValue(out, "SensorOffset", sensorOffset);
    writeSensorTypeSpecificValue(out);
}

void Sensor::buildTempIDListsFromReferences()
{
    tempMassID = mass ? mass->id : -1;
}

void Sensor::clearTempIDLists()
{
    tempMassID = -1;
}

}  // namespace vorl
