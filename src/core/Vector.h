#pragma once

#include "core/Coordinates.h"

namespace vorl {

// Real-valued vector of dimension 0 to 5 (the inherited component count).
// Points are vectors too. Plain assignment adopts the source's dimension.
class Vector : public Coordinates<double> {
public:
    // n components, zero (callers may not rely on any value).
    explicit Vector(int n = 1);
    Vector(int n, double value);
    Vector(int n, int value) : Vector(n, static_cast<double>(value)) {}
    Vector(int n, const double* values);
    // n components, fixed-count from c.
    Vector(int n, const Coordinates<double>& c);
    Vector(int n, const Coordinates<int>& c);
    // n components: to[i] - from[i] over the shared ones, the rest 0.
    Vector(int n, const Coordinates<double>& from, const Coordinates<double>& to);
    Vector(const Coordinates<double>& c);
    Vector(const Coordinates<int>& c);
    // The vector from the first point to the second, in the smaller dimension.
    Vector(const Coordinates<double>& from, const Coordinates<double>& to);
    Vector(const Vector& other);
    ~Vector() override;

    Vector& operator=(const Vector& other);
    Vector& operator=(const Coordinates<double>& other) override;
    virtual Vector& operator=(const Coordinates<int>& other);
    Vector& operator=(double value);

    // Component-wise; a vector of another (or zero) dimension leaves this
    // one unchanged.
    Vector& operator+=(const Vector& v);
    Vector& operator-=(const Vector& v);
    Vector& operator*=(const Vector& v);
    Vector& operator/=(const Vector& v);
    Vector& operator+=(double d);
    Vector& operator-=(double d);
    Vector& operator*=(double d);
    Vector& operator/=(double d);

    static double scalarProduct(const Vector& a, const Vector& b);
    double getLength() const;
    // Divides by the length; a length within 1e-7 of 0 gives (1, 0, ..., 0).
    void normalize();

    static double angleBetweenNormalizedVectors(const Vector& a, const Vector& b);
    static double angleBetweenVectors(const Vector& a, const Vector& b);
    static Vector projectionOnNormalizedVector(const Vector& v, const Vector& n);
    static Vector projectionOnVector(const Vector& v, const Vector& w);
    // The unit vector in the plane of a and b perpendicular to a, pointing
    // towards b.
    static Vector perpendicularNormalizedVectorFromNormalizedVectorToNormalizedVector(
        const Vector& a, const Vector& b);
    static Vector perpendicularNormalizedVectorFromVectorToVector(const Vector& a,
                                                                  const Vector& b);

    // Axis-aligned hyperplane (axis, value); this vector is a direction.
    bool isProjectionDimensionValid(int axis) const;
    bool isParallelToHyperPlane(int axis) const;
    // Does the segment from point to point + this cross the hyperplane?
    bool isIntersectingHyperPlane(int axis, double value, const Vector& point) const;
    // Intersection of the line through point along this direction; the zero
    // vector when there is none.
    Vector getHyperPlaneIntersectionPoint(int axis, double value, const Vector& point) const;
};

// Component-wise on a copy of the left operand; another (or zero) dimension
// on the right returns the left operand unchanged. operator* on two vectors
// is the component-wise product.
Vector operator+(const Vector& a, const Vector& b);
Vector operator-(const Vector& a, const Vector& b);
Vector operator*(const Vector& a, const Vector& b);
Vector operator/(const Vector& a, const Vector& b);
Vector operator+(const Vector& v, double d);
Vector operator-(const Vector& v, double d);
Vector operator*(const Vector& v, double d);
Vector operator/(const Vector& v, double d);
Vector operator+(double d, const Vector& v);
Vector operator-(double d, const Vector& v);
Vector operator*(double d, const Vector& v);
Vector operator/(double d, const Vector& v);
Vector operator-(const Vector& v);

}  // namespace vorl
