/*
 * Checks a mass as text, as a holder of four dynamic states and as a point in a network of springs
 * and faces. State 0 is the current one, which the geometry queries read and rotations turn; state
 * 1 is the learned one, 2 and 3 belong to the simulation, and buffers keep numbered snapshots of
 * them. The text tests write a mass, read it into a fresh one and compare the output. ElementSet
 * supplies linked elements where neighbours, springs or face normals matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ModelTestSupport.h"
#include "core/Quaternion.h"
#include "core/Vector3D.h"
#include "model/Face.h"
#include "model/Mass.h"
#include "model/Spring.h"

using namespace vorl;
using namespace vorl::modeltest;

namespace {

// The documented example of a 2D mass section written without the flags.
const char* const exampleMass =
    "ID = 7\n"
    "Group = 'contour'\n"
    "Description = ''\n"
    "Active = 1\n"
    "Dimensionality = 2\n"
    "TextAttributes = -1\n"
    "Coordinates = 2 10.5 4\n"
    "NormalNormalizedVector = 2 1 0\n"
    "VelocityVector = 2 0 0\n"
    "Coordinates_Learned = 2 0 0\n"
    "NormalNormalizedVector_Learned = 2 1 0\n"
    "VelocityVector_Learned = 2 0 0\n"
    "FixedPosition = 0\n"
    "FixedDirection = 0\n"
    "MovementProjectionVector = 2 1 1\n"
    "Weight = 1\n"
    "TorsionConstant = 1\n"
    "AngleForce = 0\n"
    "Landmark = 0\n"
    "LandmarkSuccessionPosition = 0\n";

// compare clamps to the line's length, so a line shorter than start gives a non-zero result and is
// not counted. A match adds true, which is 1.
int countLines(const std::string& text, const std::string& start)
{
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        n += line.compare(0, start.size(), start) == 0;
    return n;
}

}  // namespace

TEST(Mass, WritesTheDocumentedSection)
{
    Mass m(2);
    m.id = 7;
    m.group = "contour";
    m.dynamicStateSystem[0].coordinates = vec({10.5, 4});
    // Comparing the whole text covers key order, number format and the defaults that the test
    // leaves unset, such as Weight = 1 and the normal (1, 0).
    EXPECT_EQ(written(m), exampleMass);

    Mass back(2);
    readFrom(back, exampleMass);
    EXPECT_EQ(back.id, 7);
    EXPECT_EQ(back.getCenter(), vec({10.5, 4}));
    EXPECT_EQ(written(back), exampleMass);
}

TEST(Mass, RoundTripWithStatesAndBuffers)
{
    Mass m(3);
    m.id = 2;
    m.setTextAttribute("note", "a b");
    for (int s = 0; s < 4; ++s) {
        // Values such as 0.1, 1e-17, 1e300 and 1/3 come back equal only if numbers are written
        // with enough digits at widely different magnitudes.
        m.dynamicStateSystem[s].coordinates = vec({s + 0.1, -s * 1e-17, 1e300});
        m.dynamicStateSystem[s].normalNormalizedVector = vec({0, 0.6, 0.8});
        m.dynamicStateSystem[s].velocityVector = vec({1.0 / 3.0, 0, double(s)});
    }
    m.fixedPosition = true;
    m.movementProjectionVector = vec({1, 0, 1});
    m.weight = 2.5;
    // Zero is a legal torsion constant, so a repair after reading must not replace it with the
    // default 1.
    m.torsionConstant = 0.0;
    m.landmark = true;
    m.landmarkSuccessionPosition = 4;
    // IDs may be negative. Changing state 0 between the two saves makes the entries differ, so
    // mixing them up would show.
    m.saveToDynamicStateSystemBuffer(-2);
    m.dynamicStateSystem[0].coordinates = vec({9, 9, 9});
    m.saveToDynamicStateSystemBuffer(5);

    for (bool sim : {false, true}) {
        m.writeSimulationStates = sim;
        m.writeStateSystemBuffer = true;
        const std::string first = written(m);
        // Two entries with three vectors for each state: states 0 and 1 give 2 * 3 * 2 = 12 lines,
        // and with the two simulation states it is 2 * 3 * 4 = 24.
        EXPECT_EQ(countLines(first, "StateSystemBuffer_"), sim ? 24 : 12);
        Mass back(3);
        readFrom(back, first, true);
        back.writeSimulationStates = sim;
        back.writeStateSystemBuffer = true;
        EXPECT_EQ(written(back), first);
        EXPECT_EQ(back.getDynamicStateSystemBufferIDSet(), (std::set<int>{-2, 5}));
        EXPECT_EQ(back.dynamicStateSystem[1].velocityVector, m.dynamicStateSystem[1].velocityVector);
        if (sim) {
            EXPECT_EQ(back.dynamicStateSystem[3].coordinates, m.dynamicStateSystem[3].coordinates);
        }
    }
}

TEST(Mass, ReadingABufferLineCreatesTheEntry)
{
    Mass m(2);
    // The first number is the buffer ID and the second the component count: 4 2 1 2 stores (1, 2)
    // under ID 4. Vectors that no line mentions start from the defaults, here the normal (1, 0).
    readFrom(m, "StateSystemBuffer_Coordinates = 4 2 1 2\n"
                "StateSystemBuffer_VelocityVector_SimulationLastStep = 4 2 5 6\n");
    ASSERT_TRUE(m.isInDynamicStateSystemBufferExistant(4));
    EXPECT_EQ(m.dynamicStateSystemBuffer.at(4)[0].coordinates, vec({1, 2}));
    EXPECT_EQ(m.dynamicStateSystemBuffer.at(4)[3].velocityVector, vec({5, 6}));
    EXPECT_EQ(m.dynamicStateSystemBuffer.at(4)[1].normalNormalizedVector, vec({1, 0}));
}

TEST(Mass, DynamicStatesAndBuffers)
{
    Mass m(2);
    m.dynamicStateSystem[0].coordinates = vec({1, 2});
    m.copyDynamicStateToDynamicState(0, 2);
    EXPECT_EQ(m.dynamicStateSystem[2].coordinates, vec({1, 2}));
    m.copyDynamicStateToDynamicState(0, 4);   // ignored
    m.copyDynamicStateToDynamicState(-1, 0);  // ignored
    // A snapshot is a copy: the later change to (5, 5) does not reach it, and loading brings (1,
    // 2) back.
    m.saveToDynamicStateSystemBuffer(-1);
    m.dynamicStateSystem[0].coordinates = vec({5, 5});
    m.loadFromDynamicStateSystemBuffer(3);  // absent: nothing
    EXPECT_EQ(m.getCenter(), vec({5, 5}));
    m.loadFromDynamicStateSystemBuffer(-1);
    EXPECT_EQ(m.getCenter(), vec({1, 2}));
    m.saveToDynamicStateSystemBuffer(-1);  // overwrites
    EXPECT_EQ(m.getUsedDynamicStateSystemBufferCount(), 1);
    m.deleteInDynamicStateSystemBuffer(-1);
    EXPECT_FALSE(m.isInDynamicStateSystemBufferExistant(-1));
    m.saveToDynamicStateSystemBuffer(8);
    m.clear();
    EXPECT_EQ(m.getUsedDynamicStateSystemBufferCount(), 0);
    EXPECT_EQ(m.getCenter(), vec({0, 0}));
}

TEST(Mass, BalanceTest)
{
    struct Case {
        std::vector<double> xs;  // positions along x, oldest first
        int count;
        double tolerance;
        bool balanced;
    };
    // Distances are measured from the oldest position in the window, not between pairs: 0.2 and
    // -0.5 are 0.7 apart, yet the second case passes because both lie within 0.5 of 0. In the
    // fourth case the 9 is outside the window of three; if it were the starting point, the case
    // would fail.
    const Case cases[] = {
        {{0, 0.1}, 3, 0.5, false},             // too few
        {{0, 0.2, -0.5}, 3, 0.5, true},        // exactly 0.5 counts
        {{0, 0.2, 0.51}, 3, 0.5, false},
        {{9, 0, 0.2, 0.3}, 3, 0.5, true},      // only the last three
        {{0, 0}, 0, 1.0, false},
    };
    for (const Case& c : cases) {
        Mass m(2);
        for (double x : c.xs) {
            m.dynamicStateSystem[0].coordinates = vec({x, 1});
            m.addCurrentPosition(10);
        }
        EXPECT_EQ(m.movedInTolerance(c.count, c.tolerance), c.balanced) << c.xs.size();
    }

    Mass m(2);
    m.addCurrentPosition(0);
    EXPECT_TRUE(m.lastPositions.empty());
    // Twelve positions, 0 to 11, with a limit of 10 push out 0 and 1.
    for (int i = 0; i < 12; ++i) {
        m.dynamicStateSystem[0].coordinates = vec({double(i), 0});
        m.addCurrentPosition(10);
    }
    EXPECT_EQ(m.lastPositions.size(), 10u);
    EXPECT_EQ(m.lastPositions.front(), vec({2, 0}));

    // The history reuses its slots: a smaller count drops the oldest, a
    // larger one keeps them all again, a 3D position replaces a 2D one, and
    // after reset only the new positions count.
    m.dynamicStateSystem[0].coordinates = vec({12, 0});
    m.addCurrentPosition(3);
    EXPECT_EQ(m.lastPositions.size(), 3u);
    EXPECT_EQ(m.lastPositions.front(), vec({10, 0}));
    // Seven more positions, 13 to 19, under a limit of 5 leave 15 to 19; the 3D one that follows
    // pushes out 15.
    for (int i = 13; i < 20; ++i) {
        m.dynamicStateSystem[0].coordinates = vec({double(i), 0});
        m.addCurrentPosition(5);
    }
    EXPECT_EQ(m.lastPositions.size(), 5u);
    EXPECT_EQ(m.lastPositions.front(), vec({15, 0}));
    EXPECT_EQ(m.lastPositions.back(), vec({19, 0}));
    const double spatial[] = {1, 2, 3};
    m.addPosition(3, spatial, 5);
    EXPECT_EQ(m.lastPositions.back(), vec({1, 2, 3}));
    EXPECT_EQ(m.lastPositions.front(), vec({16, 0}));
    m.resetLastPostions();
    EXPECT_TRUE(m.lastPositions.empty());
    m.addPosition(3, spatial, 5);
    EXPECT_EQ(m.lastPositions.size(), 1u);
    EXPECT_EQ(m.lastPositions.front(), vec({1, 2, 3}));
    EXPECT_FALSE(m.movedInTolerance(2, 0.1));
}

TEST(Mass, NormalsFromFaces)
{
    ElementSet set(2);
    Mass* lone = set.mass(vec({5, 5}));
    EXPECT_EQ(lone->getNormalizedNormal(), vec({1, 0}));

    // Counter-clockwise square corner at b: faces a-b (normal (0,-1)) and
    // b-c (normal (1,0)); the inner face c-b would point the other way.
    Mass* a = set.mass(vec({0, 0}));
    Mass* b = set.mass(vec({1, 0}));
    Mass* c = set.mass(vec({1, 1}));
    set.face({a, b});
    // Built from c to b, this face has the normal (-1, 0). While outer is false it does not
    // contribute; afterwards (0, -1) + (-1, 0), normalised, gives -sqrt(0.5) in both components.
    Face* inner = set.face({c, b}, false);
    const Vector n = b->getNormalizedNormal();
    EXPECT_NEAR(n[0], 0.0, 1e-12);
    EXPECT_NEAR(n[1], -1.0, 1e-12);  // the outer face only
    inner->outer = true;
    const Vector both = b->getNormalizedNormal();
    EXPECT_NEAR(both[0], -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(both[1], -std::sqrt(0.5), 1e-12);

    ElementSet set3(3);
    Mass* p = set3.mass(vec({0, 0, 0}));
    EXPECT_EQ(p->getNormalizedNormal(), vec({1, 0, 0}));
    set3.face({p, set3.mass(vec({1, 0, 0})), set3.mass(vec({0, 1, 0}))});
    // relaxNormal stores the face normal in state 0, in place of the initial (1, 0, 0).
    p->relaxNormal();
    EXPECT_EQ(p->dynamicStateSystem[0].normalNormalizedVector, vec({0, 0, 1}));
}

TEST(Mass, Repair)
{
    struct Case {
        double weight, torsion;
        double projection;
        double weightAfter, torsionAfter, projectionAfter;
    };
    // Weight has to be positive, torsion at least 0 and a projection exactly 0 or 1; a value
    // outside these becomes 1. So torsion 0 stays while -2 turns into 1, and NaN is replaced in
    // the three of them.
    const Case cases[] = {
        {0, 0, 0.5, 1, 0, 1},  {-1, -2, 0, 1, 1, 0},  {2, 3, 1, 2, 3, 1},
        {NAN, NAN, NAN, 1, 1, 1},
    };
    for (const Case& c : cases) {
        Mass m(2);
        m.weight = c.weight;
        m.torsionConstant = c.torsion;
        m.movementProjectionVector[1] = c.projection;
        m.makeValid();
        EXPECT_EQ(m.weight, c.weightAfter);
        EXPECT_EQ(m.torsionConstant, c.torsionAfter);
        EXPECT_EQ(m.movementProjectionVector[1], c.projectionAfter);
        EXPECT_FALSE(m.makeValid());
    }
    // Vectors of any count and normals of any length come back to shape.
    Mass m(3);
    // Read without the repair, so makeValid has work to do: five coordinates are cut to three,
    // missing components become 0 and a zero normal becomes (1, 0, 0). Squaring 1e308 overflows,
    // so a plain sum of squares could not bring that normal to length 1.
    readFrom(m, "Coordinates = 5 1 2 3 4 5\nNormalNormalizedVector = 1 4\n"
                "VelocityVector = 0\nNormalNormalizedVector_Learned = 3 0 0 0\n"
                "NormalNormalizedVector_SimulationStart = 3 1e308 1e308 0\n");
    EXPECT_TRUE(m.makeValid());
    EXPECT_EQ(m.getCenter(), vec({1, 2, 3}));
    EXPECT_EQ(m.dynamicStateSystem[0].normalNormalizedVector, vec({1, 0, 0}));
    EXPECT_EQ(m.dynamicStateSystem[0].velocityVector, vec({0, 0, 0}));
    EXPECT_EQ(m.dynamicStateSystem[1].normalNormalizedVector, vec({1, 0, 0}));
    EXPECT_NEAR(m.dynamicStateSystem[2].normalNormalizedVector.getLength(), 1.0, 1e-12);
    EXPECT_FALSE(m.makeValid());
}

TEST(Mass, NeighboursAndSensors)
{
    ElementSet set(2);
    Mass* a = set.mass(vec({0, 0}));
    Mass* b = set.mass(vec({1, 0}));
    Mass* c = set.mass(vec({0, 1}));
    c->group = "other";
    set.spring(a, b);
    set.spring(a, b);
    Spring* ac = set.spring(a, c);
    // Two springs join a and b, so b is listed twice.
    EXPECT_EQ(a->getNeighborMassList(ModelElement::anyGroup()), (std::list<Mass*>{b, b, c}));
    EXPECT_EQ(a->getNeighborMassList({"other"}), (std::list<Mass*>{c}));
    EXPECT_EQ(a->getSpringTo(c), ac);
    EXPECT_FALSE(b->isConnectedTo(c));
    set.face({a, b});
    // a counts as a boundary mass because a face holds it; b does too, but has no spring to c.
    EXPECT_EQ(c->getBoundaryNeighborMassList(ModelElement::anyGroup()), (std::list<Mass*>{a}));

    CountingSensor edge("edge");
    a->sensorList.push_back(&edge);
    // One matching type is enough. The set from anyGroup lets groups through, but is no wildcard
    // for sensor types.
    EXPECT_TRUE(a->hasSensorTypes({"intensity", "edge"}));
    EXPECT_FALSE(a->hasSensorTypes(ModelElement::anyGroup()));
    EXPECT_TRUE(a->hasSensorType("edge"));
    a->setSensorsOnline(false);
    EXPECT_FALSE(edge.active);
}

TEST(Mass, GeometryOnTheCurrentState)
{
    Mass m(2);
    m.dynamicStateSystem[0].coordinates = vec({3, 4});
    // State 1 lies far away, so a query that read it instead of state 0 would fail.
    m.dynamicStateSystem[1].coordinates = vec({100, 100});
    EXPECT_EQ(m.getSquaredDistanceToPoint(vec({0, 0})), 25.0);
    EXPECT_EQ(m.getDistanceToPoint(vec({0, 0})), 5.0);
    // The bounds are inclusive, and so is the corner of the box at the end. An axis that the mass
    // lacks gives false.
    EXPECT_TRUE(m.isInRange(0, 3, 3));
    EXPECT_FALSE(m.isInRange(1, 4.5, 9));
    EXPECT_FALSE(m.isInRange(2, -1e9, 1e9));  // no such axis
    EXPECT_TRUE(m.isIntersectingHyperPlane(1, 4));
    EXPECT_FALSE(m.isIntersectingHyperPlane(-1, 4));
    EXPECT_TRUE(m.isParallelToHyperPlane(0));
    WorldBoundingBox box(WorldCoordinates(0, 0, 0, 0), WorldCoordinates(3, 4, 0, 0));
    EXPECT_TRUE(m.isInsideBoundingBox(box));
}

TEST(Mass, RotationTurnsNormalAndRestDirections)
{
    ElementSet set(2);
    Mass* a = set.mass(vec({0, 0}));
    Mass* b = set.mass(vec({1, 0}));
    Spring* s = set.spring(a, b);
    // Relaxing first takes the rest directions from the geometry: (1, 0) seen from a and (-1, 0)
    // from b. Turning a by 90 degrees moves just its own end, to (0, 1).
    s->relaxRestLengthAndRestDirections();
    a->rotate(M_PI / 2, false);
    EXPECT_NEAR(a->dynamicStateSystem[0].normalNormalizedVector[1], 1.0, 1e-12);
    EXPECT_NEAR(s->getRestDirectionNormalizedVectorFromMass(a)[1], 1.0, 1e-12);
    EXPECT_NEAR(s->getRestDirectionNormalizedVectorFromMass(b)[0], -1.0, 1e-12);
    a->rotate(M_PI / 2, true);  // keeps the rest direction
    EXPECT_NEAR(s->getRestDirectionNormalizedVectorFromMass(a)[1], 1.0, 1e-12);
    // Had this half turn been applied, the normal would be back at (1, 0). A 2D mass turns by an
    // angle, a 3D one by a quaternion.
    a->rotate(Quaternion(Vector3D(0, 0, 1), M_PI, 1), false);  // wrong kind: nothing
    EXPECT_NEAR(a->dynamicStateSystem[0].normalNormalizedVector[0], -1.0, 1e-12);

    Mass m(3);
    m.rotate(Quaternion(Vector3D(0, 0, 1), M_PI / 2, 1), true);
    EXPECT_NEAR(m.dynamicStateSystem[0].normalNormalizedVector[1], 1.0, 1e-12);
    m.rotate(1.0, true);  // wrong kind: nothing
    EXPECT_NEAR(m.dynamicStateSystem[0].normalNormalizedVector[1], 1.0, 1e-12);
}
