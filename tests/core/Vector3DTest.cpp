/*
 * Checks the fixed three-component behaviour of Vector3D and its spatial operations: cross
 * product, rotation by a quaternion and the signed angle about an axis. Results of trigonometric
 * functions are compared within a tolerance, the others exactly.
 */
#include "core/Vector3D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Quaternion.h"

namespace vorl {
namespace {

void expectNear(const Vector3D& a, const Vector3D& b, double tol = 1e-12)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

TEST(Vector3DTest, FixedDimensionAssignments)
{
    const double five[] = {1, 2, 3, 4, 5};
    Vector3D v;
    Coordinates<double>& base = v;
    base = Coordinates<double>(5, five);
    EXPECT_EQ(v, Vector3D(1, 2, 3));
    EXPECT_EQ(v.getComponentCount(), 3);
    // The same assignment into a general Vector adopts all five components, whereas the Vector3D
    // above keeps three.
    Vector general;
    general = Coordinates<double>(5, five);
    EXPECT_EQ(general.getComponentCount(), 5);
    const int two[] = {4, 5};
    v = Coordinates<int>(2, two);
    EXPECT_EQ(v, Vector3D(4, 5, 0));
    EXPECT_EQ(Vector3D(2.0), Vector3D(2, 2, 2));
    EXPECT_EQ(Vector3D(Vector3D(1, 1, 1), Vector3D(2, 3, 4)), Vector3D(1, 2, 3));
}

TEST(Vector3DTest, CrossProduct)
{
    EXPECT_EQ(Vector3D::crossProduct(Vector3D(1, 0, 0), Vector3D(0, 1, 0)), Vector3D(0, 0, 1));
    EXPECT_EQ(Vector3D::crossProduct(Vector3D(0, 1, 0), Vector3D(1, 0, 0)), Vector3D(0, 0, -1));
    // Worked out: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3). Swapping the operands flips the
    // sign, as the two checks above show.
    EXPECT_EQ(Vector3D::crossProduct(Vector3D(1, 2, 3), Vector3D(4, 5, 6)), Vector3D(-3, 6, -3));
}

TEST(Vector3DTest, RotateByQuaternion)
{
    Vector3D v(1, 0, 0);
    // M_PI and 2 together make a quarter turn about z, which carries x onto y.
    v.rotate(Quaternion(Vector3D(0, 0, 1), M_PI, 2));
    expectNear(v, Vector3D(0, 1, 0));
    // A non-unit quaternion scales by its squared norm.
    Vector3D w(1, 0, 0);
    w.rotate(Quaternion(2, 0, 0, 0));
    expectNear(w, Vector3D(4, 0, 0));
}

TEST(Vector3DTest, DirectedAngleAboutAnAxis)
{
    struct Case {
        Vector3D a, b, axis;
        double angle;
    };
    // Only the parts of a and b across the axis count, so a vector lying on the axis has no
    // direction to measure and the angle is 0. The axis need not have unit length: (2, 0, 0) still
    // gives pi/2. Reversing it reverses the sign.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, M_PI / 2},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, -M_PI / 2},
        {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, 0.0},        // a on the axis
        {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}, 0.0},        // b on the axis
        {{0, 1, 0}, {0, 0, 1}, {2, 0, 0}, M_PI / 2},   // axis not along z
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, -M_PI / 2}, // seen from the tip of -z
        {{1, 0, 5}, {0, 1, -3}, {0, 0, 1}, M_PI / 2},  // components along the axis ignored
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Vector3D::directedAngleBetweenVectors(c.a, c.b, c.axis), c.angle, 1e-12)
            << c.a << " -> " << c.b << " about " << c.axis;
}

}  // namespace
}  // namespace vorl
