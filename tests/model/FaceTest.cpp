/*
 * Checks the geometry and topology of faces, which join two masses in 2D and three in 3D. An
 * ElementSet builds masses, springs and faces that point at each other; the tests then ask for
 * normals, angles, plane intersections and neighbours, or damage the links and let the repair
 * restore them. The order of the masses gives the normal its sign and fixes which spring belongs
 * in which slot. The last tests cover faces as text, where masses appear as IDs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ModelTestSupport.h"
#include "model/Face2D.h"
#include "model/Face3D.h"
#include "model/Mass.h"
#include "model/Spring.h"

using namespace vorl;
using namespace vorl::modeltest;

TEST(Face, Normals2DAndInversion)
{
    ElementSet set(2);
    Mass* a = set.mass(vec({0, 0}));
    Mass* b = set.mass(vec({1, 0}));
    Face* f = set.face({a, b});
    EXPECT_TRUE(f->isSimplex());
    // The normal of an edge (dx, dy) is (dy, -dx): from a to b the edge is (1, 0), which gives (0,
    // -1), and reversing the masses flips the sign.
    EXPECT_EQ(f->getNormalizedNormal(), vec({0, -1}));
    f->invert();
    EXPECT_EQ(f->faceMasses, (std::vector<Mass*>{b, a}));
    EXPECT_EQ(f->getNormalizedNormal(), vec({0, 1}));
    EXPECT_EQ(f->getIncidenceWeightingForMass(a), 1.0);
    EXPECT_EQ(f->getSquaredDistanceToPoint(vec({0.5, 2})), 4.0);

    Face* open = set.face({a, set.mass(vec({5, 5}))}, true, false);  // no spring
    EXPECT_FALSE(open->isSimplex());
    open->invert();  // not a simplex: nothing
    EXPECT_EQ(open->faceMasses.front(), a);
}

TEST(Face, Triangle3D)
{
    ElementSet set(3);
    Mass* a = set.mass(vec({0, 0, 0}));
    Mass* b = set.mass(vec({1, 0, 0}));
    Mass* c = set.mass(vec({0, 1, 0}));
    auto* f = static_cast<Face3D*>(set.face({a, b, c}));
    ASSERT_TRUE(f->isSimplex());
    EXPECT_EQ(f->getNormalizedNormal(), vec({0, 0, 1}));
    EXPECT_NEAR(f->getAngleAtMass(a), M_PI / 2, 1e-12);
    EXPECT_NEAR(f->getAngleAtMass(b), M_PI / 4, 1e-12);
    // In 3D the weight of a mass is the triangle's angle at it, whereas a mass of a 2D edge weighs
    // 1.
    EXPECT_NEAR(f->getIncidenceWeightingForMass(c), M_PI / 4, 1e-12);
    Mass stranger(3);
    EXPECT_EQ(f->getAngleAtMass(&stranger), 0.0);
    EXPECT_EQ(f->getOppositeMassInTriangle(b->getSpringTo(c)), a);
    EXPECT_EQ(f->getSquaredDistanceToPoint(vec({0.2, 0.2, -3})), 9.0);
    EXPECT_EQ(f->getCenter(), vec({1.0 / 3, 1.0 / 3, 0}));

    // Slot i joins mass i with the next one, so the slots hold ab, bc, ca. Inverting to a, c, b
    // needs ac, cb, ba: the outer two swap and the middle one stays. The pointers are taken before
    // invert to compare with afterwards.
    Spring* ab = f->faceSprings[0];
    Spring* ca = f->faceSprings[2];
    f->invert();
    EXPECT_EQ(f->faceMasses, (std::vector<Mass*>{a, c, b}));
    EXPECT_EQ(f->faceSprings[0], ca);
    EXPECT_EQ(f->faceSprings[2], ab);
    EXPECT_TRUE(f->isSimplex());
    EXPECT_EQ(f->getNormalizedNormal(), vec({0, 0, -1}));
}

TEST(Face, CycleAndDegeneracy)
{
    ElementSet set(3);
    Mass* a = set.mass(vec({0, 0, 0}));
    Mass* b = set.mass(vec({2, 0, 0}));
    Mass* c = set.mass(vec({0, 2, 0}));
    Face* f = set.face({a, b, c});
    // Indices wrap around the three masses in both directions: 5 - 3 = 2 and -7 + 9 = 2.
    const std::pair<int, int> wraps[] = {{-1, 2}, {5, 2}, {3, 0}, {-7, 2}, {1, 1}};
    for (const auto& w : wraps)
        EXPECT_EQ(f->cycleValidateIndex(w.first), w.second) << w.first;
    EXPECT_EQ(f->getCycleNextMass(a, -1), c);
    EXPECT_EQ(f->getCycleNextMass(c, 2), b);
    // 2147483647 leaves 1 when divided by 3, so c at index 2 moves on to index 0. Adding the step
    // to the index before reducing it would overflow int.
    EXPECT_EQ(f->getCycleNextMass(c, 2147483647), a);
    EXPECT_EQ(f->getCycleNextMass(nullptr, 1), nullptr);
    EXPECT_FALSE(f->isDegenerated());

    Face* d = set.face({a, b, a}, true, false);
    EXPECT_TRUE(d->isDegenerated());
    EXPECT_EQ(d->getCenter(), vec({1, 0, 0}));  // distinct positions once each

    // Without masses there is no count to wrap by, so index 4 becomes 0. The position counts as
    // fixed because no mass contradicts it, while the plane queries answer no or return nothing.
    std::unique_ptr<Face> empty(Face::createFace(3));
    EXPECT_EQ(empty->cycleValidateIndex(4), 0);
    EXPECT_FALSE(empty->isParallelToHyperPlane(0));
    EXPECT_TRUE(empty->isPositionFixed());
    EXPECT_FALSE(empty->isIntersectingHyperPlane(0, 0));
    EXPECT_TRUE(empty->getHyperPlaneIntersectionPoints(0, 0).empty());
}

TEST(Face, TopologicalEquality)
{
    ElementSet set(3);
    Mass* a = set.mass(vec({0, 0, 0}));
    Mass* b = set.mass(vec({1, 0, 0}));
    Mass* c = set.mass(vec({0, 1, 0}));
    Face* abc = set.face({a, b, c});
    struct Case {
        std::vector<Mass*> cycle;
        bool equal;
    };
    // A triangle equals its rotations, but not the reversed cycle, which faces the other way, nor
    // a cycle of another length.
    const Case cases[] = {{{b, c, a}, true}, {{c, a, b}, true}, {{a, c, b}, false}, {{a, b}, false}};
    for (const Case& k : cases) {
        Face3D other;
        other.faceMasses = k.cycle;
        EXPECT_EQ(abc->isTopologicallyEqual(&other), k.equal);
    }
    EXPECT_FALSE(abc->isTopologicallyEqual(nullptr));

    // For an edge the direction is ignored: b-a equals a-b, while sharing just one mass is not
    // enough.
    Face2D ab, ba, ac;
    ab.faceMasses = {a, b};
    ba.faceMasses = {b, a};
    ac.faceMasses = {a, c};
    EXPECT_TRUE(ab.isTopologicallyEqual(&ba));
    EXPECT_FALSE(ab.isTopologicallyEqual(&ac));
}

TEST(Face, HyperPlanes)
{
    ElementSet set(3);
    Face* f = set.face({set.mass(vec({0, 0, 0})), set.mass(vec({1, 1, 0})), set.mass(vec({-1, 1, 0}))});
    // The arguments are the axis and the position on it. The plane x = 0 touches the first mass,
    // which ends two edges but is reported once, and cuts the opposite edge at (0, 1, 0).
    EXPECT_EQ(f->getHyperPlaneIntersectionPoints(0, 0), (std::vector<Vector>{vec({0, 0, 0}), vec({0, 1, 0})}));
    // The edge opposite the first mass lies within the plane y = 1, so its two ends are returned.
    EXPECT_EQ(f->getHyperPlaneIntersectionPoints(1, 1), (std::vector<Vector>{vec({1, 1, 0}), vec({-1, 1, 0})}));
    EXPECT_TRUE(f->getHyperPlaneIntersectionPoints(0, 2).empty());
    EXPECT_TRUE(f->getHyperPlaneIntersectionPoints(3, 0).empty());
    EXPECT_TRUE(f->isParallelToHyperPlane(2));
    EXPECT_FALSE(f->isIntersectingHyperPlane(2, 0));  // parallel although inside the box
    EXPECT_TRUE(f->isIntersectingHyperPlane(0, 1));
    EXPECT_FALSE(f->isIntersectingHyperPlane(0, 1.5));
    const WorldBoundingBox box = f->getBoundingBox();
    EXPECT_EQ(box.lower, WorldCoordinates(-1, 0, 0, 0));
    EXPECT_EQ(box.upper, WorldCoordinates(1, 1, 0, 0));

    ElementSet set2(2);
    Face* g = set2.face({set2.mass(vec({0, 0})), set2.mass(vec({4, 2}))});
    EXPECT_EQ(g->getHyperPlaneIntersectionPoints(0, 2), (std::vector<Vector>{vec({2, 1})}));
    EXPECT_EQ(g->getHyperPlaneIntersectionPoints(1, 2), (std::vector<Vector>{vec({4, 2})}));
    EXPECT_TRUE(g->getHyperPlaneIntersectionPoints(1, 3).empty());
    EXPECT_TRUE(g->getHyperPlaneIntersectionPoints(2, 0).empty());
}

TEST(Face, SpringBookkeeping)
{
    ElementSet set(3);
    Mass* a = set.mass(vec({0, 0, 0}));
    Mass* b = set.mass(vec({1, 0, 0}));
    Mass* c = set.mass(vec({0, 1, 0}));
    Face* f = set.face({a, b, c});
    // Repeated updates must not register the face a second time in a spring's faceList.
    for (int i = 0; i < 3; ++i)
        f->updateSprings(true);
    for (Spring* s : f->faceSprings)
        EXPECT_EQ(std::count(s->faceList.begin(), s->faceList.end(), f), 1);

    // A spring that does not join its masses is unregistered by the repair.
    Spring* ab = f->faceSprings[0];
    // Spring b-c does not join a and b, the masses of slot 0. The slot must still hold a spring
    // after the repair, since the check that follows dereferences it.
    f->faceSprings[0] = b->getSpringTo(c);
    EXPECT_TRUE(f->makeValid());
    EXPECT_EQ(std::count(f->faceSprings[0]->faceList.begin(), f->faceSprings[0]->faceList.end(), f), 0);
    f->faceSprings.pop_back();  // wrong spring count: recomputed
    EXPECT_TRUE(f->makeDimensionalityValid());
    EXPECT_EQ(f->faceSprings[0], ab);
    EXPECT_TRUE(f->isSimplex());
    EXPECT_FALSE(f->makeValid());

    ElementSet set2(2);
    Mass* p = set2.mass(vec({0, 0}));
    Mass* q = set2.mass(vec({1, 0}));
    Face* g = set2.face({p, q});
    Spring* pq = g->faceSprings[0];
    g->faceSprings[0] = set2.spring(p, set2.mass(vec({2, 2})));
    // Registered by hand, as the plain assignment leaves the spring's faceList alone. In 2D the
    // repair sets the slot to null; the right spring is found again once the list has the wrong
    // length.
    g->faceSprings[0]->faceList.push_back(g);
    EXPECT_TRUE(g->makeValid());
    EXPECT_EQ(g->faceSprings[0], nullptr);
    g->faceSprings.clear();
    EXPECT_TRUE(g->makeValid());
    EXPECT_EQ(g->faceSprings[0], pq);
    g->dimensionality = 3;
    EXPECT_TRUE(g->makeValid());
    EXPECT_EQ(g->dimensionality, 2);
}

TEST(Face, WholeFacePredicates)
{
    ElementSet set(2);
    Mass* a = set.mass(vec({0, 0}));
    Mass* b = set.mass(vec({1, 0}));
    Face* f = set.face({a, b});
    EXPECT_TRUE(f->isConnected());
    EXPECT_TRUE(f->isActiveInSimulation());
    f->faceSprings[0]->active = false;
    EXPECT_FALSE(f->isActiveInSimulation());
    f->setPositionFixed(true);
    EXPECT_TRUE(a->fixedPosition && b->fixedPosition && f->isPositionFixed());
    CountingSensor s1("edge"), s2("intensity");
    a->sensorList.push_back(&s1);
    // A sensor on a is not enough; the face passes once b carries one as well.
    EXPECT_FALSE(f->hasSensorTypes({"edge", "intensity"}));
    b->sensorList.push_back(&s2);
    EXPECT_TRUE(f->hasSensorTypes({"edge", "intensity"}));
    EXPECT_TRUE(f->isInRange(0, 0, 1));
    EXPECT_FALSE(f->isInRange(1, 0.5, 1));

    // g starts at b, where f ends, so it follows f. Nothing ends at a, hence f has no previous
    // face.
    Face* g = set.face({b, set.mass(vec({2, 0}))});
    g->marked = true;
    EXPECT_EQ(static_cast<Face2D*>(f)->getNextMarkedFace(), g);
    EXPECT_EQ(static_cast<Face2D*>(f)->getPreviousMarkedFace(), nullptr);
    EXPECT_EQ(static_cast<Face2D*>(g)->getPreviousMarkedFace(), nullptr);  // f is not marked
}

TEST(Face, RoundTrip)
{
    ElementSet set(3);
    // A braced list is evaluated left to right, so the masses are created in the order that the
    // expected IDs 0 1 2 need.
    Face* f = set.face({set.mass(vec({0, 0, 0})), set.mass(vec({1, 0, 0})), set.mass(vec({0, 1, 0}))});
    f->id = 11;
    f->outer = false;
    const std::string text = written(*f);
    // The core list writer closes every list with -1; lines without it read alike.
    EXPECT_NE(text.find("MassIDList = 0 1 2 -1\nOuter = 0\n"), std::string::npos);
    EXPECT_TRUE(f->tempMassIDList.empty());
    Face3D back;
    readFrom(back, text, true);
    EXPECT_EQ(back.tempMassIDList, (std::list<int>{0, 1, 2}));
    EXPECT_FALSE(back.outer);
    // Reading left IDs in tempMassIDList; the test fills in the mass pointers by hand before
    // writing.
    back.faceMasses = f->faceMasses;
    EXPECT_EQ(written(back), text);
}

TEST(Face, ReadsListsWithAndWithoutTheirEnd)
{
    // The list ends at -1 or at the end of the line, so the 7 behind the -1 is dropped.
    for (const char* line : {"MassIDList = 4 5 6\n", "MassIDList = 4 5 6 -1\n", "MassIDList = 4 5 6 -1 7\n"}) {
        Face3D f;
        readFrom(f, line);
        EXPECT_EQ(f.tempMassIDList, (std::list<int>{4, 5, 6})) << line;
    }
}
