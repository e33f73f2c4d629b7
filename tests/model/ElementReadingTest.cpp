/*
 * Feeds malformed and boundary text to the readers of masses, springs, faces and a sensor, and
 * checks that the result is consistent. Each text goes to a fresh element through readFrom,
 * expectRepaired inspects it, and written turns it into text that a second fresh element reads and
 * must write back unchanged. A separate test checks that the line ending has no influence on a
 * mass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "ModelTestSupport.h"
#include "model/Face2D.h"
#include "model/Face3D.h"
#include "model/Mass.h"
#include "model/Spring.h"

using namespace vorl;
using namespace vorl::modeltest;

namespace {

// A NaN length fails too, because comparing NaN with the tolerance is false.
bool isUnit(const Vector& v)
{
    return std::fabs(v.getLength() - 1.0) <= 1e-7;
}

// What a repaired element promises: vectors of its dimensionality, unit
// normals and directions, finite physical values.
void expectRepaired(ModelElement& e, const std::string& input)
{
    SCOPED_TRACE(input);
    const int d = e.dimensionality;
    // A failed ASSERT leaves only this helper; the calling loop goes on with its round trip. A
    // dimensionality such as 2147483647 must have come down to the range 1 to 5 before the
    // component counts are compared with it.
    ASSERT_GE(d, 1);
    ASSERT_LE(d, 5);
    if (auto* m = dynamic_cast<Mass*>(&e)) {
        for (const auto& s : m->dynamicStateSystem.states) {
            EXPECT_EQ(s.coordinates.getComponentCount(), d);
            EXPECT_EQ(s.velocityVector.getComponentCount(), d);
            EXPECT_TRUE(isUnit(s.normalNormalizedVector));
        }
        EXPECT_GT(m->weight, 0.0);
        EXPECT_GE(m->torsionConstant, 0.0);
        for (int i = 0; i < m->movementProjectionVector.getComponentCount(); ++i)
            EXPECT_TRUE(m->movementProjectionVector[i] == 0.0 || m->movementProjectionVector[i] == 1.0);
        // Saved states are repaired too: loading one must not bring back
        // vectors of another shape.
        for (const auto& entry : m->dynamicStateSystemBuffer) {
            EXPECT_EQ(entry.second[3].coordinates.getComponentCount(), d);
            EXPECT_TRUE(isUnit(entry.second[0].normalNormalizedVector));
        }
    }
    // Faces match neither cast, so for them just the dimensionality, the id and the last check
    // apply.
    if (auto* s = dynamic_cast<Spring*>(&e)) {
        for (const auto& st : s->dynamicStateSystem.states) {
            EXPECT_GT(st.restLength, 0.0);
            EXPECT_TRUE(isUnit(st.restDirectionNormalizedVector1));
            EXPECT_EQ(st.restDirectionNormalizedVector2.getComponentCount(), d);
        }
        EXPECT_GE(s->expansionConstant, 0.0);
        for (const auto& entry : s->dynamicStateSystemBuffer) {
            EXPECT_GT(entry.second[2].restLength, 0.0);
            EXPECT_TRUE(isUnit(entry.second[1].restDirectionNormalizedVector1));
        }
    }
    EXPECT_GE(e.id, -1);
    // makeValid returns whether it changed something, so false here shows that one repair was
    // enough.
    EXPECT_FALSE(e.makeValid());
}

}  // namespace

// Every reader ends on any input; what it read repairs into a consistent
// element whose text reads back to the same text.
TEST(ElementReading, BadValuesEndInARepairedElement)
{
    // An array keeps the text behind the embedded NUL: sizeof counts it, and the 1 taken off below
    // is the literal's own terminator. From a plain char pointer std::string would stop after the
    // a.
    const char withNul[] = "Group = 'a\0b'\nDescription = '\xff\xfe'\n";
    const std::string texts[] = {
        "",
        "ID = nan\nDimensionality = inf\nActive = 2\nGroup = 'unterminated\n",
        "ID = -99\nDimensionality = -1\nCoordinates = nan nan\nWeight = nan\nTorsionConstant = -inf\n",
        "Dimensionality = 2147483647\nCoordinates = 9 1 2 3 4 5 6 7 8 9\n",
        "Dimensionality = 0\nNormalNormalizedVector = -3 1 2\nVelocityVector = 99999999999 1\n",
        "Coordinates = 2 1e999 -1e999\nNormalNormalizedVector = 3 1e308 1e308 1e308\n"
        "MovementProjectionVector = 3 0.5 0 7\n",
        "StateSystemBuffer_Coordinates = 2147483647 2 1 2\nStateSystemBuffer_Coordinates = -2147483648 9 1\n"
        "StateSystemBuffer_RestLength = 3 nan\nStateSystemBuffer_RestDirectionNormalizedVector1_Learned = 1 3 0 0 0\n"
        "StateSystemBuffer_NormalNormalizedVector = x\n",
        "RestLength = -1\nRestDirectionNormalizedVector2 = 1 0\nExpansionConstant = nan\nMass1ID = 1e10\n"
        "TorsionFactor1 = -0\nRelativeExpansion = yes\n",
        "MassIDList = 1 2 3 4 5 6 7 8 9 10 -1 11\nOuter = 0\nMassIDList = 99999999999 x\n",
        "Type = 'edge'\nTextAttributes = a 'b' c\nTextAttributes = 'x' 'y' -1\n",
        "ID = 3\r\nDimensionality = 3\r\nCoordinates = 3 1 2 3\r\nRestLength = 2\r\nMassIDList = 1 2 3\r\n",
        "ID = 1\nID = 2\nCoordinates = 2 1 1\nCoordinates = 2 5 5\n[Mass]\nID = 9\n",
        std::string(withNul, sizeof withNul - 1),
    };
    // Factories rather than objects, as each text needs two untouched elements of the same kind.
    // Kinds also get keys meant for others, such as RestLength for a mass.
    const std::function<ModelElement*()> kinds[] = {
        [] { return new Mass(3); },    [] { return new Mass(2); },   [] { return new Spring(2); },
        [] { return new Spring(3); },  [] { return new Face2D(); },  [] { return new Face3D(); },
        [] { return new CountingSensor("x", 2); },
    };
    for (const auto& make : kinds) {
        for (const std::string& t : texts) {
            std::unique_ptr<ModelElement> e(make());
            readFrom(*e, t, true);
            expectRepaired(*e, t);
            e->writeSimulationStates = true;
            e->writeStateSystemBuffer = true;
            const std::string once = written(*e);
            std::unique_ptr<ModelElement> back(make());
            readFrom(*back, once, true);
            back->writeSimulationStates = true;
            back->writeStateSystemBuffer = true;
            // The comparison starts from the first written text, not from t, since repaired values
            // differ from the input.
            EXPECT_EQ(written(*back), once) << t;
        }
    }
}

TEST(ElementReading, CrlfLinesReadAsTheirLfTwins)
{
    Mass m(2);
    m.id = 4;
    m.group = "g";
    m.dynamicStateSystem[0].coordinates = vec({1.25, -3});
    m.saveToDynamicStateSystemBuffer(2);
    m.writeStateSystemBuffer = true;
    const std::string lf = written(m);
    std::string crlf;
    for (char ch : lf)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    Mass back(2);
    readFrom(back, crlf);
    // The flag belongs to the writing object and has to be set here as well; without it back would
    // omit the buffer lines and the texts would differ.
    back.writeStateSystemBuffer = true;
    EXPECT_EQ(written(back), lf);
}
