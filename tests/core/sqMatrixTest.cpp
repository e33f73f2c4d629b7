/*
 * Checks the square matrix on its 4 x 4 double form: element layout, products, comparison,
 * printing, determinant and inversion. The matrices are written out row by row through helpers,
 * and inverses are mostly verified by multiplying back to the identity. Inversion works in place
 * and reports by its return value whether it succeeded; on failure the matrix must keep its
 * elements.
 */
#include "core/sqMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "core/cVector.h"

namespace vorl {
namespace {

using M4 = sqMatrix<4, double>;

// The shape is not checked, so no more than four rows of four values may be passed; further ones
// would index outside the matrix.
M4 fromRows(std::initializer_list<std::initializer_list<double>> rows)
{
    M4 m;
    std::size_t i = 0;
    for (const auto& row : rows) {
        std::size_t j = 0;
        for (double v : row)
            m(i, j++) = v;
        ++i;
    }
    return m;
}

M4 diag(double a, double b, double c, double d)
{
    return fromRows({{a, 0, 0, 0}, {0, b, 0, 0}, {0, 0, c, 0}, {0, 0, 0, d}});
}

M4 identity()
{
    M4 m;
    m.makeIdentity();
    return m;
}

void expectNear(const Matrix<4, 4, double>& a, const Matrix<4, 4, double>& b, double tol)
{
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_NEAR(a(i, j), b(i, j), tol) << "(" << i << ", " << j << ")";
}

TEST(sqMatrixTest, ElementAccessIsRowMajor)
{
    M4 m = fromRows({{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}});
    // Element (i, j) is stored at i * 4 + j; for example (2, 1) is at 9.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(m.data()[k], k);
    m.makeTransposed();
    // After transposing, (0, 1) holds the former (1, 0), which was 4. The diagonal stays in place,
    // so the trace is still 30.
    EXPECT_EQ(m(0, 1), 4);
    EXPECT_EQ(m(3, 0), 3);
    EXPECT_EQ(m.trace(), 0 + 5 + 10 + 15);
}

TEST(sqMatrixTest, ProductsAndComparison)
{
    const M4 a = fromRows({{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    const M4 b = fromRows({{1, 0, 0, 0}, {3, 1, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}});
    const M4 ab = a * b;
    // The first row shows the order of the factors: 1*1 + 2*3 = 7 and 2*1 = 2.
    EXPECT_TRUE(ab == fromRows({{7, 2, 0, 0}, {3, 1, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}));
    M4 post = a;
    // postMultiply() puts the argument on the right and preMultiply() on the left; the result
    // replaces the matrix itself.
    post.postMultiply(b);
    EXPECT_TRUE(post == ab);
    M4 pre = a;
    pre.preMultiply(b);
    EXPECT_TRUE(pre == b * a);

    cVector<4, double> v;
    v[0] = 1;
    v[1] = 1;
    v[2] = 1;
    v[3] = 1;
    const cVector<4, double> r = a * v;
    EXPECT_EQ(r[0], 3);
    EXPECT_EQ(r(1), 1);
    EXPECT_EQ(r(2, 0), 1);

    M4 z = diag(0.0, 1, 1, 1);
    // Equality compares values, not bytes: 0.0 equals -0.0, and a matrix containing NaN does not
    // even equal itself.
    EXPECT_TRUE(z == diag(-0.0, 1, 1, 1));
    z(3, 3) = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(z == z);

    M4 s = identity();
    s.setElements(s(0, 0));  // the value may live inside the matrix
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(s.data()[k], 1.0);
}

TEST(sqMatrixTest, PrintWritesRowsWithTrailingBlanks)
{
    std::ostringstream os;
    os << identity();
    EXPECT_EQ(os.str(), "1 0 0 0 \n0 1 0 0 \n0 0 1 0 \n0 0 0 1 \n");
}

TEST(sqMatrixTest, Determinant)
{
    struct Case {
        M4 m;
        double det;
    };
    // Exchanging two rows of the identity flips the sign to -1. In the tridiagonal case the
    // leading determinants are 2, 5, 18 and 85. In the last one, subtracting twice the first row
    // from the second leaves 0 on the diagonal, so elimination without an exchange would divide by
    // zero.
    const Case cases[] = {
        {identity(), 1},
        {fromRows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}), -1},
        {fromRows({{1, 0, 2, 0}, {0, 0, 3, 0}, {4, 0, 1, 0}, {0, 0, 0, 1}}), 0},  // zero column
        {diag(2, 4, 5, 1), 40},
        // Tridiagonal: D = 5 * 18 - 5 by the three-term recurrence.
        {fromRows({{2, 1, 0, 0}, {1, 3, 1, 0}, {0, 1, 4, 1}, {0, 0, 1, 5}}), 85},
        // Needs a row exchange after the first elimination step.
        {fromRows({{1, 2, 0, 0}, {2, 4, 1, 0}, {0, 3, 0, 1}, {1, 0, 0, 1}}), -5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.m.determinant(), c.det, 1e-12) << c.m;
}

TEST(sqMatrixTest, InverseOfDiagonalAndPivotingMatrices)
{
    M4 d = diag(2, 4, 5, 1);
    EXPECT_TRUE(d.makeInverse());
    expectNear(d, diag(0.5, 0.25, 0.2, 1), 1e-15);

    // The first diagonal element is 0 although the matrix is invertible, so a row exchange is
    // needed at the very first step.
    const M4 swapped = fromRows({{0, 2, 0, 0}, {1, 0, 0, 3}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    M4 inv = swapped;
    EXPECT_TRUE(inv.makeInverse());
    expectNear(inv * swapped, identity(), 1e-15);

    const M4 general = fromRows({{4, 7, 2, 1}, {3, 6, 1, 0}, {2, 5, 3, 2}, {1, 0, 0, 1}});
    inv = general;
    ASSERT_TRUE(inv.makeInverse());
    expectNear(general * inv, identity(), 1e-12);
}

TEST(sqMatrixTest, InverseWorksAtAnyScale)
{
    // Voxel grids with sub-micrometre spacing must still invert; only a
    // pivot that vanishes next to the matrix's own elements counts as zero.
    M4 small = diag(0.0005, 1, 1, 1);
    EXPECT_TRUE(small.makeInverse());
    expectNear(small, diag(2000, 1, 1, 1), 1e-9);

    // Tiny spacings next to a large translation.
    M4 tiny = fromRows({{1e-7, 0, 0, 5e4}, {0, 2e-7, 0, -3e4}, {0, 0, 4e-7, 1}, {0, 0, 0, 1}});
    const M4 original = tiny;
    // The determinant is only 8e-21 and the elements reach from 1e-7 to 5e4. A fixed limit for a
    // zero pivot would reject this matrix.
    ASSERT_TRUE(tiny.makeInverse());
    expectNear(original * tiny, identity(), 1e-9);
}

TEST(sqMatrixTest, SingularOrNonFiniteMatricesStayUnchanged)
{
    // These have, in turn, a second row twice the first, a zero column, evenly spaced rows, zeros
    // throughout and an infinite element. With the decimals of the third, rounding may leave a
    // tiny remainder where exact elimination gives 0, so testing a pivot for exactly 0 is not
    // enough.
    const M4 cases[] = {
        fromRows({{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
        fromRows({{1, 0, 2, 0}, {0, 0, 3, 0}, {4, 0, 1, 0}, {0, 0, 0, 1}}),
        fromRows({{0.1, 0.2, 0.3, 0}, {0.4, 0.5, 0.6, 0}, {0.7, 0.8, 0.9, 0}, {0, 0, 0, 1}}),
        diag(0, 0, 0, 0),
        diag(std::numeric_limits<double>::infinity(), 1, 1, 1),
    };
    for (const M4& c : cases) {
        M4 m = c;
        EXPECT_FALSE(m.makeInverse()) << c;
        // The elements are compared exactly, so a half-finished elimination left behind in m would
        // show.
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(m.data()[k], c.data()[k]);
    }
}

}  // namespace
}  // namespace vorl
