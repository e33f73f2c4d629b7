#pragma once

#include <list>
#include <vector>

#include "model/ModelElement.h"

namespace vorl {

class Mass;
class Spring;

// A surface element of a shape model: a cycle of masses with the springs
// between consecutive masses. A contour segment in 2D (Face2D), a polygon,
// normally a triangle, in 3D (Face3D). Stored as a "Face" section, the masses
// by identifier; the springs are recomputed from the masses.
class Face : public ModelElement {
public:
    explicit Face(int dimensionality);
    Face(const Face&) = default;
    Face& operator=(const Face&) = default;
    ~Face() override;

    // A Face2D for 2, a Face3D for 3, null otherwise.
    static Face* createFace(int dimensionality);

    Face* clone() override = 0;
    // Null for a dimensionality other than 2 or 3; the kind follows it.
    Face* cloneToDimensionality(int dimensionality) override;
    bool makeValid() override;

    virtual bool isSimplex() = 0;
    // Recomputes faceSprings from the masses, registering this face at the
    // springs when asked.
    virtual void updateSprings(bool registerAtSprings) = 0;
    virtual bool isTopologicallyEqual(Face* other) = 0;
    virtual double getIncidenceWeightingForMass(Mass* mass) = 0;
    virtual std::vector<Vector> getHyperPlaneIntersectionPoints(int axis, double value) = 0;
    virtual void invert() = 0;

    bool containsMass(const Mass* mass) const;
    bool containsSpring(const Spring* spring) const;
    int getMassIndex(const Mass* mass) const;
    int getSpringIndex(const Spring* spring) const;
    // Wrapped into 0..count-1; 0 for a face without masses.
    int cycleValidateIndex(int index) const;
    Mass* getCycleNextMass(const Mass* mass, int offset) const;

    bool isPositionFixed() override;
    void setPositionFixed(bool fixed) override;
    bool isActiveInSimulation() const;
    bool isConnected() override;
    bool hasSensorTypes(std::set<std::string> types) override;
    bool isInRange(int axis, double minimum, double maximum) override;
    bool isInsideBoundingBox(const WorldBoundingBox& box);
    bool isBoundary() override { return true; }
    bool isOuterBoundary() override { return outer; }
    bool isDegenerated() const;
    bool isProjectionDimensionValid(int axis) const { return axis >= 0 && axis < dimensionality; }
    bool isParallelToHyperPlane(int axis) override;
    bool isIntersectingHyperPlane(int axis, double value) override;

    WorldBoundingBox getBoundingBox() const;
    // Centroid of the distinct mass positions.
    Vector getCenter() override;

    std::vector<Mass*> faceMasses;
    std::vector<Spring*> faceSprings;
    bool outer;
    std::list<int> tempMassIDList;

protected:
    void initializeValues() override;
    void cloneValuesTo(ModelElement* target) override;
    bool readElementSpecificValue(std::string key, std::istream& in) override;
    void writeElementSpecificValues(std::ostream& out) override;
    void buildTempIDListsFromReferences() override;
    void clearTempIDLists() override;

    // Removes this face from the face lists of its springs and empties
    // faceSprings.
    void unregisterFromSprings();
    // Whether the spring listed this face.
    bool unregisterFromSpring(Spring* spring);
    void registerAtSpring(Spring* spring);
    // The coordinate of a mass on an axis; false when it has none.
    static bool coordinate(const Mass* mass, int axis, double& value);
    // The point of the edge from a to b on the hyperplane, when the edge
    // crosses it (ends included) and is not parallel to it.
    static bool edgeIntersection(const Mass* a, const Mass* b, int axis, double value,
                                 Vector& point);
};

}  // namespace vorl
