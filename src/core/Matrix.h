#pragma once

#include <cstddef>
#include <iosfwd>

namespace vorl {

// Fixed-size R x C matrix stored inside the object in row-major order
// (element (row, column) at row * C + column). A plain value: no virtual
// operations, no heap. The library provides the 4x4 and 4x1 instances over
// double.
template <std::size_t R, std::size_t C, typename T>
class Matrix {
public:
    // Elements are zero (callers may not rely on any value).
    Matrix() : elements{} {}

    T& operator()(std::size_t row, std::size_t column) { return elements[row * C + column]; }
    const T& operator()(std::size_t row, std::size_t column) const
    {
        return elements[row * C + column];
    }

    // this times m; each element summed over k in index order from 0.
    template <std::size_t K>
    Matrix<R, K, T> operator*(const Matrix<C, K, T>& m) const
    {
        Matrix<R, K, T> result;
        for (std::size_t i = 0; i < R; ++i)
            for (std::size_t j = 0; j < K; ++j) {
                T sum = T(0);
                for (std::size_t k = 0; k < C; ++k)
                    sum += (*this)(i, k) * m(k, j);
                result(i, j) = sum;
            }
        return result;
    }

    // Numeric comparison of all elements (NaN never equal, 0.0 == -0.0).
    bool operator==(const Matrix<R, C, T>& m) const
    {
        for (std::size_t k = 0; k < R * C; ++k)
            if (!(elements[k] == m.elements[k]))
                return false;
        return true;
    }
    bool operator!=(const Matrix<R, C, T>& m) const { return !(*this == m); }

    // value may be an element of this matrix.
    void setElements(const T& value)
    {
        const T v = value;
        for (std::size_t k = 0; k < R * C; ++k)
            elements[k] = v;
    }

    // Row by row; every element followed by one blank, every row by a
    // flushing line end.
    void print(std::ostream& os) const;

    const T* data() const { return elements; }
    T* data() { return elements; }

protected:
    T& elementAt(const std::size_t& k) { return elements[k]; }
    const T& elementAt(const std::size_t& k) const { return elements[k]; }

    // out = this times in.
    void mult(Matrix<R, 1, T>& out, const Matrix<C, 1, T>& in) const { out = (*this) * in; }

    T elements[R * C];
};

template <std::size_t R, std::size_t C, typename T>
std::ostream& operator<<(std::ostream& os, const Matrix<R, C, T>& m);

extern template class Matrix<4, 4, double>;
extern template class Matrix<4, 1, double>;
extern template std::ostream& operator<<(std::ostream&, const Matrix<4, 4, double>&);
extern template std::ostream& operator<<(std::ostream&, const Matrix<4, 1, double>&);

}  // namespace vorl
