#pragma once

#include <list>
#include <map>

#include "model/DynamicStateElement.h"

namespace vorl {

class Face;
class Mass;
class Quaternion;

// Rest length and the rest directions at both ends of a spring in one
// dynamic state.
struct DynamicSpringState {
    explicit DynamicSpringState(int dimensionality = 1);
    double restLength;
    Vector restDirectionNormalizedVector1;
    Vector restDirectionNormalizedVector2;
};

// Connects two masses with a rest length and a rest direction at each end in
// each of the four dynamic states. Stored as a "Spring" section, the masses
// by identifier; the model resolves them after reading.
class Spring : public DynamicStateElement<DynamicSpringState> {
public:
    using DynamicSpringState = vorl::DynamicSpringState;
    using DynamicSpringStateSystem = StateSystem;

    explicit Spring(int dimensionality);
    Spring(const Spring&) = default;
    Spring& operator=(const Spring&) = default;
    ~Spring() override;

    Spring* clone() override;
    Spring* cloneToDimensionality(int dimensionality) override;
    bool makeValid() override;
    bool makeDimensionalityValid() override;

    bool containsMass(const Mass* mass) const { return mass == mass1 || mass == mass2; }
    int getMassIndex(const Mass* mass) const;
    Mass* getOppositeMass(const Mass* mass) const;
    // By identifier: two other objects carrying the ends' identifiers match.
    bool connectsMasses(const Mass* a, const Mass* b) const;
    bool connectsMasses(int idA, int idB) const;
    bool isTopologicallyEqual(const Spring* other) const;
    bool isDegenerated() const { return mass1 == mass2; }
    bool isConnected() override { return mass1 && mass2; }
    bool isActiveInSimulation() const;
    bool isPositionFixed() override;
    void setPositionFixed(bool fixed) override;
    bool isBoundary() override { return !faceList.empty(); }
    bool isOuterBoundary() override;
    bool hasSensorTypes(std::set<std::string> types) override;

    // Geometry of the current state unless a state is given; 0 (or the zero
    // vector) while a mass is missing.
    double getLength(int state = 0) const;
    double getSquaredLength(int state = 0) const;
    Vector getSpringVector() const;
    // From that end to the other; a mass that is no end counts as mass 1.
    Vector getSpringVector(const Mass* from) const;
    Vector getCenter() override;
    double getSquaredDistanceToPoint(const Vector& point) override;
    // From the faces: the zero vector for a spring in no face.
    Vector getNormalizedNormal() override;
    bool isInRange(int axis, double minimum, double maximum) override;
    bool isInsideBoundingBox(const WorldBoundingBox& box);
    bool isParallelToHyperPlane(int axis) override;
    bool isIntersectingHyperPlane(int axis, double value) override;
    // On the line through both masses, also beyond them.
    Vector getHyperPlaneIntersectionPoint(int axis, double value) const;

    Vector getRestDirectionNormalizedVectorFromMass(const Mass* mass, int state = 0) const;
    void setRestDirectionNormalizedVectorFromMass(const Mass* mass, const Vector& direction,
                                                  int state = 0);
    void initializeRestDirectionFromMass(const Mass* mass);
    void initializeRestDirections();
    void initializeRestLength();
    void relaxRestLengthAndRestDirections();
    // The current length times the factor.
    void scaleRestLength(double factor);
    void rotateRestDirectionAroundMass(const Mass* mass, double angle);
    void rotateRestDirectionAroundMass(const Mass* mass, const Quaternion& rotation);

    Mass* mass1;
    Mass* mass2;
    double expansionConstant;
    bool relativeExpansion;
    double torsionFactor1;
    double torsionFactor2;
    std::list<Face*> faceList;
    int tempMass1ID;
    int tempMass2ID;

protected:
    void initializeValues() override;
    void cloneValuesTo(ModelElement* target) override;
    bool readElementSpecificValue(std::string key, std::istream& in) override;
    void writeElementSpecificValues(std::ostream& out) override;
    void buildTempIDListsFromReferences() override;
    void clearTempIDLists() override;

private:
    Vector* restDirection(const Mass* mass, int state);
};

}  // namespace vorl
