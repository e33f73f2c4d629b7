/*
 * Checks how a model is put together, reduced and copied, by counting elements and following their
 * links after each step. Most tests start from masses placed by hand, so that identifiers and
 * distances are known. Masses have to exist before springs, and springs before faces, since the
 * create methods return null for a missing partner. BuildModel opens the merging step and replaces
 * face decimation by a record of its targets.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ModelTestSupport.h"
#include "model/SMSM2D.h"
#include "model/SMSM3D.h"

using namespace vorl;
using namespace vorl::modeltest;

namespace {

// A model whose protected building steps tests may call, and which records
// the mass counts face decimation was asked for.
class BuildModel : public OpenModel {
public:
    explicit BuildModel(int dimensionality = 2) : OpenModel(dimensionality) {}
    using SMSM::mergeDoubleMasses;
    // Removes nothing, so the mass count stays the same however often a caller decimates. A test
    // sees the sequence of targets and not their effect.
    void decimateFaces(Groups, int target) override { decimationTargets.push_back(target); }
    std::vector<int> decimationTargets;
};

int springCount(SMSM& m)
{
    return static_cast<int>(m.springList.size());
}

Vector at(const Mass* m)
{
    return m->dynamicStateSystem[0].coordinates;
}

}  // namespace

TEST(SMSMConstruction, SingleElementsRefuseWhatCannotBe)
{
    BuildModel model(3);
    // A refused element gives null and leaves the model unchanged.
    EXPECT_EQ(model.createMass(vec({0, 0}), "g", -1), nullptr) << "two components in 3D";
    EXPECT_TRUE(model.massList.empty());
    Mass* a = model.createMass(vec({0, 0, 0}), "g", 7);
    // Asks for 7 again and gets 0, and the next mass gets 1. From here on a, b and c have the
    // identifiers 7, 0 and 1, which the springs and faces below use.
    Mass* b = model.createMass(vec({1, 0, 0}), "g", 7);
    Mass* c = model.createMass(vec({0, 1, 0}), "g", -1);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->id, 7);
    EXPECT_EQ(b->id, 0) << "a taken wish gives the lowest free identifier";
    EXPECT_EQ(c->id, 1);

    // A mass cannot be joined to itself, nor to an identifier that does not exist.
    EXPECT_EQ(model.createSpring(7, 7, "", -1), nullptr);
    EXPECT_EQ(model.createSpring(7, 42, "", -1), nullptr);
    Spring* ab = model.createSpring(7, 0, "s", -1);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->mass1, a);
    // The pair counts as joined in either direction, although mass1 keeps the order of the first
    // call.
    EXPECT_EQ(model.createSpring(0, 7, "", -1), nullptr) << "already joined";
    ASSERT_NE(model.createSpring(0, 1, "s", -1), nullptr);

    EXPECT_EQ(model.createFace({7, 0, 42}, "f", -1), nullptr) << "a missing mass";
    // Springs 7-0 and 0-1 exist but 1-7 does not, and createFace does not add it. Once that spring
    // is made, the same call succeeds.
    EXPECT_EQ(model.createFace({7, 0, 1}, "f", -1), nullptr) << "c and a are not joined";
    ASSERT_NE(model.createSpring(1, 7, "s", -1), nullptr);
    Face* f = model.createFace({7, 0, 1}, "f", -1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(a->faceList.size(), 1u);
    // The cycle 0, 1, 7 is 7, 0, 1 begun at another mass, so the starting point does not make a
    // new face.
    EXPECT_EQ(model.createFace({0, 1, 7}, "f", -1), nullptr) << "the same face again";

    CountingSensor prototype("probe", 3);
    EXPECT_EQ(model.createSensor(nullptr, 7, "", -1), nullptr);
    EXPECT_EQ(model.createSensor(&prototype, 42, "", -1), nullptr);
    Sensor* s = model.createSensor(&prototype, 7, "sensors", -1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mass, a);
    EXPECT_EQ(a->sensorList.front(), s);
    // Group g holds three masses and each gets a sensor, including mass 7, which already has one.
    model.createSensors(&prototype, {"g"}, "all");
    EXPECT_EQ(model.getSensorList({"all"}).size(), 3u);
}

TEST(SMSMConstruction, ConnectionByNearness)
{
    struct Case {
        const char* what;
        int n;
        bool prejoinNearest;
        int springs;
    };
    // The candidates lie 1, 3 and 7 from mass 0 and have the identifiers 1, 2 and 3. With n = 2
    // the springs go to 1 and 2. If 0-1 is already there, it uses up one of the two, so just 0-2
    // is added and mass 3 stays free. With n = 9 the three candidates are all there is.
    for (const Case& c : {Case{"n 0 creates nothing", 0, false, 0},
                          Case{"n 2 joins the two nearest", 2, false, 2},
                          Case{"a joined nearest counts towards n", 2, true, 2},
                          Case{"n beyond the candidates", 9, false, 3}}) {
        SCOPED_TRACE(c.what);
        BuildModel model;
        model.createMass(vec({0, 0}), "from", -1);
        model.createMass(vec({1, 0}), "to", -1);
        model.createMass(vec({3, 0}), "to", -1);
        model.createMass(vec({7, 0}), "to", -1);
        if (c.prejoinNearest)
            model.createSpring(0, 1, "old", -1);
        model.connectMasses1ToNearestN({"from"}, {"to"}, c.n, "new");
        EXPECT_EQ(springCount(model), c.springs);
        if (c.prejoinNearest) {
            EXPECT_NE(model.getSpring(0, 2), nullptr) << "the second nearest";
        }
    }
}

TEST(SMSMConstruction, FullConnectionAndDelaunayNeverDuplicate)
{
    BuildModel model;
    for (const Vector& p : {vec({0, 0}), vec({1, 0}), vec({0, 1}), vec({1, 1})})
        model.createMass(p, "q", -1);
    // With the same group on both sides, each pair comes up twice and each mass meets itself. What
    // remains is 4 x 3 / 2 = 6 springs.
    model.connectMassesFully({"q"}, {"q"}, "full");
    EXPECT_EQ(springCount(model), 6);
    model.connectMassesFully({"q"}, {"q"}, "full");
    EXPECT_EQ(springCount(model), 6);

    BuildModel triangle;
    triangle.createMassesFromPointSet({vec({0, 0}), vec({4, 0}), vec({0, 3})}, "t");
    triangle.delaunayTriangulate({"t"}, "d");
    EXPECT_EQ(springCount(triangle), 3);
    // Three points form one triangle with three sides. A second run finds them joined and adds
    // nothing.
    triangle.delaunayTriangulate({"t"}, "d");
    EXPECT_EQ(springCount(triangle), 3);
}

TEST(SMSMConstruction, LocalConnectionJoinsWhereGroupsMeet)
{
    BuildModel model;
    model.createMass(vec({0, 0}), "a", -1);
    model.createMass(vec({1, 0}), "a", -1);
    model.createMass(vec({2, 0}), "b", -1);
    model.createMass(vec({9, 0}), "b", -1);
    // The groups come closest at x = 1 and x = 2, so that pair gets the bridge. Mass 3 at x = 9 is
    // far from the meeting place and gets none.
    model.connectMassesLocally({"a"}, {"b"}, 1, true, "bridge");
    ASSERT_EQ(springCount(model), 1);
    EXPECT_NE(model.getSpring(1, 2), nullptr);
    // A mark left on a mass could mislead a later step that reads the flag, so all of them must be
    // cleared.
    for (Mass* m : model.massList)
        EXPECT_FALSE(m->marked);
}

TEST(SMSMConstruction, DecimationMergingAndSpringLengths)
{
    {
        BuildModel model;
        model.createMassesFromPointSet({vec({0, 0}), vec({1, 0}), vec({2, 0})}, "g");
        model.decimateMasses({"g"}, 0.5);
        EXPECT_EQ(model.massList.size(), 3u) << "a radius below every distance";
        // The radius covers all three masses, and the one left is at their mean, (0 + 1 + 2) / 3 =
        // 1.
        model.decimateMasses({"g"}, 10.0);
        ASSERT_EQ(model.massList.size(), 1u);
        EXPECT_EQ(at(model.massList.front()), vec({1, 0}));
    }
    {
        BuildModel model;
        Mass* p = model.createMass(vec({0, 0}), "", -1);
        Mass* q = model.createMass(vec({0, 0}), "", -1);
        Mass* third = model.createMass(vec({5, 0}), "", -1);
        model.createSpring(p->id, third->id, "", -1);
        model.createSpring(q->id, third->id, "", -1);
        CountingSensor prototype;
        model.createSensor(&prototype, q->id, "", -1);
        // After the merge, the springs of p and q to the third mass would join the same pair, so
        // one has to go. It must also leave the third mass's own list, or that list would point to
        // a deleted spring.
        model.mergeDoubleMasses(ModelElement::anyGroup(), false);
        ASSERT_EQ(model.massList.size(), 2u);
        ASSERT_EQ(springCount(model), 1);
        EXPECT_TRUE(model.springList.front()->containsMass(p));
        EXPECT_EQ(third->springList.size(), 1u);
        EXPECT_EQ(model.sensorList.front()->mass, p) << "the sensor moves to the kept mass";
    }
    for (bool invert : {false, true}) {
        BuildModel model;
        model.createMassesFromPointSet({vec({0, 0}), vec({1, 0}), vec({4, 0})}, "");
        Spring* shortOne = model.createSpring(0, 1, "", -1);
        model.createSpring(1, 2, "", -1);
        // The lengths are 1 and 3. The lower bound is inclusive, so the short spring is kept by
        // the range 1 to 2, and the long one when inverted.
        model.keepSprings(ModelElement::anyGroup(), 1.0, 2.0, invert);
        ASSERT_EQ(springCount(model), 1);
        EXPECT_EQ(model.springList.front() == shortOne, !invert);
    }
}

TEST(SMSMConstruction, FaceDecimationTargetsHalveDownToTheTarget)
{
    BuildModel model;
    // The masses lie on a line, but the links form a closed ring. Nothing below depends on the
    // positions.
    for (int i = 0; i < 100; ++i)
        model.createMass(vec({double(i), 0}), "", -1);
    for (int i = 0; i < 100; ++i)
        model.createSpring(i, (i + 1) % 100, "", -1);
    for (int i = 0; i < 100; ++i)
        ASSERT_NE(model.createFace({i, (i + 1) % 100}, "", -1), nullptr);
    // The first target is 100 x 0.5 = 50. The next would be 25 and is raised to 30, which ends the
    // sequence. The mass count is still 100 here, so the second target must come from the first
    // one; taken from the count it would be 50 again.
    model.decimateAndRelaxFaces(ModelElement::anyGroup(), 30, 0.5, 0);
    EXPECT_EQ(model.decimationTargets, (std::vector<int>{50, 30}));
}

TEST(SMSMConstruction, ParallelLayerAndInversion)
{
    BuildModel model;
    Mass* a = model.createMass(vec({0, 0}), "", -1);
    Mass* b = model.createMass(vec({2, 0}), "", -1);
    model.createSpring(a->id, b->id, "", -1);
    Face* f = model.createFace({a->id, b->id}, "contour", -1);
    ASSERT_NE(f, nullptr);
    // Taken before the layer exists, so that it describes the contour alone.
    const Vector normal = a->getNormalizedNormal();
    // Copies both masses at a distance of 2 along their normals. That gives two connectors, one
    // from each mass to its copy, and one spring within the layer.
    model.createParallelFaceLayer({"contour"}, 2.0, "layer", "connector");
    EXPECT_EQ(model.getMassList({"layer"}).size(), 2u);
    EXPECT_EQ(model.getSpringList({"connector"}).size(), 2u);
    EXPECT_EQ(model.getSpringList({"layer"}).size(), 1u);
    ASSERT_EQ(model.getFaceList({"layer"}).size(), 1u);
    EXPECT_EQ(at(model.getMassList({"layer"}).front()), at(a) + normal * 2.0);
    Face* copy = model.getFaceList({"layer"}).front();
    EXPECT_TRUE(copy->isConnected());

    // Swaps the order in the named group alone: f now starts with b, while the layer's face still
    // has its second mass in second place.
    model.invertFaces({"contour"});
    EXPECT_EQ(f->faceMasses[0], b);
    EXPECT_EQ(copy->faceMasses[1], model.getMassList({"layer"}).back());
}

TEST(SMSMConstruction, CopiesOfWholeModelsAndParts)
{
    BuildModel space(3);
    Mass* a = space.createMass(vec({0, 0, 0}), "body", 4);
    Mass* b = space.createMass(vec({1, 0, 0}), "body", 5);
    Mass* c = space.createMass(vec({0, 1, 0}), "body", 6);
    space.createSpring(4, 5, "body", -1);
    space.createSpring(5, 6, "body", -1);
    space.createSpring(6, 4, "body", -1);
    ASSERT_NE(space.createFace({4, 5, 6}, "skin", -1), nullptr);
    IntensitySensor prototype(3);
    space.createSensor(&prototype, 4, "probe", -1);
    space.createMass(vec({9, 9, 9}), "other", -1);

    BuildModel plane(2);
    plane.createMass(vec({3, 3}), "", 4);
    // The plane already has a mass 4, so that copy needs another identifier, while 5 is free and
    // is kept. One mass plus four copies make 5. Positions are cut to two components.
    plane.addModel(&space, true, "copy.");
    EXPECT_EQ(plane.massList.size(), 5u);
    EXPECT_EQ(springCount(plane), 3);
    EXPECT_TRUE(plane.faceList.empty()) << "no faces between kinds";
    ASSERT_EQ(plane.sensorList.size(), 1u);
    EXPECT_NE(plane.getMass(5), nullptr);
    EXPECT_EQ(plane.getMass(5)->group, "copy.body");
    EXPECT_EQ(plane.getMass(5)->dynamicStateSystem[0].coordinates.getComponentCount(), 2);
    // The copied sensor must sit on the copied mass. The prefixed group shows that it does not
    // point back into the source.
    EXPECT_EQ(plane.sensorList.front()->mass->group, "copy.body");
    EXPECT_EQ(space.massList.size(), 4u) << "the source stays as it was";

    // Only the face bears the group skin, yet its three masses and three springs come along,
    // because a face cannot exist without them. The sensor and the mass at (9, 9, 9) stay out. The
    // result is an SMSM3D, chosen by dimensionality, although the source is a BuildModel.
    std::unique_ptr<SMSM> part(space.cloneSubModel({"skin"}));
    EXPECT_NE(dynamic_cast<SMSM3D*>(part.get()), nullptr);
    EXPECT_EQ(part->massList.size(), 3u);
    EXPECT_EQ(part->springList.size(), 3u);
    EXPECT_EQ(part->faceList.size(), 1u);
    EXPECT_TRUE(part->sensorList.empty());
    EXPECT_EQ(part->getFace(part->faceList.front()->id)->faceSprings.size(), 3u);
    EXPECT_TRUE(part->faceList.front()->isConnected());

    // An empty group list stands for the whole model, so the object counts must agree.
    std::unique_ptr<SMSM> whole(space.cloneSubModel({}));
    EXPECT_EQ(whole->getObjectCount({}, true, true, true, true),
              space.getObjectCount({}, true, true, true, true));

    BuildModel target(3);
    // A sensor needs its mass and nothing more, so the springs and the face at that mass are left
    // behind.
    target.addSubModel(&space, {"probe"}, false, "");
    EXPECT_EQ(target.massList.size(), 1u);
    EXPECT_EQ(target.sensorList.size(), 1u);
    (void)a, (void)b, (void)c;
}

TEST(SMSMConstruction, ReferencePointsAndClosestElements)
{
    BuildModel model;
    model.createMass(vec({0, 0}), "", -1);
    model.createMass(vec({2, 4}), "", -1);
    EXPECT_EQ(model.getBoundingBoxCenter(0, false), vec({1, 2}));
    model.createMass(vec({2, 4}), "", -1);
    // Counting the doubled position twice would give (4/3, 8/3). Counted once, the mean of (0, 0)
    // and (2, 4) is (1, 2).
    EXPECT_EQ(model.getCenter(0, false), vec({1, 2})) << "identical positions count once";
    const WorldBoundingBox box = model.getBoundingBox(0, false);
    EXPECT_EQ(box.upper[1], 4.0);
    // The box has a third component even for a planar model, and it is 0.
    EXPECT_EQ(box.upper[2], 0.0);
    // Masses 1 and 2 are both at distance 1, and the earlier one wins. A group without masses
    // gives null, which a caller has to check for.
    EXPECT_EQ(model.getClosestMass(vec({3, 4}), {})->id, 1) << "the first on a tie";
    EXPECT_EQ(model.getClosestMass(vec({3, 4}), {"none"}), nullptr);
}
