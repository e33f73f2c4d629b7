#pragma once

#include "core/Vector.h"

namespace vorl {

// A vector of dimension 2 (x, y); assignments from other coordinates are
// fixed-count.
class Vector2D : public Vector {
public:
    Vector2D();
    explicit Vector2D(double value);
    explicit Vector2D(int value) : Vector2D(static_cast<double>(value)) {}
    Vector2D(double x, double y);
    explicit Vector2D(const double* values);
    Vector2D(const Coordinates<double>& c);
    Vector2D(const Coordinates<int>& c);
    Vector2D(const Coordinates<double>& from, const Coordinates<double>& to);
    Vector2D(const Vector2D& other);
    ~Vector2D() override;

    Vector2D& operator=(const Vector2D& other);
    Vector2D& operator=(const Coordinates<double>& other) override;
    Vector2D& operator=(const Coordinates<int>& other) override;
    Vector2D& operator=(double value);

    // atan2(y, x) in [-pi, pi].
    double getDirection() const;
    // Angle from a to b in [-pi, pi], positive counter-clockwise.
    static double directedAngleBetweenVectors(const Vector2D& a, const Vector2D& b);
    // (y, -x) clockwise, (-y, x) counter-clockwise.
    static Vector2D getPerpendicularVector(const Vector2D& v, bool clockwise);
    // Counter-clockwise by angle.
    void rotate(double angle);
};

}  // namespace vorl
