/*
 * Supplies the operations of a square matrix and instantiates them at the end for 4 x 4 doubles;
 * another size or element type needs its own instantiation there. The determinant and the
 * inversion share findPivotRow and swapRows and eliminate on copies, so the matrix keeps its
 * values until a complete inverse exists. The determinant clears only below each pivot, whereas
 * the inversion clears the rest of the column and repeats its row steps on an identity matrix,
 * which thereby turns into the inverse.
 */
#include "core/sqMatrix.h"

#include <cmath>

namespace vorl {

namespace {

// Row with the largest magnitude in column col among rows col..N-1; the
// first such row wins a tie.
template <std::size_t N, typename T>
std::size_t findPivotRow(const Matrix<N, N, T>& a, std::size_t col, T& magnitude)
{
    std::size_t row = col;
    magnitude = std::fabs(a(col, col));
    for (std::size_t j = col + 1; j < N; ++j) {
        const T m = std::fabs(a(j, col));
        if (m > magnitude) {
            magnitude = m;
            row = j;
        }
    }
    return row;
}

template <std::size_t N, typename T>
void swapRows(Matrix<N, N, T>& a, std::size_t r1, std::size_t r2)
{
    for (std::size_t k = 0; k < N; ++k) {
        const T tmp = a(r1, k);
        a(r1, k) = a(r2, k);
        a(r2, k) = tmp;
    }
}

}  // namespace

template <std::size_t N, typename T>
void sqMatrix<N, T>::makeIdentity()
{
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < N; ++j)
            (*this)(i, j) = i == j ? T(1) : T(0);
}

template <std::size_t N, typename T>
void sqMatrix<N, T>::makeTransposed()
{
    // Starting j at i + 1 swaps each off-diagonal pair once; running over all j would swap it
    // twice and undo the transposition.
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j) {
            const T tmp = (*this)(i, j);
            (*this)(i, j) = (*this)(j, i);
            (*this)(j, i) = tmp;
        }
}

template <std::size_t N, typename T>
T sqMatrix<N, T>::trace() const
{
    T sum = T(0);
    for (std::size_t i = 0; i < N; ++i)
        sum += (*this)(i, i);
    return sum;
}

template <std::size_t N, typename T>
T sqMatrix<N, T>::determinant() const
{
    Matrix<N, N, T> a(*this);
    // A row swap flips the sign of the determinant and subtracting a multiple of another row
    // leaves it alone, so the result is the signed product of the pivots. Rows (0, 2) and (3, 4)
    // are swapped, giving pivots 3 and 2 with sign -1: -6.
    T sign = T(1);
    T product = T(1);
    for (std::size_t i = 0; i < N; ++i) {
        T magnitude;
        const std::size_t p = findPivotRow(a, i, magnitude);
        if (magnitude == T(0))
            return T(0);
        if (p != i) {
            swapRows(a, p, i);
            sign = -sign;
        }
        for (std::size_t j = i + 1; j < N; ++j) {
            const T f = a(j, i) / a(i, i);
            for (std::size_t k = i; k < N; ++k)
                a(j, k) -= f * a(i, k);
        }
        product *= a(i, i);
    }
    return sign * product;
}

template <std::size_t N, typename T>
bool sqMatrix<N, T>::makeInverse()
{
    // A pivot counts as zero relative to the size of its own column: the
    // pivots of column i scale with that column, so grids of any unit
    // (micrometre spacings, metres, large translations) invert alike, while a
    // matrix that is singular up to rounding is still refused.
    T tiny[N];
    for (std::size_t i = 0; i < N; ++i) {
        T scale = T(0);
        for (std::size_t j = 0; j < N; ++j) {
            // A NaN would lose the comparison with scale and go unnoticed, so elements that are
            // not finite are refused first.
            const T m = std::fabs((*this)(j, i));
            if (!std::isfinite(m))
                return false;
            if (m > scale)
                scale = m;
        }
        // A column whose largest element is 0.001 gets the limit 1e-15, one with 500 gets 5e-10.
        // The limits stay matched to their columns during elimination because only rows are
        // swapped.
        tiny[i] = scale * T(1e-12);
    }

    Matrix<N, N, T> a(*this);
    sqMatrix<N, T> b;
    b.makeIdentity();
    for (std::size_t i = 0; i < N; ++i) {
        T magnitude;
        const std::size_t p = findPivotRow(a, i, magnitude);
        // The negated comparison also refuses a NaN pivot. An all-zero column has the limit 0 and
        // is refused too, as the magnitude must exceed it.
        if (!(magnitude > tiny[i]))
            return false;
        if (p != i) {
            swapRows(a, p, i);
            swapRows<N, T>(b, p, i);
        }
        // Copied because the loop turns a(i, i) into 1, after which the later columns would be
        // divided by the wrong value.
        const T pivot = a(i, i);
        for (std::size_t k = 0; k < N; ++k) {
            a(i, k) /= pivot;
            b(i, k) /= pivot;
        }
        for (std::size_t j = 0; j < N; ++j) {
            if (j == i)
                continue;
            // Taken before the loop for the same reason: the loop clears a(j, i) while later
            // columns still need the factor.
            const T f = a(j, i);
            for (std::size_t k = 0; k < N; ++k) {
                a(j, k) -= f * a(i, k);
                b(j, k) -= f * b(i, k);
            }
        }
    }
    // Accepted pivots can still lead to overflow, so the result is checked before it replaces the
    // matrix.
    for (std::size_t k = 0; k < N * N; ++k)
        if (!std::isfinite(b.data()[k]))
            return false;
    *this = b;
    return true;
}

template <std::size_t N, typename T>
void sqMatrix<N, T>::postMultiply(const Matrix<N, N, T>& m)
{
    *this = (*this) * m;
}

template <std::size_t N, typename T>
void sqMatrix<N, T>::preMultiply(const Matrix<N, N, T>& m)
{
    *this = m * (*this);
}

template class sqMatrix<4, double>;

}  // namespace vorl
