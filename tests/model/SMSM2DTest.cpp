/*
 * Checks the planar model on shapes whose results can be worked out by hand. disc supplies an
 * image with a sharp rim for the tests that create or filter elements by pixel values, and ring
 * supplies a closed polygon for decimation, rotation and intersection. Where a case table is used,
 * a fresh model is built for each row, so no result depends on an earlier one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ModelTestSupport.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "model/SMSM2D.h"
#include "model/SMSM3D.h"

using namespace vorl;
using namespace vorl::modeltest;

namespace {

// A disc of value 1 around (c, c) in an n x n plane.
std::unique_ptr<Dataset> disc(int n, double radius)
{
    auto d = std::make_unique<Dataset>(true);
    d->newDataset(DatasetCoordinates(n, n, 1, 1, 1), VORL_FLOAT, DatasetWorldEmbedding());
    d->setAllElementsValue(0.0, nullptr);
    // The integer division puts the centre on a pixel: 16 for n = 32, and also for n = 33. The rim
    // belongs to the disc, so with radius 8 the pixel (16, 24) is still 1.
    const double c = n / 2;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if ((x - c) * (x - c) + (y - c) * (y - c) <= radius * radius)
                d->setElement<double>(DatasetCoordinates(x, y, 0, 0, 0), 1.0);
    return d;
}

// A closed polygon of n segments on the unit circle scaled by r.
void ring(SMSM2D& model, int n, double r)
{
    // Expects an empty model: the masses get the identifiers 0 to n - 1, by which the springs and
    // faces below look them up.
    for (int i = 0; i < n; ++i)
        model.createMass(vec({r * std::cos(2 * M_PI * i / n), r * std::sin(2 * M_PI * i / n)}), "",
                         i);
    for (int i = 0; i < n; ++i) {
        // The spring has to exist before the face, because createFace refuses masses that are not
        // joined. The modulo closes the polygon by joining mass n - 1 to mass 0.
        model.createSpring(i, (i + 1) % n, "", -1);
        model.createFace({i, (i + 1) % n}, "ring", -1);
    }
}

}  // namespace

TEST(SMSM2D, ContourAroundADisc)
{
    auto object = disc(32, 8.0);
    SMSM2D model;
    // The threshold 0.5 lies between background 0 and disc 1, so the contour passes between the
    // last pixel inside and the first one outside, within one unit of the radius.
    model.createContourAround2DObject(object.get(), 0.5, 0, 0, "contour");
    // The circumference is about 50, so 20 segments is a loose lower bound. Each planar face has
    // one spring, which makes the two counts equal.
    ASSERT_GT(model.faceList.size(), 20u);
    EXPECT_EQ(model.faceList.size(), model.springList.size());
    for (Mass* m : model.massList) {
        const Vector& p = m->dynamicStateSystem[0].coordinates;
        EXPECT_NEAR(std::hypot(p[0] - 16, p[1] - 16), 8.0, 1.0);
    }

    SMSM2D random;
    random.createRandomMassesOnObject(object.get(), 15, 100000, 1.0, 0, "inside");
    EXPECT_EQ(random.massList.size(), 15u);
    for (Mass* m : random.massList) {
        const Vector& p = m->dynamicStateSystem[0].coordinates;
        // The threshold is the full value of the disc. A mass in the band at the rim, where
        // interpolation mixes in background, would fall below it.
        EXPECT_GE(object->planeInterpolatedWorldElement(p[0], p[1], 0, 0, 0, 1), 1.0);
    }

    double steps[3] = {1, 1, 1};
    // Capturing has to start before the call that warns, and GetCapturedStderr ends it. The planar
    // model refuses the grid with a message. The query by group is needed because the model still
    // holds the 15 masses made above.
    testing::internal::CaptureStderr();
    random.createGridMassesOnObject(object.get(), steps, 0.5, false, 0, "grid");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("createGridMassesOn2DObject Warning"),
              std::string::npos);
    EXPECT_TRUE(random.getMassList({"grid"}).empty());
}

TEST(SMSM2D, KeepingElementsOnTheDisc)
{
    auto object = disc(32, 8.0);
    struct Case {
        const char* what;
        bool corners, centres, crossing, invert;
        std::size_t masses, springs;
    };
    // The masses lie 0, 8 and 14 from the centre. By corners, mass 2 is off the disc and takes its
    // spring along. By centres, the middle of spring 1-2 at (16, 27) is off too. By crossing,
    // spring 1-2 goes but both its masses stay. Inverted, mass 2 alone remains, as both springs
    // touch a mass on the disc.
    for (const Case& c : {Case{"by corners", true, false, false, false, 2, 1},
                          Case{"by centres", false, true, false, false, 2, 1},
                          Case{"by crossing", false, false, true, false, 3, 1},
                          Case{"inverted corners", true, false, false, true, 1, 0}}) {
        SCOPED_TRACE(c.what);
        SMSM2D model;
        model.createMass(vec({16, 16}), "", 0);
        model.createMass(vec({16, 24}), "", 1);  // on the rim: value 1, kept
        model.createMass(vec({16, 30}), "", 2);
        model.createSpring(0, 1, "", -1);
        model.createSpring(1, 2, "", -1);
        model.keepElementsOnObject({}, object.get(), 1.0, c.corners, c.centres, c.crossing,
                                   c.invert, 0);
        EXPECT_EQ(model.massList.size(), c.masses);
        EXPECT_EQ(model.springList.size(), c.springs);
    }
}

TEST(SMSM2D, ContourDecimation)
{
    struct Case {
        int target;
        std::size_t masses, faces;
    };
    // Target 4 leaves a closed polygon of four. One mass cannot form a contour, so target 1 ends
    // empty just as 0 does. A negative target changes nothing, and neither does the present count
    // of 10.
    for (const Case& c : {Case{4, 4, 4}, Case{0, 0, 0}, Case{1, 0, 0}, Case{-1, 10, 10},
                          Case{10, 10, 10}}) {
        SCOPED_TRACE(c.target);
        SMSM2D model;
        ring(model, 10, 5.0);
        model.decimateFaces({"ring"}, c.target);
        EXPECT_EQ(model.massList.size(), c.masses);
        EXPECT_EQ(model.faceList.size(), c.faces);
        for (Face* f : model.faceList)
            EXPECT_TRUE(f->isConnected());
    }
}

TEST(SMSM2D, SplittingHalvesSegmentsAndRestLengths)
{
    SMSM2D model;
    model.createMass(vec({0, 0}), "", 0);
    model.createMass(vec({8, 0}), "", 1);
    Spring* s = model.createSpring(0, 1, "", -1);
    // Fixes the rest length at the present distance of 8, so that its halving can be followed
    // below.
    s->initializeRestLength();
    ASSERT_NE(model.createFace({0, 1}, "", -1), nullptr);
    // The halving goes 8, 4, 2, 1 and stops at the limit, which gives 2 x 2 x 2 = 8 segments.
    model.splitFaces({}, 1.0, "split");
    ASSERT_EQ(model.faceList.size(), 8u);
    for (Face* f : model.faceList) {
        ASSERT_EQ(f->faceSprings.size(), 1u);
        EXPECT_DOUBLE_EQ(f->faceSprings.front()->getLength(), 1.0);
        EXPECT_DOUBLE_EQ(f->faceSprings.front()->dynamicStateSystem[0].restLength, 1.0);
    }
    // An open chain of 8 segments has 9 ends: the two original masses plus 1 + 2 + 4 new
    // midpoints.
    EXPECT_EQ(model.massList.size(), 9u);
}

TEST(SMSM2D, RotationAndBalance)
{
    SMSM2D model;
    ring(model, 6, 2.0);
    // The learned shape is the reference for the angles below, so it has to be stored before the
    // first rotation.
    model.learnShape({});
    EXPECT_DOUBLE_EQ(model.getOverallRotationAngle(1, false), 0.0);
    model.rotate(0.3, false, 1);
    EXPECT_NEAR(model.getOverallRotationAngle(1, false), 0.3, 1e-12);
    // Sets the angle from the learned shape and does not add to it: after 0.3 the result is -0.2,
    // not 0.1.
    model.setRotation(-0.2, false, 1);
    EXPECT_NEAR(model.getOverallRotationAngle(1, false), -0.2, 1e-12);
    model.resetRotation(false, 1);
    EXPECT_NEAR(model.getOverallRotationAngle(1, false), 0.0, 1e-12);
    EXPECT_NEAR(model.getMass(0)->dynamicStateSystem[0].coordinates[0], 2.0, 1e-12);

    // With all torsion factors at 0, a mean weighted by them would divide by a zero sum. The
    // checks below require finite normals and a finite fit all the same.
    for (Spring* s : model.springList)
        s->torsionFactor1 = s->torsionFactor2 = 0.0;
    model.rotate(0.5, false, 1);
    model.calculateForces(true, true, true);
    for (Mass* m : model.massList)
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(std::isfinite(m->dynamicStateSystem[0].normalNormalizedVector[i]));
    EXPECT_TRUE(std::isfinite(model.getQualityOfFit(0, true)));
}

TEST(SMSM2D, IntersectionRatiosAreAlwaysNumbers)
{
    SMSM2D a, b, far;
    ring(a, 8, 2.0);
    ring(b, 8, 2.0);
    ring(far, 8, 2.0);
    far.move(vec({50, 0}), false);
    for (int resolution : {-3, 0, 1, 2, 16}) {
        SCOPED_TRACE(resolution);
        const double r = a.getIntersectionRatioWithModel(&b, resolution);
        EXPECT_TRUE(std::isfinite(r));
        // The two rings coincide and the ratio is still 0, so for planar models this value says
        // nothing about overlap.
        EXPECT_EQ(r, 0.0) << "nothing is rasterised in the plane";
    }
    EXPECT_EQ(a.getIntersectionRatioWithModel(&far, 16), 0.0);
    a.saveToDynamicStateSystemBuffer(3);
    EXPECT_EQ(a.getIntersectionRatioWithDynamicStateSystemBuffer(3, 16), 0.0);
    // The comparison must leave no temporary state buffer behind.
    EXPECT_EQ(a.getTempDynamicStateSystemBufferCounter(), 0);
    // Nothing was saved under 99, and the answer is 0 instead of a failure.
    EXPECT_EQ(a.getIntersectionRatioWithDynamicStateSystemBuffer(99, 16), 0.0);

    // The caller owns the clone, which keeps all eight masses.
    std::unique_ptr<SMSM> space(a.cloneModelTo3D());
    EXPECT_EQ(space->getDimensionality(), 3);
    EXPECT_EQ(space->massList.size(), 8u);
}
