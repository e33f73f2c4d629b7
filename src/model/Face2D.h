#pragma once

#include "model/Face.h"

namespace vorl {

// A segment of a 2D contour: two masses and the spring between them.
class Face2D : public Face {
public:
    Face2D();
    Face2D(const Face2D&) = default;
    Face2D& operator=(const Face2D&) = default;
    ~Face2D() override;

    Face2D* clone() override;
    bool makeDimensionalityValid() override;
    // (p1 - p0) turned clockwise, normalised: outwards on a counter-clockwise
    // contour.
    Vector getNormalizedNormal() override;
    double getSquaredDistanceToPoint(const Vector& point) override;
    bool isSimplex() override;
    void updateSprings(bool registerAtSprings) override;
    // The same pair of first masses, in either order.
    bool isTopologicallyEqual(Face* other) override;
    double getIncidenceWeightingForMass(Mass* mass) override;
    std::vector<Vector> getHyperPlaneIntersectionPoints(int axis, double value) override;
    void invert() override;

    // Walk along a marked part of a contour: the first other marked 2D face
    // at mass 1 (next) or mass 0 (previous).
    Face2D* getNextMarkedFace();
    Face2D* getPreviousMarkedFace();

private:
    Face2D* markedFaceAt(int massIndex);
};

}  // namespace vorl
