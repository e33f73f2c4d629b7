/*
 * Checks a spring between two masses: geometry, rest values, planes, topology, normals, repair and
 * the round trip through text. ElementSet creates the linked masses, springs and faces, while
 * springs built directly have no masses and show the fallback answers. Rest values are stored per
 * state in dynamicStateSystem, and calls that name no state work on state 0. Coordinates are
 * mostly chosen for whole lengths, such as 5 between (0, 0) and (3, 4), so results can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ModelTestSupport.h"
#include "model/Face.h"
#include "model/Mass.h"
#include "model/Spring.h"

using namespace vorl;
using namespace vorl::modeltest;

TEST(Spring, LengthsAndRestValues)
{
    ElementSet set(2);
    Mass* a = set.mass(vec({0, 0}));
    Mass* b = set.mass(vec({3, 4}));
    Spring* s = set.spring(a, b);
    s->dynamicStateSystem[0].restLength = 5.0;
    EXPECT_EQ(s->getLength(), 5.0);
    EXPECT_EQ(s->getSquaredLength(), 25.0);
    // A stale value shows that scaling does not start from the stored rest length, which would
    // give 246.
    s->dynamicStateSystem[0].restLength = 123.0;
    s->scaleRestLength(2.0);
    EXPECT_EQ(s->dynamicStateSystem[0].restLength, 10.0);  // current length times 2

    s->relaxRestLengthAndRestDirections();
    EXPECT_EQ(s->dynamicStateSystem[0].restLength, 5.0);
    // Relaxing also stores the direction seen from each end: (3, 4) / 5 from the first mass and
    // its opposite from the second.
    EXPECT_EQ(s->getRestDirectionNormalizedVectorFromMass(a), vec({0.6, 0.8}));
    EXPECT_EQ(s->getRestDirectionNormalizedVectorFromMass(b), vec({-0.6, -0.8}));
    Mass stranger(2);
    // A mass that is not an end of this spring gets the default direction (1, 0).
    EXPECT_EQ(s->getRestDirectionNormalizedVectorFromMass(&stranger), vec({1, 0}));
    s->setRestDirectionNormalizedVectorFromMass(b, vec({0, 2}), 1);  // stored as given
    // The mass given is the second end, so its vector is the one that changes, in state 1 as the
    // last argument says. Its length of 2 is kept.
    EXPECT_EQ(s->dynamicStateSystem[1].restDirectionNormalizedVector2, vec({0, 2}));
    s->setRestDirectionNormalizedVectorFromMass(&stranger, vec({7, 7}));
    EXPECT_EQ(s->getSpringVector(b), vec({-3, -4}));
    EXPECT_EQ(s->getCenter(), vec({1.5, 2}));
    // The nearest point of the segment to (0, 5) is (2.4, 3.2), and 2.4 squared plus 1.8 squared
    // is 9.
    EXPECT_EQ(s->getSquaredDistanceToPoint(vec({0, 5})), 9.0);
}

TEST(Spring, HyperPlanes)
{
    ElementSet set(2);
    Spring* s = set.spring(set.mass(vec({0, 0})), set.mass(vec({3, 4})));
    // The arguments are an axis and a position on it, here the plane x = 6. The point is found on
    // the extended line, so a caller that needs it within the spring must also ask
    // isIntersectingHyperPlane.
    EXPECT_EQ(s->getHyperPlaneIntersectionPoint(0, 6), vec({6, 8}));  // beyond the segment
    EXPECT_FALSE(s->isIntersectingHyperPlane(0, 6));
    EXPECT_TRUE(s->isIntersectingHyperPlane(0, 3));  // the end point counts
    EXPECT_TRUE(s->isIntersectingHyperPlane(1, 0));
    // A plane spring has no axis 2, and such an axis gives false instead of reading past the
    // coordinates.
    EXPECT_FALSE(s->isIntersectingHyperPlane(2, 0));
    EXPECT_FALSE(s->isParallelToHyperPlane(1));
    EXPECT_FALSE(s->isParallelToHyperPlane(7));
    Spring* flat = set.spring(set.mass(vec({0, 2})), set.mass(vec({5, 2})));
    EXPECT_TRUE(flat->isParallelToHyperPlane(1));
    // The spring lies inside the plane y = 2, so there is no single crossing point and the zero
    // vector is returned.
    EXPECT_EQ(flat->getHyperPlaneIntersectionPoint(1, 2), vec({0, 0}));
    // Both ends must lie within the range on that axis, limits included: x runs from 0 to 3, so a
    // lower limit of 0.5 excludes the first end.
    EXPECT_TRUE(s->isInRange(0, 0, 3));
    EXPECT_FALSE(s->isInRange(0, 0.5, 3));
}

TEST(Spring, Topology)
{
    ElementSet set(2);
    Mass* a = set.mass(vec({0, 0}));
    Mass* b = set.mass(vec({1, 0}));
    Spring* s = set.spring(a, b);
    Mass twinA(2), twinB(2);
    twinA.id = a->id;
    twinB.id = b->id;
    EXPECT_TRUE(s->connectsMasses(&twinB, &twinA));  // by identifier
    EXPECT_FALSE(s->connectsMasses(&twinA, nullptr));
    Spring reversed(2);
    reversed.mass1 = b;
    reversed.mass2 = a;
    // The order of the two ends does not matter.
    EXPECT_TRUE(s->isTopologicallyEqual(&reversed));
    Spring loose(2);
    // A spring without masses equals no connected spring, whichever of the two is asked.
    EXPECT_FALSE(s->isTopologicallyEqual(&loose));
    EXPECT_FALSE(loose.isTopologicallyEqual(s));
    EXPECT_TRUE(loose.isDegenerated());
    EXPECT_FALSE(loose.isConnected());
    EXPECT_EQ(s->getOppositeMass(b), a);
    // Unlike connectsMasses, this compares the objects themselves: the twin has the right
    // identifier but is not an end of the spring.
    EXPECT_EQ(s->getOppositeMass(&twinA), nullptr);
    EXPECT_EQ(s->getMassIndex(b), 1);
    b->active = false;
    // One inactive end is enough to take the spring out of the simulation.
    EXPECT_FALSE(s->isActiveInSimulation());
    s->setPositionFixed(true);
    EXPECT_TRUE(s->isPositionFixed());

    // A spring without masses answers without failing.
    EXPECT_EQ(loose.getLength(), 0.0);
    EXPECT_EQ(loose.getSquaredDistanceToPoint(vec({0, 0})), -1.0);
    EXPECT_FALSE(loose.isIntersectingHyperPlane(0, 0));
    EXPECT_FALSE(loose.hasSensorTypes({"edge"}));
    loose.relaxRestLengthAndRestDirections();
    loose.rotateRestDirectionAroundMass(nullptr, 1.0);
    EXPECT_EQ(loose.getRestDirectionNormalizedVectorFromMass(nullptr), vec({1, 0}));
}

TEST(Spring, NormalsFromFaces)
{
    ElementSet set(2);
    Mass* a = set.mass(vec({0, 0}));
    Mass* b = set.mass(vec({1, 0}));
    Spring* s = set.spring(a, b);
    // Without faces there is nothing to derive a normal from, so the result is the zero vector.
    EXPECT_EQ(s->getNormalizedNormal(), vec({0, 0}));
    set.face({a, b});
    set.face({b, a}, false);
    // The two faces name the masses in opposite order, yet they must give one normal of length 1
    // and not cancel each other.
    EXPECT_EQ(s->getNormalizedNormal(), vec({0, -1}));
    EXPECT_TRUE(s->isOuterBoundary());
}

TEST(Spring, RepairAndClear)
{
    struct Case {
        double restLength, expansion, torsion;
        double restAfter, expansionAfter, torsionAfter;
    };
    // A rest length has to be positive, so 0 becomes 1, while 0 is accepted for the two factors.
    // Negative and NaN values become 1, and a valid torsion of 2 is left alone.
    const Case cases[] = {{0, 0, 0, 1, 0, 0}, {-3, -1, -1, 1, 1, 1}, {NAN, NAN, 2, 1, 1, 2}};
    for (const Case& c : cases) {
        Spring s(2);
        // State 2 is used to show that the repair goes beyond the first state.
        s.dynamicStateSystem[2].restLength = c.restLength;
        s.expansionConstant = c.expansion;
        s.torsionFactor2 = c.torsion;
        s.makeValid();
        EXPECT_EQ(s.dynamicStateSystem[2].restLength, c.restAfter);
        EXPECT_EQ(s.expansionConstant, c.expansionAfter);
        EXPECT_EQ(s.torsionFactor2, c.torsionAfter);
        EXPECT_FALSE(s.makeValid());
    }

    ElementSet set(2);
    Mass* a = set.mass(vec({0, 0}));
    Mass* b = set.mass(vec({1, 0}));
    Spring* s = set.spring(a, b);
    set.face({a, b});
    s->saveToDynamicStateSystemBuffer(1);
    s->clear();
    EXPECT_EQ(s->getUsedDynamicStateSystemBufferCount(), 0);
    // Clearing drops the buffers and the links to the masses but keeps the faces.
    EXPECT_EQ(s->faceList.size(), 1u);
    EXPECT_EQ(s->mass1, nullptr);
    EXPECT_EQ(s->mass2, nullptr);
    EXPECT_EQ(a->springList.size(), 1u);  // the mass side stays
}

TEST(Spring, RoundTripWithStatesAndBuffers)
{
    ElementSet set(3);
    Mass* a = set.mass(vec({0, 0, 0}));
    Mass* b = set.mass(vec({1, 2, 2}));
    Spring* s = set.spring(a, b);
    s->relaxRestLengthAndRestDirections();
    s->copyDynamicStateToDynamicState(0, 3);
    s->relativeExpansion = false;
    s->torsionFactor1 = 0.25;
    // Buffer -1 takes the relaxed length 3. The change to 7 afterwards goes into buffer 0, so the
    // two buffers can be told apart in the text.
    s->saveToDynamicStateSystemBuffer(-1);
    s->dynamicStateSystem[0].restLength = 7;
    s->saveToDynamicStateSystemBuffer(0);
    s->writeSimulationStates = true;
    s->writeStateSystemBuffer = true;
    const std::string text = written(*s);
    EXPECT_NE(text.find("Mass1ID = 0\nMass2ID = 1\n"), std::string::npos);
    EXPECT_NE(text.find("StateSystemBuffer_RestLength = -1 3\n"), std::string::npos);
    EXPECT_EQ(s->tempMass1ID, -1);

    Spring back(3);
    readFrom(back, text, true);
    EXPECT_EQ(back.tempMass1ID, 0);
    EXPECT_EQ(back.tempMass2ID, 1);
    // Reading keeps the identifiers; a model links them before writing.
    back.mass1 = a;
    back.mass2 = b;
    // These flags select what is written, so the copy needs them too before its text can match.
    back.writeSimulationStates = true;
    back.writeStateSystemBuffer = true;
    EXPECT_EQ(written(back), text);
    EXPECT_EQ(back.dynamicStateSystemBuffer.at(-1)[0].restLength, 3.0);
}

TEST(Spring, HyperPlaneEndsCountExactly)
{
    // 0.1 + (0.43 - 0.1) falls short of 0.43 in binary: the end itself must
    // count all the same.
    ElementSet set(2);
    Spring* s = set.spring(set.mass(vec({0.1, 0})), set.mass(vec({0.43, 1})));
    EXPECT_TRUE(s->isIntersectingHyperPlane(0, 0.43));
    EXPECT_TRUE(s->isIntersectingHyperPlane(0, 0.1));
    // The next double above 0.43 is already outside, so the exact ends must not be won by a
    // tolerance.
    EXPECT_FALSE(s->isIntersectingHyperPlane(0, std::nextafter(0.43, 1.0)));
}
