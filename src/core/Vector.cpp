/*
 * Implements arithmetic, lengths, angles, projections and hyperplane tests for vectors whose
 * dimension is known only at run time. Operands of different dimension raise no error: the
 * component-wise operators leave the left operand as it is, and scalarProduct() returns 0.
 * Functions with Normalized in their argument names trust the caller to pass unit vectors; their
 * counterparts normalise copies and forward to them. Since normalize() also gives a unit vector
 * for a zero one, those paths never divide by a length near 0.
 */
#include "core/Vector.h"

#include <cmath>

namespace vorl {

namespace {

// An absolute limit on the length, not relative to other values: (1e-8, 0) counts as zero. The
// divisions by components or by a scalar do not use it.
constexpr double nearZero = 1e-7;

inline bool isNearZero(double v)
{
    return std::fabs(v) <= nearZero;
}

}  // namespace

Vector::Vector(int n) : Coordinates<double>(n) {}

Vector::Vector(int n, double value) : Coordinates<double>(n)
{
    for (int i = 0; i < componentCount; ++i)
        components[i] = value;
}

Vector::Vector(int n, const double* values) : Coordinates<double>(n, values) {}

Vector::Vector(int n, const Coordinates<double>& c) : Coordinates<double>(n)
{
    assignFixedCount(c);
}

Vector::Vector(int n, const Coordinates<int>& c) : Coordinates<double>(n)
{
    assignFixedCount(c);
}

Vector::Vector(int n, const Coordinates<double>& from, const Coordinates<double>& to)
    : Coordinates<double>(n)
{
    // k ends as the smallest of the three counts, so neither source is read past its end. With n =
    // 3, from (1, 2) and to (4, 6, 9) the result is (3, 4, 0).
    int k = componentCount;
    if (from.getComponentCount() < k)
        k = from.getComponentCount();
    if (to.getComponentCount() < k)
        k = to.getComponentCount();
    for (int i = 0; i < k; ++i)
        components[i] = to[i] - from[i];
}

// Starts with no components, as the dimension comes from c and not from the caller.
Vector::Vector(const Coordinates<double>& c) : Coordinates<double>(0)
{
    assignAdoptingCount(c);
}

Vector::Vector(const Coordinates<int>& c) : Coordinates<double>(0)
{
    assignAdoptingCount(c);
}

Vector::Vector(const Coordinates<double>& from, const Coordinates<double>& to)
    : Vector(from.getComponentCount() < to.getComponentCount() ? from.getComponentCount()
                                                               : to.getComponentCount(),
             from, to)
{
}

Vector::Vector(const Vector& other) : Coordinates<double>(other) {}

Vector::~Vector() = default;

Vector& Vector::operator=(const Vector& other)
{
    if (this != &other)
        assignAdoptingCount(other);
    return *this;
}

Vector& Vector::operator=(const Coordinates<double>& other)
{
    if (this != &other)
        assignAdoptingCount(other);
    return *this;
}

// No self-assignment check is needed, because a Vector is never a Coordinates<int>.
Vector& Vector::operator=(const Coordinates<int>& other)
{
    assignAdoptingCount(other);
    return *this;
}

Vector& Vector::operator=(double value)
{
    for (int i = 0; i < componentCount; ++i)
        components[i] = value;
    return *this;
}

namespace {

// Guards the component-wise operators, which index both operands with one counter. (1, 2) + (1, 2,
// 3) therefore stays (1, 2).
inline bool sameNonZeroDimension(const Vector& a, const Vector& b)
{
    return a.getComponentCount() == b.getComponentCount() && a.getComponentCount() != 0;
}

}  // namespace

// v may be this same object, here and in the three operators below: each step touches index i
// alone, so a += a doubles every component.
Vector& Vector::operator+=(const Vector& v)
{
    if (sameNonZeroDimension(*this, v))
        for (int i = 0; i < componentCount; ++i)
            components[i] += v.components[i];
    return *this;
}

Vector& Vector::operator-=(const Vector& v)
{
    if (sameNonZeroDimension(*this, v))
        for (int i = 0; i < componentCount; ++i)
            components[i] -= v.components[i];
    return *this;
}

Vector& Vector::operator*=(const Vector& v)
{
    if (sameNonZeroDimension(*this, v))
        for (int i = 0; i < componentCount; ++i)
            components[i] *= v.components[i];
    return *this;
}

// Divisors are not tested; under IEEE arithmetic a zero component in v yields an infinity or NaN
// at that index.
Vector& Vector::operator/=(const Vector& v)
{
    if (sameNonZeroDimension(*this, v))
        for (int i = 0; i < componentCount; ++i)
            components[i] /= v.components[i];
    return *this;
}

Vector& Vector::operator+=(double d)
{
    for (int i = 0; i < componentCount; ++i)
        components[i] += d;
    return *this;
}

Vector& Vector::operator-=(double d)
{
    for (int i = 0; i < componentCount; ++i)
        components[i] -= d;
    return *this;
}

Vector& Vector::operator*=(double d)
{
    for (int i = 0; i < componentCount; ++i)
        components[i] *= d;
    return *this;
}

Vector& Vector::operator/=(double d)
{
    for (int i = 0; i < componentCount; ++i)
        components[i] /= d;
    return *this;
}

double Vector::scalarProduct(const Vector& a, const Vector& b)
{
    // The 0 for unequal dimensions looks the same as that of perpendicular vectors, so the angle
    // functions then report pi / 2.
    if (a.componentCount != b.componentCount)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < a.componentCount; ++i)
        sum += a.components[i] * b.components[i];
    return sum;
}

double Vector::getLength() const
{
    return std::sqrt(scalarProduct(*this, *this));
}

// (3, 4) has length 5 and becomes (0.6, 0.8). A zero vector ends up as the first axis, so
// angleBetweenVectors() gives pi / 2 between (0, 0) and (0, 1). With dimension 0 nothing is
// written.
void Vector::normalize()
{
    const double length = getLength();
    if (isNearZero(length)) {
        for (int i = 0; i < componentCount; ++i)
            components[i] = i == 0 ? 1.0 : 0.0;
        return;
    }
    for (int i = 0; i < componentCount; ++i)
        components[i] /= length;
}

double Vector::angleBetweenNormalizedVectors(const Vector& a, const Vector& b)
{
    // Clamped below because acos is undefined outside -1 to 1 and would return NaN.
    double s = scalarProduct(a, b);
    // Rounding can push the product of two unit vectors just past +-1.
    if (s > 1.0)
        s = 1.0;
    else if (s < -1.0)
        s = -1.0;
    return std::acos(s);
}

double Vector::angleBetweenVectors(const Vector& a, const Vector& b)
{
    // Normalising works in place, so it is done on copies to leave the arguments alone.
    Vector na(a);
    Vector nb(b);
    na.normalize();
    nb.normalize();
    return angleBetweenNormalizedVectors(na, nb);
}

// With n = (1, 0), v = (2, 3) gives (2, 0). n must have unit length, as the result otherwise grows
// by its square: n = (2, 0) gives (8, 0), four times too long. The result has the dimension of n.
Vector Vector::projectionOnNormalizedVector(const Vector& v, const Vector& n)
{
    return scalarProduct(v, n) * n;
}

Vector Vector::projectionOnVector(const Vector& v, const Vector& w)
{
    Vector n(w);
    n.normalize();
    return projectionOnNormalizedVector(v, n);
}

Vector Vector::perpendicularNormalizedVectorFromNormalizedVectorToNormalizedVector(
    const Vector& a, const Vector& b)
{
    // b minus its part along a. When b is (anti)parallel to a nothing is left
    // and normalize falls back to (1, 0, ..., 0); when b is already
    // perpendicular to a, b itself is the answer.
    Vector p(a.componentCount, 0.0);
    // For a = (1, 0) and b = (0.6, 0.8), s is 0.6, p is (0, 0.8) and the normalised result (0, 1).
    // With unequal dimensions p stays zero, and normalize() turns it into the first axis in the
    // dimension of a.
    if (sameNonZeroDimension(a, b)) {
        const double s = scalarProduct(a, b);
        for (int i = 0; i < a.componentCount; ++i)
            p.components[i] = b.components[i] - s * a.components[i];
    }
    p.normalize();
    return p;
}

Vector Vector::perpendicularNormalizedVectorFromVectorToVector(const Vector& a, const Vector& b)
{
    Vector na(a);
    Vector nb(b);
    na.normalize();
    nb.normalize();
    return perpendicularNormalizedVectorFromNormalizedVectorToNormalizedVector(na, nb);
}

// Axes count from 0, so a vector of dimension 3 accepts 0 to 2 and one of dimension 0 accepts
// none. The functions below call this before they index components.
bool Vector::isProjectionDimensionValid(int axis) const
{
    return axis >= 0 && axis < componentCount;
}

bool Vector::isParallelToHyperPlane(int axis) const
{
    // Compared with exactly 0, not with nearZero, so that this agrees with the tests in the two
    // intersection functions. An invalid axis gives false.
    return isProjectionDimensionValid(axis) && components[axis] == 0.0;
}

bool Vector::isIntersectingHyperPlane(int axis, double value, const Vector& point) const
{
    if (!isProjectionDimensionValid(axis) || point.componentCount != componentCount)
        return false;
    const double d = components[axis];
    // A parallel segment counts as not crossing, even when it lies within the hyperplane.
    if (d == 0.0)
        return false;
    const double start = point.components[axis];
    const double end = start + d;
    // Ordered by the sign of d so that one range test serves both directions. From 1 with d = -3
    // the range is -2 to 1, and both ends count as crossing.
    const double lo = d > 0.0 ? start : end;
    const double hi = d > 0.0 ? end : start;
    return lo <= value && value <= hi;
}

// Solves point + t * this for the given axis. Point (1, 1), direction (2, 4), axis 0 and value 2
// give t = 0.5 and the result (2, 3). t is not limited to 0 to 1, so the result can lie outside
// the segment; isIntersectingHyperPlane() answers that. The zero vector can also be a real
// intersection, so check isParallelToHyperPlane() first where the difference matters.
Vector Vector::getHyperPlaneIntersectionPoint(int axis, double value, const Vector& point) const
{
    if (!isProjectionDimensionValid(axis) || point.componentCount != componentCount ||
        components[axis] == 0.0)
        return Vector(componentCount, 0.0);
    const double t = (value - point.components[axis]) / components[axis];
    Vector result(point);
    for (int i = 0; i < componentCount; ++i)
        result.components[i] = point.components[i] + t * components[i];
    return result;
}

namespace {

// Shared body of the binary operators. r starts as a copy of a, which is already the answer when
// the dimensions do not match, and op reads from a and b, never from r.
template <typename Op>
Vector combine(const Vector& a, const Vector& b, Op op)
{
    Vector r(a);
    if (sameNonZeroDimension(a, b))
        for (int i = 0; i < a.getComponentCount(); ++i)
            r[i] = op(a[i], b[i]);
    return r;
}

// Applies op to each component. The scalar operators capture d by value in their lambda, and the
// result keeps the dimension of v.
template <typename Op>
Vector combine(const Vector& v, Op op)
{
    Vector r(v);
    for (int i = 0; i < v.getComponentCount(); ++i)
        r[i] = op(v[i]);
    return r;
}

}  // namespace

Vector operator+(const Vector& a, const Vector& b)
{
    return combine(a, b, [](double x, double y) { return x + y; });
}

Vector operator-(const Vector& a, const Vector& b)
{
    return combine(a, b, [](double x, double y) { return x - y; });
}

Vector operator*(const Vector& a, const Vector& b)
{
    return combine(a, b, [](double x, double y) { return x * y; });
}

Vector operator/(const Vector& a, const Vector& b)
{
    return combine(a, b, [](double x, double y) { return x / y; });
}

Vector operator+(const Vector& v, double d)
{
    return combine(v, [d](double x) { return x + d; });
}

Vector operator-(const Vector& v, double d)
{
    return combine(v, [d](double x) { return x - d; });
}

Vector operator*(const Vector& v, double d)
{
    return combine(v, [d](double x) { return x * d; });
}

Vector operator/(const Vector& v, double d)
{
    return combine(v, [d](double x) { return x / d; });
}

Vector operator+(double d, const Vector& v)
{
    return combine(v, [d](double x) { return d + x; });
}

// The operand order matters here: 1 - (3, 0) is (-2, 1), while (3, 0) - 1 is (2, -1).
Vector operator-(double d, const Vector& v)
{
    return combine(v, [d](double x) { return d - x; });
}

Vector operator*(double d, const Vector& v)
{
    return combine(v, [d](double x) { return d * x; });
}

// Divides d by each component, so 1 / (2, 4) is (0.5, 0.25).
Vector operator/(double d, const Vector& v)
{
    return combine(v, [d](double x) { return d / x; });
}

// Negation flips the sign of zeros too, giving -0.0 where 0.0 - v would give 0.0.
Vector operator-(const Vector& v)
{
    return combine(v, [](double x) { return -x; });
}

}  // namespace vorl
