/*
 * Checks the operations that place a model as a whole: moving, scaling, flipping, returning to the
 * learned state and fitting landmarks to target points. The expected coordinates are worked out
 * from small point sets, mostly about the centre of the masses. Fixed masses and landmark order
 * matter throughout, as they decide which masses may move and which target belongs to which
 * landmark.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ModelTestSupport.h"

using namespace vorl;
using namespace vorl::modeltest;

namespace {

// The count is asserted first so that the loop cannot index past the shorter vector; a failed
// ASSERT leaves this helper, not the test that called it.
void expectNear(const Vector& actual, const Vector& expected, double tolerance = 1e-9)
{
    ASSERT_EQ(actual.getComponentCount(), expected.getComponentCount());
    for (int i = 0; i < actual.getComponentCount(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

Vector at(const Mass* m)
{
    return m->dynamicStateSystem[0].coordinates;
}

}  // namespace

TEST(SMSMPlacement, MovesScalesAndFlips)
{
    OpenModel model;
    Mass* a = model.mass(vec({0, 0}), 0);
    Mass* b = model.mass(vec({2, 4}), 1);
    a->dynamicStateSystem[0].normalNormalizedVector = vec({1, 0});
    b->fixedPosition = true;

    // The centre is (1, 2), so the shift is (9, 8), and the fixed mass b goes along to (11, 12)
    // because the flag is false. The second call passes true and leaves b there.
    model.setPosition(vec({10, 10}), false, 1);
    expectNear(model.getCenter(0, false), vec({10, 10}));
    model.setPosition(vec({0, 0}), true, 1);
    // A fixed mass stays.
    expectNear(at(b), vec({11, 12}));

    OpenModel free;
    Mass* p = free.mass(vec({0, 0}), 0);
    Mass* q = free.mass(vec({2, 4}), 1);
    p->dynamicStateSystem[0].normalNormalizedVector = vec({0.6, 0.8});
    // Points move away from the centre (1, 2): (0, 0) lies (-1, -2) from it, doubled (-2, -4),
    // which gives (-1, -2). The normal must keep length 1 although the points spread.
    free.scale(2.0, false, 0);
    expectNear(at(p), vec({-1, -2}));
    expectNear(at(q), vec({3, 6}));
    EXPECT_NEAR(p->dynamicStateSystem[0].normalNormalizedVector.getLength(), 1.0, 1e-12);
    // The factor -1 mirrors x about the centre, so p goes from -1 to 3, while y keeps its value.
    // The normal changes the sign of x in the same way.
    free.flip(vec({-1, 1}), false, 0);
    expectNear(at(p), vec({3, -2}));
    expectNear(p->dynamicStateSystem[0].normalNormalizedVector, vec({-0.6, 0.8}));
}

TEST(SMSMPlacement, ScalingAgainstTheLearnedState)
{
    OpenModel model;
    Mass* a = model.mass(vec({0, 0}), 0);
    Mass* b = model.mass(vec({2, 0}), 1);
    Mass* loose = model.mass(vec({5, 5}), 2);
    model.spring(a, b, 3);
    model.learnShape({});
    // Only two of three masses have a spring at its learned length.
    EXPECT_DOUBLE_EQ(model.getOverallRelativeScalingFactor(1, false), 2.0 / 3.0);
    // The loose mass would go on pulling the scaling factor down, so it is removed before lengths
    // are compared.
    model.deleteElement(loose->id);

    // The spring is now 4 long against a learned 2. Scaling to 1.0 therefore halves the distances
    // about the centre (2, 0), which puts the masses at 1 and 3.
    b->dynamicStateSystem[0].coordinates = vec({4, 0});
    model.setScaling(1.0, false, 1);
    expectNear(at(a), vec({1, 0}));
    expectNear(at(b), vec({3, 0}));
    // The learned centre was (1, 0) and the present one is (2, 0).
    expectNear(model.getOverallMotionVector(1, false), vec({1, 0}));

    // resetShape brings back the learned form but keeps the present centre; resetPosition then
    // takes the centre back as well.
    model.resetShape(1);
    expectNear(at(a), vec({1, 0}));
    expectNear(at(b), vec({3, 0}));
    model.resetPosition(false, 1);
    expectNear(at(a), vec({0, 0}));

    OpenModel flat;
    flat.mass(vec({1, 1}), 0);
    flat.setScaling(1.0, false, 1);
    // Nothing to measure, nothing scaled.
    expectNear(at(flat.massList.front()), vec({1, 1}));
}

TEST(SMSMPlacement, LandmarkRegistration)
{
    // The succession positions run against the ids, so sorting by them gives 1, 2, 0. The fourth
    // mass is no landmark and shows whether the rest of the model is carried along.
    auto landmarks = [](OpenModel& model) {
        const Vector points[] = {vec({0, 0}), vec({1, 0}), vec({0, 1})};
        const int order[] = {3, 1, 2};
        for (int i = 0; i < 3; ++i) {
            Mass* m = model.mass(points[i], i);
            m->landmark = true;
            m->landmarkSuccessionPosition = order[i];
        }
        model.mass(vec({1, 1}), 3);
    };
    {
        OpenModel model;
        landmarks(model);
        const auto sorted = model.getLandmarkMassList({}, true);
        ASSERT_EQ(sorted.size(), 3u);
        EXPECT_EQ(sorted[0]->id, 1);
        EXPECT_EQ(sorted[2]->id, 0);

        model.registerLandmarksAffine({vec({5, 0}), vec({6, 0})}, {});
        // Two targets for three landmarks change nothing.
        expectNear(at(model.getMass(3)), vec({1, 1}));
        // Targets are paired with landmarks by succession, so they are built from the sorted list.
        // All are shifted by (5, 0), and the affine map that fits them must take (1, 1) to (6, 1).
        std::vector<Vector> shifted;
        for (Mass* m : sorted)
            shifted.push_back(at(m) + vec({5, 0}));
        model.registerLandmarksAffine(shifted, {});
        expectNear(at(model.getMass(3)), vec({6, 1}), 1e-6);
        expectNear(at(model.getMass(0)), vec({5, 0}), 1e-6);
    }
    {
        OpenModel model;
        landmarks(model);
        // The targets span (10, 10) to (12, 14), and the landmarks' box, the unit square, is
        // mapped onto that.
        model.registerLandmarksByBoundingBox({vec({10, 10}), vec({12, 14}), vec({11, 12})}, {});
        const WorldBoundingBox box = model.getLandmarkBoundingBox({}, 0);
        EXPECT_NEAR(box.lower[0], 10, 1e-12);
        EXPECT_NEAR(box.lower[1], 10, 1e-12);
        EXPECT_NEAR(box.upper[0], 12, 1e-12);
        EXPECT_NEAR(box.upper[1], 14, 1e-12);
    }
}

TEST(SMSMPlacement, LandmarkFlagsAndPositions)
{
    OpenModel model;
    for (int i = 0; i < 3; ++i) {
        Mass* m = model.mass(vec({double(i), 0}), i);
        // Masses 0 and 1 are landmarks with succession positions 2 and 1, the reverse of their
        // ids.
        m->landmark = i < 2;
        m->landmarkSuccessionPosition = 2 - i;
    }
    model.setLandmarkMassesFixed(true, {});
    EXPECT_EQ(model.getFixedLandmarkMassList(true, {}).size(), 2u);
    EXPECT_TRUE(model.getFixedLandmarkMassList(false, {}).empty());
    EXPECT_FALSE(model.getMass(2)->fixedPosition) << "not a landmark";

    model.setLandmarkMassesPositions({vec({7, 7})}, {});
    expectNear(at(model.getMass(0)), vec({0, 0}));  // one position for two landmarks
    model.setLandmarkMassesPositions({vec({5, 5}), vec({6, 6})}, {});
    expectNear(at(model.getMass(1)), vec({5, 5}));  // succession position 1 comes first
    expectNear(at(model.getMass(0)), vec({6, 6}));
    const WorldBoundingBox box = model.getLandmarkBoundingBox({}, 0);
    EXPECT_EQ(box.lower[0], 5.0);
    EXPECT_EQ(box.upper[1], 6.0);
    // The landmarks were fixed above, so a move that respects fixed masses leaves them and shifts
    // mass 2 from x = 2 to 3.
    model.move(vec({1, 0}), true);
    expectNear(at(model.getMass(0)), vec({6, 6}));
    expectNear(at(model.getMass(2)), vec({3, 0}));
}
