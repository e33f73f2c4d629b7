/*
 * Links two masses and keeps, for each dynamic state, a rest length and a rest direction seen from
 * either end. Actual lengths, vectors and centers are not stored but computed from the coordinates
 * of the masses; without both ends they fall back to 0 or a zero vector. The relaxing, scaling and
 * rotating methods change the rest values of state 0 alone. Before saving,
 * buildTempIDListsFromReferences must turn the mass pointers into IDs, and reading fills in those
 * IDs rather than the pointers.
 */
#include "model/Spring.h"

#include <cmath>
#include <ostream>

#include "core/Mathematics.h"
#include "core/Quaternion.h"
#include "core/Vector2D.h"
#include "core/Vector3D.h"
#include "model/Face.h"
#include "model/Mass.h"

namespace vorl {

namespace {
// The position in this list is the field number that reading, writing and directionField rely on:
// 0 is the length, 1 and 2 are the directions. The names also go into the saved keys, so renaming
// one makes its saved values unreadable.
const char* const springFieldNames[] = {"RestLength", "RestDirectionNormalizedVector1",
                                        "RestDirectionNormalizedVector2"};
constexpr int springFieldCount = 3;

const Vector& position(const Mass* m, int state = 0)
{
    return m->dynamicStateSystem[state].coordinates;
}
}  // namespace

DynamicSpringState::DynamicSpringState(int dimensionality)
    : restLength(1.0),
      restDirectionNormalizedVector1(unitVector(dimensionality)),
      restDirectionNormalizedVector2(unitVector(dimensionality))
{
}

Spring::Spring(int dimensionality)
    : DynamicStateElement(dimensionality), tempMass1ID(-1), tempMass2ID(-1)
{
    initializeValues();
}

Spring::~Spring() = default;

Spring* Spring::clone()
{
    auto* s = new Spring(dimensionality);
    cloneValuesTo(s);
    return s;
}

Spring* Spring::cloneToDimensionality(int d)
{
    return cloneAs(new Spring(d), d);
}

void Spring::initializeValues()
{
    ModelElement::initializeValues();
    mass1 = nullptr;
    mass2 = nullptr;
    dynamicStateSystem = DynamicSpringStateSystem(dimensionality);
    expansionConstant = 1.0;
    relativeExpansion = true;
    torsionFactor1 = 1.0;
    torsionFactor2 = 1.0;
}

void Spring::cloneValuesTo(ModelElement* target)
{
    ModelElement::cloneValuesTo(target);
    auto* s = static_cast<Spring*>(target);
    // The masses are not copied: a clone starts with both ends null and has to be connected
    // afterwards.
    s->dynamicStateSystem = dynamicStateSystem;
    s->expansionConstant = expansionConstant;
    s->relativeExpansion = relativeExpansion;
    s->torsionFactor1 = torsionFactor1;
    s->torsionFactor2 = torsionFactor2;
}

namespace {
bool fitStates(Spring::DynamicSpringStateSystem& system, int dimensionality)
{
    bool changed = false;
    for (Spring::DynamicSpringState& s : system.states) {
        for (Vector* v : {&s.restDirectionNormalizedVector1, &s.restDirectionNormalizedVector2}) {
            // Fitting comes first because a changed number of components can change the length:
            // (0.6, 0, 0.8) cut to two components is only 0.6 long. The |= form runs both steps
            // even when the first already reported a change.
            changed |= fitVectorToDimensionality(*v, dimensionality);
            changed |= normalizeIfNeeded(*v);
        }
    }
    return changed;
}

bool repairRestLengths(Spring::DynamicSpringStateSystem& system)
{
    bool changed = false;
    // Negated so that NaN counts as invalid.
    for (Spring::DynamicSpringState& s : system.states) {
        if (!(s.restLength > 0.0)) {
            s.restLength = 1.0;
            changed = true;
        }
    }
    return changed;
}
}  // namespace

bool Spring::makeDimensionalityValid()
{
    bool changed = ModelElement::makeDimensionalityValid();
    changed |= fitStates(dynamicStateSystem, dimensionality);
    // Saved states come back by loading: they keep the same shape.
    for (auto& entry : dynamicStateSystemBuffer)
        changed |= fitStates(entry.second, dimensionality);
    return changed;
}

bool Spring::makeValid()
{
    bool changed = ModelElement::makeValid();
    changed |= repairRestLengths(dynamicStateSystem);
    for (auto& entry : dynamicStateSystemBuffer)
        changed |= repairRestLengths(entry.second);
    for (double* c : {&expansionConstant, &torsionFactor1, &torsionFactor2}) {
        // Zero passes here, unlike for a rest length; negative values and NaN fall back to 1.0,
        // the default of initializeValues.
        if (!(*c >= 0.0)) {
            *c = 1.0;
            changed = true;
        }
    }
    return changed;
}

int Spring::getMassIndex(const Mass* mass) const
{
    if (mass == mass1)
        return 0;
    if (mass == mass2)
        return 1;
    return -1;
}

// Null means either that the mass is no end of this spring or that the other end is not set.
Mass* Spring::getOppositeMass(const Mass* mass) const
{
    if (mass == mass1)
        return mass2;
    if (mass == mass2)
        return mass1;
    return nullptr;
}

bool Spring::connectsMasses(const Mass* a, const Mass* b) const
{
    if (!a || !b)
        return false;
    // Goes by ID rather than pointer, so springs of two models can be compared as long as their
    // masses carry matching IDs.
    return connectsMasses(a->id, b->id);
}

bool Spring::connectsMasses(int idA, int idB) const
{
    if (!mass1 || !mass2)
        return false;
    return (mass1->id == idA && mass2->id == idB) || (mass1->id == idB && mass2->id == idA);
}

bool Spring::isTopologicallyEqual(const Spring* other) const
{
    if (!other || !other->mass1 || !other->mass2)
        return false;
    return connectsMasses(other->mass1->id, other->mass2->id);
}

bool Spring::isActiveInSimulation() const
{
    return active && mass1 && mass2 && mass1->active && mass2->active;
}

bool Spring::isPositionFixed()
{
    return mass1 && mass2 && mass1->fixedPosition && mass2->fixedPosition;
}

void Spring::setPositionFixed(bool fixed)
{
    // The flag belongs to the masses, which neighboring springs can share: releasing one spring
    // also releases an end of the springs attached to it.
    for (Mass* m : {mass1, mass2})
        if (m)
            m->fixedPosition = fixed;
}

bool Spring::isOuterBoundary()
{
    for (Face* f : faceList)
        if (f && f->isOuterBoundary())
            return true;
    return false;
}

bool Spring::hasSensorTypes(std::set<std::string> types)
{
    return mass1 && mass2 && mass1->hasSensorTypes(types) && mass2->hasSensorTypes(types);
}

double Spring::getLength(int state) const
{
    const double squared = getSquaredLength(state);
    // Yields 0.0 for NaN too and keeps sqrt away from negative values. A length of 0.0 can thus
    // mean coinciding ends, a missing mass or an invalid state.
    return squared > 0.0 ? std::sqrt(squared) : 0.0;
}

double Spring::getSquaredLength(int state) const
{
    if (!mass1 || !mass2 || !isDynamicStateIndexValid(state))
        return 0.0;
    return Mathematics::squaredPointDistance(position(mass1, state), position(mass2, state));
}

Vector Spring::getSpringVector() const
{
    if (!mass1 || !mass2)
        return Vector(dimensionality, 0.0);
    return position(mass2) - position(mass1);
}

// Points away from the given mass. An argument other than mass2, even a mass that is no end,
// yields the vector from mass1 to mass2.
Vector Spring::getSpringVector(const Mass* from) const
{
    if (!mass1 || !mass2)
        return Vector(dimensionality, 0.0);
    if (from == mass2)
        return position(mass1) - position(mass2);
    return position(mass2) - position(mass1);
}

Vector Spring::getCenter()
{
    if (!mass1 || !mass2)
        return Vector(dimensionality, 0.0);
    return (position(mass1) + position(mass2)) / 2.0;
}

// Measures to the segment, so beyond an end the distance to that mass counts. -1.0 marks an
// unconnected spring and must not be taken for a small distance.
double Spring::getSquaredDistanceToPoint(const Vector& point)
{
    if (!mass1 || !mass2)
        return -1.0;
    return Mathematics::squaredPointSegmentDistance(point, position(mass1), position(mass2));
}

Vector Spring::getNormalizedNormal()
{
    Vector sum(dimensionality, 0.0);
    if (faceList.empty())
        return sum;
    // On the outer boundary the inner faces are left out, as they could tilt the normal away from
    // the surface. Outer normals (1, 0, 0) and (0, 1, 0) sum to (1, 1, 0), which normalizes to
    // about (0.71, 0.71, 0).
    const bool outerOnly = isOuterBoundary();
    for (Face* f : faceList)
        if (f && (!outerOnly || f->isOuterBoundary()))
            sum += f->getNormalizedNormal();
    sum.normalize();
    return sum;
}

bool Spring::isInRange(int axis, double minimum, double maximum)
{
    // Testing the ends is enough, because a straight segment between two points in a range cannot
    // leave it.
    return mass1 && mass2 && mass1->isInRange(axis, minimum, maximum) &&
           mass2->isInRange(axis, minimum, maximum);
}

bool Spring::isInsideBoundingBox(const WorldBoundingBox& box)
{
    return mass1 && mass2 && mass1->isInsideBoundingBox(box) && mass2->isInsideBoundingBox(box);
}

bool Spring::isParallelToHyperPlane(int axis)
{
    if (!mass1 || !mass2)
        return false;
    const Vector& p1 = position(mass1);
    const Vector& p2 = position(mass2);
    if (axis < 0 || axis >= p1.getComponentCount() || axis >= p2.getComponentCount())
        return false;
    // An exact comparison: ends at 1.0 and 1.0000001 do not count as parallel.
    return p1[axis] == p2[axis];
}

bool Spring::isIntersectingHyperPlane(int axis, double value)
{
    Vector point;
    return mass1 && mass2 &&
           segmentHyperPlaneIntersection(position(mass1), position(mass2), axis, value, point);
}

Vector Spring::getHyperPlaneIntersectionPoint(int axis, double value) const
{
    if (!mass1 || !mass2)
        return Vector(dimensionality, 0.0);
    return getSpringVector().getHyperPlaneIntersectionPoint(axis, value, position(mass1));
}

// Matches a mass to its direction for the methods that get, set, initialize and rotate it. A null
// result stands for an invalid state or a mass that is no end.
Vector* Spring::restDirection(const Mass* mass, int state)
{
    if (!isDynamicStateIndexValid(state))
        return nullptr;
    // A spring without masses has both ends null: only a real mass is an end.
    if (!mass)
        return nullptr;
    if (mass == mass1)
        return &dynamicStateSystem[state].restDirectionNormalizedVector1;
    if (mass == mass2)
        return &dynamicStateSystem[state].restDirectionNormalizedVector2;
    return nullptr;
}

Vector Spring::getRestDirectionNormalizedVectorFromMass(const Mass* mass, int state) const
{
    // The const_cast only reaches the shared lookup; the vector is copied, not changed. The
    // fallback is a unit vector as well, so callers cannot tell it from a stored one.
    const Vector* v = const_cast<Spring*>(this)->restDirection(mass, state);
    return v ? *v : unitVector(dimensionality);
}

void Spring::setRestDirectionNormalizedVectorFromMass(const Mass* mass, const Vector& direction,
                                                      int state)
{
    // A mass that is no end, or an invalid state, is ignored without notice. The direction is
    // stored as given, so it should already have unit length and the spring's dimensionality.
    if (Vector* v = restDirection(mass, state))
        *v = direction;
}

void Spring::initializeRestDirectionFromMass(const Mass* mass)
{
    Vector* v = restDirection(mass, 0);
    if (!v || !mass1 || !mass2)
        return;
    // Each direction points from its own mass to the other: with masses at (0, 0) and (3, 4),
    // mass1 gets (0.6, 0.8) and mass2 gets (-0.6, -0.8).
    Vector d = getSpringVector(mass);
    d.normalize();
    *v = d;
}

void Spring::initializeRestDirections()
{
    initializeRestDirectionFromMass(mass1);
    initializeRestDirectionFromMass(mass2);
}

void Spring::initializeRestLength()
{
    // Becomes 0.0 when the ends coincide or one is missing; a later makeValid turns that into 1.0.
    dynamicStateSystem[0].restLength = getLength(0);
}

void Spring::relaxRestLengthAndRestDirections()
{
    initializeRestLength();
    initializeRestDirections();
}

void Spring::scaleRestLength(double factor)
{
    // Starts from the current length, not from the stored rest length: at length 4 and factor 0.5
    // the result is 2, however often it is called.
    dynamicStateSystem[0].restLength = getLength(0) * factor;
}

void Spring::rotateRestDirectionAroundMass(const Mass* mass, double angle)
{
    Vector* v = restDirection(mass, 0);
    // A single angle describes a rotation only in the plane; the overload with a quaternion serves
    // three dimensions.
    if (!v || dimensionality != 2)
        return;
    Vector2D d(*v);
    d.rotate(angle);
    *v = d;
}

void Spring::rotateRestDirectionAroundMass(const Mass* mass, const Quaternion& rotation)
{
    Vector* v = restDirection(mass, 0);
    if (!v || dimensionality != 3)
        return;
    Vector3D d(*v);
    d.rotate(rotation);
    *v = d;
}

void Spring::buildTempIDListsFromReferences()
{
    tempMass1ID = mass1 ? mass1->id : -1;
    tempMass2ID = mass2 ? mass2->id : -1;
}

void Spring::clearTempIDLists()
{
    tempMass1ID = -1;
    tempMass2ID = -1;
}

namespace {
// Expects field 1 or 2. Field 0 is the rest length and has to be handled before calling, since
// anything but 1 selects the second direction.
Vector& directionField(Spring::DynamicSpringState& s, int field)
{
    return field == 1 ? s.restDirectionNormalizedVector1 : s.restDirectionNormalizedVector2;
}
}  // namespace

bool Spring::readElementSpecificValue(std::string key, std::istream& in)
{
    DynamicStateKey k;
    if (parseDynamicStateKey(key, springFieldNames, springFieldCount, k)) {
        if (k.buffered) {
            if (k.field == 0) {
                // The ID of the saved state comes from the stream, so the value has to be read
                // before its buffer entry can be looked up.
                const auto value = readIndexedDoubleValue(in);
                bufferEntry(value.first)[k.state].restLength = value.second;
            } else {
                const auto value = readIndexedDoubleCoordinatesValue(in);
                directionField(bufferEntry(value.first)[k.state], k.field) = value.second;
            }
        } else if (k.field == 0) {
            dynamicStateSystem[k.state].restLength = readDoubleValue(in);
        } else {
            directionField(dynamicStateSystem[k.state], k.field) = readDoubleCoordinatesValue(in);
        }
        return true;
    }
    if (key == "Mass1ID")
        tempMass1ID = readIntValue(in);
    else if (key == "Mass2ID")
        tempMass2ID = readIntValue(in);
    else if (key == "ExpansionConstant")
        expansionConstant = readDoubleValue(in);
    else if (key == "RelativeExpansion")
        relativeExpansion = readBoolValue(in);
    else if (key == "TorsionFactor1")
        torsionFactor1 = readDoubleValue(in);
    else if (key == "TorsionFactor2")
        torsionFactor2 = readDoubleValue(in);
    else
        return false;
    return true;
}

void Spring::writeElementSpecificValues(std::ostream& out)
{
    // Without simulation states only states 0 and 1 are written.
    const int states = writeSimulationStates ? dynamicStateCount : 2;
    // Serves current and saved states alike: a null bufferID writes a plain value, otherwise the
    // ID goes with it, as the indexed readers in readElementSpecificValue expect.
    auto writeState = [&](const DynamicSpringState& s, int index, const int* bufferID) {
        for (int f = 0; f < springFieldCount; ++f) {
            const std::string key = dynamicStateKey(bufferID != nullptr, springFieldNames[f], index);
            if (f == 0) {
                if (bufferID)
                    writeIndexedValue(out, key, *bufferID, s.restLength);
                else
                    writeValue(out, key, s.restLength);
            } else {
                const Vector& v = f == 1 ? s.restDirectionNormalizedVector1 : s.restDirectionNormalizedVector2;
                if (bufferID)
                    writeIndexedValue(out, key, *bufferID, v);
                else
                    writeValue(out, key, v);
            }
        }
    };
    for (int s = 0; s < states; ++s)
        writeState(dynamicStateSystem[s], s, nullptr);
    writeValue(out, "Mass1ID", tempMass1ID);
    writeValue(out, "Mass2ID", tempMass2ID);
    writeValue(out, "ExpansionConstant", expansionConstant);
    writeValue(out, "RelativeExpansion", relativeExpansion);
    writeValue(out, "TorsionFactor1", torsionFactor1);
    writeValue(out, "TorsionFactor2", torsionFactor2);
    if (!writeStateSystemBuffer)
        return;
    for (auto& entry : dynamicStateSystemBuffer)
        for (int s = 0; s < states; ++s)
            writeState(entry.second[s], s, &entry.first);
}

}  // namespace vorl
