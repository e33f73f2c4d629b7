/*
 * Builds rotations as w = cos(half angle) followed by the axis times sin(half angle), then
 * combines, inverts, powers and reads them back. The two rotation constructors use their axis at
 * its given length, so other than unit axes need normalize() afterwards, which rescales the vector
 * part to fit w. The angle and axis readers take w as a cosine and so rely on that unit length.
 * Powers are put together from inverse(), square() and the product.
 */
#include "core/Quaternion.h"

#include <cmath>

#include "core/Vector3D.h"

namespace vorl {

Quaternion::Quaternion() : Coordinates<double>(4) {}

Quaternion::Quaternion(double w, double x, double y, double z) : Coordinates<double>(4)
{
    components[0] = w;
    components[1] = x;
    components[2] = y;
    components[3] = z;
}

Quaternion::Quaternion(const double* values) : Coordinates<double>(4, values) {}

Quaternion::Quaternion(const Coordinates<double>& c) : Coordinates<double>(4)
{
    assignFixedCount(c);
}

Quaternion::Quaternion(const Quaternion& other) : Coordinates<double>(other) {}

Quaternion::Quaternion(const Vector3D& axis, double a, double b) : Coordinates<double>(4)
{
    const double half = a / b / 2.0;
    const double s = std::sin(half);
    components[0] = std::cos(half);
    components[1] = axis[0] * s;
    components[2] = axis[1] * s;
    components[3] = axis[2] * s;
}

// The cross product has length |from| |to| sin(theta), so the vector part is off in length while w
// already fixes the angle. Vectors 90 degrees apart with divisor 2 give w = cos(22.5 degrees), a
// turn of 45 degrees.
Quaternion::Quaternion(const Vector3D& from, const Vector3D& to, double divisor)
    : Coordinates<double>(4)
{
    const double theta = Vector::angleBetweenVectors(from, to);
    const Vector3D n = Vector3D::crossProduct(from, to);
    const double half = theta / divisor / 2.0;
    const double s = std::sin(half);
    components[0] = std::cos(half);
    components[1] = n[0] * s;
    components[2] = n[1] * s;
    components[3] = n[2] * s;
}

Quaternion::~Quaternion() = default;

Quaternion& Quaternion::operator=(const Quaternion& other)
{
    for (int i = 0; i < 4; ++i)
        components[i] = other.components[i];
    return *this;
}

Quaternion& Quaternion::operator=(const Coordinates<double>& other)
{
    if (this != &other)
        assignFixedCount(other);
    return *this;
}

Quaternion& Quaternion::operator=(const Coordinates<int>& other)
{
    assignFixedCount(other);
    return *this;
}

void Quaternion::conjugate()
{
    components[1] = -components[1];
    components[2] = -components[2];
    components[3] = -components[3];
}

Quaternion Quaternion::inverse() const
{
    const double n = norm();
    // norm() is already the squared magnitude, so the conjugate divided by it is the inverse for
    // other lengths too: (2, 0, 0, 0) has norm 4 and gives w = 0.5.
    return Quaternion(components[0] / n, -components[1] / n, -components[2] / n,
                      -components[3] / n);
}

double Quaternion::norm() const
{
    const double w = components[0], x = components[1], y = components[2], z = components[3];
    return w * w + x * x + y * y + z * z;
}

void Quaternion::square()
{
    // Copies are needed because components[0] is overwritten before w is used again. The cross
    // product of the vector part with itself vanishes, leaving 2 w times that part.
    const double w = components[0], x = components[1], y = components[2], z = components[3];
    components[0] = w * w - x * x - y * y - z * z;
    components[1] = 2.0 * w * x;
    components[2] = 2.0 * w * y;
    components[3] = 2.0 * w * z;
}

// For (0.6, 3, 0, 0), f = sqrt(0.64 / 9) turns x into 0.8, and 0.36 + 0.64 = 1. Requires |w| <= 1,
// or the root has no real value.
void Quaternion::normalize()
{
    constexpr double nearZero = 1e-7;
    const double w = components[0], x = components[1], y = components[2], z = components[3];
    if (std::fabs(x) <= nearZero && std::fabs(y) <= nearZero && std::fabs(z) <= nearZero) {
        components[0] = 1.0;
        components[1] = components[2] = components[3] = 0.0;
        return;
    }
    // Keep w, and with it the rotation angle 2 acos(w).
    const double f = std::sqrt((1.0 - w * w) / (x * x + y * y + z * z));
    components[1] = x * f;
    components[2] = y * f;
    components[3] = z * f;
}

double Quaternion::retrieveRotationAngle() const
{
    return 2.0 * std::acos(components[0]);
}

Vector3D Quaternion::retrieveRotationAxis() const
{
    // For a unit quaternion sin(acos(w)) is the length of the vector part, so the division yields
    // a unit axis. Requires |w| < 1, since a zero rotation has no axis.
    const double s = std::sin(std::acos(components[0]));
    return Vector3D(components[1] / s, components[2] / s, components[3] / s);
}

Vector3D Quaternion::rotateVector(const Vector3D& v) const
{
    Vector3D r(v);
    r.rotate(*this);
    return r;
}

Quaternion operator*(const Quaternion& a, const Quaternion& b)
{
    const double aw = a[0], ax = a[1], ay = a[2], az = a[3];
    const double bw = b[0], bx = b[1], by = b[2], bz = b[3];
    return Quaternion(aw * bw - ax * bx - ay * by - az * bz,
                      aw * bx + ax * bw + ay * bz - az * by,
                      aw * by - ax * bz + ay * bw + az * bx,
                      aw * bz + ax * by - ay * bx + az * bw);
}

// Square-and-multiply: s runs through q, q^2, q^4 and so on, and r collects those whose bit is
// set. For n = 5 (binary 101), r becomes q, then q times q^4. Squaring waits for the next bit, so
// none is wasted after the last.
Quaternion operator^(const Quaternion& q, int n)
{
    // The loop would not run for 0 and would hand back r with its zero components instead of the
    // identity.
    if (n == 0)
        return Quaternion(1.0, 0.0, 0.0, 0.0);
    // Unsigned so that the most negative n needs no negation in int.
    unsigned int bits = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
    Quaternion s = n < 0 ? q.inverse() : q;
    Quaternion r;
    bool haveResult = false;
    bool firstBit = true;
    while (bits != 0) {
        if (!firstBit)
            s.square();
        firstBit = false;
        if (bits & 1u) {
            if (haveResult)
                r = r * s;
            else
                r = s;
            haveResult = true;
        }
        bits >>= 1;
    }
    return r;
}

}  // namespace vorl
