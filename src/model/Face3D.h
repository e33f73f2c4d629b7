#pragma once

#include "model/Face.h"

namespace vorl {

// A polygon of a 3D surface, normally a triangle.
class Face3D : public Face {
public:
    Face3D();
    Face3D(const Face3D&) = default;
    Face3D& operator=(const Face3D&) = default;
    ~Face3D() override;

    Face3D* clone() override;
    bool makeDimensionalityValid() override;
    // (p2 - p1) x (p0 - p1), normalised: outwards for masses running
    // counter-clockwise seen from outside.
    Vector getNormalizedNormal() override;
    double getSquaredDistanceToPoint(const Vector& point) override;
    bool isSimplex() override;
    void updateSprings(bool registerAtSprings) override;
    // The same cycle in the same direction, possibly starting elsewhere.
    bool isTopologicallyEqual(Face* other) override;
    // The interior angle at the mass.
    double getIncidenceWeightingForMass(Mass* mass) override;
    std::vector<Vector> getHyperPlaneIntersectionPoints(int axis, double value) override;
    void invert() override;

    // Angle in [0, pi] between the edges to the previous and the next mass;
    // 0 for a mass outside the face.
    double getAngleAtMass(const Mass* mass) const;
    Mass* getOppositeMassInTriangle(const Spring* spring);
};

}  // namespace vorl
