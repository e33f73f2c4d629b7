#pragma once

#include "core/Matrix.h"

namespace vorl {

// Square N x N matrix; the library provides sqMatrix<4, double>.
template <std::size_t N, typename T>
class sqMatrix : public Matrix<N, N, T> {
public:
    sqMatrix() = default;
    sqMatrix(const Matrix<N, N, T>& m) : Matrix<N, N, T>(m) {}

    void makeIdentity();
    void makeTransposed();
    T trace() const;
    // By elimination with partial pivoting on a copy; 0 on an exactly zero
    // pivot.
    T determinant() const;
    // Gauss-Jordan inversion in place. Returns false and leaves the matrix
    // unchanged when it is singular (or not finite) at the scale of its
    // elements.
    bool makeInverse();
    // this = this times m.
    void postMultiply(const Matrix<N, N, T>& m);
    // this = m times this.
    void preMultiply(const Matrix<N, N, T>& m);
};

extern template class sqMatrix<4, double>;

}  // namespace vorl
