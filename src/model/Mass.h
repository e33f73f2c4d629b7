#pragma once

#include <list>
#include <map>
#include <vector>

#include "model/DynamicStateElement.h"

namespace vorl {

class Face;
class Quaternion;
class Sensor;
class Spring;

// Position, unit normal and velocity of a mass in one dynamic state.
struct DynamicMassState {
    explicit DynamicMassState(int dimensionality = 1);
    Vector coordinates;
    Vector normalNormalizedVector;
    Vector velocityVector;
};

// The newest positions of a mass, oldest first, in a ring of slots that a
// simulation step overwrites instead of allocating a new entry.
class PositionHistory {
public:
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // Forgets the positions; the slots stay for the next run.
    void clear()
    {
        head = 0;
        count = 0;
    }
    const Vector& operator[](std::size_t i) const { return slots[slot(i)]; }
    const Vector& front() const { return (*this)[0]; }
    const Vector& back() const { return (*this)[count - 1]; }
    // Drops the oldest positions until fewer than limit remain, then appends
    // the position given as its components (limit at least 1).
    void add(int components, const double* position, std::size_t limit);
    // Where add() writes next when the ring is not full, for a prefetch.
    const void* nextSlot() const { return count < slots.size() ? &slots[slot(count)] : nullptr; }

private:
    std::size_t slot(std::size_t i) const
    {
        const std::size_t k = head + i;
        return k < slots.size() ? k : k - slots.size();
    }

    std::vector<Vector> slots;
    std::size_t head = 0, count = 0;
};

// A mass point of a shape model: position, unit normal and velocity in each
// of the four dynamic states, simulation and landmark properties, the
// springs, faces and sensors that refer to it (kept by the model), and a
// short history of positions for the balance test. Stored as a "Mass"
// section.
class Mass : public DynamicStateElement<DynamicMassState> {
public:
    using DynamicMassState = vorl::DynamicMassState;
    using DynamicMassStateSystem = StateSystem;

    explicit Mass(int dimensionality);
    Mass(const Mass&) = default;
    Mass& operator=(const Mass&) = default;
    ~Mass() override;

    Mass* clone() override;
    Mass* cloneToDimensionality(int dimensionality) override;
    bool makeValid() override;
    bool makeDimensionalityValid() override;

    bool isPositionFixed() override { return fixedPosition; }
    void setPositionFixed(bool fixed) override { fixedPosition = fixed; }
    bool isBoundary() override { return !faceList.empty(); }
    bool isOuterBoundary() override;
    Vector getCenter() override { return dynamicStateSystem[0].coordinates; }
    double getSquaredDistanceToPoint(const Vector& point) override;
    // Computed from the faces; the stored normal is not read.
    Vector getNormalizedNormal() override;
    bool hasSensorTypes(std::set<std::string> types) override;
    bool isConnected() override { return true; }
    bool isInRange(int axis, double minimum, double maximum) override;
    bool isParallelToHyperPlane(int axis) override;
    bool isIntersectingHyperPlane(int axis, double value) override;
    bool isInsideBoundingBox(const WorldBoundingBox& box);
    void relaxNormal();

    // First spring of springList whose other end is the mass; null when none.
    Spring* getSpringTo(Mass* other);
    bool isConnectedTo(Mass* other) { return getSpringTo(other) != nullptr; }
    // Opposite masses of the springs in list order (twice for two springs).
    std::list<Mass*> getNeighborMassList(std::set<std::string> groups);
    std::list<Mass*> getBoundaryNeighborMassList(std::set<std::string> groups);
    void setSensorsOnline(bool online);

    // Turn the current normal (and, unless kept, the rest directions of the
    // springs at this mass); each only for its own dimensionality.
    void rotate(double angle, bool keepSpringRestDirections);
    void rotate(const Quaternion& rotation, bool keepSpringRestDirections);

    // Keeps at most count positions, the newest last; nothing for count < 1.
    void addCurrentPosition(int count);
    // The same for the current position given as its components.
    void addPosition(int components, const double* position, int count);
    void resetLastPostions() { lastPositions.clear(); }
    // Whether the last count positions all lie within tolerance of the
    // oldest of them.
    bool movedInTolerance(int count, double tolerance) const;

    // What a simulation step reads and writes of a mass (beside its
    // current and last-step states) lies together.
    bool fixedPosition;
    bool fixedDirection;
    bool angleForce;
    bool landmark;
    // Scratch of a simulation step: the mass's place in the packed arrays.
    int simulationIndex = -1;
    double weight;
    double torsionConstant;
    Vector movementProjectionVector;
    Vector force;
    PositionHistory lastPositions;
    int landmarkSuccessionPosition;
    std::list<Sensor*> sensorList;
    std::list<Spring*> springList;
    std::list<Face*> faceList;
    std::list<Vector> torsionForceList;
    std::list<Vector> springForceList;

protected:
    void initializeValues() override;
    void cloneValuesTo(ModelElement* target) override;
    bool readElementSpecificValue(std::string key, std::istream& in) override;
    void writeElementSpecificValues(std::ostream& out) override;

private:
    static Vector& field(DynamicMassState& state, int index);
    template <typename Direction, typename Turn>
    void rotateBy(const Turn& turn, int forDimensionality, bool keepSpringRestDirections);
};

}  // namespace vorl
