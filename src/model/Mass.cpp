/*
 * Builds, copies, repairs, queries, turns and stores a mass point. Geometric queries and rotations
 * work on dynamic state 0, while normals and boundary answers are derived from the faces in
 * faceList and neighbours from springList, so these lists have to be up to date first. Reading and
 * writing share one table of field names and one index-to-vector mapping, which keeps the stored
 * keys and the members in agreement. The position history is a ring that is filled once per
 * recorded position and later asked whether the mass has come to rest.
 */
#include "model/Mass.h"

#include <algorithm>
#include <ostream>

#include "core/Mathematics.h"
#include "core/Quaternion.h"
#include "core/Vector2D.h"
#include "core/Vector3D.h"
#include "model/Face.h"
#include "model/Sensor.h"
#include "model/Spring.h"

namespace vorl {

namespace {
// The position in this table is the field index that field() maps to a vector: both orders have to
// change together, or values are read into the wrong vector.
const char* const massFieldNames[] = {"Coordinates", "NormalNormalizedVector", "VelocityVector"};
constexpr int massFieldCount = 3;

// Guards the component access of the plane and range queries, so that an axis the vector does not
// have gives false instead of an access out of range.
bool isAxisOf(const Vector& v, int axis)
{
    return axis >= 0 && axis < v.getComponentCount();
}
}  // namespace

DynamicMassState::DynamicMassState(int dimensionality)
    : coordinates(dimensionality, 0.0),
      normalNormalizedVector(unitVector(dimensionality)),
      velocityVector(dimensionality, 0.0)
{
}

Mass::Mass(int dimensionality)
    : DynamicStateElement(dimensionality),
      movementProjectionVector(dimensionality, 1.0),
      force(dimensionality, 0.0)
{
    // In a constructor this call runs Mass's own version, which also sets the plain members that
    // the initialiser list leaves out.
    initializeValues();
}

Mass::~Mass() = default;

Mass* Mass::clone()
{
    auto* m = new Mass(dimensionality);
    cloneValuesTo(m);
    return m;
}

Mass* Mass::cloneToDimensionality(int d)
{
    return cloneAs(new Mass(d), d);
}

// Keeps the dimensionality, which sizes the rebuilt vectors. The spring, face and sensor lists and
// the position history are not touched.
void Mass::initializeValues()
{
    ModelElement::initializeValues();
    dynamicStateSystem = DynamicMassStateSystem(dimensionality);
    fixedPosition = false;
    fixedDirection = false;
    angleForce = false;
    landmark = false;
    movementProjectionVector = Vector(dimensionality, 1.0);
    weight = 1.0;
    torsionConstant = 1.0;
    landmarkSuccessionPosition = 0;
    force = Vector(dimensionality, 0.0);
}

// The target has to be a Mass, as the cast is unchecked. The lists of springs, faces and sensors
// are not copied, so a clone starts unconnected; the force, the position history and the saved
// states stay behind too.
void Mass::cloneValuesTo(ModelElement* target)
{
    ModelElement::cloneValuesTo(target);
    auto* m = static_cast<Mass*>(target);
    m->dynamicStateSystem = dynamicStateSystem;
    m->fixedPosition = fixedPosition;
    m->fixedDirection = fixedDirection;
    m->movementProjectionVector = movementProjectionVector;
    m->weight = weight;
    m->torsionConstant = torsionConstant;
    m->angleForce = angleForce;
    m->landmark = landmark;
    m->landmarkSuccessionPosition = landmarkSuccessionPosition;
}

namespace {
// The normal is normalised last, because changing its number of components can change its length.
bool fitStates(Mass::DynamicMassStateSystem& system, int dimensionality)
{
    bool changed = false;
    for (Mass::DynamicMassState& s : system.states) {
        changed |= fitVectorToDimensionality(s.coordinates, dimensionality);
        changed |= fitVectorToDimensionality(s.normalNormalizedVector, dimensionality);
        changed |= fitVectorToDimensionality(s.velocityVector, dimensionality);
        changed |= normalizeIfNeeded(s.normalNormalizedVector);
    }
    return changed;
}
}  // namespace

bool Mass::makeDimensionalityValid()
{
    bool changed = ModelElement::makeDimensionalityValid();
    changed |= fitStates(dynamicStateSystem, dimensionality);
    // Saved states come back by loading: they keep the same shape.
    for (auto& entry : dynamicStateSystemBuffer)
        changed |= fitStates(entry.second, dimensionality);
    changed |= fitVectorToDimensionality(movementProjectionVector, dimensionality);
    // Components are switches, 0 or 1. Anything else, such as 0.5 or NaN, becomes 1.
    for (int i = 0; i < movementProjectionVector.getComponentCount(); ++i) {
        double& c = movementProjectionVector[i];
        if (c != 0.0 && c != 1.0) {
            c = 1.0;
            changed = true;
        }
    }
    return changed;
}

bool Mass::makeValid()
{
    bool changed = ModelElement::makeValid();
    // Written this way, NaN counts as invalid too.
    if (!(weight > 0.0)) {
        weight = 1.0;
        changed = true;
    }
    // Zero is a valid torsion constant, unlike a zero weight above.
    if (!(torsionConstant >= 0.0)) {
        torsionConstant = 1.0;
        changed = true;
    }
    return changed;
}

bool Mass::isOuterBoundary()
{
    for (Face* f : faceList)
        if (f && f->isOuterBoundary())
            return true;
    return false;
}

double Mass::getSquaredDistanceToPoint(const Vector& point)
{
    return Mathematics::squaredPointDistance(point, dynamicStateSystem[0].coordinates);
}

// Sums the face normals, each weighted by the face's incidence at this mass. For triangles that is
// the interior angle, so the way a surface is cut matters little: a flat 90 degree corner split
// into two 45 degree triangles counts as much as one whole corner. A mass without faces gets the
// first axis as its normal.
Vector Mass::getNormalizedNormal()
{
    Vector sum(dimensionality, 0.0);
    if (!isBoundary())
        return unitVector(dimensionality);
    // Once one face is on the outer boundary, inner faces are left out, so they cannot bend the
    // outer normal.
    const bool outerOnly = isOuterBoundary();
    for (Face* f : faceList) {
        if (!f || (outerOnly && !f->isOuterBoundary()))
            continue;
        sum += f->getNormalizedNormal() * f->getIncidenceWeightingForMass(this);
    }
    sum.normalize();
    return sum;
}

bool Mass::hasSensorTypes(std::set<std::string> types)
{
    for (Sensor* s : sensorList)
        if (s && s->hasSensorTypes(types))
            return true;
    return false;
}

// Both limits belong to the range.
bool Mass::isInRange(int axis, double minimum, double maximum)
{
    const Vector& c = dynamicStateSystem[0].coordinates;
    return isAxisOf(c, axis) && minimum <= c[axis] && c[axis] <= maximum;
}

// A point has no extent, so it is parallel to a plane across whichever axis is asked for.
bool Mass::isParallelToHyperPlane(int)
{
    return true;
}

bool Mass::isIntersectingHyperPlane(int axis, double value)
{
    const Vector& c = dynamicStateSystem[0].coordinates;
    // The comparison is exact: a mass beside the plane by a rounding error does not intersect it.
    return isAxisOf(c, axis) && c[axis] == value;
}

bool Mass::isInsideBoundingBox(const WorldBoundingBox& box)
{
    return Mathematics::isInsideBoundingBox(dynamicStateSystem[0].coordinates, box);
}

// Writes the normal derived from the faces over the stored one of state 0.
void Mass::relaxNormal()
{
    dynamicStateSystem[0].normalNormalizedVector = getNormalizedNormal();
}

Spring* Mass::getSpringTo(Mass* other)
{
    for (Spring* s : springList)
        if (s && s->getOppositeMass(this) == other)
            return s;
    return nullptr;
}

std::list<Mass*> Mass::getNeighborMassList(std::set<std::string> groups)
{
    std::list<Mass*> result;
    for (Spring* s : springList) {
        Mass* m = s ? s->getOppositeMass(this) : nullptr;
        if (m && m->hasGroup(groups))
            result.push_back(m);
    }
    return result;
}

std::list<Mass*> Mass::getBoundaryNeighborMassList(std::set<std::string> groups)
{
    std::list<Mass*> result;
    for (Mass* m : getNeighborMassList(groups))
        if (m->isBoundary())
            result.push_back(m);
    return result;
}

void Mass::setSensorsOnline(bool online)
{
    for (Sensor* s : sensorList)
        if (s)
            s->active = online;
}

// Shared by both rotate overloads: Direction is the vector type that can be turned and Turn the
// angle or quaternion. On a mass of another dimensionality the call does nothing. The normal is
// turned in a copy of the fitting type and written back.
template <typename Direction, typename Turn>
void Mass::rotateBy(const Turn& turn, int forDimensionality, bool keepSpringRestDirections)
{
    if (dimensionality != forDimensionality)
        return;
    Vector& normal = dynamicStateSystem[0].normalNormalizedVector;
    Direction n(normal);
    n.rotate(turn);
    normal = n;
    // The springs turn by the same amount, so their rest directions keep their angle to the
    // normal.
    if (!keepSpringRestDirections)
        for (Spring* s : springList)
            if (s)
                s->rotateRestDirectionAroundMass(this, turn);
}

void Mass::rotate(double angle, bool keepSpringRestDirections)
{
    rotateBy<Vector2D>(angle, 2, keepSpringRestDirections);
}

void Mass::rotate(const Quaternion& rotation, bool keepSpringRestDirections)
{
    rotateBy<Vector3D>(rotation, 3, keepSpringRestDirections);
}

void Mass::addCurrentPosition(int count)
{
    const Vector& c = dynamicStateSystem[0].coordinates;
    addPosition(c.getComponentCount(), c.data(), count);
}

void Mass::addPosition(int components, const double* position, int count)
{
    // Has to come before the cast below, which would turn a negative count into a huge limit.
    if (count < 1)
        return;
    lastPositions.add(components, position, static_cast<std::size_t>(count));
}

// With limit 3 the first three calls grow the ring to three slots. The fourth drops the oldest
// position (head 1, count 2) and writes slot(2) = 1 + 2 - 3 = 0, the slot just freed, so no memory
// is allocated.
void PositionHistory::add(int components, const double* position, std::size_t limit)
{
    // Ends only for a limit of at least 1, because count can never be below 0. More than one round
    // is needed when the limit has become smaller since the last call.
    while (count >= limit) {
        head = slot(1);
        --count;
    }
    if (count == slots.size()) {
        // Full: the ring grows by one slot, oldest first again.
        std::vector<Vector> grown;
        grown.reserve(std::max(limit, count + 1));
        for (std::size_t i = 0; i < count; ++i)
            grown.push_back((*this)[i]);
        grown.emplace_back(components, position);
        slots.swap(grown);
        head = 0;
        ++count;
        return;
    }
    // A free slot exists here, either just released above or left over from clear().
    Vector& target = slots[slot(count)];
    if (target.getComponentCount() == components) {
        for (int i = 0; i < components; ++i)
            target[i] = position[i];
    } else {
        target = Vector(components, position);
    }
    ++count;
}

// With five stored positions and count 3, first is 2, and positions 3 and 4 are compared with
// position 2. Too short a history gives false, so a mass is not taken to be at rest before enough
// steps are recorded.
bool Mass::movedInTolerance(int count, double tolerance) const
{
    if (count <= 0 || lastPositions.size() < static_cast<std::size_t>(count))
        return false;
    const std::size_t first = lastPositions.size() - static_cast<std::size_t>(count);
    const Vector& reference = lastPositions[first];
    // Comparing squares saves the root for each position.
    for (std::size_t i = first + 1; i < lastPositions.size(); ++i)
        if (Mathematics::squaredPointDistance(lastPositions[i], reference) > tolerance * tolerance)
            return false;
    return true;
}

Vector& Mass::field(DynamicMassState& state, int index)
{
    switch (index) {
    case 0: return state.coordinates;
    case 1: return state.normalNormalizedVector;
    default: return state.velocityVector;
    }
}

bool Mass::readElementSpecificValue(std::string key, std::istream& in)
{
    DynamicStateKey k;
    if (parseDynamicStateKey(key, massFieldNames, massFieldCount, k)) {
        // A buffered value carries the ID of its saved state in front of the coordinates, matching
        // what writeElementSpecificValues puts out; the key itself names the field and the dynamic
        // state.
        if (k.buffered) {
            const auto value = readIndexedDoubleCoordinatesValue(in);
            auto& system = bufferEntry(value.first);
            field(system[k.state], k.field) = value.second;
        } else {
            field(dynamicStateSystem[k.state], k.field) = readDoubleCoordinatesValue(in);
        }
        return true;
    }
    if (key == "FixedPosition")
        fixedPosition = readBoolValue(in);
    else if (key == "FixedDirection")
        fixedDirection = readBoolValue(in);
    else if (key == "MovementProjectionVector")
        movementProjectionVector = readDoubleCoordinatesValue(in);
    else if (key == "Weight")
        weight = readDoubleValue(in);
    else if (key == "TorsionConstant")
        torsionConstant = readDoubleValue(in);
    else if (key == "AngleForce")
        angleForce = readBoolValue(in);
    else if (key == "Landmark")
        landmark = readBoolValue(in);
    else if (key == "LandmarkSuccessionPosition")
        landmarkSuccessionPosition = readIntValue(in);
    else
        return false;
    return true;
}

// The number of states depends on writeSimulationStates, and saved states are written only if
// writeStateSystemBuffer is set. ModelElement::write resets both flags afterwards, so they have to
// be set before each write that needs them.
void Mass::writeElementSpecificValues(std::ostream& out)
{
    const int states = writeSimulationStates ? dynamicStateCount : 2;
    for (int s = 0; s < states; ++s)
        for (int f = 0; f < massFieldCount; ++f)
            writeValue(out, dynamicStateKey(false, massFieldNames[f], s),
                       field(dynamicStateSystem[s], f));
    writeValue(out, "FixedPosition", fixedPosition);
    writeValue(out, "FixedDirection", fixedDirection);
    writeValue(out, "MovementProjectionVector", movementProjectionVector);
    writeValue(out, "Weight", weight);
    writeValue(out, "TorsionConstant", torsionConstant);
    writeValue(out, "AngleForce", angleForce);
    writeValue(out, "Landmark", landmark);
    writeValue(out, "LandmarkSuccessionPosition", landmarkSuccessionPosition);
    if (!writeStateSystemBuffer)
        return;
    for (auto& entry : dynamicStateSystemBuffer)
        for (int s = 0; s < states; ++s)
            for (int f = 0; f < massFieldCount; ++f)
                writeIndexedValue(out, dynamicStateKey(true, massFieldNames[f], s), entry.first,
                                  field(entry.second[s], f));
}

}  // namespace vorl
