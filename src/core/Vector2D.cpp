/*
 * Implements the two-component vector as a thin layer over Vector, which is built with a fixed
 * count of 2, and adds plane geometry on top. All angles are in radians. The static helpers return
 * new values and leave their arguments alone, while rotate changes the vector in place.
 */
#include "core/Vector2D.h"

#include <cmath>

namespace vorl {

Vector2D::Vector2D() : Vector(2) {}

Vector2D::Vector2D(double value) : Vector(2, value) {}

Vector2D::Vector2D(double x, double y) : Vector(2)
{
    components[0] = x;
    components[1] = y;
}

Vector2D::Vector2D(const double* values) : Vector(2, values) {}

Vector2D::Vector2D(const Coordinates<double>& c) : Vector(2, c) {}

Vector2D::Vector2D(const Coordinates<int>& c) : Vector(2, c) {}

Vector2D::Vector2D(const Coordinates<double>& from, const Coordinates<double>& to)
    : Vector(2, from, to)
{
}

Vector2D::Vector2D(const Vector2D& other) : Vector(other) {}

Vector2D::~Vector2D() = default;

Vector2D& Vector2D::operator=(const Vector2D& other)
{
    components[0] = other.components[0];
    components[1] = other.components[1];
    return *this;
}

Vector2D& Vector2D::operator=(const Coordinates<double>& other)
{
    if (this != &other)
        assignFixedCount(other);
    return *this;
}

Vector2D& Vector2D::operator=(const Coordinates<int>& other)
{
    assignFixedCount(other);
    return *this;
}

Vector2D& Vector2D::operator=(double value)
{
    Vector::operator=(value);
    return *this;
}

double Vector2D::getDirection() const
{
    return std::atan2(components[1], components[0]);
}

double Vector2D::directedAngleBetweenVectors(const Vector2D& a, const Vector2D& b)
{
    // Each direction lies in [-pi, pi], so the raw difference lies in [-2 pi, 2 pi] and may go the
    // long way round. In degrees, a at 170 and b at -170 give -340; adding one full turn gives 20.
    double angle = std::atan2(b[1], b[0]) - std::atan2(a[1], a[0]);
    while (angle < -M_PI)
        angle += 2.0 * M_PI;
    while (angle > M_PI)
        angle -= 2.0 * M_PI;
    return angle;
}

Vector2D Vector2D::getPerpendicularVector(const Vector2D& v, bool clockwise)
{
    return clockwise ? Vector2D(v[1], -v[0]) : Vector2D(-v[1], v[0]);
}

void Vector2D::rotate(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Both old components are saved first, because the second assignment still needs the x that
    // the first one overwrites.
    const double x = components[0];
    const double y = components[1];
    components[0] = x * c - y * s;
    components[1] = x * s + y * c;
}

}  // namespace vorl
