/*
 * Fills and applies homogeneous 4x4 matrices. The make functions start from the identity, so
 * whatever the matrix held is lost, while the set functions change three elements and keep the
 * rest. Both transform overloads work in place and differ in the weight of column 3, 0 for
 * directions and 1 for points.
 */
#include "core/TransformationMatrix.h"

#include "core/Vector3D.h"
#include "core/WorldCoordinates.h"

namespace vorl {

TransformationMatrix::TransformationMatrix()
{
    makeIdentity();
}

TransformationMatrix::TransformationMatrix(const Matrix<4, 4, double>& m) : sqMatrix<4, double>(m) {}

void TransformationMatrix::concatenate(const TransformationMatrix& t)
{
    preMultiply(t);
}

void TransformationMatrix::makeRotation(const Vector3D& u, const Vector3D& v)
{
    const Vector3D w = Vector3D::crossProduct(u, v);
    makeIdentity();
    for (std::size_t r = 0; r < 3; ++r) {
        (*this)(r, 0) = u[static_cast<int>(r)];
        (*this)(r, 1) = v[static_cast<int>(r)];
        (*this)(r, 2) = w[static_cast<int>(r)];
    }
}

void TransformationMatrix::makeScaling(const Vector3D& s)
{
    makeIdentity();
    setScaling(s);
}

void TransformationMatrix::makeTranslation(const Vector3D& t)
{
    makeIdentity();
    setTranslation(t);
}

// Replaces the diagonal and does not multiply: on a matrix that holds a rotation, the rotation's
// own diagonal elements are lost.
void TransformationMatrix::setScaling(const Vector3D& s)
{
    for (std::size_t i = 0; i < 3; ++i)
        (*this)(i, i) = s[static_cast<int>(i)];
}

void TransformationMatrix::setTranslation(const Vector3D& t)
{
    for (std::size_t i = 0; i < 3; ++i)
        (*this)(i, 3) = t[static_cast<int>(i)];
}

void TransformationMatrix::transform(Vector3D& d) const
{
    // Saved first because d is overwritten row by row while later rows still need the old values.
    const double x = d[0], y = d[1], z = d[2];
    for (std::size_t i = 0; i < 3; ++i) {
        const Matrix<4, 4, double>& m = *this;
        d[static_cast<int>(i)] = 0.0 + m(i, 0) * x + m(i, 1) * y + m(i, 2) * z + m(i, 3) * 0.0;
    }
}

void TransformationMatrix::transform(WorldCoordinates& p) const
{
    const double x = p[0], y = p[1], z = p[2];
    for (std::size_t i = 0; i < 3; ++i) {
        const Matrix<4, 4, double>& m = *this;
        // With translation (5, 0, 0) and no rotation, the point (1, 0, 0) becomes (6, 0, 0), where
        // a direction would stay (1, 0, 0). The leading 0.0 keeps a result from being negative
        // zero.
        p[static_cast<int>(i)] = 0.0 + m(i, 0) * x + m(i, 1) * y + m(i, 2) * z + m(i, 3) * 1.0;
    }
}

}  // namespace vorl
