/*
 * Checks the snapping of a dataset's orientation to an axis-aligned one and the blending of two
 * voxel-to-world matrices. Small helpers build rotations and embeddings, and the expected matrices
 * are mostly composed through DatasetWorldEmbedding from a known orientation, spacing and origin.
 * Results that must be reproduced exactly are compared with ==, while blends that pass through
 * sines and cosines get a tolerance. The rotation list is shared state that has to be built before
 * it is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/TransformationMatrix.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "datasetops/OrientationSnapping.h"

using namespace ImageDatasetOps;

namespace {

const double pi = 3.14159265358979323846;

// Only the upper left 2 x 2 block is written; the remaining entries rely on a default-constructed
// matrix being the identity. A positive angle turns x towards y.
vorl::TransformationMatrix rotationZ(double degrees)
{
    const double a = degrees * pi / 180.0;
    vorl::TransformationMatrix m;
    m(0, 0) = std::cos(a), m(0, 1) = -std::sin(a);
    m(1, 0) = std::sin(a), m(1, 1) = std::cos(a);
    return m;
}

// Takes the 3 x 3 part row by row, so e must hold at least nine values: e[5] lands in row 1,
// column 2. The fourth row and column keep their identity values.
vorl::TransformationMatrix rows3(std::vector<double> e)
{
    vorl::TransformationMatrix m;
    for (int i = 0; i < 9; ++i)
        m(i / 3, i % 3) = e[std::size_t(i)];
    return m;
}

void expectNear(const vorl::TransformationMatrix& a, const vorl::TransformationMatrix& b, double tolerance = 1e-9)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), tolerance) << r << "," << c;
}

// Three different spacings and a non-zero origin, so that a mixed-up axis or a lost origin changes
// the result.
vorl::DatasetWorldEmbedding embedded(const vorl::TransformationMatrix& orientation)
{
    vorl::DatasetWorldEmbedding e;
    e.setOrientation(orientation);
    e.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.7, 2.0, 1.0));
    e.setDatasetOrigin(vorl::WorldCoordinates(-3, 4, 12, 0));
    return e;
}

}  // namespace

TEST(OrientationSnapping, RotationListHoldsTheTwentyFourProperRotationsInOrder)
{
    buildAxisAlignedRotations();
    // This has to be a copy: a reference would follow the second build, and the size check below
    // could no longer show that rebuilding replaces the entries instead of appending to them.
    const std::vector<vorl::TransformationMatrix> first = axisAlignedRotations();
    buildAxisAlignedRotations();
    const auto& list = axisAlignedRotations();
    ASSERT_EQ(list.size(), 24u);
    EXPECT_EQ(first.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A determinant of +1 rules out mirrored axes, which would give -1.
        EXPECT_NEAR(list[i].determinant(), 1.0, 1e-12) << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(list[i] == list[j]) << i << " " << j;
    }
    // Positions 1, 2, 3, 4, 12, 18 and 24 of the build order.
    EXPECT_EQ(list[0], rows3({-1, 0, 0, 0, 0, -1, 0, -1, 0}));
    EXPECT_EQ(list[1], rows3({0, 1, 0, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(list[2], rows3({0, 1, 0, -1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(list[3], vorl::TransformationMatrix());
    EXPECT_EQ(list[11], rows3({-1, 0, 0, 0, -1, 0, 0, 0, 1}));
    EXPECT_EQ(list[17], rows3({0, -1, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(list[23], rows3({0, -1, 0, 0, 0, -1, 1, 0, 0}));
}

TEST(OrientationSnapping, SnapsToTheNearestAxisAlignedRotation)
{
    struct Case {
        vorl::TransformationMatrix orientation;
        vorl::TransformationMatrix expected;
    };
    // 40 and 50 degrees lie on either side of the 45 degree tie, so they snap to 0 and 90; -100 is
    // nearer to -90 than to 180.
    const std::vector<Case> cases = {
        {rotationZ(10), vorl::TransformationMatrix()},
        {rotationZ(40), vorl::TransformationMatrix()},
        {rotationZ(50), rows3({0, -1, 0, 1, 0, 0, 0, 0, 1})},
        {rotationZ(-100), rows3({0, 1, 0, -1, 0, 0, 0, 0, 1})},
        // Mirrored z stays exactly mirrored.
        {rows3({1, 0, 0, 0, 1, 0, 0, 0, -1}), rows3({1, 0, 0, 0, 1, 0, 0, 0, -1})},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const vorl::DatasetWorldEmbedding source = embedded(cases[i].orientation);
        const vorl::DatasetWorldEmbedding snapped = snapToAxisAlignedOrientation(source);
        EXPECT_EQ(snapped.getOrientation(), cases[i].expected);
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(snapped.getDatasetOrigin()[k], source.getDatasetOrigin()[k]);
            EXPECT_DOUBLE_EQ(snapped.getVoxelSpacing()[k], source.getVoxelSpacing()[k]);
        }
    }
}

TEST(OrientationSnapping, InterpolationBlendsSpacingOriginAndRotation)
{
    // Left as the identity, which amounts to spacing 1, origin 0 and no rotation.
    vorl::TransformationMatrix from;
    vorl::DatasetWorldEmbedding end;
    end.setOrientation(rotationZ(90));
    end.setVoxelSpacing(vorl::WorldCoordinates(2, 2, 2, 1));
    end.setDatasetOrigin(vorl::WorldCoordinates(10, 0, 0, 0));
    const vorl::TransformationMatrix to = end.getVoxel2WorldMatrix();

    // Halfway, spacing is 1 + 0.5 * (2 - 1) = 1.5, the origin's x is 5 and the angle is 45
    // degrees.
    vorl::TransformationMatrix half;
    interpolateTransformation(from, to, 0.5, half);
    vorl::DatasetWorldEmbedding expected;
    expected.setOrientation(rotationZ(45));
    expected.setVoxelSpacing(vorl::WorldCoordinates(1.5, 1.5, 1.5, 1));
    expected.setDatasetOrigin(vorl::WorldCoordinates(5, 0, 0, 0));
    expectNear(half, expected.getVoxel2WorldMatrix());

    vorl::TransformationMatrix atEnd, atStart, beyond;
    interpolateTransformation(from, to, 1.0, atEnd);
    expectNear(atEnd, to);
    interpolateTransformation(from, to, 0.0, atStart);
    expectNear(atStart, from);
    // Beyond t = 1 spacing and origin go on linearly, to 1 + 2 * 1 = 3 and 2 * 10 = 20, but the
    // rotation stops at the end's 90 degrees instead of reaching 180.
    interpolateTransformation(from, to, 2.0, beyond);
    vorl::DatasetWorldEmbedding extrapolated;
    extrapolated.setOrientation(rotationZ(90));
    extrapolated.setVoxelSpacing(vorl::WorldCoordinates(3, 3, 3, 1));
    extrapolated.setDatasetOrigin(vorl::WorldCoordinates(20, 0, 0, 0));
    expectNear(beyond, extrapolated.getVoxel2WorldMatrix());

    // Row-major arrays reach the same blend.
    double a[16], b[16], c[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = from(i / 4, i % 4);
        b[i] = to(i / 4, i % 4);
    }
    interpolateTransformationMatrix(a, b, 0.5, c);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(c[i], half(i / 4, i % 4));
}

TEST(OrientationSnapping, InterpolationSpecialCases)
{
    const vorl::TransformationMatrix m = embedded(rotationZ(33)).getVoxel2WorldMatrix();
    vorl::TransformationMatrix r;
    // Equal matrices and a singular end give the end matrix exactly.
    interpolateTransformation(m, m, 0.3, r);
    EXPECT_EQ(r, m);
    vorl::TransformationMatrix zero;
    zero.setElements(0.0);
    // At t = 0 a regular pair would give the start matrix; the singular end takes precedence even
    // here.
    interpolateTransformation(m, zero, 0.0, r);
    EXPECT_EQ(r, zero);

    // Only the end mirrored: at t = 0 the start orientation with its 3 x 3
    // part negated.
    const vorl::TransformationMatrix mirrored = rows3({-1, 0, 0, 0, -1, 0, 0, 0, -1});
    const vorl::DatasetWorldEmbedding start = embedded(rotationZ(30));
    // The end's determinant is -1 and the start's 3 x 3 part has a positive one, so the two differ
    // in handedness and no rotation joins them.
    interpolateTransformation(start.getVoxel2WorldMatrix(), mirrored, 0.0, r);
    // Copied from the start so that its spacing and origin carry over; only the orientation is
    // replaced below.
    vorl::DatasetWorldEmbedding expected = start;
    vorl::TransformationMatrix negated = rotationZ(30);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            negated(i, j) = -negated(i, j);
    expected.setOrientation(negated);
    expectNear(r, expected.getVoxel2WorldMatrix());
}
