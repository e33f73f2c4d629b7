/*
 * Checks what masses, springs and faces have in common: group names and filters, repair of id and
 * dimensionality, reading of shared entries, write flags and cloning. A read consumes one section
 * of a stream and resets the id and active state when the section lacks them. A clone takes over
 * plain values but not the links to other elements, so it has to be connected anew.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ModelTestSupport.h"
#include "model/Face.h"
#include "model/Mass.h"
#include "model/Spring.h"

using namespace vorl;
using namespace vorl::modeltest;

TEST(ModelElement, GroupFilters)
{
    Mass liver(2);
    liver.group = "liver";
    Mass unnamed(2);
    struct Case {
        std::set<std::string> groups;
        bool liverHas, liverRecognised, unnamedHas, unnamedRecognised;
    };
    // The set from anyGroup passes hasGroup but not the second filter, which wants the group
    // listed by name. An empty string in the set matches just the unnamed mass, and case matters:
    // Liver does not find liver.
    const Case cases[] = {
        {ModelElement::anyGroup(), true, false, true, false},
        {{"liver"}, true, true, false, false},
        {{""}, false, false, true, true},
        {{"Liver", "kidney"}, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(liver.hasGroup(c.groups), c.liverHas);
        EXPECT_EQ(liver.hasGroupWithEmptyGroupRecognition(c.groups), c.liverRecognised);
        EXPECT_EQ(unnamed.hasGroup(c.groups), c.unnamedHas);
        EXPECT_EQ(unnamed.hasGroupWithEmptyGroupRecognition(c.groups), c.unnamedRecognised);
    }
}

TEST(ModelElement, Renaming)
{
    struct Case {
        const char* part;
        const char* text;
        const char* result;
    };
    // An empty part puts the text in front, a part that does not occur leaves the name alone, and
    // l + ov + er gives lover.
    const Case cases[] = {{"", "x", "xliver"}, {"iv", "ov", "lover"}, {"kidney", "y", "liver"},
                          {"liver", "", ""}};
    for (const Case& c : cases) {
        Mass m(2);
        m.group = "liver";
        m.replaceGroupNamePart(c.part, c.text);
        EXPECT_EQ(m.group, c.result) << c.part;
    }
    Mass m(2);
    m.group = "liver";
    m.setGroupNamePrefix("a_");
    EXPECT_EQ(m.group, "a_liver");
}

TEST(ModelElement, RepairOfCommonValues)
{
    struct Case {
        int id, dimensionality;
        bool changed;
        int idAfter, dimensionalityAfter;
    };
    // An id below -1 becomes -1 and the dimensionality is clamped to 1 to 5, so 0 becomes 1 and 9
    // becomes 5. An id of -1 is valid: in the third case only the dimensionality changes.
    const Case cases[] = {
        {-5, 0, true, -1, 1}, {3, 2, false, 3, 2}, {-1, -7, true, -1, 1},
        // Vectors hold five components at most.
        {0, 9, true, 0, 5}, {-2, 3, true, -1, 3},
    };
    for (const Case& c : cases) {
        Mass m(2);
        m.id = c.id;
        m.dimensionality = c.dimensionality;
        EXPECT_EQ(m.makeValid(), c.changed);
        EXPECT_EQ(m.id, c.idAfter);
        EXPECT_EQ(m.dimensionality, c.dimensionalityAfter);
        EXPECT_FALSE(m.makeValid()) << "repair must be idempotent";
        // The test set dimensionality directly, so it is the repair that has to resize the
        // vectors.
        EXPECT_EQ(m.getCenter().getComponentCount(), c.dimensionalityAfter);
    }
}

TEST(ModelElement, ReadingCommonEntries)
{
    Mass m(2);
    // These values must not survive the read, whose text lacks ID and Active. A later
    // TextAttributes line replaces the attributes read before it, so old and a are gone and b and
    // c remain.
    m.id = 12;
    m.active = false;
    m.setTextAttribute("old", "x");
    readFrom(m, "Group = 'g'\nDescription = 'it''s'\nUnknownKey = 1 2 3\n"
                "TextAttributes = a '1' -1\nTextAttributes = b '2' c '3' -1\n\n[Next]\nID = 99\n");
    EXPECT_EQ(m.id, -1);        // no "ID": the default
    EXPECT_TRUE(m.active);      // no "Active": the default
    EXPECT_EQ(m.group, "g");
    EXPECT_EQ(m.description, "it");  // up to the second quote
    EXPECT_EQ(m.getTextAttributes(),
              (std::map<std::string, std::string>{{"b", "2"}, {"c", "3"}}));
}

TEST(ModelElement, ReadingStopsAtTheNextSection)
{
    std::istringstream in("ID = 4\nActive = 0\n\n[Spring]\nID = 5\n");
    Mass m(2);
    m.read(in, false);
    EXPECT_EQ(m.id, 4);
    EXPECT_FALSE(m.active);
    std::string rest;
    // The blank line is consumed but the header is not, so a reader of the next section still
    // finds it.
    std::getline(in, rest);
    EXPECT_EQ(rest, "[Spring]");
}

TEST(ModelElement, WriteClearsTheWriteFlags)
{
    for (bool sim : {false, true})
        for (bool buffer : {false, true}) {
            Spring s(3);
            s.writeSimulationStates = sim;
            s.writeStateSystemBuffer = buffer;
            written(s);
            // The flags hold for one write; a caller who wants the extra states again has to set
            // them again.
            EXPECT_FALSE(s.writeSimulationStates);
            EXPECT_FALSE(s.writeStateSystemBuffer);
        }
}

TEST(ModelElement, ClonesCarryValuesOnly)
{
    ElementSet set(2);
    Mass* a = set.mass(vec({0, 0}));
    Mass* b = set.mass(vec({1, 0}));
    Spring* s = set.spring(a, b);
    Face* f = set.face({a, b});
    a->setTextAttribute("k", "v");
    a->group = "g";
    a->weight = 3.0;
    a->saveToDynamicStateSystemBuffer(1);
    s->expansionConstant = 0.5;
    f->outer = false;

    // The caller owns the clone. Buffers and text attributes stay behind with the original, as do
    // springs and faces.
    std::unique_ptr<Mass> ma(a->clone());
    EXPECT_EQ(ma->group, "g");
    EXPECT_EQ(ma->weight, 3.0);
    EXPECT_EQ(ma->getTextAttributeCount(), 0);
    EXPECT_TRUE(ma->springList.empty());
    EXPECT_TRUE(ma->faceList.empty());
    EXPECT_EQ(ma->getUsedDynamicStateSystemBufferCount(), 0);

    std::unique_ptr<Spring> sa(s->clone());
    EXPECT_EQ(sa->expansionConstant, 0.5);
    EXPECT_EQ(sa->mass1, nullptr);
    EXPECT_TRUE(sa->faceList.empty());

    std::unique_ptr<Face> fa(f->clone());
    EXPECT_FALSE(fa->outer);
    EXPECT_TRUE(fa->faceMasses.empty());

    // To another dimensionality: the vectors follow, a face changes its kind.
    std::unique_ptr<Mass> m3(a->cloneToDimensionality(3));
    EXPECT_EQ(m3->dimensionality, 3);
    EXPECT_EQ(m3->getCenter(), vec({0, 0, 0}));
    // The added third component is 0, which keeps the normal at length 1.
    EXPECT_EQ(m3->dynamicStateSystem[1].normalNormalizedVector, vec({1, 0, 0}));
    std::unique_ptr<Face> f3(f->cloneToDimensionality(3));
    ASSERT_NE(f3, nullptr);
    EXPECT_EQ(f3->dimensionality, 3);
    // There is no kind of face for 4, so both calls return null and a caller has to check the
    // result.
    EXPECT_EQ(Face::createFace(4), nullptr);
    EXPECT_EQ(f->cloneToDimensionality(4), nullptr);
}
