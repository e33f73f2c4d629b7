/*
 * Exercises quaternion construction, algebra and rotation, with the real part stored first. Exact
 * comparison is used where the arithmetic has no rounding, and expectNear or EXPECT_NEAR
 * elsewhere. The rotation tests build a quaternion from an axis and angle or from two vectors,
 * then turn a vector with it or read the angle back.
 */
#include "core/Quaternion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <sstream>

#include "core/Vector3D.h"

namespace vorl {
namespace {

// Compares component by component, so q and -q differ here although they describe the same
// rotation.
void expectNear(const Quaternion& a, const Quaternion& b, double tol = 1e-12)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tol) << "component " << i << " of " << a;
}

TEST(QuaternionTest, ConstructionAndFixedCountAssignment)
{
    const double v[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(Quaternion(v), Quaternion(1, 2, 3, 4));
    EXPECT_EQ(Quaternion(Coordinates<double>(2, v)), Quaternion(1, 2, 0, 0));
    Quaternion q(9, 9, 9, 9);
    // Assigning through the base class must still keep four components: the fifth value is
    // dropped, and missing ones become 0.
    Coordinates<double>& base = q;
    base = Coordinates<double>(5, v);
    EXPECT_EQ(q, Quaternion(1, 2, 3, 4));
    const int ints[] = {7, 8};
    q = Coordinates<int>(2, ints);
    EXPECT_EQ(q, Quaternion(7, 8, 0, 0));
    std::ostringstream os;
    os << Quaternion(1, 0, -2, 0.5);
    EXPECT_EQ(os.str(), "1 0 -2 0.5");
}

TEST(QuaternionTest, HamiltonProduct)
{
    // i * j is k, while the reversed product below is -k, which pins the order of multiplication.
    EXPECT_EQ(Quaternion(0, 1, 0, 0) * Quaternion(0, 0, 1, 0), Quaternion(0, 0, 0, 1));
    EXPECT_EQ(Quaternion(0, 0, 1, 0) * Quaternion(0, 1, 0, 0), Quaternion(0, 0, 0, -1));
    EXPECT_EQ(Quaternion(0, 1, 0, 0) * Quaternion(0, 1, 0, 0), Quaternion(-1, 0, 0, 0));
    expectNear(Quaternion(1, 2, 3, 4) * Quaternion(5, 6, 7, 8), Quaternion(-60, 12, 30, 24));
}

TEST(QuaternionTest, NormConjugateInverse)
{
    // The norm is the sum of squares, 4 here, not its square root 2.
    EXPECT_EQ(Quaternion(1, 1, 1, 1).norm(), 4.0);
    Quaternion c(1, 2, 3, 4);
    c.conjugate();
    EXPECT_EQ(c, Quaternion(1, -2, -3, -4));
    const Quaternion q(1, 2, 3, 4);
    expectNear(q * q.inverse(), Quaternion(1, 0, 0, 0));
}

TEST(QuaternionTest, Powers)
{
    const Quaternion q(0.5, 0.1, -0.3, 0.7);
    EXPECT_EQ(q ^ 0, Quaternion(1, 0, 0, 0));
    expectNear(q ^ 1, q);
    expectNear(q ^ -1, q.inverse());
    expectNear(q ^ 3, q * q * q);
    expectNear(q ^ 6, q * q * q * q * q * q);
    expectNear(q ^ -2, q.inverse() * q.inverse());
    Quaternion sq = q;
    sq.square();
    expectNear(sq, q * q);
    // The most negative power does not overflow the exponent.
    expectNear(Quaternion(1, 0, 0, 0) ^ INT_MIN, Quaternion(1, 0, 0, 0));
}

TEST(QuaternionTest, AxisAngleRotation)
{
    // The angle is divided by the last argument, so this is a turn of pi / 2 about z and takes x
    // to y.
    const Quaternion q(Vector3D(0, 0, 1), M_PI, 2);
    const Vector3D r = q.rotateVector(Vector3D(1, 0, 0));
    EXPECT_NEAR(r[0], 0, 1e-15);
    EXPECT_NEAR(r[1], 1, 1e-15);
    EXPECT_NEAR(r[2], 0, 1e-15);
    EXPECT_NEAR(q.retrieveRotationAngle(), M_PI / 2, 1e-15);
    const Vector3D axis = q.retrieveRotationAxis();
    EXPECT_NEAR(axis[2], 1, 1e-15);
}

TEST(QuaternionTest, FromTwoVectors)
{
    Quaternion q(Vector3D(1, 0, 0), Vector3D(0, 1, 0), 1);
    q.normalize();
    const Vector3D r = q.rotateVector(Vector3D(1, 0, 0));
    EXPECT_NEAR(r[1], 1, 1e-15);
    // A divisor of 2 turns half way.
    Quaternion half(Vector3D(1, 0, 0), Vector3D(0, 1, 0), 2);
    EXPECT_NEAR(half.retrieveRotationAngle(), M_PI / 4, 1e-15);
}

TEST(QuaternionTest, NormalizeKeepsTheAngle)
{
    // A vector part this short is expected to give exactly the identity, whatever the real part
    // was.
    Quaternion a(0.5, 1e-8, 0, 0);
    a.normalize();
    EXPECT_EQ(a, Quaternion(1, 0, 0, 0));
    // Only the vector part is rescaled, to length sin(0.5). Dividing all components by the length,
    // about 1.3, would lower the real part from 0.878 to 0.675 and so change the angle.
    Quaternion b(std::cos(0.5), 2 * std::sin(0.5), 0, 0);
    b.normalize();
    expectNear(b, Quaternion(std::cos(0.5), std::sin(0.5), 0, 0));
}

}  // namespace
}  // namespace vorl
