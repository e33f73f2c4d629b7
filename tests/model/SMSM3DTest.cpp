/*
 * Checks the spatial model on balls and boxes whose voxel counts, distances and angles are known
 * beforehand. volume and ball supply datasets, box supplies a closed triangle surface, and
 * voxelsOf counts the result after a model is drawn into a dataset. Many cases use a spacing of
 * 0.5, so that a mix-up of voxel and world coordinates changes the outcome. Closed surfaces are
 * recognised by two faces at each spring.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "ModelTestSupport.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "model/SMSM2D.h"
#include "model/SMSM3D.h"

using namespace vorl;
using namespace vorl::modeltest;

namespace {

// An empty float volume of n^3 voxels with the spacing on every axis.
std::unique_ptr<Dataset> volume(int n, double spacing = 1.0)
{
    auto d = std::make_unique<Dataset>(true);
    // The origin is at 0, so voxel i lies at world position i times the spacing: with 0.5, voxel
    // 12 is at 6.
    d->newDataset(DatasetCoordinates(n, n, n, 1, 1), VORL_FLOAT,
                  DatasetWorldEmbedding(WorldCoordinates(0, 0, 0, 0),
                                        WorldCoordinates(spacing, spacing, spacing, 1)));
    d->setAllElementsValue(0.0, nullptr);
    return d;
}

// A ball of value 1 around the volume's centre voxel.
std::unique_ptr<Dataset> ball(int n, double radius, double spacing = 1.0)
{
    auto d = volume(n, spacing);
    // The radius is measured in voxels, not world units: ball(24, 8.0, 0.5) is centred at world
    // (6, 6, 6) and has world radius 4.
    const double c = n / 2;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if ((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= radius * radius)
                    d->setElement<double>(DatasetCoordinates(x, y, z, 0, 0), 1.0);
    return d;
}

// The tests pass the same value for both bounds to count the voxels of exactly that value, which
// works because both bounds are inclusive.
std::uint64_t voxelsOf(Dataset& d, double low, double high)
{
    return d.getVoxelCountInValueRange(low, high, false);
}

// The closed surface of the box between the corners, 12 triangles.
void box(SMSM3D& model, const Vector& lo, const Vector& hi)
{
    vtkNew<vtkPoints> points;
    // The three bits of i choose low or high for x, y and z. For example, i = 5 has bits 0 and 2
    // set and gives (hi, lo, hi).
    for (int i = 0; i < 8; ++i)
        points->InsertNextPoint(i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]);
    vtkNew<vtkCellArray> polys;
    // Each row walks around one side of the box, counterclockwise as seen from outside, so that
    // all normals point outwards. In the first row, (2 - 0) x (3 - 0) points to negative z, away
    // from the box.
    const vtkIdType quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                   {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        // Both triangles share the diagonal from q[0] to q[2] and keep the winding of the side.
        // Six sides give 12 triangles.
        const vtkIdType a[3] = {q[0], q[1], q[2]}, b[3] = {q[0], q[2], q[3]};
        polys->InsertNextCell(3, a);
        polys->InsertNextCell(3, b);
    }
    vtkNew<vtkPolyData> poly;
    poly->SetPoints(points);
    poly->SetPolys(polys);
    model.importFromVTKPolyData(poly, "box");
}

}  // namespace

TEST(SMSM3D, BoxVoxelisationFillsEveryCoveredColumnOnce)
{
    auto target = volume(8);
    SMSM3D model;
    box(model, vec({1.5, 1.5, 2}), vec({5.5, 4.5, 6}));
    ASSERT_EQ(model.faceList.size(), 12u);
    model.voxelizeInDataset(target.get(), 1.0, false, 0, {});
    // x 2..5, y 2..4, z 2..6: faces on whole z include their voxels.
    EXPECT_EQ(voxelsOf(*target, 1, 1), 4u * 3u * 5u);
    EXPECT_EQ(target->getElement<double>(DatasetCoordinates(2, 2, 6, 0, 0)), 1.0);
    // The box begins at x = 1.5, so the column at x = 1 stays empty.
    EXPECT_EQ(target->getElement<double>(DatasetCoordinates(1, 2, 3, 0, 0)), 0.0);
    // Builds on the values from the call above: 1 + 1 gives 2 in the same 60 voxels.
    model.voxelizeInDataset(target.get(), 1.0, true, 0, {});
    EXPECT_EQ(voxelsOf(*target, 2, 2), 60u) << "adding counts every voxel once more";
    // An unknown group selects no face, so 5 is written nowhere, whereas the empty list above
    // selects the whole surface.
    model.voxelizeInDataset(target.get(), 5.0, false, 0, {"no such group"});
    EXPECT_EQ(voxelsOf(*target, 5, 5), 0u);
}

TEST(SMSM3D, ContourSurfaceEnclosesTheBallInWorldCoordinates)
{
    auto object = ball(24, 8.0, 0.5);
    SMSM3D model;
    model.createContourAroundObject(object.get(), 0.5, 0, "surface");
    ASSERT_GT(model.faceList.size(), 100u);
    for (Mass* m : model.massList) {
        const Vector& p = m->dynamicStateSystem[0].coordinates;
        const double r = std::sqrt((p[0] - 6) * (p[0] - 6) + (p[1] - 6) * (p[1] - 6) +
                                   (p[2] - 6) * (p[2] - 6));
        // The tolerance is one voxel width, since the contour runs between a voxel of 1 and its
        // neighbour of 0.
        ASSERT_NEAR(r, 4.0, 0.5);
    }
    // A spring with one face would be the edge of a hole, and the voxelisation below needs a
    // closed surface.
    for (Spring* s : model.springList)
        ASSERT_EQ(s->faceList.size(), 2u) << "a closed surface";

    // Has the same size and spacing as the object, so the two voxel counts can be compared
    // directly. The 10 percent allow for voxels at the surface.
    auto raster = volume(24, 0.5);
    model.voxelizeInDataset(raster.get(), 1.0, false, 0, {});
    const double filled = static_cast<double>(voxelsOf(*raster, 1, 1));
    const double inside = static_cast<double>(voxelsOf(*object, 1, 1));
    EXPECT_NEAR(filled / inside, 1.0, 0.1);

    std::unique_ptr<SMSM> copy(model.cloneModel());
    EXPECT_DOUBLE_EQ(model.getIntersectionRatioWithModel(copy.get(), 16), 1.0);
    // Two balls of radius 4 whose centres are 2 apart share about 0.63 of one ball, or 0.46 of
    // their union. Both figures lie well within the bounds.
    copy->move(vec({2, 0, 0}), false);
    const double half = model.getIntersectionRatioWithModel(copy.get(), 16);
    EXPECT_GT(half, 0.2);
    EXPECT_LT(half, 0.8);
    // Moves add up, so the copy is now 22 away, more than the 8 at which the balls would just
    // touch.
    copy->move(vec({20, 0, 0}), false);
    EXPECT_EQ(model.getIntersectionRatioWithModel(copy.get(), 16), 0.0);
    EXPECT_EQ(model.getIntersectionRatioWithModel(&model, 1), 0.0) << "resolution below 2";
    SMSM2D plane;
    // A partner of another dimensionality gives 0 too.
    EXPECT_EQ(model.getIntersectionRatioWithModel(&plane, 16), 0.0);

    const std::size_t before = model.massList.size();
    model.decimateFaces({}, static_cast<int>(before) / 2);
    // Asks for fewer masses but not for the exact target, while surface must remain.
    EXPECT_LT(model.massList.size(), before);
    EXPECT_GT(model.faceList.size(), 0u);
    const std::size_t decimated = model.massList.size();
    // A target equal to the present count must change nothing.
    model.decimateFaces({}, static_cast<int>(decimated));
    EXPECT_EQ(model.massList.size(), decimated);
}

TEST(SMSM3D, KeepingElementsComparesInWorldCoordinates)
{
    // Ball of world radius 4 around (6, 6, 6); voxels are 0.5 wide.
    auto object = ball(24, 8.0, 0.5);
    struct Case {
        const char* what;
        bool corners, crossing, invert;
        std::size_t masses, springs;
    };
    // The masses lie 0, 2 and 5 from the centre, so only the last is off the ball. Crossing
    // removes spring 1-2 but no mass. Corners remove mass 2 together with that spring. Inverted,
    // mass 2 alone is left. Read as voxel indices, (6, 6, 6) would be 10.4 voxels from the centre
    // and count as off the ball.
    for (const Case& c : {Case{"crossing the contour", false, true, false, 3, 1},
                          Case{"a corner off the object", true, false, false, 2, 1},
                          Case{"inverted", true, false, true, 1, 0}}) {
        SCOPED_TRACE(c.what);
        SMSM3D model;
        model.createMass(vec({6, 6, 6}), "", 0);
        model.createMass(vec({6, 6, 8}), "", 1);
        model.createMass(vec({6, 6, 11}), "", 2);
        model.createSpring(0, 1, "", -1);
        model.createSpring(1, 2, "", -1);
        model.keepElementsOnObject({}, object.get(), 0.5, c.corners, false, c.crossing, c.invert, 0);
        EXPECT_EQ(model.massList.size(), c.masses);
        EXPECT_EQ(model.springList.size(), c.springs);
    }
}

TEST(SMSM3D, MassesInsideTheObject)
{
    auto object = ball(16, 5.0, 0.5);
    SMSM3D model;
    // A step of 0 would never advance. NaN compares false with everything, so a check for values
    // of 0 or less would not catch it.
    for (double bad : {0.0, -1.0, std::nan("")}) {
        double steps[3] = {1, bad, 1};
        model.createGridMassesOnObject(object.get(), steps, 0.5, false, 0, "grid");
    }
    EXPECT_TRUE(model.massList.empty()) << "steps of 0 or less are refused";

    double steps[3] = {1, 1, 1};
    // The call writes into the caller's array: at spacing 0.5, a world step of 1 becomes 2 voxels.
    // An array used again would therefore hold other steps.
    model.createGridMassesOnObject(object.get(), steps, 0.5, true, 0, "grid");
    EXPECT_EQ(steps[0], 2.0) << "world steps become voxel steps";
    ASSERT_FALSE(model.massList.empty());
    for (Mass* m : model.massList)
        EXPECT_GE(object->spaceInterpolatedWorldElement(m->dynamicStateSystem[0].coordinates[0],
                                                        m->dynamicStateSystem[0].coordinates[1],
                                                        m->dynamicStateSystem[0].coordinates[2],
                                                        0, 0, 1),
                  0.5);

    SMSM3D random;
    random.createRandomMassesOnObject(object.get(), 20, 100000, 0.5, 0, "random");
    EXPECT_EQ(random.massList.size(), 20u);
}

TEST(SMSM3D, SplittingATriangleAroundItsCentre)
{
    SMSM3D model;
    for (const Vector& p : {vec({0, 0, 0}), vec({6, 0, 0}), vec({0, 6, 0})})
        model.createMass(p, "", -1);
    // In an empty model the wish -1 hands out 0, 1 and 2 in order, which the springs and the face
    // rely on.
    model.createSpring(0, 1, "", -1);
    model.createSpring(1, 2, "", -1);
    model.createSpring(2, 0, "", -1);
    ASSERT_NE(model.createFace({0, 1, 2}, "", -1), nullptr);
    model.splitFaces({}, 10.0, "split");
    EXPECT_EQ(model.faceList.size(), 1u) << "corners closer than the distance";
    // The pieces lie closer to their corner at the centre than 2.
    model.splitFaces({}, 2.0, "split");
    // The centre (2, 2, 0) is 2.83 from the nearest corner, so the triangle is split. The new
    // centres are at most 1.49 from it, below 2, so the pieces stay whole. The centre mass brings
    // three springs, which makes six.
    EXPECT_EQ(model.faceList.size(), 3u);
    EXPECT_EQ(model.massList.size(), 4u);
    EXPECT_EQ(model.springList.size(), 6u);
    for (Face* f : model.faceList)
        EXPECT_TRUE(f->isConnected());
}

TEST(SMSM3D, RotationStepCountIsStoredAndRepaired)
{
    SMSM3D model;
    EXPECT_EQ(model.RotationStepCount, 10);
    model.RotationStepCount = 0;
    std::stringstream text;
    model.write(text);
    SMSM3D back;
    // Reading without repair keeps the 0. makeValid then puts back the default and returns true
    // because it changed something.
    back.read(text, false);
    EXPECT_EQ(back.RotationStepCount, 0);
    EXPECT_TRUE(back.makeValid());
    EXPECT_EQ(back.RotationStepCount, 10);
    std::unique_ptr<SMSM> copy(model.cloneModel());
    // A clone takes the 0 over as it is. The cast holds because a spatial model clones to its own
    // kind.
    EXPECT_EQ(static_cast<SMSM3D*>(copy.get())->RotationStepCount, 0);
}

TEST(SMSM3D, RotationAndBalance)
{
    // A flat square with its diagonals: every spring turns with the model.
    SMSM3D square;
    for (const Vector& p : {vec({0, 0, 0}), vec({2, 0, 0}), vec({2, 2, 0}), vec({0, 2, 0})})
        square.createMass(p, "", -1);
    // Joins the four corners by 6 springs, four sides and two diagonals. All lie in the plane z =
    // 0, so a turn about z turns each by the full angle; a spring along the axis would not turn at
    // all.
    square.connectMassesFully({}, {}, "");
    square.learnShape({});
    EXPECT_DOUBLE_EQ(square.getOverallRotationAngle(1, false), 0.0);
    square.rotate(vec({0, 0, 1}), 0.4, false, 1);
    EXPECT_NEAR(square.getOverallRotationAngle(1, false), 0.4, 1e-9);
    // A positive angle has to come with +z as its axis, not with -z and the opposite sign.
    // Normalising first leaves the direction as the only thing compared.
    Vector3D axis = square.getOverallRotationNormalizedQuaternion(1, false).retrieveRotationAxis();
    axis.normalize();
    EXPECT_NEAR(axis[2], 1.0, 1e-9);
    square.resetRotation(false, 1);
    EXPECT_NEAR(square.getOverallRotationAngle(1, false), 0.0, 1e-9);
    EXPECT_NEAR(square.getMass(1)->dynamicStateSystem[0].coordinates[0], 2.0, 1e-9);
    // Sets the angle from the learned shape directly, here starting from the reset position.
    square.setRotation(vec({0, 0, 1}), 0.25, false, 1);
    EXPECT_NEAR(square.getOverallRotationAngle(1, false), 0.25, 1e-9);

    // The box also has edges along z, which a turn about z leaves unchanged, so no overall angle
    // is expected here. The test asks for finite results when the torsion factors are all 0.
    SMSM3D model;
    box(model, vec({0, 0, 0}), vec({2, 2, 2}));
    model.learnShape({});
    model.rotate(vec({0, 0, 1}), 0.4, false, 1);
    for (Spring* s : model.springList)
        s->torsionFactor1 = s->torsionFactor2 = 0.0;
    model.calculateForces(true, true, true);
    for (Mass* m : model.massList)
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(std::isfinite(m->dynamicStateSystem[0].normalNormalizedVector[i]));
    EXPECT_TRUE(std::isfinite(model.getQualityOfFit(0, true)));

    // The springs carry over to the plane, but the triangles do not, since a planar face is a
    // segment between two masses.
    std::unique_ptr<SMSM> plane(model.cloneModelTo2D());
    EXPECT_EQ(plane->getDimensionality(), 2);
    EXPECT_TRUE(plane->faceList.empty());
    EXPECT_EQ(plane->springList.size(), model.springList.size());
}

TEST(SMSM3D, SplittingLongFaceSprings)
{
    SMSM3D model;
    box(model, vec({0, 0, 0}), vec({4, 4, 4}));
    const std::size_t faces = model.faceList.size();
    // The longest springs are the diagonals at about 5.66, so a limit of 10 splits nothing. A
    // limit of 1.5 also divides the edges of length 4.
    model.splitFaceSprings({}, 10.0, "split");
    EXPECT_EQ(model.faceList.size(), faces) << "no spring is long enough";
    model.splitFaceSprings({}, 1.5, "split");
    EXPECT_GT(model.faceList.size(), faces);
    // The two faces at a spring have to be divided together. Otherwise one would keep the long
    // edge and the surface would open there.
    for (Spring* s : model.springList)
        EXPECT_EQ(s->faceList.size(), 2u) << "the surface stays closed";
    for (Face* f : model.faceList)
        EXPECT_TRUE(f->isConnected());
    auto raster = volume(8);
    model.voxelizeInDataset(raster.get(), 1.0, false, 0, {});
    // The box runs from 0 to 4 with both ends included, which makes 5 voxels per axis and 5 x 5 x
    // 5 = 125.
    EXPECT_EQ(voxelsOf(*raster, 1, 1), 125u) << "the split surface encloses the same box";
}
