#pragma once

#include "core/Vector.h"

namespace vorl {

class Quaternion;

// A vector of dimension 3 (x, y, z); assignments from other coordinates are
// fixed-count.
class Vector3D : public Vector {
public:
    Vector3D();
    explicit Vector3D(double value);
    explicit Vector3D(int value) : Vector3D(static_cast<double>(value)) {}
    Vector3D(double x, double y, double z);
    explicit Vector3D(const double* values);
    Vector3D(const Coordinates<double>& c);
    Vector3D(const Coordinates<int>& c);
    Vector3D(const Coordinates<double>& from, const Coordinates<double>& to);
    Vector3D(const Vector3D& other);
    ~Vector3D() override;

    Vector3D& operator=(const Vector3D& other);
    Vector3D& operator=(const Coordinates<double>& other) override;
    Vector3D& operator=(const Coordinates<int>& other) override;
    Vector3D& operator=(double value);

    static Vector3D crossProduct(const Vector3D& a, const Vector3D& b);
    // Vector part of q (0, x, y, z) conjugate(q).
    void rotate(const Quaternion& q);
    // Signed angle from a to b seen from the tip of axis, in [-pi, pi]; 0
    // when a or b is (anti)parallel to the axis.
    static double directedAngleBetweenVectors(const Vector3D& a, const Vector3D& b,
                                              const Vector3D& axis);
};

}  // namespace vorl
