/*
 * Checks the sensors that pull masses towards image features, from default state and force scaling
 * to filters shared through a data collection. Image tests build a small float volume from a
 * formula, store it under a name, connect a sensor with setInput followed by setDataCollection,
 * and move the mass by writing the coordinates of state 0. Expected values are worked out from the
 * same formula. A sensor refers to its mass by a plain pointer, and the tests that set one clear
 * it again before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

#include "ModelTestSupport.h"
#include "model/DataCollection.h"
#include "model/DirectedEdgeSensor.h"
#include "model/EdgeSensor.h"
#include "model/IntensitySensor.h"
#include "model/LassoSensor.h"

using namespace vorl;
using namespace vorl::modeltest;

namespace {

// A new float volume with the values of f at each voxel, owned by the caller.
Dataset* volume(int nx, int ny, int nz, const std::function<double(int, int, int)>& f)
{
    auto* d = new Dataset(true);
    // The last two extents are 1, so each voxel is addressed with 0 in the last two coordinates. A
    // plane image is a volume with nz = 1.
    d->newDataset(DatasetCoordinates(nx, ny, nz, 1, 1), VORL_FLOAT, DatasetWorldEmbedding());
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                d->setElement<double>(DatasetCoordinates(x, y, z, 0, 0), f(x, y, z));
    return d;
}

// Values run 0, 2, ... 22 along x and are constant along y, so the slope is 2 and linear
// interpolation between voxels gives exactly 2x.
Dataset* ramp()
{
    return volume(12, 8, 1, [](int x, int, int) { return 2.0 * x; });
}

// The jump lies between voxels 7 and 8, so x = 7.5 is the middle of the edge.
Dataset* stepEdge()
{
    return volume(16, 8, 1, [](int x, int, int) { return x < 8 ? 0.0 : 10.0; });
}

}  // namespace

TEST(Sensor, NewSensorAndItsGeometryWithoutMass)
{
    IntensitySensor s(2);
    EXPECT_EQ(s.type, "intensity");
    EXPECT_TRUE(s.voxelBased);
    EXPECT_EQ(s.sensorConstant, 1.0);
    EXPECT_EQ(s.sensorOffset, 0.0);
    EXPECT_FALSE(s.forceInverting || s.normalForceProjection);
    EXPECT_EQ(s.mass, nullptr);
    EXPECT_EQ(s.tempMassID, -1);
    EXPECT_EQ(s.gradientFilterSize, 5);
    EXPECT_FALSE(s.isConnected());
    EXPECT_FALSE(s.isActiveInSimulation());
    // Without a mass or an image the getters still answer: -1 for a distance, 0 for a value and a
    // zero vector with the sensor's own 2 dimensions.
    EXPECT_EQ(s.getSquaredDistanceToPoint(vec({1, 1})), -1.0);
    EXPECT_EQ(s.getSensorValue(0, 0), 0.0);
    EXPECT_EQ(s.getBasicForceVector(0, 0), Vector(2, 0.0));
    // One matching name is enough, and an empty list matches nothing.
    EXPECT_TRUE(s.hasSensorTypes({"edge", "intensity"}));
    EXPECT_FALSE(s.hasSensorTypes({}));
}

TEST(Sensor, ForceIsScaledInvertedAndProjected)
{
    ElementSet set(2);
    Mass* a = set.mass(vec({10, 5}));
    Mass* b = set.mass(vec({12, 5}));
    set.face({a, b});
    // The normal is written straight into state 0, so the expected projections do not depend on
    // how normals follow from faces.
    a->dynamicStateSystem[0].normalNormalizedVector = vec({0, 1});
    CountingSensor s;
    s.mass = a;
    s.basicForce = vec({3, 4});
    struct Case {
        double constant;
        bool invert, project;
        Vector expected;
    };
    // With normal (0, 1), projection keeps the part of (3, 4) along it, which is (0, 4). Constant
    // 2 with inversion multiplies by -2, giving (-6, -8) without projection and (0, -8) with it.
    const Case cases[] = {{1, false, false, vec({3, 4})},
                          {2, true, false, vec({-6, -8})},
                          {1, false, true, vec({0, 4})},
                          {2, true, true, vec({0, -8})}};
    for (const Case& k : cases) {
        s.sensorConstant = k.constant;
        s.forceInverting = k.invert;
        s.normalForceProjection = k.project;
        const Vector f = s.getForceVector(0, 0);
        EXPECT_DOUBLE_EQ(f[0], k.expected[0]) << k.constant << k.invert << k.project;
        EXPECT_DOUBLE_EQ(f[1], k.expected[1]) << k.constant << k.invert << k.project;
    }
    // The offset moves the sensor along the normal on boundary masses only.
    s.sensorOffset = 2.5;
    // The face above puts this mass on the boundary: (10, 5) plus 2.5 times the normal (0, 1)
    // gives (10, 7.5).
    EXPECT_EQ(s.getSensorPosition(), vec({10, 7.5}));
    Mass* inner = set.mass(vec({1, 1}));
    s.mass = inner;
    // This mass belongs to no face, so the offset of 2.5 has no effect on it.
    EXPECT_EQ(s.getSensorPosition(), vec({1, 1}));
    inner->active = false;
    EXPECT_FALSE(s.isActiveInSimulation());
    s.mass = nullptr;
}

TEST(Sensor, RepairAndWrittenMassReference)
{
    IntensitySensor s(2);
    s.sensorConstant = -2;
    // The result tells whether something had to be changed. A negative constant is replaced by 1,
    // while 0 is an accepted value and leaves nothing to repair.
    EXPECT_TRUE(s.makeValid());
    EXPECT_EQ(s.sensorConstant, 1.0);
    s.sensorConstant = 0.0;
    EXPECT_FALSE(s.makeValid());

    EXPECT_NE(written(s).find("MassID = -1\n"), std::string::npos);
    Mass m(2);
    m.id = 7;
    s.mass = &m;
    const std::string text = written(s);
    EXPECT_NE(text.find("MassID = 7\n"), std::string::npos);
    // The written identifier comes from the linked mass. Writing does not store it in tempMassID,
    // which stays at -1.
    EXPECT_EQ(s.tempMassID, -1);
    s.mass = nullptr;

    DirectedEdgeSensor d(2);
    const std::string keys = written(d);
    // The search text spans several lines, so it checks the order of the keys as well as their
    // default values.
    EXPECT_NE(keys.find("GradientFilterSize = 5\nOrientedFiltering = 1\nPositiveOrientedFiltering = 0\n"
                        "FilterDirectionInverting = 0\n"),
              std::string::npos);
    // A voxel-based kind clamps its dimensionality and repairs the filter size.
    d.dimensionality = 5;
    d.gradientFilterSize = 4;
    // One call does both repairs: 5 dimensions come down to 3, and filter size 4 goes up to 5.
    EXPECT_TRUE(d.makeDimensionalityValid());
    EXPECT_EQ(d.dimensionality, 3);
    EXPECT_EQ(d.gradientFilterSize, 5);
}

TEST(Sensor, LassoPullsOnlyBeyondItsDistance)
{
    Mass m(2);
    LassoSensor s(2);
    s.mass = &m;
    s.setCalculationParameters(vec({10, 0}), 4);
    m.dynamicStateSystem[0].coordinates = vec({0, 0});
    // The lasso point is 10 away and 4 of that is free, so the pull is 6 along the direction to
    // the point.
    EXPECT_EQ(s.getBasicForceVector(0, 0), vec({6, 0}));
    m.dynamicStateSystem[0].coordinates = vec({8, 0});
    // From (8, 0) the distance is 2, less than the free 4, so nothing pulls.
    EXPECT_EQ(s.getBasicForceVector(0, 0), vec({0, 0}));
    EXPECT_EQ(s.getSensorValue(0, 0), -1.0);
    // The pull grows with the distance and has no upper bound, so the answer is -1 instead of a
    // maximum.
    EXPECT_EQ(s.getMaximalSensorBasicForce(), -1.0);
    // The caller owns the clone. It takes over the lasso's parameters but not the mass, so a copy
    // has to be linked before it can act on one.
    std::unique_ptr<LassoSensor> copy(s.clone());
    EXPECT_EQ(copy->lassoPoint, vec({10, 0}));
    EXPECT_EQ(copy->lassoDistance, 4.0);
    EXPECT_EQ(copy->mass, nullptr);
    s.mass = nullptr;
}

TEST(Sensor, IntensityOnARampInAPlane)
{
    DataCollection c;
    c.addBasicDataset(ramp(), "img");
    Mass m(2);
    m.dynamicStateSystem[0].coordinates = vec({4.5, 3.25});
    IntensitySensor s(2);
    s.mass = &m;
    s.setInput("img");
    s.setDataCollection(&c, false);
    ASSERT_TRUE(s.hasInput());
    // The mass sits halfway between voxels 4 and 5, with values 8 and 10, so the sample is
    // interpolated to 9.
    EXPECT_DOUBLE_EQ(s.getSensorValue(0, 0), 9.0);
    // The force is the gradient of the image: 2 along x, the slope of the ramp, and nothing along
    // y.
    const Vector f = s.getBasicForceVector(0, 0);
    EXPECT_NEAR(f[0], 2.0, 1e-9);
    EXPECT_NEAR(f[1], 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(s.getMinimalSensorValue(), 0.0);
    // The extremes cover the whole image, here 2 * 11 = 22 at the last column. With a box they
    // cover just that region.
    EXPECT_DOUBLE_EQ(s.getMaximalSensorValue(), 22.0);
    const WorldBoundingBox box(WorldCoordinates(2, 0, 0, 0), WorldCoordinates(4, 7, 0, 0));
    // The box includes its upper corner: column 4 counts and gives 2 * 4 = 8.
    EXPECT_DOUBLE_EQ(s.getMaximalSensorValue(box), 8.0);
    // A slice beside the volume samples nothing.
    s.sliceNumberDelta = 1;
    // The volume has one slice, number 0. A delta of 1 leads outside it, and the value falls back
    // to 0 instead of the 9 read before.
    EXPECT_EQ(s.getSensorValue(0, 0), 0.0);
    s.mass = nullptr;
}

TEST(Sensor, EqualSensorsShareTheirFiltersUntilTheLastLeaves)
{
    DataCollection c;
    c.addBasicDataset(ramp(), "img");
    IntensitySensor a(2), b(2);
    a.setInput("img");
    b.setInput("img");
    a.setDataCollection(&c, false);
    b.setDataCollection(&c, false);
    // There is one gradient component for each dimension, hence two in a plane.
    ASSERT_EQ(a.gradientComponentDatasets.size(), 2u);
    EXPECT_EQ(a.gradientComponentDatasets, b.gradientComponentDatasets);
    // Separate filters would make 4 dependent datasets; the count of 2 shows that both sensors use
    // the same pair.
    EXPECT_EQ(c.getDependentDatasetCount(), 2);
    a.resetDataCollection();
    // The other sensor still needs the filtered data, so the first to leave loses its own input
    // without removing anything from the collection.
    EXPECT_EQ(c.getDependentDatasetCount(), 2);
    EXPECT_FALSE(a.hasInput());
    b.resetDataCollection();
    EXPECT_EQ(c.getDependentDatasetCount(), 0);

    // Edge sensors share the input's gradients and the magnitude; directed
    // edge sensors share only the input's gradients.
    EdgeSensor e1(2), e2(2);
    DirectedEdgeSensor d1(2), d2(2);
    for (VoxelBasedSensor* s : std::initializer_list<VoxelBasedSensor*>{&e1, &e2, &d1, &d2}) {
        s->setInput("img");
        s->setDataCollection(&c, false);
    }
    EXPECT_EQ(e1.sensorDataset, e2.sensorDataset);
    EXPECT_EQ(d1.inputGradientComponentDatasets, e1.inputGradientComponentDatasets);
    // A directed filter depends on the normal of the sensor's own mass. If two such sensors shared
    // the result, turning one mass would change the values read by the other.
    EXPECT_NE(d1.sensorDataset, d2.sensorDataset);
    EXPECT_NE(d1.gradientComponentDatasets, d2.gradientComponentDatasets);
}

TEST(Sensor, WaitingSensorBecomesReadyAndFollowsItsInput)
{
    DataCollection c;
    Mass m(2);
    m.dynamicStateSystem[0].coordinates = vec({3, 1});
    IntensitySensor s(2);
    s.mass = &m;
    s.setInput("img");
    s.setDataCollection(&c, false);
    // The name is not in the collection yet. The sensor keeps waiting for it and answers 0
    // meanwhile.
    EXPECT_FALSE(s.hasInput());
    EXPECT_EQ(s.getSensorValue(0, 0), 0.0);
    c.addBasicDataset(ramp(), "img");
    // Adding the dataset reaches the waiting sensor without another setInput. At x = 3 the ramp
    // gives 6.
    ASSERT_TRUE(s.hasInput());
    EXPECT_DOUBLE_EQ(s.getSensorValue(0, 0), 6.0);

    // A replaced input is looked up again, not sampled after its release.
    c.replaceBasicDataset("img", volume(12, 8, 1, [](int x, int, int) { return -1.0 * x; }));
    EXPECT_EQ(s.inputDataset, c.getBasicDataset("img"));
    // The new volume holds -x, so x = 3 gives -3; a 6 here would mean that old data is still being
    // read.
    EXPECT_DOUBLE_EQ(s.getSensorValue(0, 0), -3.0);
    c.deleteBasicDataset("img");
    EXPECT_FALSE(s.hasInput());
    EXPECT_EQ(s.getSensorValue(0, 0), 0.0);

    // Another name drops the old input first; the same name changes nothing.
    c.addBasicDataset(ramp(), "img");
    c.addBasicDataset(stepEdge(), "step");
    Dataset* before = s.inputDataset;
    s.setInput("img");
    EXPECT_EQ(s.inputDataset, before);
    s.setInput("step");
    // The sensor is already connected to the collection, so the new name takes effect within
    // setInput.
    EXPECT_EQ(s.inputDataset, c.getBasicDataset("step"));
    s.mass = nullptr;
}

TEST(Sensor, EdgeSensorsFindTheStepEdge)
{
    DataCollection c;
    c.addBasicDataset(stepEdge(), "img");
    ElementSet set(2);
    Mass* m = set.mass(vec({6, 4}));
    Mass* other = set.mass(vec({6, 5}));
    set.face({m, other});
    EdgeSensor edge(2);
    // A filter of size 3 reaches one voxel to each side, so the step yields a magnitude at columns
    // 7 and 8 and none further left. At x = 6 the right neighbour is therefore stronger than the
    // left one, which makes the force point to +x.
    edge.gradientFilterSize = 3;
    edge.mass = m;
    edge.setInput("img");
    edge.setDataCollection(&c, false);
    // Left of the edge the magnitude rises towards it.
    EXPECT_GT(edge.getBasicForceVector(0, 0)[0], 0.0);
    m->dynamicStateSystem[0].coordinates = vec({7.5, 4});
    const double atEdge = edge.getSensorValue(0, 0);
    m->dynamicStateSystem[0].coordinates = vec({2, 4});
    EXPECT_GT(atEdge, 1.0);
    // At x = 2 the image is constant within the reach of the filter, so the value is exactly 0 and
    // needs no tolerance.
    EXPECT_EQ(edge.getSensorValue(0, 0), 0.0);

    // The directed kind counts the edge only when its normal follows the rise.
    DirectedEdgeSensor directed(2);
    directed.gradientFilterSize = 3;
    directed.mass = m;
    directed.setInput("img");
    directed.setDataCollection(&c, false);
    m->dynamicStateSystem[0].coordinates = vec({7.5, 4});
    m->dynamicStateSystem[0].normalNormalizedVector = vec({1, 0});
    // With the normal along the rise the whole gradient counts, so the value equals the plain
    // magnitude.
    EXPECT_NEAR(directed.getSensorValue(0, 0), atEdge, 1e-9);
    m->dynamicStateSystem[0].normalNormalizedVector = vec({-1, 0});
    // Turning the normal is enough: the next read uses a filter for the new direction and finds
    // the edge falling.
    EXPECT_NEAR(directed.getSensorValue(0, 0), 0.0, 1e-9);
    // A fixed direction keeps the filter it had.
    m->fixedDirection = true;
    m->dynamicStateSystem[0].normalNormalizedVector = vec({1, 0});
    // The normal again follows the rise and would give the edge value. The 0 shows that the filter
    // made for (-1, 0) is still in use.
    EXPECT_NEAR(directed.getSensorValue(0, 0), 0.0, 1e-9);
    edge.mass = nullptr;
    directed.mass = nullptr;
}

TEST(Sensor, EdgeForceInABallPointsToTheSurface)
{
    DataCollection c;
    c.addBasicDataset(volume(21, 21, 21,
                             [](int x, int y, int z) {
                                 const double r2 = (x - 10) * (x - 10) + (y - 10) * (y - 10) +
                                                   (z - 10) * (z - 10);
                                 // Comparing squares saves the root: 36 means radius 6, so the
                                 // ball reaches from voxel 4 to voxel 16 along each axis through
                                 // its centre.
                                 return r2 <= 36 ? 100.0 : 0.0;
                             }),
                      "ball");
    Mass m(3);
    EdgeSensor s(3);
    s.gradientFilterSize = 3;
    s.mass = &m;
    s.setInput("ball");
    s.setDataCollection(&c, false);
    m.dynamicStateSystem[0].coordinates = vec({10, 10, 10});
    const Vector centre = s.getBasicForceVector(0, 0);
    // The ball is symmetric around this point, so the pulls from opposite sides cancel.
    EXPECT_NEAR(centre.getLength(), 0.0, 1e-9);
    m.dynamicStateSystem[0].coordinates = vec({14, 10, 10});
    const Vector inside = s.getBasicForceVector(0, 0);
    // The mass is 4 right of the centre and still inside, so the nearest surface lies at greater
    // x. Along y and z the symmetry leaves no force.
    EXPECT_GT(inside[0], 0.0);
    EXPECT_NEAR(inside[1], 0.0, 1e-9);
    EXPECT_NEAR(inside[2], 0.0, 1e-9);
    EXPECT_GT(s.getMaximalSensorBasicForce(), 0.0);
    s.mass = nullptr;
}
