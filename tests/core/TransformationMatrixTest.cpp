/*
 * Checks 4x4 transformations by building them from translations, scalings and rotations and
 * applying them to points and directions. The make calls set up a whole transformation, while the
 * set calls replace only their own elements, so a set call has to follow the make call it refines.
 */
#include "core/TransformationMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Vector3D.h"
#include "core/WorldCoordinates.h"

namespace vorl {
namespace {

TEST(TransformationMatrixTest, DefaultIsIdentity)
{
    TransformationMatrix t;
    sqMatrix<4, double> id;
    id.makeIdentity();
    EXPECT_TRUE(t == id);
}

TEST(TransformationMatrixTest, TranslationMovesPointsNotDirections)
{
    TransformationMatrix t;
    t.makeTranslation(Vector3D(1, 2, 3));
    // The fourth component, 7, is carried along and must come out unchanged.
    WorldCoordinates p(0, 0, 0, 7);
    t.transform(p);
    EXPECT_EQ(p, WorldCoordinates(1, 2, 3, 7));
    Vector3D d(1, 0, 0);
    t.transform(d);
    EXPECT_EQ(d, Vector3D(1, 0, 0));
}

TEST(TransformationMatrixTest, SetScalingAndTranslationOverwriteOnlyTheirElements)
{
    TransformationMatrix t;
    // Scaling acts before the translation: x becomes 2 * 1 + 1 = 3.
    t.makeScaling(Vector3D(2, 2, 2));
    t.setTranslation(Vector3D(1, 0, 0));
    WorldCoordinates p(1, 1, 1, 0);
    t.transform(p);
    EXPECT_EQ(p, WorldCoordinates(3, 2, 2, 0));

    TransformationMatrix r;
    r.makeRotation(Vector3D(0, 1, 0), Vector3D(-1, 0, 0));  // a quarter turn about z
    // Overwrites the diagonal 0, 0, 1 and leaves the rotation's off-diagonal 1 and -1 in place, so
    // it does not multiply a scale in.
    r.setScaling(Vector3D(5, 6, 7));
    EXPECT_EQ(r(0, 0), 5);
    EXPECT_EQ(r(1, 1), 6);
    EXPECT_EQ(r(2, 2), 7);
    EXPECT_EQ(r(1, 0), 1);
    EXPECT_EQ(r(0, 1), -1);
}

TEST(TransformationMatrixTest, RotationColumnsAreUVAndTheirCross)
{
    TransformationMatrix r;
    r.makeRotation(Vector3D(0, 1, 0), Vector3D(-1, 0, 0));
    Vector3D x(1, 0, 0);
    r.transform(x);
    EXPECT_EQ(x, Vector3D(0, 1, 0));
    // The third column is u x v: (0, 1, 0) x (-1, 0, 0) = (0, 0, 1).
    Vector3D z(0, 0, 1);
    r.transform(z);
    EXPECT_EQ(z, Vector3D(0, 0, 1));
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(r(3, static_cast<std::size_t>(j)), 0);
    EXPECT_EQ(r(3, 3), 1);
}

TEST(TransformationMatrixTest, ConcatenateAppliesTheNewTransformationLast)
{
    TransformationMatrix t;
    t.makeTranslation(Vector3D(1, 0, 0));
    TransformationMatrix s;
    s.makeScaling(Vector3D(2, 2, 2));
    // Translate, then scale: (1 + 1) * 2 = 4. The other order would give 1 * 2 + 1 = 3.
    t.concatenate(s);
    WorldCoordinates p(1, 0, 0, 0);
    t.transform(p);
    EXPECT_EQ(p, WorldCoordinates(4, 0, 0, 0));
}

TEST(TransformationMatrixTest, InverseUndoesAnEmbedding)
{
    TransformationMatrix m;
    m.makeRotation(Vector3D(0, 1, 0), Vector3D(-1, 0, 0));
    TransformationMatrix s;
    s.makeScaling(Vector3D(0.0004, 0.0004, 0.002));
    m.postMultiply(s);
    m.setTranslation(Vector3D(-120.5, 33, 7));
    // makeInverse works in place, so a copy is inverted and m stays usable for the forward step.
    TransformationMatrix w = m;
    ASSERT_TRUE(w.makeInverse());
    WorldCoordinates p(10, 20, 30, 2);
    m.transform(p);
    w.transform(p);
    // The inverse scales by up to 1 / 0.0004 = 2500 and enlarges rounding errors as much, hence a
    // tolerance instead of equality.
    EXPECT_TRUE(Coordinates<double>::areSimilarWithTolerance(p, WorldCoordinates(10, 20, 30, 2),
                                                             1e-9))
        << p;
}

}  // namespace
}  // namespace vorl
