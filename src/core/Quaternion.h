#pragma once

#include "core/Coordinates.h"

namespace vorl {

class Vector3D;

// Rotation quaternion (w, x, y, z), w the scalar part at index 0. Always four
// components; assignments from other coordinates are fixed-count.
class Quaternion : public Coordinates<double> {
public:
    // Components are zero (callers may not rely on any value).
    Quaternion();
    Quaternion(double w, double x, double y, double z);
    explicit Quaternion(const double* values);
    Quaternion(const Coordinates<double>& c);
    Quaternion(const Quaternion& other);
    // Rotation about axis by the angle a / b (axis not normalised).
    Quaternion(const Vector3D& axis, double a, double b);
    // Rotation from `from` towards `to` by angleBetweenVectors / divisor about
    // from x to (not normalised; follow with normalize).
    Quaternion(const Vector3D& from, const Vector3D& to, double divisor);
    ~Quaternion() override;

    Quaternion& operator=(const Quaternion& other);
    Quaternion& operator=(const Coordinates<double>& other) override;
    Quaternion& operator=(const Coordinates<int>& other);

    // Negates x, y and z.
    void conjugate();
    Quaternion inverse() const;
    // Squared magnitude w^2 + x^2 + y^2 + z^2.
    double norm() const;
    // q = q q.
    void square();
    // Keeps w and rescales the vector part to unit norm; identity when the
    // vector part lies within 1e-7 of zero.
    void normalize();
    double retrieveRotationAngle() const;
    Vector3D retrieveRotationAxis() const;
    Vector3D rotateVector(const Vector3D& v) const;
};

// Hamilton product a b.
Quaternion operator*(const Quaternion& a, const Quaternion& b);
// n-th power; n < 0 powers the inverse.
Quaternion operator^(const Quaternion& q, int n);

}  // namespace vorl
