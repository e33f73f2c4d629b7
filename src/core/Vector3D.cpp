/*
 * Implements the three-component vector over Vector with a fixed count of 3, and adds the cross
 * product, quaternion rotation and a signed angle about an axis. The signed angle builds on the
 * rest: it makes a quaternion that brings the axis onto z, rotates copies of both vectors with it,
 * and passes their x and y to the Vector2D version.
 */
#include "core/Vector3D.h"

#include <cmath>

#include "core/Quaternion.h"
#include "core/Vector2D.h"

namespace vorl {

Vector3D::Vector3D() : Vector(3) {}

Vector3D::Vector3D(double value) : Vector(3, value) {}

Vector3D::Vector3D(double x, double y, double z) : Vector(3)
{
    components[0] = x;
    components[1] = y;
    components[2] = z;
}

Vector3D::Vector3D(const double* values) : Vector(3, values) {}

Vector3D::Vector3D(const Coordinates<double>& c) : Vector(3, c) {}

Vector3D::Vector3D(const Coordinates<int>& c) : Vector(3, c) {}

Vector3D::Vector3D(const Coordinates<double>& from, const Coordinates<double>& to)
    : Vector(3, from, to)
{
}

Vector3D::Vector3D(const Vector3D& other) : Vector(other) {}

Vector3D::~Vector3D() = default;

Vector3D& Vector3D::operator=(const Vector3D& other)
{
    for (int i = 0; i < 3; ++i)
        components[i] = other.components[i];
    return *this;
}

Vector3D& Vector3D::operator=(const Coordinates<double>& other)
{
    if (this != &other)
        assignFixedCount(other);
    return *this;
}

Vector3D& Vector3D::operator=(const Coordinates<int>& other)
{
    assignFixedCount(other);
    return *this;
}

Vector3D& Vector3D::operator=(double value)
{
    Vector::operator=(value);
    return *this;
}

// Right-handed: x cross y gives z. Swapping the arguments flips the sign, and parallel inputs give
// the zero vector.
Vector3D Vector3D::crossProduct(const Vector3D& a, const Vector3D& b)
{
    return Vector3D(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                    a[0] * b[1] - a[1] * b[0]);
}

void Vector3D::rotate(const Quaternion& q)
{
    Quaternion conjugated(q);
    conjugated.conjugate();
    // The whole product is held in r before a component is written. The conjugate stands in for
    // the inverse, which holds only for a unit q; otherwise the result is also scaled by the
    // squared length of q.
    const Quaternion r = q * Quaternion(0.0, components[0], components[1], components[2]) * conjugated;
    components[0] = r[1];
    components[1] = r[2];
    components[2] = r[3];
}

double Vector3D::directedAngleBetweenVectors(const Vector3D& a, const Vector3D& b,
                                             const Vector3D& axis)
{
    constexpr double nearZero = 1e-7;
    const double alpha = angleBetweenVectors(a, axis);
    const double beta = angleBetweenVectors(b, axis);
    // An angle near pi counts as well, since an antiparallel vector lies on the same line as the
    // axis.
    auto onAxis = [](double angle) {
        return std::fabs(angle) <= nearZero || std::fabs(angle - M_PI) <= nearZero;
    };
    // A vector along the axis has no direction about it.
    if (onAxis(alpha) || onAxis(beta))
        return 0.0;

    // Turn the axis onto z, then compare the projections into the xy plane.
    Quaternion toZ(axis, Vector3D(0.0, 0.0, 1.0), 1.0);
    const bool noRotationAxis = std::fabs(toZ[1]) <= nearZero && std::fabs(toZ[2]) <= nearZero &&
                                std::fabs(toZ[3]) <= nearZero;
    // An axis already along +z has no rotation axis either, but needs no turn and takes the other
    // branch. For axis (0, 0, -1), the half turn maps x to (1, 0) and y to (0, -1), so the angle
    // from x to y is -pi/2, clockwise as seen from the tip.
    if (noRotationAxis && axis[2] < 0.0) {
        // An axis along -z has no cross product with z; a half turn about x
        // still brings it onto z, so the sense of the angle is kept.
        toZ = Quaternion(0.0, 1.0, 0.0, 0.0);
    } else {
        toZ.normalize();
    }
    Vector3D ra(a);
    Vector3D rb(b);
    ra.rotate(toZ);
    rb.rotate(toZ);
    return Vector2D::directedAngleBetweenVectors(Vector2D(ra[0], ra[1]), Vector2D(rb[0], rb[1]));
}

}  // namespace vorl
