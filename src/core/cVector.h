/*
 * Gives an N x 1 matrix one-index access to its element store; the index is not checked against N
 * here.
 */
#pragma once

#include "core/Matrix.h"

namespace vorl {

// Column vector of N values; the library provides cVector<4, double>.
template <std::size_t N, typename T>
class cVector : public Matrix<N, 1, T> {
public:
    cVector() = default;
    cVector(const Matrix<N, 1, T>& m) : Matrix<N, 1, T>(m) {}

    T& operator[](const std::size_t& i) { return this->elements[i]; }
    const T& operator[](const std::size_t& i) const { return this->elements[i]; }
    // The one-index overloads would hide the operator() forms of the base, so the using
    // declaration below brings those back.
    T& operator()(const std::size_t& i) { return this->elements[i]; }
    const T& operator()(const std::size_t& i) const { return this->elements[i]; }
    using Matrix<N, 1, T>::operator();
};

extern template class cVector<4, double>;

}  // namespace vorl
