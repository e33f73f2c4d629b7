/*
 * Checks the mapping between voxel indices and world coordinates in both directions. An embedding
 * is built either from origin, spacing and direction cosines or from a whole matrix, and the tests
 * then compare mapped points, the parts read back and the inverse. The helpers compare world
 * points within a tolerance and voxel indices exactly.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "dataset/DatasetWorldEmbedding.h"

namespace {

using vorl::DatasetCoordinates;
using vorl::DatasetWorldEmbedding;
using vorl::TransformationMatrix;
using vorl::Vector3D;
using vorl::WorldCoordinates;

void expectWorld(const WorldCoordinates& w, double x, double y, double z, double t,
                 double tol = 1e-12)
{
    EXPECT_NEAR(w[0], x, tol);
    EXPECT_NEAR(w[1], y, tol);
    EXPECT_NEAR(w[2], z, tol);
    EXPECT_NEAR(w[3], t, tol);
}

// The fifth index has no world counterpart, so mapping back from world space must leave it at 0.
void expectVoxel(const DatasetCoordinates& v, int x, int y, int z, int t)
{
    EXPECT_EQ(v[0], x);
    EXPECT_EQ(v[1], y);
    EXPECT_EQ(v[2], z);
    EXPECT_EQ(v[3], t);
    EXPECT_EQ(v[4], 0);
}

void expectIdentityProduct(const DatasetWorldEmbedding& e, double tol)
{
    const auto product = e.getWorld2VoxelMatrix() * e.getVoxel2WorldMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(product(r, c), r == c ? 1.0 : 0.0, tol) << r << "," << c;
}

TEST(DatasetWorldEmbedding, DefaultPassesTAndRoundsHalvesUp)
{
    DatasetWorldEmbedding e;
    expectWorld(e.voxelToWorld(DatasetCoordinates(3, 4, 5, 6, 7)), 3, 4, 5, 6);
    // Rounding goes up at exact halves, also for negative values: 2.5 gives 3 and -0.5 gives 0.
    expectVoxel(e.worldToVoxel(WorldCoordinates(2.5, -0.5, 0.49, 1)), 3, 0, 0, 1);
    EXPECT_TRUE(e.getVoxel2WorldMatrix() == TransformationMatrix());
    EXPECT_TRUE(e.hasInverse());
}

TEST(DatasetWorldEmbedding, OriginAndSpacingPlaceVoxels)
{
    DatasetWorldEmbedding e(WorldCoordinates(10, 20, 30, 0), WorldCoordinates(0.5, 0.5, 2, 1));
    expectWorld(e.voxelToWorld(DatasetCoordinates(2, 4, 1, 0, 0)), 11, 22, 32, 0);
    // Before rounding these are (11.2 - 10) / 0.5 = 2.4, (22.3 - 20) / 0.5 = 4.6 and (33.1 - 30) /
    // 2 = 1.55.
    expectVoxel(e.worldToVoxel(WorldCoordinates(11.2, 22.3, 33.1, 0)), 2, 5, 2, 0);
    expectWorld(e.worldToExactVoxel(e.exactVoxelToWorld(WorldCoordinates(1.25, -3.5, 7.75, 2))),
                1.25, -3.5, 7.75, 2);
}

TEST(DatasetWorldEmbedding, DirectionCosinesRotateTheGrid)
{
    // The third axis is the cross product of the two given ones: (0, 1, 0) x (-1, 0, 0) = (0, 0,
    // 1). A step along x therefore moves the point along world y.
    DatasetWorldEmbedding e(WorldCoordinates(1, 2, 3, 0), WorldCoordinates(1, 1, 1, 1),
                            Vector3D(0, 1, 0), Vector3D(-1, 0, 0));
    const TransformationMatrix o = e.getOrientation();
    EXPECT_EQ(o(0, 2), 0.0);
    EXPECT_EQ(o(1, 2), 0.0);
    EXPECT_EQ(o(2, 2), 1.0);
    expectWorld(e.voxelToWorld(DatasetCoordinates(1, 0, 0, 0, 0)), 1, 3, 3, 0);
    Vector3D row, column;
    e.getDirectionCosines(row, column);
    EXPECT_EQ(row[1], 1.0);
    EXPECT_EQ(column[0], -1.0);

    // Every voxel comes back to itself through world space.
    for (int z = -2; z < 3; ++z)
        for (int y = -2; y < 3; ++y)
            for (int x = -2; x < 3; ++x)
                expectVoxel(e.worldToVoxel(e.voxelToWorld(DatasetCoordinates(x, y, z, 4, 9))), x, y,
                            z, 4);
}

TEST(DatasetWorldEmbedding, MatrixSetsPartsAndInverse)
{
    TransformationMatrix m;
    m.makeScaling(Vector3D(2, 3, 4));
    m.setTranslation(Vector3D(5, 6, 7));
    DatasetWorldEmbedding e;
    e.setVoxel2WorldMatrix(m);
    expectWorld(e.getDatasetOrigin(), 5, 6, 7, 0);
    // Spacing is the length of each matrix column. A matrix carries no t spacing, so t reads 0
    // here, while a default embedding has 1.
    expectWorld(e.getVoxelSpacing(), 2, 3, 4, 0);
    EXPECT_TRUE(e.getOrientation() == TransformationMatrix());
    expectIdentityProduct(e, 1e-12);

    // Rebuilding from the parts gives the same matrix back.
    const TransformationMatrix before = e.getVoxel2WorldMatrix();
    e.setDatasetOrigin(e.getDatasetOrigin());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(e.getVoxel2WorldMatrix()(r, c), before(r, c), 1e-12);
}

TEST(DatasetWorldEmbedding, ShearSurvivesASpacingChange)
{
    TransformationMatrix m;
    // The y column (0.5, 1, 0) has length sqrt(1.25). Setting the spacing to itself rebuilds the
    // matrix, and the lean survives only if the orientation keeps the normalised column as it is.
    m(0, 1) = 0.5;  // y axis leans into x
    DatasetWorldEmbedding e;
    e.setVoxel2WorldMatrix(m);
    e.setVoxelSpacing(e.getVoxelSpacing());
    EXPECT_NEAR(e.getVoxel2WorldMatrix()(0, 1), 0.5, 1e-12);
    EXPECT_NEAR(e.getVoxel2WorldMatrix()(1, 1), 1.0, 1e-12);
}

TEST(DatasetWorldEmbedding, EqualityIgnoresTComponents)
{
    DatasetWorldEmbedding a(WorldCoordinates(1, 2, 3, 0), WorldCoordinates(1, 1, 1, 1));
    DatasetWorldEmbedding b(WorldCoordinates(1, 2, 3, 9), WorldCoordinates(1, 1, 1, 5));
    EXPECT_TRUE(a == b);
    b.setVoxelSpacing(WorldCoordinates(1, 1, 2, 5));
    EXPECT_TRUE(a != b);
}

TEST(DatasetWorldEmbedding, FineSpacingStillInverts)
{
    // A 0.5 micrometre grid is valid; world-to-voxel must be its inverse,
    // not a copy of voxel-to-world.
    DatasetWorldEmbedding e(WorldCoordinates(0, 0, 0, 0), WorldCoordinates(0.0005, 1, 1, 1));
    EXPECT_TRUE(e.hasInverse());
    expectIdentityProduct(e, 1e-9);
    expectVoxel(e.worldToVoxel(WorldCoordinates(0.0015, 2, 3, 0)), 3, 2, 3, 0);
}

TEST(DatasetWorldEmbedding, ZeroColumnGivesZeroSpacingAndNoInverse)
{
    TransformationMatrix m;
    m(1, 1) = 0.0;
    DatasetWorldEmbedding e;
    e.setVoxel2WorldMatrix(m);
    EXPECT_EQ(e.getVoxelSpacing()[1], 0.0);
    const TransformationMatrix o = e.getOrientation();
    // A zero column has no direction, so the orientation gets the x axis in its place. Without an
    // inverse, world-to-voxel falls back to the voxel-to-world matrix.
    EXPECT_EQ(o(0, 1), 1.0);
    EXPECT_EQ(o(1, 1), 0.0);
    EXPECT_FALSE(e.hasInverse());
    EXPECT_TRUE(e.getWorld2VoxelMatrix() == e.getVoxel2WorldMatrix());
}

TEST(DatasetWorldEmbedding, ResetRestoresDefault)
{
    DatasetWorldEmbedding e(WorldCoordinates(4, 5, 6, 1), WorldCoordinates(2, 2, 2, 2));
    e.reset();
    EXPECT_TRUE(e == DatasetWorldEmbedding());
    // Equality ignores t, so the reset t spacing of 1 has to be checked separately.
    expectWorld(e.getVoxelSpacing(), 1, 1, 1, 1);
}

}  // namespace
